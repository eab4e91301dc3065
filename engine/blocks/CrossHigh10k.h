#pragma once

#include "BandFilter.h"

// Order-4 Butterworth highpass, -3 dB at 10 kHz and unity gain at Nyquist: the
// band above the 10 kHz split.
class CrossHigh10k final : public BandFilter<4>
{
public:
    CrossHigh10k() : BandFilter (BandFilterSets::crossHigh10k) {}
};
