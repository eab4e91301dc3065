#pragma once

#include "WavetableOsc.h"

// Unipolar cosine oscillator, 0.5 cos + 0.5: starts at 1.
class WavetableCosOsc final : public WavetableOsc
{
public:
    WavetableCosOsc();
};
