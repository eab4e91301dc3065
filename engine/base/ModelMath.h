#pragma once

#include <cmath>

// Curves the reverb models share, computed in single precision.
namespace ModelMath
{
constexpr float pi = 3.14159265358979323846f;

// One-pole smoothing coefficient with a time constant of 0.05 fs / (2 pi)
// samples (about 8 ms).
inline float smoothingCoefficient (float fs) noexcept
{
    return std::exp (-2.0f * pi / (0.05f * fs));
}

// Decay curve: d(0) = 0, d(0.5) = 0.8, d(1) = 1.
inline float decayCurve (float v) noexcept
{
    return (std::pow (16.0f, 1.0f - v) - 1.0f) / -15.0f + 1.0f;
}

// Loop gain of the hall, plate, room and shimmer from their Reverb parameter.
inline float decayGainOf (float reverb) noexcept
{
    return 0.99f * decayCurve (reverb);
}
} // namespace ModelMath
