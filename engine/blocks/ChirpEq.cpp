#include "ChirpEq.h"

#include <cmath>

namespace
{
constexpr float pi = 3.1415927f;
}

void ChirpEq::setSampleRate (float fs)
{
    sampleRate = fs;
    onePoleMode = fs < onePoleBelow;
    runsOnePole = onePoleMode || ! stretchInReach;
}

void ChirpEq::setFc (float newFc) noexcept
{
    fc = newFc;
    K = sampleRate * 0.5f / fc;
}

void ChirpEq::calc()
{
    const float fs = sampleRate;

    // Kint = round(K) - 1 (halves up), so d = K - Kint lies in [0.5, 1.5).
    const float rounded = std::floor (K + 0.5f);
    stretchInReach = rounded >= 3.0f && rounded <= static_cast<float> (historySize + 1);
    kint = stretchInReach ? static_cast<int> (rounded) - 1 : 4;
    const float d = K - static_cast<float> (kint);

    // Pole radius from the bandwidth, the poles at Fpeak on the stretched
    // delays: c1 = -2 R cos(2 pi Fpeak K / fs) (1 + R^2) / (2 R), written
    // without the division by R, which cancels.
    const float R = 1.0f - pi * B * K / fs;
    const float R2 = R * R;
    c2 = static_cast<double> (R2);
    c1 = static_cast<double> (-(1.0f + R2) * std::cos (2.0f * pi * fpeak * K / fs));
    g = static_cast<double> (1.0f - R2) * 0.5;

    // First-order allpass whose delay at low frequencies is d samples.
    const double dd = static_cast<double> (d);
    eta = (1.0 - dd) / (1.0 + dd);

    const double p = std::exp (static_cast<double> (-2.0f * pi * B / fs));
    b0 = 1.0 - p;
    a1 = -p;

    runsOnePole = onePoleMode || ! stretchInReach;
}

void ChirpEq::resetBuffer()
{
    history = History {};
    index = 0;
    onePoleLeft = 0.0;
    onePoleRight = 0.0;
}
