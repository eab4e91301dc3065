#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <vector>

// Signals and measurements shared by the block tests.
namespace BlockTestSignals
{
// Whether two runs of doubles are equal bit for bit (signed zeros and NaN
// payloads included), as the block forms must be to their scalar forms.
inline bool sameBits (const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp (a.data(), b.data(), a.size() * sizeof (double)) == 0);
}

// Deterministic noise in -1..1 (a linear congruential generator), so a
// failing comparison replays the same input.
class Noise
{
public:
    explicit Noise (uint32_t seed = 12345u) : state (seed) {}

    double next() noexcept
    {
        state = state * 1664525u + 1013904223u;
        return static_cast<double> (state >> 8) / static_cast<double> (1u << 23) - 1.0;
    }

private:
    uint32_t state;
};

// The first n output samples of a per-sample process for a unit impulse.
template <typename Process>
std::vector<double> impulseResponse (int n, Process&& process)
{
    std::vector<double> h (static_cast<size_t> (n));
    for (int k = 0; k < n; ++k)
    {
        double x = k == 0 ? 1.0 : 0.0;
        process (x);
        h[static_cast<size_t> (k)] = x;
    }
    return h;
}

// |H(e^jw)| at frequencyHz, as the DFT of a (decayed) impulse response.
inline double magnitudeAt (const std::vector<double>& h, double frequencyHz, double sampleRate)
{
    const double w = 2.0 * 3.14159265358979323846 * frequencyHz / sampleRate;
    std::complex<double> sum { 0.0, 0.0 };
    for (size_t k = 0; k < h.size(); ++k)
        sum += h[k] * std::polar (1.0, -w * static_cast<double> (k));
    return std::abs (sum);
}

// Index of the first nonzero sample, or -1.
inline int firstNonZero (const std::vector<double>& h)
{
    for (size_t k = 0; k < h.size(); ++k)
        if (h[k] != 0.0)
            return static_cast<int> (k);
    return -1;
}
} // namespace BlockTestSignals
