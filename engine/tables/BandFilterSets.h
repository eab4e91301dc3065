#pragma once

#include <cstddef>

// Coefficient sets of the fixed band-split and resampling filters, one per
// sample-rate band (0..7, see sampleRateBand), designed at the band's nominal
// rate. Layout: the distinct numerator coefficients b0 .. b(Order/2) (the
// numerator is symmetric, or antisymmetric in sign for the highpass), the
// normalised a0 = 1 (not used in the arithmetic), then the feedback
// coefficients c1 .. c(Order) with the sign folded in:
//   y = sum b(k) x(k) + sum c(k) y(k).
template <int Order>
struct BandFilterSet
{
    static constexpr int order = Order;
    static constexpr int numB = Order / 2 + 1;

    double b[static_cast<size_t> (numB)];
    double a0;
    double c[static_cast<size_t> (Order)];
};

constexpr int numSampleRateBands = 8;

namespace BandFilterSets
{
// Butterworth order 4, -3 dB at 10 kHz; the pair shares its feedback coefficients.
extern const BandFilterSet<4> crossHigh10k[numSampleRateBands];
extern const BandFilterSet<4> crossLow10k[numSampleRateBands];

// Chebyshev type I lowpasses, 0.5 % ripple, half power at 4.2 kHz.
extern const BandFilterSet<6> lowpass4k2Order6[numSampleRateBands];
extern const BandFilterSet<10> lowpass4k2Order10[numSampleRateBands];

// The same order-10 Chebyshev lowpass around the spring's low decimator: in
// bands 0 and 1, where the decimator keeps every third sample, half power at
// a sixth of the nominal rate (one normalised set, the same in both bands);
// in the other bands the 4.2 kHz sets.
extern const BandFilterSet<10> decimationLowpassOrder10[numSampleRateBands];
} // namespace BandFilterSets
