/*
 * Turns stored settings into the biquad's coefficients and clears its state or coefficients.
 * setCoeffs() only stores the shape, corner, Q and clamped gain. calc() combines them with the
 * current sample rate into b0, b1, b2, a1 and a2, which the header's filter() uses per sample, so
 * new settings are heard only after calc() runs.
 */
#include "BiquadFilter.h"

#include <algorithm>
#include <cmath>

void BiquadFilter::setCoeffs (int type, float frequencyHz, float qValue, float gainDecibels)
{
    filterType = type;
    frequency = frequencyHz;
    q = qValue;
    // Gain outside +-20 dB is clamped, so 30 dB is stored as 20 dB.
    gainDb = std::clamp (gainDecibels, -maxGainDb, maxGainDb);
}

void BiquadFilter::calc()
{
    const double fs = sampleRate;

    // A corner at or above Nyquist has a negative sin w0, hence a negative
    // alpha and poles outside the unit circle: at an odd host rate a fixed
    // corner (1000 Hz at 1234 Hz) would make the filter blow up. The corner is
    // held just below Nyquist instead, where the design stays stable.
    const double f = std::min (std::max (static_cast<double> (frequency), 0.0), 0.49 * fs);

    // Only the peaking and shelf shapes use A. For example, +20 dB gives A = 10^0.5, about 3.162,
    // and 0 dB gives A = 1.
    const double A = std::pow (10.0, static_cast<double> (gainDb) / 40.0);
    const double w0 = 2.0 * juce::MathConstants<double>::pi * f / fs;
    const double c = std::cos (w0);
    const double s = std::sin (w0);
    const double alpha = s / (2.0 * static_cast<double> (q));
    const double twoSqrtAAlpha = 2.0 * std::sqrt (A) * alpha;

    // These start values leave the coefficients at b0 = 1 and all others 0 after normalisation, so
    // an unknown type gives y = x.
    double rb0 = 1.0, rb1 = 0.0, rb2 = 0.0, ra0 = 1.0, ra1 = 0.0, ra2 = 0.0;

    switch (filterType)
    {
        case biquadLowpass:
            rb0 = (1.0 - c) / 2.0;
            rb1 = 1.0 - c;
            rb2 = (1.0 - c) / 2.0;
            ra0 = 1.0 + alpha;
            ra1 = -2.0 * c;
            ra2 = 1.0 - alpha;
            break;

        case biquadHighpass:
            rb0 = (1.0 + c) / 2.0;
            rb1 = -(1.0 + c);
            rb2 = (1.0 + c) / 2.0;
            ra0 = 1.0 + alpha;
            ra1 = -2.0 * c;
            ra2 = 1.0 - alpha;
            break;

        case biquadBandpass:
            rb0 = alpha;
            rb1 = 0.0;
            rb2 = -alpha;
            ra0 = 1.0 + alpha;
            ra1 = -2.0 * c;
            ra2 = 1.0 - alpha;
            break;

        case biquadNotch:
            rb0 = 1.0;
            rb1 = -2.0 * c;
            rb2 = 1.0;
            ra0 = 1.0 + alpha;
            ra1 = -2.0 * c;
            ra2 = 1.0 - alpha;
            break;

        case biquadPeaking:
            rb0 = 1.0 + alpha * A;
            rb1 = -2.0 * c;
            rb2 = 1.0 - alpha * A;
            ra0 = 1.0 + alpha / A;
            ra1 = -2.0 * c;
            ra2 = 1.0 - alpha / A;
            break;

        case biquadLowShelf:
            rb0 = A * ((A + 1.0) - (A - 1.0) * c + twoSqrtAAlpha);
            rb1 = 2.0 * A * ((A - 1.0) - (A + 1.0) * c);
            rb2 = A * ((A + 1.0) - (A - 1.0) * c - twoSqrtAAlpha);
            ra0 = (A + 1.0) + (A - 1.0) * c + twoSqrtAAlpha;
            ra1 = -2.0 * ((A - 1.0) + (A + 1.0) * c);
            ra2 = (A + 1.0) + (A - 1.0) * c - twoSqrtAAlpha;
            break;

        case biquadHighShelf:
            rb0 = A * ((A + 1.0) + (A - 1.0) * c + twoSqrtAAlpha);
            rb1 = -2.0 * A * ((A - 1.0) + (A + 1.0) * c);
            rb2 = A * ((A + 1.0) + (A - 1.0) * c - twoSqrtAAlpha);
            ra0 = (A + 1.0) - (A - 1.0) * c + twoSqrtAAlpha;
            ra1 = 2.0 * ((A - 1.0) - (A + 1.0) * c);
            ra2 = (A + 1.0) - (A - 1.0) * c - twoSqrtAAlpha;
            break;

        default: // pass-through
            break;
    }

    // Dividing by ra0 makes a0 equal to 1, which is the form filter() expects, since it subtracts
    // a1 y1 and a2 y2 and never divides.
    b0 = rb0 / ra0;
    b1 = rb1 / ra0;
    b2 = rb2 / ra0;
    a1 = ra1 / ra0;
    a2 = ra2 / ra0;
}

// Clears both channels' history but keeps the coefficients.
void BiquadFilter::resetBuffer()
{
    left = {};
    right = {};
}

// With every coefficient zero, filter() returns 0 for any input.
void BiquadFilter::resetCoeffs() { b0 = b1 = b2 = a1 = a2 = 0.0; }
