#pragma once

// Scaling of delay lengths with the sample rate and rounding to primes.

namespace DelayScaling
{
// Smallest prime not below n; values below 4 stay as they are.
int nextPrime (int n) noexcept;

// Largest prime not above n; values below 4 stay as they are.
int previousPrime (int n) noexcept;

// trunc(float(base) * ratio) with the product taken in single precision.
// The ratio is computed by the caller first (fs / reference as a float):
// scaling by base * fs / reference gives different lengths for many bases.
int scaleLength (int base, float ratio) noexcept;
} // namespace DelayScaling
