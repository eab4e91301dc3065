#pragma once

#include "BandFilter.h"

// Order-10 Chebyshev type I lowpass, 0.5 % passband ripple and unity gain at
// DC: the steep anti-alias and anti-image filter before and after the
// spring's low-frequency decimator. Its half power lies at 4.2 kHz, or, in
// the bands where the decimator keeps every third sample (below 34050 Hz), at
// the decimated Nyquist frequency, a sixth of the rate: a band reaching past
// it would return each component just below it together with its image at
// full gain, and the loop would grow. From 34050 Hz up SpringLowpassFilter is
// the same filter.
class ChirpDownSampleFilter final : public BandFilter<10>
{
public:
    ChirpDownSampleFilter() : BandFilter (BandFilterSets::decimationLowpassOrder10) {}
};
