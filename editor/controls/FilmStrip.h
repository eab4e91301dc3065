#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Drawing of the controls' film strips: equal frames stacked vertically,
// frame i occupying rows i * frameHeight to (i + 1) * frameHeight - 1.
namespace FilmStrip
{
// Draws frame `frame` of `strip` scaled into `destination`, without
// filling transparent parts with a colour. Draws nothing for a null strip
// or empty frame sizes, and nothing for a frame that lies outside the strip.
void drawFrame (juce::Graphics& g, const juce::Image& strip, int frame, int frameWidth, int frameHeight, juce::Rectangle<int> destination);

// ceil (proportion * steps) for a proportion in 0..1, clamped to 0..steps:
// any value above the minimum shows frame 1 or later. A product within
// float precision of a whole number counts as that number, so that exact
// fractions such as 0.07 * 100 (7.000000000000001 in double) give their
// own frame and not the next one.
int frameForProportion (double proportion, int steps);
}
