#include "FilmStrip.h"

#include <cmath>

namespace FilmStrip
{
void drawFrame (juce::Graphics& g, const juce::Image& strip, int frame, int frameWidth, int frameHeight, juce::Rectangle<int> destination)
{
    if (! strip.isValid() || frameWidth <= 0 || frameHeight <= 0 || frame < 0)
        return;

    if ((juce::int64) (frame + 1) * frameHeight > strip.getHeight())
        return;

    g.drawImage (strip, destination.getX(), destination.getY(), destination.getWidth(), destination.getHeight(), 0, frame * frameHeight,
                 frameWidth, frameHeight, false);
}

int frameForProportion (double proportion, int steps)
{
    if (steps <= 0 || ! std::isfinite (proportion))
        return 0;

    const double position = juce::jlimit (0.0, 1.0, proportion) * steps;
    const double nearest = std::round (position);

    // Parameter values are 32-bit floats: the float nearest to k / steps
    // lies within half a float ulp (2^-24 relative) of it, so such a value
    // still shows frame k. The next float above a step that is exact in
    // binary (the type selector's quarters) lies further away and shows the
    // next frame, as the engine's ceil (4 v) does.
    if (nearest >= 1.0 && std::abs (position - nearest) <= std::ldexp (position, -24))
        return juce::jlimit (0, steps, (int) nearest);

    return juce::jlimit (0, steps, (int) std::ceil (position));
}
}
