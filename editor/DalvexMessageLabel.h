#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The text of a message box: centred line by line, wrapped between words, and
// drawn at the font's full width. A line break in the text starts a new line;
// a word wider than the label (a long path or address) is broken after a '/'
// or other separator where possible, else where it must. The framework's
// label would squeeze long lines narrower and break words anywhere.
class DalvexMessageLabel final : public juce::Label
{
public:
    explicit DalvexMessageLabel (const juce::String& name);

    void paint (juce::Graphics& g) override;

    // The lines the label draws for its text, font and width.
    juce::StringArray getLines() const;

    // text wrapped into lines no wider than width in font.
    static juce::StringArray wrap (const juce::String& text, const juce::Font& font, float width);

private:
    juce::Font messageFont() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexMessageLabel)
};
