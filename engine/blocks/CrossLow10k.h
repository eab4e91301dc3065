#pragma once

#include "BandFilter.h"

// Order-4 Butterworth lowpass, -3 dB at 10 kHz and unity gain at DC: the band
// below the 10 kHz split. It shares its feedback coefficients with CrossHigh10k.
class CrossLow10k final : public BandFilter<4>
{
public:
    CrossLow10k() : BandFilter (BandFilterSets::crossLow10k) {}
};
