#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The text of a message box: centred line by line, wrapped between words, and
// drawn at the font's full width. A line break in the text starts a new line;
// a word wider than the label (a long path or address) is broken after a '/'
// or other separator where possible, else where it must. The framework's
// label would squeeze long lines narrower and break words anywhere.
//
// The text always stays inside the label's text area (its bounds less its
// border): when the wrapped lines are too many for its height, the font
// shrinks step by step down to minimumFontHeight; when they are still too
// many, the middle of the path in the text (the part between the first pair
// of double quotes, else its longest word) gives way to "…" until they fit.
//
// The font is the label's, with the characters that its typeface lacks (a
// quoted name in another script) drawn by another typeface (NameFont).
class DalvexMessageLabel final : public juce::Label
{
public:
    static constexpr float minimumFontHeight = 11.0f;

    explicit DalvexMessageLabel (const juce::String& name);

    void paint (juce::Graphics& g) override;

    // The lines the label draws and the font it draws them in.
    struct Layout
    {
        juce::StringArray lines;
        juce::Font font;
    };

    Layout getLayout() const;

    // The lines the label draws for its text, font and text area.
    juce::StringArray getLines() const { return getLayout().lines; }

    // text wrapped into lines no wider than width in font.
    static juce::StringArray wrap (const juce::String& text, const juce::Font& font, float width);

    // text laid out in an area of width x height, starting from font: wrap,
    // then shrink, then elide the middle of the path.
    static Layout fit (const juce::String& text, const juce::Font& font, float width, int height);

private:
    juce::Font messageFont() const;
    juce::Rectangle<int> textArea() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexMessageLabel)
};
