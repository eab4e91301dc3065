#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the framework's file browser inside the file browser dialog:
// the dialog's dark colours for the list, the path box and the file-name box,
// the labels in the dialog's grey, and a path box that shows the end of the
// current folder's path (the folder the user saves into) when the whole path
// is too long for it.
class DalvexBrowserLookAndFeel final : public juce::LookAndFeel_V3
{
public:
    static const juce::Colour textGrey;
    static const juce::Colour wellColour;
    static const juce::Colour boxColour;

    DalvexBrowserLookAndFeel();

    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    // text as far as it fits in width: the whole text, or "..." followed by
    // its end, starting at a separator where one allows.
    static juce::String tailThatFits (const juce::String& text, const juce::Font& font, float width);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexBrowserLookAndFeel)
};
