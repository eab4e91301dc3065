#pragma once

#include "DalvexFileBrowserComponent.h"
#include "text/NameFont.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The look of the file browser (DalvexFileBrowserComponent) inside the file
// browser dialog: the dialog's dark colours for the list, the path box and the
// file-name box, the labels in the dialog's grey, and a path box that shows
// the end of the current folder's path (the folder the user saves into) when
// the whole path is too long for it. File and folder names, in the list, the labels and the
// path box's menu, draw the characters that their font lacks with another
// typeface (NameFont).
class DalvexBrowserLookAndFeel final : public NameFont::MenuFont<juce::LookAndFeel_V3>,
                                       public DalvexFileBrowserComponent::LookAndFeelMethods
{
public:
    static const juce::Colour textGrey;
    static const juce::Colour wellColour;
    static const juce::Colour boxColour;

    DalvexBrowserLookAndFeel();

    void drawLabel (juce::Graphics& g, juce::Label& label) override;

    // The framework's button face (the browser's "up" button), framed while
    // the button has the keyboard focus as the text boxes are.
    void drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    // The label's font, with the fallback for characters it lacks.
    juce::Font getLabelFont (juce::Label& label) override;

    // The framework's row, with the fallback for characters of the file
    // name that its font lacks.
    void drawFileListRow (juce::Graphics& g, int width, int height, const DalvexFileBrowserComponent::ListedEntry& entry,
                          bool isItemSelected, juce::Component& list) override;

    // text as far as it fits in width: the whole text, or "..." followed by
    // its end, starting at a separator where one allows.
    static juce::String tailThatFits (const juce::String& text, const juce::Font& font, float width);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexBrowserLookAndFeel)
};
