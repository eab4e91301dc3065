#pragma once

#include "WavetableOsc.h"

// Unipolar sine oscillator, 0.5 sin + 0.5: starts at 0.5, rising.
class WavetableSineOsc final : public WavetableOsc
{
public:
    WavetableSineOsc();
};
