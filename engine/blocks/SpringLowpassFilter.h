#pragma once

#include "BandFilter.h"

// The order-10 4.2 kHz Chebyshev lowpass (the code of ChirpDownSampleFilter,
// and its sets from 34050 Hz up) on the spring's low-frequency output sum.
class SpringLowpassFilter final : public BandFilter<10>
{
public:
    SpringLowpassFilter() : BandFilter (BandFilterSets::lowpass4k2Order10) {}
};
