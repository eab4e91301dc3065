#pragma once

#include "BandFilter.h"

// Order-6 Chebyshev type I lowpass, 0.5 % passband ripple, half power at
// 4.2 kHz and unity gain at DC: anti-alias and anti-image filter around a
// decimator.
class LP4k2_6P final : public BandFilter<6>
{
public:
    LP4k2_6P() : BandFilter (BandFilterSets::lowpass4k2Order6) {}
};
