#pragma once

#include "StandInReverb.h"

// Reverb type 1. Its algorithm is not built yet: a silent stand-in with the
// model's name and parameter table (seven parameters, index 1 inert).
class ConcertHallReverb final : public StandInReverb<ConcertHallReverb>
{
public:
    ConcertHallReverb() : StandInReverb ("ConcertHallReverb", parameterTable, 7, ModelParameterLayout { 2, 3, 4, 5, 6 })
    {
        constructModel();
    }

private:
    static constexpr ModelParameterInfo parameterTable[] {
        { "Bypass", 1.0f }, { "", 0.0f }, { "StereoOn", 0.0f }, { "Reverb", 0.5f }, { "Tone", 0.5f }, { "DryLevel", 0.5f }, { "WetLevel", 0.5f },
    };
};
