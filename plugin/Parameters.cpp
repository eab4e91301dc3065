#include "Parameters.h"

#include <cmath>

const char* const c_bypass = "onBypass";
const char* const c_reverbType = "reverbType";
const char* const c_stereoOn = "stereoOn";
const char* const c_reverb = "reverb";
const char* const c_tone = "tone";
const char* const c_wetLevel = "wetLevel";
const char* const c_dryLevel = "dryLevel";

namespace Parameters
{
const char* const names[numParameters] { c_bypass, c_reverbType, c_stereoOn, c_reverb, c_tone, c_wetLevel, c_dryLevel };
const float defaults[numParameters] { 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };

int modelIndexOf (int parameter, int reverbType) noexcept
{
    if (reverbType < 0 || reverbType >= numReverbTypes)
        return -1;

    // The hall has an inert parameter at index 1, so its later indices are one higher.
    const int hallShift = reverbType == typeHall ? 1 : 0;
    switch (parameter)
    {
        case paramStereoOn: return 1 + hallShift;
        case paramReverb: return 2 + hallShift;
        case paramTone: return 3 + hallShift;
        case paramWetLevel: return 5 + hallShift;
        case paramDryLevel: return 4 + hallShift;
        default: return -1;
    }
}

int reverbTypeOf (float v) noexcept
{
    if (std::isnan (v))
        return -1;
    return static_cast<int> (std::ceil (v * 4.0f));
}

const char* reverbTypeName (int type) noexcept
{
    static const char* const typeNames[numReverbTypes] { "Room", "Hall", "Plate", "Spring", "Shimmer" };
    return (type >= 0 && type < numReverbTypes) ? typeNames[type] : "";
}

juce::String displayText (int parameter, float v)
{
    switch (parameter)
    {
        case paramOnBypass:
        case paramStereoOn:
            return v == 0.0f ? "Off" : "On";

        case paramReverbType:
            if (v <= 0.0f) return "Room";
            if (v <= 0.25f) return "Hall";
            if (v <= 0.5f) return "Plate";
            if (v <= 0.75f) return "Spring";
            return "Shimmer";

        case paramReverb:
        case paramTone:
        case paramWetLevel:
        case paramDryLevel:
            return juce::String (v * 10.0f, 2);

        default:
            return {};
    }
}
} // namespace Parameters
