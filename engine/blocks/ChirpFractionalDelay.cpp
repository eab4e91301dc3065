#include "ChirpFractionalDelay.h"

#include <cmath>
#include <cstring>

namespace
{
// The constructor's coefficient: -0.6 as a single-precision value.
constexpr double initialCoefficient = static_cast<double> (-0.6f);
} // namespace

ChirpFractionalDelay::ChirpFractionalDelay() : coefficient (initialCoefficient) { resetBuffer(); }

void ChirpFractionalDelay::setFractionalDelay (float M, float K, float a, float f)
{
    const double w = 2.0 * juce::MathConstants<double>::pi * static_cast<double> (f) / static_cast<double> (sampleRate);

    // M K and a^2 in single precision, the rest in double.
    const float sections = M * K;
    const float aSquared = a * a;
    double D = (1.0 - static_cast<double> (aSquared)) * static_cast<double> (sections)
               / (1.0 + 2.0 * static_cast<double> (a) * std::cos (static_cast<double> (K) * w) + static_cast<double> (aSquared));

    if (! (D >= 0.0))
        D = 0.0;
    if (D > static_cast<double> (bufferLength - 1))
        D = static_cast<double> (bufferLength - 1);

    const double N = std::floor (D);
    const double d = D - N;
    const double cosW = std::cos (w);

    // The root of (d + 1) c^2 + 2 d cos(w) c + (d - 1) = 0 that gives the
    // allpass a group delay of exactly d samples at w; d = 0 gives c = 1.
    delaySamples = static_cast<int32_t> (N);
    coefficient = (std::sqrt (d * d * cosW * cosW + 1.0 - d * d) - d * cosW) / (d + 1.0);
}

void ChirpFractionalDelay::resetBuffer()
{
    std::memset (buffer, 0, sizeof (buffer));
    writeIndex = 0;
    vState[0] = vState[1] = 0.0;
    zState[0] = zState[1] = 0.0;
}

void ChirpFractionalDelay::resetCoeffs()
{
    delaySamples = 0;
    coefficient = initialCoefficient;
}
