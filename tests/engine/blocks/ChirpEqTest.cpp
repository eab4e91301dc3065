#include <gtest/gtest.h>

#include "BlockTestSignals.h"
#include "blocks/ChirpEq.h"

#include <cmath>
#include <complex>

using namespace BlockTestSignals;

namespace
{
// The spring's equaliser: fc 4350 Hz, Fpeak 135 Hz, B 1500 Hz.
void setUpSpringEq (ChirpEq& eq, float fs)
{
    eq.setSampleRate (fs);
    eq.setFc (4350.0f);
    eq.setFpeak (135.0f);
    eq.setB (1500.0f);
    eq.calc();
}
} // namespace

TEST (ChirpEq, CoefficientsAtTheSpringsRates)
{
    // K / fs is 1/8700 at every rate, so R, c1, c2 and g do not change.
    const struct
    {
        float fs;
        float K;
        int kint;
        double eta;
    } cases[] {
        { 44100.0f, 5.0689654f, 4, -0.0333333 },
        { 48000.0f, 5.5172415f, 5, 0.318182 },
        { 96000.0f, 11.034483f, 10, 0.0 },
    };
    for (const auto& c : cases)
    {
        ChirpEq eq;
        setUpSpringEq (eq, c.fs);
        EXPECT_FALSE (eq.runsAsOnePole()) << c.fs;
        EXPECT_FLOAT_EQ (eq.getK(), c.K) << c.fs;
        EXPECT_EQ (eq.getKint(), c.kint) << c.fs;
        const double d = c.K - c.kint;
        EXPECT_NEAR (eq.getEta(), (1.0 - d) / (1.0 + d), 1e-7) << c.fs;
        if (c.eta != 0.0)
            EXPECT_NEAR (eq.getEta(), c.eta, 1e-6) << c.fs;
        EXPECT_NEAR (eq.getC1(), -1.204334, 1e-6) << c.fs;
        EXPECT_NEAR (eq.getC2(), 0.210081, 1e-6) << c.fs;
        EXPECT_NEAR (eq.getG(), 0.394959, 1e-6) << c.fs;
    }

    // The constructor's stretch of 5: Kint 4, d 1, eta 0.
    ChirpEq plain;
    plain.calc();
    EXPECT_EQ (plain.getKint(), 4);
    EXPECT_EQ (plain.getEta(), 0.0);
}

TEST (ChirpEq, OnePoleBelow34050HzIgnoresPeakAndStretch)
{
    ChirpEq eq;
    setUpSpringEq (eq, 22050.0f);
    EXPECT_TRUE (eq.isOnePoleMode());
    EXPECT_NEAR (eq.getB0(), 0.347815, 1e-6);
    EXPECT_DOUBLE_EQ (eq.getA1(), eq.getB0() - 1.0);

    // y[n] = b0 p^n with p = 1 - b0, whatever Fpeak and fc.
    const double b0 = eq.getB0(), p = 1.0 - b0;
    eq.setFpeak (3000.0f);
    eq.setFc (1000.0f);
    const auto h = impulseResponse (64, [&] (double& x) { eq.process (x); });
    for (size_t n = 0; n < h.size(); ++n)
        EXPECT_NEAR (h[n], b0 * std::pow (p, static_cast<double> (n)), 1e-15) << n;

    // 34049 Hz is still the one-pole; 34050 Hz switches to the resonator.
    eq.setSampleRate (34049.0f);
    EXPECT_TRUE (eq.isOnePoleMode());
    eq.setSampleRate (34050.0f);
    EXPECT_FALSE (eq.isOnePoleMode());
    EXPECT_FALSE (eq.runsAsOnePole());
}

// H(z) = g (1 - z^-2K) / (1 + c1 z^-K + c2 z^-2K) with z^-K a delay of K
// samples: the fractional allpasses follow it closely at low frequencies.
// The coefficients place one pole of z^K at 0.9927: a slow mode that makes
// the DC response die away over tens of thousands of samples at high rates.
TEST (ChirpEq, FollowsTheStretchedResonatorAndBlocksDc)
{
    for (float fs : { 44100.0f, 48000.0f, 96000.0f })
    {
        ChirpEq eq;
        setUpSpringEq (eq, fs);
        const double K = eq.getK();
        const auto h = impulseResponse (1 << 16, [&] (double& x) { eq.process (x); });

        for (double f : { 50.0, 135.0, 400.0, 1000.0, 2200.0 })
        {
            const std::complex<double> zK = std::polar (1.0, -2.0 * 3.14159265358979323846 * f * K / fs);
            const double expected = std::abs (eq.getG() * (1.0 - zK * zK) / (1.0 + eq.getC1() * zK + eq.getC2() * zK * zK));
            EXPECT_NEAR (magnitudeAt (h, f, fs), expected, 0.02 * expected + 1e-3) << fs << " Hz rate, " << f << " Hz";
        }
        EXPECT_NEAR (magnitudeAt (h, 135.0, fs), 1.0, 0.02) << fs;
        EXPECT_LT (magnitudeAt (h, 4350.0, fs), 0.1) << fs; // the first zero above DC, at fs / 2K

        // A constant input decays to 0.
        eq.resetBuffer();
        double x = 0.0;
        for (int k = 0; k < 200000; ++k)
        {
            x = 1.0;
            eq.process (x);
        }
        EXPECT_LT (std::abs (x), 1e-20) << fs;
    }
}

TEST (ChirpEq, ChannelsAreIndependentAndResetKeepsCoefficients)
{
    ChirpEq stereo, left, right;
    for (auto* eq : { &stereo, &left, &right })
        setUpSpringEq (*eq, 48000.0f);

    Noise inLeft (3u), inRight (4u);
    for (int k = 0; k < 3000; ++k)
    {
        double l = inLeft.next(), r = k < 1500 ? inRight.next() : 0.0;
        double monoLeft = l, monoRight = r;
        stereo.process (l, r);
        left.process (monoLeft);
        right.process (monoRight);
        ASSERT_EQ (l, monoLeft) << k;
        ASSERT_EQ (r, monoRight) << k;
    }

    // reset() clears the histories only: the response is that of a fresh block.
    ChirpEq fresh;
    setUpSpringEq (fresh, 48000.0f);
    left.reset();
    EXPECT_EQ (impulseResponse (500, [&] (double& x) { left.process (x); }), impulseResponse (500, [&] (double& x) { fresh.process (x); }));
}

// Stretches the 64-slot histories cannot hold run the one-pole instead of
// reading wrapped history.
TEST (ChirpEq, StretchOutsideTheHistoriesFallsBackToTheOnePole)
{
    ChirpEq eq;
    setUpSpringEq (eq, 1.2e6f); // K 137.9
    EXPECT_FALSE (eq.isOnePoleMode());
    EXPECT_TRUE (eq.runsAsOnePole());

    eq.setFc (1.2e6f / 100.0f); // K 50: back in reach
    eq.calc();
    EXPECT_FALSE (eq.runsAsOnePole());
}

// A silent tail ends in exact zeros, never in subnormals.
TEST (ChirpEq, TailsEndInZero)
{
    for (float fs : { 22050.0f, 44100.0f, 48000.0f, 192000.0f })
    {
        ChirpEq eq;
        setUpSpringEq (eq, fs);
        Noise noise;
        double l = 0.0, r = 0.0;
        for (int k = 0; k < 200000; ++k)
        {
            l = k < 1000 ? noise.next() : 0.0;
            r = -l;
            eq.process (l, r);
            ASSERT_NE (std::fpclassify (l), FP_SUBNORMAL) << k;
            ASSERT_NE (std::fpclassify (r), FP_SUBNORMAL) << k;
        }
        EXPECT_EQ (l, 0.0) << fs;
        EXPECT_EQ (r, 0.0) << fs;
    }
}
