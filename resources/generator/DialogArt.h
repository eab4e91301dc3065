#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dialogs' pictures (all RGBA) and the about box.
namespace DialogArt
{
// Message box and new-folder dialog background (325 x 454): a dimming
// veil over the window with a dark card; the message area is dark so
// that the light grey message reads on it.
juce::Image dialogBox();

// File browser background (325 x 454) with the title band and the list well.
juce::Image fileBrowserBox();

// Title overlays (325 x 454, transparent but for the title).
juce::Image browserTitle (const juce::String& title);

// Icon overlays (325 x 454, transparent but for the icon; the box draws
// them lower, at WindowLayout::DialogBox::iconTop). Kind 0 asterisk, 1
// smile, 2 frown.
juce::Image icon (int kind);

// Button strips (132 x 102, frames normal and pressed of 132 x 51).
juce::Image buttonStrip (const juce::String& caption);

// The about picture (325 x 454); the version text is drawn over it in
// light grey, in WindowLayout::AboutBox::versionLabel.
juce::Image about();
}
