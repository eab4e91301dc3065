#pragma once

#include "Parameters.h"
#include "WindowLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in window's pictures. Every film strip is cut from the same panel
// that the background shows, at the control's place in the window (see
// WindowLayout.h), so that each frame carries its own piece of the panel and
// no seam shows.
namespace WindowArt
{
// The name of a reverb type as the panel prints it.
inline juce::String typeName (int type) { return juce::String (reverbTypeNames[type]).toUpperCase(); }

// The empty panel: everything the window shows except its controls.
juce::Image panel();

// The window background (RGBA, as large as the window).
juce::Image background (const juce::Image& panel);

// Knob strips (RGB, 64 x 6464, 101 frames); knob 0 to 3: reverb, tone, wet, dry.
juce::Image knobStrip (const juce::Image& panel, int knob);

// The type selector (RGB, 101 x 545, 5 frames).
juce::Image typeStrip (const juce::Image& panel);

// The footswitch (RGB, 55 x 384; off, off pressed, on, on pressed).
juce::Image bypassStrip (const juce::Image& panel);

// The upper panel's two-frame strips (RGB).
juce::Image fileStrip (const juce::Image& panel);
juce::Image leftStrip (const juce::Image& panel);
juce::Image rightStrip (const juce::Image& panel); // 30 px wide frames for 29 px bounds
juce::Image abStrip (const juce::Image& panel);
juce::Image copyStrip (const juce::Image& panel, bool aToB);
juce::Image stereoStrip (const juce::Image& panel);
}
