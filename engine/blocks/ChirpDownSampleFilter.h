#pragma once

#include "BandFilter.h"

// Order-10 Chebyshev type I lowpass, 0.5 % passband ripple, half power at
// 4.2 kHz and unity gain at DC: the steep filter around the spring's
// low-frequency decimator. SpringLowpassFilter is the same filter.
class ChirpDownSampleFilter final : public BandFilter<10>
{
public:
    ChirpDownSampleFilter() : BandFilter (BandFilterSets::lowpass4k2Order10) {}
};
