/*
 * Gives the file browser dialog its dark look: the constructor sets the colour of each browser
 * part once, and the draw overrides add a keyboard-focus frame to buttons, a fallback typeface for
 * names, and a path box that shows the end of a long path. drawLabel hands only the path box's
 * label to tailThatFits, which picks the visible part by measuring with the label's font. All
 * other labels, and the path box while it is being edited, are drawn by LookAndFeel_V3.
 */
#include "DalvexBrowserLookAndFeel.h"

const juce::Colour DalvexBrowserLookAndFeel::textGrey (211, 211, 211);
const juce::Colour DalvexBrowserLookAndFeel::wellColour (16, 18, 21);
const juce::Colour DalvexBrowserLookAndFeel::boxColour (30, 33, 37);

namespace
{
// File-local shades: outline frames the boxes and the list, accent marks focused outlines and
// highlights, and dimGrey is the scroll bar thumb.
const juce::Colour outline (70, 75, 82);
const juce::Colour accent (214, 138, 38);
const juce::Colour dimGrey (130, 134, 140);
} // namespace

// A colour set here applies to every component drawn with this look-and-feel that sets no colour
// of its own, including the parts built inside the browser.
DalvexBrowserLookAndFeel::DalvexBrowserLookAndFeel()
{
    using FB = juce::FileBrowserComponent;
    using DC = juce::DirectoryContentsDisplayComponent;

    setColour (juce::Label::textColourId, textGrey);

    setColour (FB::currentPathBoxBackgroundColourId, boxColour);
    setColour (FB::currentPathBoxTextColourId, textGrey);
    setColour (FB::currentPathBoxArrowColourId, textGrey);
    setColour (FB::filenameBoxBackgroundColourId, boxColour);
    setColour (FB::filenameBoxTextColourId, textGrey);

    setColour (juce::ComboBox::backgroundColourId, boxColour);
    setColour (juce::ComboBox::textColourId, textGrey);
    setColour (juce::ComboBox::outlineColourId, outline);
    setColour (juce::ComboBox::arrowColourId, textGrey);
    setColour (juce::ComboBox::buttonColourId, boxColour);
    setColour (juce::ComboBox::focusedOutlineColourId, accent);

    setColour (juce::TextEditor::backgroundColourId, boxColour);
    setColour (juce::TextEditor::textColourId, textGrey);
    setColour (juce::TextEditor::outlineColourId, outline);
    setColour (juce::TextEditor::focusedOutlineColourId, accent);
    // Highlights are the accent at partial alpha, so the dark box still shows through under the
    // white selected text.
    setColour (juce::TextEditor::highlightColourId, accent.withAlpha (0.45f));
    setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    setColour (juce::CaretComponent::caretColourId, textGrey);

    setColour (juce::ListBox::backgroundColourId, wellColour);
    setColour (juce::ListBox::outlineColourId, outline);
    setColour (juce::ListBox::textColourId, textGrey);
    setColour (DC::textColourId, textGrey);
    setColour (DC::highlightColourId, accent.withAlpha (0.45f));
    setColour (DC::highlightedTextColourId, juce::Colours::white);
    setColour (juce::ScrollBar::thumbColourId, dimGrey);
    setColour (juce::ScrollBar::trackColourId, wellColour);

    setColour (juce::PopupMenu::backgroundColourId, boxColour);
    setColour (juce::PopupMenu::textColourId, textGrey);
    setColour (juce::PopupMenu::headerTextColourId, textGrey);
    setColour (juce::PopupMenu::highlightedBackgroundColourId, accent.withAlpha (0.6f));
    setColour (juce::PopupMenu::highlightedTextColourId, juce::Colours::white);

    setColour (juce::TextButton::buttonColourId, boxColour);
    setColour (juce::TextButton::textColourOffId, textGrey);
    setColour (juce::DrawableButton::textColourId, textGrey);
}

// Measures one tail per start index, so a path of n characters costs up to n width measurements
// with this font.
juce::String DalvexBrowserLookAndFeel::tailThatFits (const juce::String& text, const juce::Font& font, float width)
{
    // Text that fits, including empty text, is returned unchanged with no ellipsis.
    if (font.getStringWidthFloat (text) <= width)
        return text;

    const juce::String ellipsis ("...");

    // The shortest cut that fits, moved on to the next separator so that
    // the shown part starts with a whole folder name.
    for (int start = 1; start < text.length(); ++start)
    {
        if (font.getStringWidthFloat (ellipsis + text.substring (start)) > width)
            continue;

        // Example: "/Users/a/Presets/Hall" first fits at start 3 as "...ers/a/Presets/Hall"; the
        // next '/' is at 6, giving the shorter ".../a/Presets/Hall", which starts with a whole
        // folder name.
        const int separator = text.indexOfChar (start, '/');

        // A separator that is the last character would leave ".../" with no name at all, so in
        // that case the cut stays at start.
        if (separator >= 0 && separator < text.length() - 1)
            return ellipsis + text.substring (separator);

        return ellipsis + text.substring (start);
    }

    // Reached when even "..." and the last character are too wide; the ellipsis alone is returned,
    // whether or not it fits.
    return ellipsis;
}

juce::Font DalvexBrowserLookAndFeel::getLabelFont (juce::Label& label)
{
    return NameFont::withFallback (juce::LookAndFeel_V3::getLabelFont (label));
}

void DalvexBrowserLookAndFeel::drawFileListRow (juce::Graphics& g, int width, int height,
                                                const DalvexFileBrowserComponent::ListedEntry& entry, bool isItemSelected,
                                                juce::Component& list)
{
    // The name in the font (a fraction of the row's height) the framework
    // draws it in, with the fallback.
    DalvexFileBrowserComponent::drawRowAsTheFrameworkDoes (g, *this, width, height, entry, isItemSelected, list,
                                                           NameFont::withFallback (juce::Font ((float) height * 0.7f)));
}

void DalvexBrowserLookAndFeel::drawButtonBackground (juce::Graphics& g, juce::Button& button, const juce::Colour& backgroundColour,
                                                     bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown)
{
    juce::LookAndFeel_V3::drawButtonBackground (g, button, backgroundColour, shouldDrawButtonAsHighlighted, shouldDrawButtonAsDown);

    // Passing false checks only the button itself, not its children. The 2-pixel frame is drawn
    // inside the button's bounds, in the same colour as the text boxes' focused outline.
    if (button.hasKeyboardFocus (false))
    {
        g.setColour (findColour (juce::TextEditor::focusedOutlineColourId));
        g.drawRect (button.getLocalBounds(), 2);
    }
}

void DalvexBrowserLookAndFeel::drawLabel (juce::Graphics& g, juce::Label& label)
{
    // The path box's text: its end is what tells the user where they are.
    if (dynamic_cast<juce::ComboBox*> (label.getParentComponent()) == nullptr || label.isBeingEdited())
    {
        juce::LookAndFeel_V3::drawLabel (g, label);
        return;
    }

    g.fillAll (label.findColour (juce::Label::backgroundColourId));

    const auto font = getLabelFont (label);
    const auto area = label.getBorderSize().subtractedFrom (label.getLocalBounds());

    // A disabled label draws its text at half alpha.
    g.setColour (label.findColour (juce::Label::textColourId).withMultipliedAlpha (label.isEnabled() ? 1.0f : 0.5f));
    g.setFont (font);
    // The horizontal flags are replaced by left, so the "..." sits at the left edge. The false
    // stops drawText from adding an ellipsis of its own at the end, which would cut off the tail.
    g.drawText (tailThatFits (label.getText(), font, (float) area.getWidth()), area,
                label.getJustificationType().getOnlyVerticalFlags() | juce::Justification::left, false);
}
