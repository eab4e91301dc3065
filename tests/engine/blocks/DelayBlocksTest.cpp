#include <gtest/gtest.h>

#include "BlockTestSignals.h"
#include "blocks/DelayLineS.h"
#include "blocks/DelayingAllpassFilterS.h"
#include "blocks/ModDelayingAllpassFilterS.h"

#include <algorithm>
#include <limits>

using namespace BlockTestSignals;

TEST (DelayLineS, DelaysByItsLengthAndReadsTaps)
{
    constexpr int n = 5;
    DelayLineS line;
    line.setDelay (n);

    // x(t) = t + 1; after process of x(t), tap k reads x(t - k + 1) and tap 0
    // reads as tap n. Output is x(t - n), 0 before the line has filled.
    for (int t = 0; t < 3 * n; ++t)
    {
        double x = t + 1.0;
        line.process (x);
        ASSERT_EQ (x, t >= n ? t - n + 1.0 : 0.0) << "t " << t;

        for (int k = 1; k <= n; ++k)
        {
            double tap = -1.0;
            line.getSample (k, tap);
            ASSERT_EQ (tap, t - k + 1 >= 0 ? t - k + 2.0 : 0.0) << "t " << t << " tap " << k;
        }
        double tap0 = -1.0, tapN = -2.0;
        line.getSample (0, tap0);
        line.getSample (n, tapN);
        ASSERT_EQ (tap0, tapN) << "t " << t;
    }
}

TEST (DelayLineS, StereoTapsReadTheSameSlotOfEachChannel)
{
    DelayLineS line;
    line.setDelay (7);
    for (int t = 0; t < 20; ++t)
    {
        double l = t + 1.0, r = -(t + 1.0);
        line.process (l, r);
    }
    for (int k = 0; k <= 7; ++k)
    {
        double l = 0.0, r = 0.0, mono = 0.0;
        line.getSample (k, l, r);
        line.getSample (k, mono);
        EXPECT_EQ (l, mono) << k;
        EXPECT_EQ (r, -l) << k;
    }
}

TEST (DelayingAllpassFilterS, ImpulseResponseAndFlatMagnitude)
{
    constexpr int n = 7;
    DelayingAllpassFilterS allpass;
    allpass.setDelay (n);
    allpass.setFeedback (0.6f);
    const double g = 0.6f; // the float feedback, as the section uses it

    const auto h = impulseResponse (4096, [&] (double& x) { allpass.process (x); });
    EXPECT_EQ (h[0], g);
    EXPECT_EQ (h[n], 1.0 - g * g);
    EXPECT_NEAR (h[2 * n], -g * (1.0 - g * g), 1e-16);
    for (int k = 1; k < n; ++k)
        EXPECT_EQ (h[static_cast<size_t> (k)], 0.0) << k;

    for (double f : { 20.0, 441.0, 1000.0, 5000.0, 12345.0, 22000.0 })
        EXPECT_NEAR (magnitudeAt (h, f, 44100.0), 1.0, 1e-12) << f;

    // Without feedback it is a plain delay of n samples.
    DelayingAllpassFilterS plain;
    plain.setDelay (n);
    const auto d = impulseResponse (3 * n, [&] (double& x) { plain.process (x); });
    EXPECT_EQ (firstNonZero (d), n);
    EXPECT_EQ (d[n], 1.0);
    EXPECT_EQ (std::count (d.begin(), d.end(), 0.0), 3 * n - 1);
}

TEST (ModDelayingAllpassFilterS, WithoutModulationEqualsThePlainSection)
{
    DelayingAllpassFilterS plain;
    ModDelayingAllpassFilterS modulated;
    plain.setDelay (113);
    modulated.setDelay (113, 17);
    plain.setFeedback (0.6f);
    modulated.setFeedback (0.6f);

    Noise noise;
    for (int k = 0; k < 5000; ++k)
    {
        const double inLeft = noise.next(), inRight = noise.next();
        double pl = inLeft, pr = inRight, ml = inLeft, mr = inRight;
        plain.process (pl, pr);
        modulated.process (ml, mr, 0.0f, -0.5f);
        ASSERT_EQ (pl, ml) << k;
        ASSERT_EQ (pr, mr) << k;
    }
}

// The delay is N - e m samples, linearly interpolated, with m clamped to 0..1.
TEST (ModDelayingAllpassFilterS, ModulationShortensTheDelay)
{
    constexpr int n = 40, e = 8;
    const struct
    {
        float m;
        int delay;
        double weight;
    } cases[] {
        { 0.0f, n, 1.0 },
        { 1.0f, n - e, 1.0 },
        { 0.5f, n - 4, 1.0 },
        { 1.7f, n - e, 1.0 },
        { -0.3f, n, 1.0 },
        { std::numeric_limits<float>::quiet_NaN(), n, 1.0 },
        // e m = 2.25: 0.75 of the sample delayed by n - 2 and 0.25 of the one delayed by n - 3.
        { 2.25f / e, n - 3, 0.25 },
    };
    for (const auto& c : cases)
    {
        ModDelayingAllpassFilterS allpass;
        allpass.setDelay (n, e);
        const auto h = impulseResponse (2 * n, [&] (double& x) { allpass.process (x, c.m); });
        EXPECT_EQ (firstNonZero (h), c.delay) << c.m;
        EXPECT_EQ (h[static_cast<size_t> (c.delay)], c.weight) << c.m;
        if (c.weight < 1.0)
            EXPECT_EQ (h[static_cast<size_t> (c.delay + 1)], 1.0 - c.weight) << c.m;
    }
}

// Sweeping the whole modulation range, with excursions up to and beyond the
// line length, reads only inside the line (checked under AddressSanitizer) and
// keeps the output bounded.
TEST (ModDelayingAllpassFilterS, SweepsStayInsideTheLine)
{
    for (int e : { 0, 1, 12, 13, 40 })
    {
        ModDelayingAllpassFilterS allpass;
        allpass.setDelay (13, e);
        allpass.setFeedback (0.6f);
        Noise noise;
        for (int k = 0; k < 20000; ++k)
        {
            double l = noise.next(), r = noise.next();
            const float m = static_cast<float> (0.5 + 0.5 * std::sin (k * 0.001));
            allpass.process (l, r, m, 1.0f - m);
            ASSERT_TRUE (std::abs (l) < 20.0 && std::abs (r) < 20.0) << "e " << e << " sample " << k;
        }
    }
}

// A host that prepares at a high rate and then at a lower one shortens every
// line to or below its write position. The write position here stops exactly
// at the new length, so a stale one writes just past the new buffers, where
// AddressSanitizer reports it; the line must also still delay by exactly its
// new length.
TEST (DelayBlocks, ShrinkingBelowTheWritePositionStaysInsideTheLine)
{
    constexpr int longLength = 4001, shortLength = 1777;

    DelayLineS line;
    DelayingAllpassFilterS allpass;
    ModDelayingAllpassFilterS modulated;
    line.setDelay (longLength);
    allpass.setDelay (longLength);
    modulated.setDelay (longLength, 85);

    Noise noise;
    for (int k = 0; k < shortLength; ++k)
    {
        double a = noise.next(), b = a, c = a, d = a, e = a, f = a;
        line.process (a, b);
        allpass.process (c, d);
        modulated.process (e, f, 0.3f, 0.7f);
    }
    ASSERT_EQ (line.getWriteIndex(), shortLength);

    line.setDelay (shortLength);
    allpass.setDelay (shortLength);
    modulated.setDelay (shortLength, 37);
    EXPECT_LT (line.getWriteIndex(), shortLength);
    EXPECT_LT (allpass.getWriteIndex(), shortLength);
    EXPECT_LT (modulated.getWriteIndex(), shortLength);

    const auto hLine = impulseResponse (2 * shortLength, [&] (double& x) {
        double r = x;
        line.process (x, r);
    });
    const auto hAllpass = impulseResponse (2 * shortLength, [&] (double& x) {
        double r = x;
        allpass.process (x, r);
    });
    const auto hModulated = impulseResponse (2 * shortLength, [&] (double& x) { modulated.process (x, 0.0f); });
    EXPECT_EQ (firstNonZero (hLine), shortLength);
    EXPECT_EQ (firstNonZero (hAllpass), shortLength);
    EXPECT_EQ (firstNonZero (hModulated), shortLength);

    // A line that grows keeps its write position.
    for (int k = 0; k < 5; ++k)
    {
        double x = 0.0;
        line.process (x);
    }
    line.setDelay (longLength);
    EXPECT_EQ (line.getWriteIndex(), 5);
}

TEST (DelayBlocks, ResetClearsMemoryAndLengthsHaveAtLeastOneSlot)
{
    DelayLineS unsized;
    unsized.resetBuffer(); // no buffer yet: nothing to clear
    EXPECT_EQ (unsized.getLength(), 0);

    DelayLineS line;
    line.setDelay (9);
    for (int k = 0; k < 4; ++k)
    {
        double x = 1.0;
        line.process (x);
    }
    line.resetBuffer();
    EXPECT_EQ (line.getWriteIndex(), 4);
    for (int k = 0; k <= 9; ++k)
    {
        double tap = -1.0;
        line.getSample (k, tap);
        EXPECT_EQ (tap, 0.0) << k;
    }

    // A length below 1 (a very low sample rate) still gives a one-slot line.
    for (int n : { 0, -5 })
    {
        DelayLineS tiny;
        ModDelayingAllpassFilterS tinyModulated;
        tiny.setDelay (n);
        tinyModulated.setDelay (n, -3);
        EXPECT_EQ (tiny.getLength(), 1);
        EXPECT_EQ (tinyModulated.getExcursion(), 0);
        const auto h = impulseResponse (4, [&] (double& x) { tiny.process (x); });
        EXPECT_EQ (firstNonZero (h), 1);
        const auto hm = impulseResponse (4, [&] (double& x) { tinyModulated.process (x, 1.0f); });
        EXPECT_EQ (firstNonZero (hm), 1);
    }
}
