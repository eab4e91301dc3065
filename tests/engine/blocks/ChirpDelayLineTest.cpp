#include <gtest/gtest.h>

#include "BlockTestSignals.h"
#include "blocks/ChirpDelayLine.h"

#include <cmath>
#include <vector>

using namespace BlockTestSignals;

namespace
{
// A line without modulation: it delays by exactly L, plus its taps.
void setUnmodulated (ChirpDelayLine& line, int L, float K)
{
    line.setGecho (0.1f);
    line.setGripple (0.1f);
    line.setRandom (0.0f);
    line.setDelayDepth (0.0f);
    line.setL (L, K);
}

std::vector<float> zeroTable() { return std::vector<float> (ChirpDelayLine::noiseTableSize, 0.0f); }
} // namespace

TEST (ChirpDelayLine, SubLengthsRoundHalvesUpToPrimes)
{
    const struct
    {
        int L;
        float K;
        int echo, ripple, main;
    } cases[] {
        { 55, 2.5f, 11, 3, 41 },            // 2 K Nripple = 2.5 rounds up to 3
        { 60, 2.5f, 13, 3, 47 },            // 12 -> 13, 44 -> 47
        { 2557, 5.0689654f, 521, 5, 2039 }, // spring A's low line at 44100 Hz
        { 557, 2.5f, 113, 3, 443 },         // spring A's high line at 22050 Hz
        { 3, 1.0f, 1, 1, 1 },               // values below 4 stay
    };
    for (const auto& c : cases)
    {
        ChirpDelayLine line;
        line.setL (c.L, c.K);
        EXPECT_EQ (line.getL(), c.L);
        EXPECT_EQ (line.getEchoLength(), c.echo) << c.L;
        EXPECT_EQ (line.getRippleLength(), c.ripple) << c.L;
        EXPECT_EQ (line.getMainLength(), c.main) << c.L;
    }

    // Nripple takes effect at the next setL only.
    ChirpDelayLine line;
    line.setL (100, 5.0f);
    line.setNripple (1.0f);
    EXPECT_EQ (line.getRippleLength(), 5);
    line.setL (100, 5.0f);
    EXPECT_EQ (line.getRippleLength(), 11);
}

// An impulse, read at exactly L: the main copy at L, and the copies added by
// the taps only where they land in slots the read point has not passed yet.
TEST (ChirpDelayLine, ImpulseCarriesItsEchoAndRipplesOnlyWhenTheyFit)
{
    const double g = static_cast<double> (0.1f);
    const struct
    {
        int L;
        float K;
        std::vector<std::pair<int, double>> arrivals;
    } cases[] {
        // l0 + l1 + l2 = L: echo's ripple at L - l1 - l2, echo at L - l1, ripple at L - l2.
        { 55, 2.5f, { { 41, g * g }, { 44, g }, { 52, g }, { 55, 1.0 } } },
        // l0 + l1 = L: only the echo fits.
        { 60, 2.5f, { { 47, g }, { 60, 1.0 } } },
        // l0 + l1 = 2560 > L: the main signal alone.
        { 2557, 5.0689654f, { { 2557, 1.0 } } },
    };

    for (const auto& c : cases)
    {
        ChirpDelayLine line;
        setUnmodulated (line, c.L, c.K);
        const auto h = impulseResponse (3 * c.L, [&] (double& x) { line.process (x); });

        std::vector<double> expected (h.size(), 0.0);
        for (const auto& [k, v] : c.arrivals)
            expected[static_cast<size_t> (k)] = v;
        for (size_t k = 0; k < h.size(); ++k)
            ASSERT_EQ (h[k], expected[k]) << "L " << c.L << ", sample " << k;
    }
}

// Fed a ramp x(t) = t on a filled line, the linear interpolation returns
// t - d exactly, so the output shows the read distance of every sample.
TEST (ChirpDelayLine, ReadDistanceFollowsSmoothedNoiseAndLfo)
{
    constexpr int L = 100;
    constexpr int start = 65300; // sample n reads table[start + 1 + n], wrapping after 65535
    constexpr float random = 8.0f, depth = 6.0f;

    auto table = zeroTable();
    table[65535] = 1.0f; // read by sample 234
    table[0] = 0.5f;     // read by sample 235

    ChirpDelayLine line;
    line.setL (L, 5.0f);
    line.setGecho (0.0f); // no taps: the buffer holds the ramp alone
    line.setGripple (0.0f);
    line.setRandom (random);
    line.setDelayDepth (depth);
    line.setNoiseTable (table.data(), start);
    line.resetBuffer();

    double s = 0.0;
    for (int n = 0; n < 300; ++n)
    {
        const float lfo = static_cast<float> (n % 7) / 6.0f;
        const double u = table[static_cast<size_t> ((start + 1 + n) % 65536)];
        s = (s - u) * 0.93 + u;
        const float d = static_cast<float> (s) * random + static_cast<float> (L) + lfo * depth;

        double x = n;
        line.process (x, lfo);
        EXPECT_EQ (line.getNoiseReadIndex(), (start + 1 + n) % 65536) << n;
        if (n > L + 20) // the read point lies inside the written ramp
            ASSERT_DOUBLE_EQ (x, n - static_cast<double> (d)) << n;
    }
}

TEST (ChirpDelayLine, ResetRestartsTheNoiseAfterTheStartIndex)
{
    auto table = zeroTable();
    ChirpDelayLine line;
    line.setL (50, 5.0f);
    line.setNoiseTable (table.data(), 65535);
    line.resetBuffer();

    double x = 0.0;
    line.process (x);
    EXPECT_EQ (line.getNoiseReadIndex(), 0); // table[start + 1], wrapped
    line.process (x);
    EXPECT_EQ (line.getNoiseReadIndex(), 1);

    line.resetBuffer();
    line.process (x);
    EXPECT_EQ (line.getNoiseReadIndex(), 0);

    line.setNoiseTable (table.data(), 1234);
    line.resetBuffer();
    line.process (x);
    EXPECT_EQ (line.getNoiseReadIndex(), 1235);
}

// Both channels share positions, noise and read distance: each equals a mono
// line fed that channel alone.
TEST (ChirpDelayLine, StereoEqualsTwoMonoLines)
{
    std::vector<float> table (ChirpDelayLine::noiseTableSize);
    Noise tableNoise (7u);
    for (auto& v : table)
        v = static_cast<float> (0.5 + 0.5 * tableNoise.next());

    ChirpDelayLine stereo, left, right;
    for (auto* line : { &stereo, &left, &right })
    {
        line->setL (557, 2.5f);
        line->setRandom (3.0f);
        line->setDelayDepth (13.0f);
        line->setNoiseTable (table.data(), 4000);
        line->resetBuffer();
    }

    Noise inLeft (1u), inRight (2u);
    for (int k = 0; k < 5000; ++k)
    {
        const float lfo = static_cast<float> (0.5 + 0.5 * std::sin (0.003 * k));
        double l = inLeft.next(), r = inRight.next();
        double monoLeft = l, monoRight = r;
        stereo.process (l, r, lfo);
        left.process (monoLeft, lfo);
        right.process (monoRight, lfo);
        ASSERT_EQ (l, monoLeft) << k;
        ASSERT_EQ (r, monoRight) << k;
    }
}

TEST (ChirpDelayLine, ResetsClearMemoryAndRestoreSettings)
{
    ChirpDelayLine line;
    setUnmodulated (line, 60, 2.5f);
    const auto first = impulseResponse (200, [&] (double& x) { line.process (x); });

    // Feed noise, clear, and the impulse response is that of a fresh line.
    Noise noise;
    for (int k = 0; k < 20000; ++k)
    {
        double x = noise.next();
        line.process (x);
    }
    line.resetBuffer();
    EXPECT_EQ (impulseResponse (200, [&] (double& x) { line.process (x); }), first);

    line.setNripple (2.0f);
    line.resetCoeffs();
    EXPECT_EQ (line.getNripple(), 0.5f);
    EXPECT_EQ (line.getGripple(), 0.1);
    EXPECT_EQ (line.getGecho(), 0.1);
    EXPECT_EQ (line.getRandom(), 4.0f);
    EXPECT_EQ (line.getDelayDepth(), 0.0f);
    EXPECT_EQ (line.getL(), 60);
    EXPECT_EQ (line.getMainLength(), 47);
}

// Lengths beyond the buffer (a rate far above the model's range) wrap inside
// the buffer instead of reading outside it.
TEST (ChirpDelayLine, OversizedLengthsStayInsideTheBuffer)
{
    auto table = zeroTable();
    table[1] = 1.0f;
    ChirpDelayLine line;
    line.setNoiseTable (table.data(), 0);
    line.setRandom (100.0f);
    line.setDelayDepth (50.0f);
    line.setL (40000, 60.0f);
    line.resetBuffer();

    Noise noise;
    for (int k = 0; k < 50000; ++k)
    {
        double l = noise.next(), r = -l;
        line.process (l, r, 1.0f);
        ASSERT_TRUE (std::isfinite (l) && std::isfinite (r)) << k;
    }
}
