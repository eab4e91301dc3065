#pragma once

#include "Parameters.h"

#include <juce_gui_basics/juce_gui_basics.h>

// The plug-in window's pictures. Every film strip is cut from the same panel
// that the background shows, at the control's place in the window, so that
// each frame carries its own piece of the panel and no seam shows.
namespace WindowArt
{
    // Where the window places its controls (x, y, w, h in window pixels).
    namespace Layout
    {
        const juce::Rectangle<int> fileButton { 4, 3, 60, 29 };
        const juce::Rectangle<int> presetLabel { 67, 3, 192, 26 };
        const juce::Rectangle<int> presetDec { 262, 3, 29, 29 };
        const juce::Rectangle<int> presetInc { 291, 3, 29, 29 };
        const juce::Rectangle<int> abSwitch { 105, 37, 37, 19 };
        const juce::Rectangle<int> abCopy { 165, 33, 70, 24 };
        const juce::Rectangle<int> bypass { 238, 357, 55, 96 };
        const juce::Rectangle<int> stereo { 265, 63, 53, 20 };
        const int knobY = 122;
        const int knobX[4] { 16, 92, 169, 245 };
        const int knobSize = 64;
        const juce::Rectangle<int> typeComponent { 8, 229, 159, 136 };
        const juce::Rectangle<int> typeStrip { 8, 256, 101, 109 };  // the strip is drawn 27 px below the component's top
        const juce::Rectangle<int> typeLabel0 { 113, 229, 54, 13 }; // label i lies 16 i px lower
        const juce::Rectangle<int> aboutHotSpot { 15, 379, 109, 58 };
    }

    const int windowWidth = 325;
    const int windowHeight = 454;

    // The name of a reverb type as the panel prints it.
    inline juce::String typeName (int type) { return juce::String (reverbTypeNames[type]).toUpperCase(); }

    // The empty panel: everything the window shows except its controls.
    juce::Image panel();

    // The window background (RGBA, 325 x 454).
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
