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

// scaleLength held at 2^20 samples, so that no rate can overflow the
// conversion (rates up to about 12 MHz are unaffected).
int cappedScaleLength (int base, float ratio) noexcept;

// A tap: the capped length rounded up to a prime like the line it reads, so
// a tap never exceeds its line's length.
int scaledPrimeTap (int base, float ratio) noexcept;

// A line or allpass: the capped, prime-rounded length, at least one slot (at
// rates far below audio the scaled length would be 0; every tap, scaled the
// same way, still fits).
int scaledPrimeLength (int base, float ratio) noexcept;
} // namespace DelayScaling
