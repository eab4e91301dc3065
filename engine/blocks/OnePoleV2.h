#pragma once

#include "OnePole.h"

// The one-pole filter of the reverb tanks. It differs from OnePole only in its
// reset state: after construction or resetCoeffs() it passes its input
// unchanged (b0 = 1, a1 = 0, corner 0 Hz) until calc().
class OnePoleV2 final : public OnePole
{
public:
    OnePoleV2() { resetCoeffs(); }

    void resetCoeffs() override;
};
