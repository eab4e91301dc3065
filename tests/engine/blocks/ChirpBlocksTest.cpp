#include <gtest/gtest.h>

#include "BlockTestSignals.h"
#include "SubnormalWatch.h"
#include "blocks/ChirpFractionalDelay.h"
#include "blocks/ChirpHighDS.h"
#include "blocks/ChirpLowDS.h"

#include <cmath>
#include <complex>
#include <limits>
#include <memory>

using namespace BlockTestSignals;

//==============================================================================
TEST (ChirpCascade, SectionCountIsTruncatedAndHeld)
{
    ChirpHighDS high;
    ChirpLowDS low;
    EXPECT_EQ (high.getM(), 100);
    EXPECT_EQ (low.getM(), 100);

    const struct
    {
        float m;
        int high, low;
    } cases[] {
        { 250.0f, 100, 110 },
        { 99.9f, 99, 99 },
        { 105.5f, 100, 105 },
        { 1.0f, 1, 1 },
        // Fewer than one section would reach before the first one: one section.
        { 0.0f, 1, 1 },
        { 0.5f, 1, 1 },
        { -3.0f, 1, 1 },
        { std::numeric_limits<float>::quiet_NaN(), 1, 1 },
    };
    for (const auto& c : cases)
    {
        high.setM (c.m);
        low.setM (c.m);
        EXPECT_EQ (high.getM(), c.high) << c.m;
        EXPECT_EQ (low.getM(), c.low) << c.m;
    }
}

// One section is the first-order allpass: a, 1 - a^2, -a (1 - a^2), ...
TEST (ChirpCascade, OneSectionIsAFirstOrderAllpass)
{
    ChirpHighDS cascade;
    cascade.setM (1.0f);
    cascade.setA (0.6f);
    const double a = static_cast<double> (0.6f);

    const auto h = impulseResponse (6, [&] (double& x) { cascade.process (x); });
    double expected = a;
    for (size_t k = 0; k < h.size(); ++k)
    {
        EXPECT_NEAR (h[k], expected, 1.0e-15) << k;
        expected = k == 0 ? 1.0 - a * a : expected * -a;
    }
    EXPECT_NEAR (h[1], 0.64, 1.0e-7);
    EXPECT_NEAR (h[2], -0.384, 1.0e-7);
    EXPECT_NEAR (h[3], 0.2304, 1.0e-7);
}

// With a = 0 every section is a unit delay.
TEST (ChirpCascade, ZeroCoefficientIsAnMSampleDelay)
{
    for (int m : { 1, 7, 100 })
    {
        ChirpLowDS cascade;
        cascade.setM (static_cast<float> (m));
        cascade.setA (0.0f);
        const auto h = impulseResponse (128, [&] (double& x) { cascade.process (x); });
        EXPECT_EQ (firstNonZero (h), m);
        EXPECT_EQ (h[static_cast<size_t> (m)], 1.0);
    }
}

// The impulse response's energy arrives around the group delay the cascade
// has at each frequency: it is an allpass, so a sine keeps its amplitude.
TEST (ChirpCascade, PassesEveryFrequencyAtFullAmplitude)
{
    ChirpHighDS cascade;
    cascade.setM (100.0f);
    cascade.setA (-0.85f);
    const auto h = impulseResponse (1 << 15, [&] (double& x) { cascade.process (x); });
    for (double f : { 100.0, 1000.0, 5000.0, 15000.0 })
        EXPECT_NEAR (magnitudeAt (h, f, 44100.0), 1.0, 1.0e-6) << f;
}

TEST (ChirpCascade, ResetCoeffsRestoresTheDefaults)
{
    ChirpHighDS cascade;
    cascade.setM (12.0f);
    cascade.setA (-0.85f);
    cascade.resetCoeffs();
    EXPECT_EQ (cascade.getM(), 100);
    EXPECT_EQ (cascade.getA(), 0.6);
}

// The stereo entry runs each channel through its own sections, sharing the
// phase: each channel equals a mono cascade fed that channel alone.
TEST (ChirpCascade, ChannelsAreIndependent)
{
    ChirpHighDS stereo, monoLeft, monoRight;
    for (auto* c : { &stereo, &monoLeft, &monoRight })
        c->setA (-0.566f);

    Noise noise;
    for (int k = 0; k < 1000; ++k)
    {
        double l = noise.next(), r = noise.next();
        double ml = l, mr = r;
        stereo.process (l, r);
        monoLeft.process (ml);
        monoRight.process (mr);
        ASSERT_EQ (l, ml) << k;
        ASSERT_EQ (r, mr) << k;
    }
}

// After noise, a long silence leaves no subnormal value in the sections
// (they would otherwise decay into subnormals and stay there), and the
// output is exactly silent.
TEST (ChirpCascade, SilentTailLeavesNoSubnormalState)
{
    for (float a : { -0.85f, -0.566f, -0.5f, 0.6f, 0.777f })
    {
        auto cascade = std::make_unique<ChirpLowDS>();
        cascade->setA (a);
        Noise noise;
        for (int k = 0; k < 5000; ++k)
        {
            double l = noise.next(), r = noise.next();
            cascade->process (l, r);
        }
        double l = 0.0, r = 0.0;
        for (int k = 0; k < 100000; ++k)
        {
            l = r = 0.0;
            cascade->process (l, r);
        }

        SubnormalWatch watch;
        for (int k = 0; k < 1000; ++k)
        {
            l = r = 0.0;
            cascade->process (l, r);
            double m = 0.0;
            cascade->process (m);
        }
        EXPECT_FALSE (watch.touchedSubnormal()) << a;
        EXPECT_EQ (l, 0.0) << a;
        EXPECT_EQ (r, 0.0) << a;
    }
}

//==============================================================================
namespace
{
struct FractionalCase
{
    float fs, M, K, a;
    int N;
    double c;
};
} // namespace

TEST (ChirpFractionalDelay, DelayAndCoefficientFromTheGroupDelay)
{
    const FractionalCase cases[] {
        { 44100.0f, 100.0f, 2.0f, -0.5f, 67, 0.110824 },
        { 44100.0f, 100.0f, 2.0f, -0.566f, 56, 0.503628 },
        // The plate's high band, stretch D by rate.
        { 22050.0f, 100.0f, 1.0f, -0.85f, 8, 0.988094 },
        { 48000.0f, 100.0f, 2.0f, -0.85f, 17, 0.609750 },
        { 96000.0f, 100.0f, 4.0f, -0.85f, 34, 0.172343 },
        { 192000.0f, 100.0f, 8.0f, -0.85f, 69, 0.352132 },
        // Without dispersion the delay is M K samples, with no fraction.
        { 44100.0f, 100.0f, 2.0f, 0.0f, 200, 1.0 },
    };
    for (const auto& c : cases)
    {
        auto delay = std::make_unique<ChirpFractionalDelay>();
        delay->setSampleRate (c.fs);
        delay->setFractionalDelay (c.M, c.K, c.a, 10000.0f);
        EXPECT_EQ (delay->getN(), c.N) << c.fs << " " << c.a;
        EXPECT_NEAR (delay->getC(), c.c, 1.0e-6) << c.fs << " " << c.a;
    }
}

TEST (ChirpFractionalDelay, WholeSampleDelayPassesTheSampleUnchanged)
{
    auto delay = std::make_unique<ChirpFractionalDelay>();
    delay->setFractionalDelay (100.0f, 2.0f, 0.0f, 10000.0f);
    const auto h = impulseResponse (256, [&] (double& x) { delay->process (x); });
    EXPECT_EQ (firstNonZero (h), 200);
    EXPECT_EQ (h[200], 1.0);
    EXPECT_EQ (h[201], 0.0);
}

// At f the whole block has a group delay of D samples: N from the line, the
// fraction from the allpass.
TEST (ChirpFractionalDelay, GroupDelayAtTheChosenFrequencyIsD)
{
    const double fs = 44100.0, f = 10000.0, a = static_cast<double> (-0.5f);
    const double w = 2.0 * juce::MathConstants<double>::pi * f / fs;
    const double D = (1.0 - a * a) * 200.0 / (1.0 + 2.0 * a * std::cos (2.0 * w) + a * a);
    EXPECT_NEAR (D, 67.9456, 1.0e-4);

    auto delay = std::make_unique<ChirpFractionalDelay>();
    delay->setSampleRate (static_cast<float> (fs));
    delay->setFractionalDelay (100.0f, 2.0f, static_cast<float> (a), static_cast<float> (f));
    const auto h = impulseResponse (1024, [&] (double& x) { delay->process (x); });

    const auto phaseAt = [&h] (double omega) {
        std::complex<double> sum { 0.0, 0.0 };
        for (size_t k = 0; k < h.size(); ++k)
            sum += h[k] * std::polar (1.0, -omega * static_cast<double> (k));
        return std::arg (sum * std::polar (1.0, omega * 68.0)); // unwrapped near the delay
    };
    const double step = 1.0e-5;
    const double groupDelay = 68.0 - (phaseAt (w + step) - phaseAt (w - step)) / (2.0 * step);
    EXPECT_NEAR (groupDelay, D, 1.0e-4);
}

TEST (ChirpFractionalDelay, ResetsAndChannels)
{
    auto delay = std::make_unique<ChirpFractionalDelay>();
    EXPECT_EQ (delay->getN(), 0);
    EXPECT_EQ (delay->getC(), static_cast<double> (-0.6f));

    delay->setSampleRate (48000.0f);
    delay->setFractionalDelay (100.0f, 2.0f, -0.85f, 10000.0f);
    delay->resetCoeffs();
    EXPECT_EQ (delay->getN(), 0);
    EXPECT_EQ (delay->getC(), static_cast<double> (-0.6f));

    // Each channel with its own allpass state, one write position.
    auto stereo = std::make_unique<ChirpFractionalDelay>();
    auto mono = std::make_unique<ChirpFractionalDelay>();
    for (auto* d : { stereo.get(), mono.get() })
    {
        d->setSampleRate (48000.0f);
        d->setFractionalDelay (100.0f, 2.0f, -0.85f, 10000.0f);
    }
    Noise noise;
    for (int k = 0; k < 1000; ++k)
    {
        double l = noise.next(), r = noise.next(), m = r;
        stereo->process (l, r);
        mono->process (m);
        ASSERT_EQ (r, m) << k;
    }

    // resetBuffer clears the memory: silence in, silence out.
    stereo->resetBuffer();
    for (int k = 0; k < 300; ++k)
    {
        double l = 0.0, r = 0.0;
        stereo->process (l, r);
        ASSERT_EQ (l, 0.0);
        ASSERT_EQ (r, 0.0);
    }
}

// With c above 0.5 the allpass would settle on a subnormal value in silence.
TEST (ChirpFractionalDelay, SilentTailLeavesNoSubnormalState)
{
    auto delay = std::make_unique<ChirpFractionalDelay>();
    delay->setSampleRate (48000.0f);
    delay->setFractionalDelay (100.0f, 2.0f, -0.85f, 10000.0f);
    ASSERT_GT (delay->getC(), 0.5);

    Noise noise;
    for (int k = 0; k < 5000; ++k)
    {
        double l = noise.next(), r = noise.next();
        delay->process (l, r);
    }
    for (int k = 0; k < 100000; ++k)
    {
        double l = 0.0, r = 0.0;
        delay->process (l, r);
    }
    SubnormalWatch watch;
    for (int k = 0; k < 1000; ++k)
    {
        double l = 0.0, r = 0.0;
        delay->process (l, r);
    }
    EXPECT_FALSE (watch.touchedSubnormal());
}

// The watch the silent-tail tests rely on sees a value stuck in the
// subnormal range, as an unguarded first-order section leaves it.
TEST (SubnormalWatch, SeesAStuckSubnormal)
{
    volatile double state = 1.0;
    for (int k = 0; k < 10000; ++k)
        state = state * -0.85;
    ASSERT_NE (static_cast<double> (state), 0.0);

    SubnormalWatch watch;
    state = state * -0.85;
    EXPECT_TRUE (watch.touchedSubnormal());

    SubnormalWatch clean;
    state = 1.0;
    state = state * -0.85;
    EXPECT_FALSE (clean.touchedSubnormal());
}
