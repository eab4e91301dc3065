#include "Dalvex2msLog25Knob.h"

#include <cmath>

Dalvex2msLog25Knob::Dalvex2msLog25Knob (const juce::String& name) : DalvexKnob (name) {}

Dalvex2msLog25Knob::~Dalvex2msLog25Knob() = default;

juce::String Dalvex2msLog25Knob::getTextFromValue (double value)
{
    // 9^v runs from 1 to 9, so (9^v - 1) / 8 is a taper from 0 to 1 that
    // passes 0.25 at v = 0.5. The knob's range is 0..1; other values are
    // held to it so that the text stays a number.
    const double v = std::isfinite (value) ? juce::jlimit (0.0, 1.0, value) : 0.0;
    const double milliseconds = (std::pow (9.0, v) - 1.0) / 8.0 * 2000.0;

    // A hair above the product before truncating, so that values whose
    // exact result is whole (500 at v = 0.5) do not fall to the number below.
    return juce::String ((int) (milliseconds + 1.0e-9)) + " ms";
}
