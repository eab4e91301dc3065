#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Colours, fonts and drawing helpers shared by every picture of the
// generator, so that the window and the dialogs read as one piece of hardware.
namespace ArtStyle
{
namespace Colours
{
    const juce::Colour faceTop (0xff3b4049);
    const juce::Colour faceBottom (0xff24282e);
    const juce::Colour barTop (0xff1d2024);
    const juce::Colour barBottom (0xff121417);
    const juce::Colour caption (0xffe6e1d3);
    const juce::Colour dimCaption (0xff9a9890);
    const juce::Colour accent (0xffeea538);
    const juce::Colour accentDim (0xff5a4420);
    const juce::Colour recess (0xff0c0d0f);
    const juce::Colour lcdTop (0xffd5dcc2);
    const juce::Colour lcdBottom (0xffbcc5a6);
    const juce::Colour ledRed (0xffff3b2f);
}

// Loads the two typefaces the art is drawn with (regular and bold
// DejaVu Sans by default). Returns false with a message when one is missing.
bool loadFonts (const juce::File& regularFile, const juce::File& boldFile, juce::String& error);

// A font of the loaded faces. `width` scales the glyphs horizontally,
// `tracking` adds letter spacing as a fraction of the height.
juce::Font font (float height, bool bold, float width = 1.0f, float tracking = 0.0f);

// Fine horizontal brushing over an area, the same for the same seed.
void brush (juce::Graphics& g, juce::Rectangle<int> area, juce::uint32 seed, float strength);

// Text with a one-pixel engraving: a dark line above and a faint light
// line below, as if cut into the panel.
void engravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification,
                   const juce::Font& f, juce::Colour colour);

// A rounded well sunk into the panel: dark fill, dark upper edge, light lower edge.
void recessedRect (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill);

// A countersunk cross-head screw.
void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float angle);

// A soft shadow under a path.
void shadow (juce::Graphics& g, const juce::Path& path, float radius, juce::Point<int> offset, float alpha);

// A rubber key like the upper panel's buttons: rounded body, top
// highlight; pressed keys are darker and sit one pixel lower.
juce::Rectangle<float> key (juce::Graphics& g, juce::Rectangle<float> area, bool pressed, float corner = 4.0f);

// A small round lamp, lit or dark.
void lamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit);
}
