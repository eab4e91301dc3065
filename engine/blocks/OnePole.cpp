/*
 * Derives coefficients from frequency and sample rate; the resets zero the state or the
 * coefficients.
 */
#include "OnePole.h"

#include <cmath>

void OnePole::calc()
{
    const double a = std::exp (-2.0 * juce::MathConstants<double>::pi * static_cast<double> (frequency) / static_cast<double> (sampleRate));
    b0 = 1.0 - a;
    // Stored negated because lowpass computes b0 x - a1 s.
    a1 = -a;
}

void OnePole::resetBuffer()
{
    stateLeft = 0.0;
    stateRight = 0.0;
}

void OnePole::resetCoeffs()
{
    b0 = 0.0;
    a1 = 0.0;
}
