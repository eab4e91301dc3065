#pragma once

#include <cmath>

// Recursive blocks (filters, allpass sections) pass their stored state through
// this: once a decaying tail falls below 1e-30 (600 dB under full scale) it is
// set to 0, so it never reaches the subnormal range, where every arithmetic
// operation on it is many times slower. Larger values pass unchanged.
inline double flushTinyToZero (double x) noexcept { return std::abs (x) < 1.0e-30 ? 0.0 : x; }
