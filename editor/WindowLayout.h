#pragma once

#include <juce_graphics/juce_graphics.h>

// Where the plug-in window and its overlays place every control, label and
// dialog element: x, y, width and height in pixels, from the top left of the
// window (or of the overlay, which covers the window). The window and the
// dialogs take their bounds from here; the artwork generator cuts each
// control's film strip out of the panel at these bounds and draws the panel's
// captions, wells and displays around them; tests that place components as
// the window does read them here too.
namespace WindowLayout
{
// The panel. The about box, the dialogs and the message boxes each cover
// it whole.
inline constexpr int width = 325;
inline constexpr int height = 454;
inline const juce::Rectangle<int> overlay { 0, 0, width, height };

// Upper panel: the FILE menu button, the preset display with its previous
// and next buttons, the A/B switch and the copy button.
inline const juce::Rectangle<int> fileButton { 4, 3, 60, 29 };
inline const juce::Rectangle<int> presetMenu { 67, 3, 192, 26 };
inline const juce::Rectangle<int> presetDecButton { 262, 3, 29, 29 };
inline const juce::Rectangle<int> presetIncButton { 291, 3, 29, 29 };
inline const juce::Rectangle<int> abButton { 105, 37, 37, 19 };
inline const juce::Rectangle<int> abCopyButton { 165, 33, 70, 24 };

// Faceplate: the stereo switch, the four level knobs in one row, the
// footswitch and, over the product name, the hot-spot that opens the
// about box.
inline const juce::Rectangle<int> stereoOnButton { 265, 63, 53, 20 };
inline juce::Rectangle<int> levelKnobAt (int x) { return { x, 122, 64, 64 }; }
inline const juce::Rectangle<int> reverbKnob = levelKnobAt (16);
inline const juce::Rectangle<int> toneKnob = levelKnobAt (92);
inline const juce::Rectangle<int> wetLevelKnob = levelKnobAt (169);
inline const juce::Rectangle<int> dryLevelKnob = levelKnobAt (245);
inline const juce::Rectangle<int> levelKnobs[] { reverbKnob, toneKnob, wetLevelKnob, dryLevelKnob };
inline const juce::Rectangle<int> bypassButton { 238, 357, 55, 96 };
inline const juce::Rectangle<int> aboutShowButton { 15, 379, 109, 58 };

// The type selector. In its own coordinates: the area its knob is drawn
// into, and the label of each position (0 Room to 4 Shimmer), one under
// the other in a column right of the knob.
inline const juce::Rectangle<int> reverbTypeKnob { 8, 229, 159, 136 };
inline const juce::Rectangle<int> typeKnobArea { 0, 27, 101, 109 };
inline juce::Rectangle<int> typeLabel (int position) { return { 105, 16 * position, 54, 13 }; }

// A rectangle of the type selector in window coordinates, and the area
// its knob is drawn into, which its strip is cut from.
inline juce::Rectangle<int> inWindow (juce::Rectangle<int> inTypeSelector) { return inTypeSelector + reverbTypeKnob.getPosition(); }

inline const juce::Rectangle<int> typeKnobAreaInWindow = inWindow (typeKnobArea);

// The dialogs' buttons: one frame of their strips.
inline constexpr int dialogButtonWidth = 132;
inline constexpr int dialogButtonHeight = 51;
inline juce::Rectangle<int> dialogButtonAt (int x, int y) { return { x, y, dialogButtonWidth, dialogButtonHeight }; }

// The message box and the new-folder dialog, on the same background.
namespace DialogBox
{
    // The icon overlays are drawn this far below the box's top.
    inline constexpr int iconTop = 12;
    // The dark panel of the background that holds the message; the
    // message never leaves it (it wraps, shrinks, and elides a long path).
    inline const juce::Rectangle<int> messagePanel { 24, 130, 277, 168 };
    // The message label, in proportions of the box's width and height.
    inline const juce::Rectangle<float> messageLabel { 0.1f, 0.3f, 0.8f, 0.4f };
    // OK beside CANCEL, or OK alone in the middle.
    inline const juce::Rectangle<int> okButton = dialogButtonAt (16, 307);
    inline const juce::Rectangle<int> cancelButton = dialogButtonAt (179, 307);
    inline const juce::Rectangle<int> okButtonAlone = dialogButtonAt (97, 307);
    // The new-folder dialog's prompt (in proportions of the dialog) and
    // the box the name is typed into.
    inline const juce::Rectangle<float> newFolderPrompt { 0.0f, 0.3f, 1.0f, 0.3f };
    inline const juce::Rectangle<int> newFolderName { 23, 229, 280, 24 };
}

// The file browser dialog.
namespace FileBrowser
{
    // The title label, in proportions of the dialog (the title shown is
    // the overlay picture).
    inline const juce::Rectangle<float> titleLabel { 0.0f, 0.01f, 1.0f, 0.1f };
    // The file browser: folder list, path and file-name box.
    inline const juce::Rectangle<int> browser { 12, 59, 300, 275 };
    inline const juce::Rectangle<int> okButton = dialogButtonAt (179, 336);
    inline const juce::Rectangle<int> cancelButton = dialogButtonAt (179, 386);
    inline const juce::Rectangle<int> newFolderButton = dialogButtonAt (16, 336);
}

// The about box.
namespace AboutBox
{
    inline const juce::Rectangle<int> versionLabel { 150, 112, 100, 16 };
}
}
