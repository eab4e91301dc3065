/*
 * Checks a biquad filter block and two one-pole filter blocks against closed-form responses, using
 * impulses and noise as input. Each biquad is built in the same order: setSampleRate, setCoeffs,
 * calc, then process. cookbookMagnitude gives the analog prototype's magnitude, and the spectrum
 * of the measured impulse response must match it within 1e-9. Further tests cover gain clamping,
 * the silent and pass-through states, unity gain at 0 dB, and stability at many sample rates.
 * OnePole tests check coefficients at 44.1 kHz, the reset states, and that OnePoleV2 filters
 * identically once calculated.
 */
#include <gtest/gtest.h>

#include "BlockTestSignals.h"
#include "blocks/BiquadFilter.h"
#include "blocks/OnePole.h"
#include "blocks/OnePoleV2.h"

#include <complex>

using namespace BlockTestSignals;

namespace filterblockstest
{
constexpr double pi = 3.14159265358979323846;

// Magnitude of the cookbook's analog prototype of each type, taken through the
// bilinear transform with prewarping: s = j tan(w/2) / tan(w0/2). This is the
// response the digital coefficients must reproduce.
static double cookbookMagnitude (int type, double f, double f0, double q, double gainDb, double fs)
{
    // s is purely imaginary and equals j at f = f0, where the tangent ratio is 1. There the
    // lowpass gives |1 / (-1 + j/q + 1)| = q.
    const std::complex<double> s { 0.0, std::tan (pi * f / fs) / std::tan (pi * f0 / fs) };
    // A is the square root of the linear gain. For 6 dB, A ≈ 1.413, and the peaking case at s = j
    // gives (jA/q) / (j/(Aq)) = A² ≈ 1.995, which is +6 dB.
    const double A = std::pow (10.0, gainDb / 40.0);
    const double sqrtA = std::sqrt (A);
    const std::complex<double> one { 1.0, 0.0 };

    switch (type)
    {
        case biquadLowpass: return std::abs (one / (s * s + s / q + one));
        case biquadHighpass: return std::abs (s * s / (s * s + s / q + one));
        case biquadBandpass: return std::abs ((s / q) / (s * s + s / q + one));
        case biquadNotch: return std::abs ((s * s + one) / (s * s + s / q + one));
        case biquadPeaking: return std::abs ((s * s + s * (A / q) + one) / (s * s + s / (A * q) + one));
        // At DC (s = 0) the low shelf gives A·A = A², the full gain. As s grows it tends to
        // A·(1/A) = 1.
        case biquadLowShelf: return A * std::abs ((s * s + s * (sqrtA / q) + A) / (A * s * s + s * (sqrtA / q) + one));
        case biquadHighShelf: return A * std::abs ((A * s * s + s * (sqrtA / q) + one) / (s * s + s * (sqrtA / q) + A));
        default: return 1.0;
    }
}

// The default length is 16384 samples. The lambda captures the filter by reference, so its state
// carries from one sample to the next.
static std::vector<double> biquadImpulse (int type, float f0, float q, float gainDb, float fs, int n = 1 << 14)
{
    BiquadFilter filter;
    filter.setSampleRate (fs);
    filter.setCoeffs (type, f0, q, gainDb);
    filter.calc();
    return impulseResponse (n, [&] (double& x) { filter.process (x); });
}

TEST (BiquadFilter, EveryTypeMatchesTheCookbookResponse)
{
    const struct
    {
        float fs, f0, q, gainDb;
    } settings[] {
        { 48000.0f, 1000.0f, 0.707f, 6.0f },
        { 44100.0f, 5000.0f, 2.0f, -12.0f },
        { 96000.0f, 200.0f, 0.49497f, 15.0f },
    };
    const double probes[] { 50.0, 500.0, 1000.0, 3000.0, 12000.0 };

    // Steps through every integer from biquadLowpass to biquadHighShelf, taking each as a filter
    // type.
    for (int type = biquadLowpass; type <= biquadHighShelf; ++type)
    {
        for (const auto& c : settings)
        {
            // Uses 65536 samples rather than the default 16384.
            const auto h = biquadImpulse (type, c.f0, c.q, c.gainDb, c.fs, 1 << 16);
            for (double f : probes)
                EXPECT_NEAR (magnitudeAt (h, f, c.fs), cookbookMagnitude (type, f, c.f0, c.q, c.gainDb, c.fs), 1e-9)
                    << "type " << type << ", f0 " << c.f0 << " at " << c.fs << " Hz, probe " << f << " Hz";
        }
    }
}

TEST (BiquadFilter, GainIsClampedToTwentyDecibels)
{
    const struct
    {
        int type;
        float requested, stored;
    } cases[] {
        { biquadHighShelf, -30.0f, -20.0f },
        { biquadHighShelf, 35.0f, 20.0f },
        { biquadPeaking, -20.0f, -20.0f },
        { biquadLowShelf, 7.5f, 7.5f },
    };
    for (const auto& c : cases)
    {
        BiquadFilter filter;
        filter.setCoeffs (c.type, 1000.0f, 0.5f, c.requested);
        // setCoeffs stores the clamped gain even without a sample rate or calc(). Requests inside
        // ±20 dB are kept as given.
        EXPECT_EQ (filter.getGainDb(), c.stored) << c.requested;
        // Compares whole impulse responses with EXPECT_EQ, so an out-of-range request must give
        // output bit for bit equal to the clamped request.
        EXPECT_EQ (biquadImpulse (c.type, 1000.0f, 0.5f, c.requested, 44100.0f), biquadImpulse (c.type, 1000.0f, 0.5f, c.stored, 44100.0f))
            << c.requested;
    }
}

TEST (BiquadFilter, SilentUntilCalcAndPassesOtherTypesUnchanged)
{
    Noise noise;
    BiquadFilter filter;
    for (int k = 0; k < 64; ++k)
    {
        double x = noise.next();
        filter.process (x);
        // Before any calc(), process() replaces the input with zero.
        ASSERT_EQ (x, 0.0) << "a filter that never ran calc() outputs silence";
    }

    // These values fall outside the lowpass to high-shelf range. After calc() the filter must pass
    // both channels exactly.
    for (int type : { 7, 9, -1, 1000 })
    {
        filter.setCoeffs (type, 1000.0f, 0.707f, 0.0f);
        filter.calc();
        for (int k = 0; k < 64; ++k)
        {
            const double in = noise.next();
            double l = in, r = -in;
            filter.process (l, r);
            ASSERT_EQ (l, in) << "type " << type;
            ASSERT_EQ (r, -in) << "type " << type;
        }
    }

    // resetCoeffs() returns the filter to the silent state it had before its first calc().
    filter.resetCoeffs();
    double x = 0.75;
    filter.process (x);
    EXPECT_EQ (x, 0.0) << "resetCoeffs() silences the filter until the next calc()";
}

TEST (BiquadFilter, ShelfAtZeroDecibelsPassesTheSignal)
{
    for (int type : { biquadLowShelf, biquadHighShelf, biquadPeaking })
    {
        BiquadFilter filter;
        // At 0 dB, A = 1, so numerator and denominator of the shelf and peaking formulas are equal
        // and the gain is 1 at every frequency.
        filter.setCoeffs (type, 1000.0f, 0.49497f, 0.0f);
        filter.calc();
        Noise noise;
        for (int k = 0; k < 4096; ++k)
        {
            const double in = noise.next();
            double x = in;
            filter.process (x);
            ASSERT_NEAR (x, in, 1e-12) << "type " << type << " sample " << k;
        }
    }
}

// Impulse responses decay and stay finite at every rate band and at odd host
// rates, corners above Nyquist included (1000 Hz at 1234.5678 Hz).
TEST (BiquadFilter, StableAtEverySampleRate)
{
    // At 1234.5678 Hz the Nyquist limit is about 617 Hz, so the 1000 Hz and 15000 Hz corners lie
    // above it.
    const float rates[] { 1234.5678f, 22050.0f, 24000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 1.2e6f };
    for (int type = biquadLowpass; type <= biquadHighShelf; ++type)
        for (float fs : rates)
            for (float f0 : { 40.0f, 1000.0f, 15000.0f })
            {
                // Long enough for 20 periods of the corner frequency.
                const int length = std::max (1 << 16, static_cast<int> (20.0f * fs / f0));
                // For 40 Hz at 1.2e6 Hz, the length is 20 · 1.2e6 / 40 = 600000 samples.
                const auto h = biquadImpulse (type, f0, 0.707f, -6.0f, fs, length);
                double peak = 0.0, tail = 0.0;
                for (size_t k = 0; k < h.size(); ++k)
                {
                    ASSERT_TRUE (std::isfinite (h[k])) << "type " << type << ", " << f0 << " Hz at " << fs << " Hz";
                    peak = std::max (peak, std::abs (h[k]));
                    // The tail is the last 1000 samples. h.size() is at least 65536, so the
                    // subtraction cannot wrap.
                    if (k >= h.size() - 1000)
                        tail = std::max (tail, std::abs (h[k]));
                }
                EXPECT_LT (peak, 10.0) << "type " << type << ", " << f0 << " Hz at " << fs << " Hz";
                EXPECT_LT (tail, 1e-9) << "type " << type << ", " << f0 << " Hz at " << fs << " Hz";
            }
}

TEST (OnePole, CoefficientsAndResponseAtAKnownRate)
{
    OnePole filter;
    filter.setSampleRate (44100.0f);
    filter.setFrequency (1000.0f);
    filter.calc();
    // -a1 and b0 sum to exactly 1 (0.8672085 + 0.1327915), so the lowpass gain at DC is b0 / (1 -
    // a) = 1.
    EXPECT_NEAR (-filter.getA1(), 0.8672085, 5e-8);
    EXPECT_NEAR (filter.getB0(), 0.1327915, 5e-8);

    // Lowpass impulse response b0 a^n.
    const double a = -filter.getA1(), b0 = filter.getB0();
    const auto h = impulseResponse (50, [&] (double& x) { filter.processLP (x); });
    for (int k = 0; k < 50; ++k)
        EXPECT_NEAR (h[static_cast<size_t> (k)], b0 * std::pow (a, k), 1e-15) << k;

    // Highpass of a constant: 1 - b0 at once, then decaying to 0.
    filter.resetBuffer();
    double first = 1.0;
    filter.processHP (first);
    // The first highpass output of a unit step is 1 - b0, which equals a. Later outputs shrink by
    // about a per sample, and 0.867 to the power 1000 is far below 1e-12.
    EXPECT_NEAR (first, a, 1e-15);
    double y = 1.0;
    for (int k = 0; k < 1000; ++k)
    {
        y = 1.0;
        filter.processHP (y);
    }
    EXPECT_NEAR (y, 0.0, 1e-12);
}

TEST (OnePole, ResetStatesOfTheTwoVariants)
{
    OnePole plain;
    OnePoleV2 tank;
    // The cast gives the initializer list one element type, so both objects are driven through the
    // OnePole interface.
    for (OnePole* f : { &plain, static_cast<OnePole*> (&tank) })
    {
        f->setSampleRate (48000.0f);
        f->setFrequency (3000.0f);
        f->calc();
        f->resetCoeffs();
    }
    EXPECT_EQ (tank.getFrequency(), 0.0f);

    Noise noise;
    for (int k = 0; k < 256; ++k)
    {
        const double in = noise.next();
        double p = in, l = in, r = -in;
        plain.process (p);
        tank.process (l, r);
        ASSERT_EQ (p, 0.0) << "OnePole is silent after resetCoeffs()";
        // Unlike OnePole, OnePoleV2 passes both channels unchanged after resetCoeffs(), and its
        // frequency reads 0.
        ASSERT_EQ (l, in) << "OnePoleV2 passes its input after resetCoeffs()";
        ASSERT_EQ (r, -in);
    }

    // A fresh OnePoleV2 starts in the same pass-through state.
    OnePoleV2 fresh;
    double x = 0.3;
    fresh.process (x);
    EXPECT_EQ (x, 0.3);
}

// The variant runs the very same filter once calculated.
TEST (OnePole, VariantFiltersIdentically)
{
    OnePole plain;
    OnePoleV2 tank;
    for (OnePole* f : { &plain, static_cast<OnePole*> (&tank) })
    {
        f->setSampleRate (96000.0f);
        f->setFrequency (7500.0f);
        f->calc();
        // resetBuffer() after calc() clears both histories, so the two filters start from the same
        // state.
        f->resetBuffer();
    }
    Noise noise;
    for (int k = 0; k < 1024; ++k)
    {
        const double in = noise.next();
        // Each object gets its LP and HP calls in the same order on the same sample, so any state
        // the two paths share evolves alike in both.
        double a = in, b = in, c = in, d = in;
        plain.processLP (a);
        tank.processLP (b);
        plain.processHP (c);
        tank.processHP (d);
        ASSERT_EQ (a, b) << k;
        ASSERT_EQ (c, d) << k;
    }
}

} // namespace filterblockstest
