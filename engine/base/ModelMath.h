#pragma once

#include <algorithm>
#include <cmath>

// Curves the reverb models share, computed in single precision.
namespace ModelMath
{
constexpr float pi = 3.14159265358979323846f;

// One-pole smoothing coefficient with a time constant of 0.05 fs / (2 pi)
// samples (about 8 ms).
inline float smoothingCoefficient (float fs) noexcept { return std::exp (-2.0f * pi / (0.05f * fs)); }

// Decay curve: d(0) = 0, d(0.5) = 0.8, d(1) = 1.
inline float decayCurve (float v) noexcept { return (std::pow (16.0f, 1.0f - v) - 1.0f) / -15.0f + 1.0f; }

// Loop gain of the hall, plate, room and shimmer from their Reverb parameter.
inline float decayGainOf (float reverb) noexcept { return 0.99f * decayCurve (reverb); }

// A rate the host cannot mean (zero, negative, not finite) counts as 44100 Hz.
inline float usableSampleRate (float fs) noexcept { return (fs > 0.0f && std::isfinite (fs)) ? fs : 44100.0f; }

// A normalised control value from outside: out-of-range values are clamped to
// 0..1; a value that is not a number is refused (false), so the caller keeps
// its previous setting and no setting can lift a loop gain above 1.
inline bool sanitiseControl (float& v) noexcept
{
    if (std::isnan (v))
        return false;
    v = std::min (1.0f, std::max (0.0f, v));
    return true;
}
} // namespace ModelMath
