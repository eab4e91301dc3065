#include <gtest/gtest.h>

#include "ModelHarness.h"
#include "models/SpringReverb.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace ModelHarness;

namespace springreverbtest
{
enum SpringIndex
{
    bypass = 0,
    stereoOn = 1,
    reverb = 2,
    tone = 3,
    dryLevel = 4,
    wetLevel = 5
};

// The impulse tails: the two bands that decimate by 3 up to the last rate
// below the next band, then the bands above, the oversampled one among them.
#ifdef MODEL_TEST_SHORT_RUNS
constexpr float silentTailRates[] { 22050.0f };
constexpr float channelTestRates[] { 44100.0f, 48000.0f };
constexpr float decimatedByThreeRates[] { 8000.0f, 22050.0f, 34049.0f };
#else
constexpr float silentTailRates[] { 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f };
constexpr float channelTestRates[] { 22050.0f, 44100.0f, 48000.0f, 96000.0f };
constexpr float decimatedByThreeRates[] { 8000.0f, 11025.0f, 16000.0f, 22050.0f, 25000.0f, 29000.0f, 32000.0f, 33000.0f, 34049.0f };
constexpr float higherBandRates[] { 34050.0f, 44100.0f, 48000.0f, 67999.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f };
#endif

static double rmsOf (const std::vector<float>& v, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<double> (v[i]) * static_cast<double> (v[i]);
    return std::sqrt (sum / static_cast<double> (to - from));
}

// Output of one path for the given inputs (the right input is ignored in mono).
static std::pair<std::vector<float>, std::vector<float>> runPath (float fs, Path path, std::vector<float> left, std::vector<float> right,
                                                                  std::initializer_list<Setting> settings = {}, int blockSize = 512)
{
    auto spring = prepared<SpringReverb> (fs, settings);
    spring->setParameter (stereoOn, path == Path::wide ? 1.0f : 0.0f);
    if (path == Path::mono)
        return { runMono (*spring, left, blockSize), {} };
    runStereo (*spring, left, right, blockSize);
    return { left, right };
}

//==============================================================================
TEST (SpringReverb, ParameterTableAndMappings)
{
    SpringReverb spring;
    const char* names[] { "Bypass", "StereoOn", "Reverb", "Tone", "DryLevel", "WetLevel" };
    const float defaults[] { 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
    EXPECT_EQ (spring.getName(), "SpringReverb");
    ASSERT_EQ (spring.getParameterNum(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (spring.getParameterName (i), names[i]) << i;
        EXPECT_EQ (spring.getDefaultParameter (i), defaults[i]) << i;
    }

    // Reverb: ln(80 v + 1) / ln 81, every loop gain -0.815 times that.
    const struct
    {
        float v, decay;
    } reverbs[] { { 0.0f, 0.0f }, { 0.5f, 0.84506f }, { 1.0f, 1.0f } };
    for (const auto& r : reverbs)
    {
        spring.setParameter (reverb, r.v);
        EXPECT_NEAR (spring.getDecayGain(), r.decay, 1e-5f) << r.v;
        for (int loop = 0; loop < 4; ++loop)
            EXPECT_EQ (spring.getLoopGain (loop), -0.815f * spring.getDecayGain()) << r.v;
    }
    EXPECT_NEAR (spring.getLoopGain (0), -0.815f, 1e-7f);

    // Tone: shelves at (1 - ln(4.445 v + 1) / ln 5.445) x -6 dB.
    const struct
    {
        float v, gainDb;
    } tones[] { { 0.0f, -6.0f }, { 0.5f, -1.8571f }, { 1.0f, 0.0f } };
    for (const auto& t : tones)
    {
        spring.setParameter (tone, t.v);
        EXPECT_NEAR (spring.getShelfGainDb(), t.gainDb, 1e-4f) << t.v;
    }

    // A value that is not a number keeps the setting; out-of-range values clamp.
    spring.setParameter (reverb, std::nanf (""));
    EXPECT_NEAR (spring.getLoopGain (0), -0.815f, 1e-7f);
    spring.setParameter (reverb, -3.0f);
    EXPECT_EQ (spring.getLoopGain (0), 0.0f);
}

//==============================================================================
TEST (SpringReverb, LengthsTapsAndStretchesAtTheNominalRates)
{
    const struct
    {
        float fs;
        int low[2], high[2];
        int taps[8];
        int lowStretch, highStretch, highMask;
        bool eqOnePole, oversampled;
    } cases[] {
        { 22050.0f, { 1279, 1471 }, { 557, 641 }, { 1279, 1471, 557, 641, 1283, 1481, 251, 283 }, 3, 1, 1, true, false },
        { 44100.0f, { 2557, 2927 }, { 1117, 1277 }, { 2557, 2927, 1117, 1277, 2579, 2939, 499, 563 }, 5, 2, 1, false, false },
        { 48000.0f, { 2789, 3181 }, { 1213, 1399 }, { 2789, 3181, 1213, 1399, 2797, 3191, 541, 617 }, 11, 2, 1, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fs);
        auto spring = prepared<SpringReverb> (c.fs);
        for (int s = 0; s < 2; ++s)
        {
            EXPECT_EQ (spring->getLowLength (s), c.low[s]);
            EXPECT_EQ (spring->getHighLength (s), c.high[s]);
        }
        for (int t = 0; t < 8; ++t)
            EXPECT_EQ (spring->getTap (t), c.taps[t]) << "tap " << t;
        EXPECT_EQ (spring->getLowStretch(), c.lowStretch);
        EXPECT_EQ (spring->getLowStretchLast(), c.lowStretch - 1);
        EXPECT_EQ (spring->getHighStretch(), c.highStretch);
        EXPECT_EQ (spring->getHighMask(), c.highMask);
        EXPECT_EQ (spring->getSpringEq().runsAsOnePole(), c.eqOnePole);
        EXPECT_EQ (spring->usesOversampledPath(), c.oversampled);
        EXPECT_FLOAT_EQ (spring->getSpringEq().getK(), c.fs / 8700.0f);
    }

    // The lines' sub-lengths and taps at 44100 Hz: spring A's low line.
    auto spring = prepared<SpringReverb> (44100.0f);
    EXPECT_EQ (spring->getLowLine (0).getEchoLength(), 521);
    EXPECT_EQ (spring->getLowLine (0).getRippleLength(), 5);
    EXPECT_EQ (spring->getLowLine (0).getMainLength(), 2039);
    EXPECT_DOUBLE_EQ (spring->getLowLine (0).getGripple(), static_cast<double> (0.096875f));
    EXPECT_DOUBLE_EQ (spring->getHighLine (1).getGecho(), static_cast<double> (0.095833f));
    EXPECT_EQ (spring->getLowLine (0).getRandom(), 6.0f);
    EXPECT_EQ (spring->getHighLine (1).getDelayDepth(), 9.0f);
    // The high lines at 22050 Hz: 2 K Nripple = 2.5 rounds up to 3.
    EXPECT_EQ (prepared<SpringReverb> (22050.0f)->getHighLine (0).getRippleLength(), 3);

    // The fractional delays: the high cascades' delay at 10 kHz, cascade every second sample.
    EXPECT_EQ (spring->getFracDelay (0).getN(), 67);
    EXPECT_NEAR (spring->getFracDelay (0).getC(), 0.110824, 1e-6);
    EXPECT_EQ (spring->getFracDelay (1).getN(), 56);
    EXPECT_NEAR (spring->getFracDelay (1).getC(), 0.503628, 1e-6);
}

TEST (SpringReverb, DecimationAndModulationChangeAtEveryBandEdge)
{
    const struct
    {
        float below, at;
        int lowStretch, highStretch, highMask; // from `at` on
        float randomLowA, depthHighB;
    } edges[] {
        { 23024.0f, 23025.0f, 3, 1, 1, 3.2653062f, 4.897959f },    { 34049.0f, 34050.0f, 5, 2, 1, 6.0f, 9.0f },
        { 45999.0f, 46000.0f, 11, 2, 1, 6.5306125f, 9.795918f },   { 67999.0f, 68000.0f, 10, 4, 3, 12.0f, 18.0f },
        { 91999.0f, 92000.0f, 11, 4, 3, 13.061225f, 19.591837f },  { 136199.0f, 136200.0f, 20, 8, 7, 24.0f, 36.0f },
        { 184199.0f, 184200.0f, 22, 8, 7, 26.12245f, 39.183674f },
    };
    int previousLowStretch = 3;
    for (const auto& e : edges)
    {
        auto below = prepared<SpringReverb> (e.below);
        auto at = prepared<SpringReverb> (e.at);
        EXPECT_EQ (below->getLowStretch(), previousLowStretch) << e.below;
        EXPECT_EQ (at->getLowStretch(), e.lowStretch) << e.at;
        EXPECT_EQ (at->getHighStretch(), e.highStretch) << e.at;
        EXPECT_EQ (at->getHighMask(), e.highMask) << e.at;
        EXPECT_EQ (at->getLowLine (0).getRandom(), e.randomLowA) << e.at;
        EXPECT_EQ (at->getHighLine (1).getDelayDepth(), e.depthHighB) << e.at;
        previousLowStretch = e.lowStretch;
    }

    // The oversampled low loops run from 46000 Hz up to, not including, 68000 Hz.
    for (float fs : { 46000.0f, 48000.0f, 67999.0f })
        EXPECT_TRUE (prepared<SpringReverb> (fs)->usesOversampledPath()) << fs;
    for (float fs : { 45999.0f, 68000.0f, 44100.0f, 96000.0f })
        EXPECT_FALSE (prepared<SpringReverb> (fs)->usesOversampledPath()) << fs;

    // The resonator from 34050 Hz; below it the equaliser is a one-pole.
    EXPECT_TRUE (prepared<SpringReverb> (34049.0f)->getSpringEq().runsAsOnePole());
    EXPECT_FALSE (prepared<SpringReverb> (34050.0f)->getSpringEq().runsAsOnePole());
}

//==============================================================================
// The noise table comes from the model's own generator: the C library's
// process-wide one is neither reseeded nor advanced, and every instance gets
// the same table.
TEST (SpringReverb, NoiseTableIsTheModelsOwn)
{
    std::srand (4242u);
    const int expected = std::rand();
    std::srand (4242u);
    SpringReverb first;
    SpringReverb second;
    EXPECT_EQ (std::rand(), expected);

    const float* a = first.getNoiseTable();
    const float* b = second.getNoiseTable();
    EXPECT_TRUE (std::equal (a, a + SpringReverb::noiseTableSize, b));
    EXPECT_TRUE (std::all_of (a, a + SpringReverb::noiseTableSize, [] (float v) { return v >= 0.0f && v <= 1.0f; }));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (first.getNoiseStart (i), second.getNoiseStart (i));

#ifdef __GLIBC__
    // It is the sequence of the C library's rand() after srand(5778).
    std::srand (SpringReverb::noiseSeed);
    for (int i = 0; i < SpringReverb::noiseTableSize; ++i)
        ASSERT_EQ (a[i], static_cast<float> (std::rand()) * (1.0f / 2147483648.0f)) << i;
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (first.getNoiseStart (i), static_cast<int> (static_cast<float> (std::rand()) * (1.0f / 2147483648.0f) * 65535.0f)) << i;
#endif

    // Two instances sound the same.
    for (auto* spring : { &first, &second })
    {
        spring->setSampleRate (44100.0f);
        spring->setExpectedSampleFrame (16384);
        spring->setParameter (stereoOn, 1.0f);
        spring->forceCalcParams();
    }
    auto l1 = noise (20000, 1), r1 = noise (20000, 2);
    auto l2 = l1, r2 = r1;
    runStereo (first, l1, r1);
    runStereo (second, l2, r2);
    EXPECT_EQ (l1, l2);
    EXPECT_EQ (r1, r2);
}

//==============================================================================
// The wet signal starts with the shortest input tap that reaches each output:
// in wide mode the offset high taps (499 left, 563 right at 44100 Hz), in
// narrow mode spring A's high tap (1117). The high band then follows through
// the fractional delay about 70 samples later.
TEST (SpringReverb, ImpulseArrivesAtTheShortestTap)
{
    constexpr int length = 3000;
    const struct
    {
        Path path;
        int left, right;
    } cases[] { { Path::wide, 499, 563 }, { Path::narrow, 1117, 1117 }, { Path::mono, 1117, -1 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (pathName (c.path));
        const auto [left, right] = runPath (44100.0f, c.path, impulse (length), impulse (length), { { dryLevel, 0.0f } });

        const int starts[] { c.left, c.right };
        const std::vector<float>* outputs[] { &left, &right };
        for (int ch = 0; ch < (c.path == Path::mono ? 1 : 2); ++ch)
        {
            const auto& out = *outputs[ch];
            const int start = starts[ch];
            EXPECT_GE (firstNonZero (out), start) << "channel " << ch;
            EXPECT_LE (firstNonZero (out), start + 2) << "channel " << ch;
            EXPECT_GT (peakOf (out, static_cast<size_t> (start), static_cast<size_t> (start + 72)), 1e-5f) << "channel " << ch;
        }
    }
}

TEST (SpringReverb, MonoIsTheNarrowLeftChannelAndChannelsAreIndependent)
{
    for (float fs : channelTestRates)
    {
        SCOPED_TRACE (fs);
        const int length = static_cast<int> (fs / 4);
        const auto inLeft = noise (length, 11);
        const auto inRight = noise (length, 12);
        const auto otherRight = noise (length, 13);

        const auto monoOut = runPath (fs, Path::mono, inLeft, {}).first;
        const auto [narrowLeft, narrowRight] = runPath (fs, Path::narrow, inLeft, inRight);
        EXPECT_EQ (monoOut, narrowLeft);

        // Each output depends on its own input only, in both stereo forms.
        for (Path path : { Path::narrow, Path::wide })
        {
            const auto [l1, r1] = runPath (fs, path, inLeft, inRight);
            const auto [l2, r2] = runPath (fs, path, inLeft, otherRight);
            const auto [l3, r3] = runPath (fs, path, otherRight, inRight);
            EXPECT_EQ (l1, l2) << pathName (path);
            EXPECT_EQ (r1, r3) << pathName (path);
            EXPECT_NE (r1, r2) << pathName (path);
        }

        // Narrow mode is two identical reverbs: the right channel is the mono reverb of the right input.
        EXPECT_EQ (narrowRight, runPath (fs, Path::mono, inRight, {}).first);
    }
}

TEST (SpringReverb, BlockSplitDoesNotChangeTheOutput)
{
    for (float fs : { 44100.0f, 48000.0f })
    {
        for (Path path : { Path::mono, Path::wide })
        {
            const auto inLeft = noise (4096, 21), inRight = noise (4096, 22);
            const auto whole = runPath (fs, path, inLeft, inRight, {}, 4096);
            const auto split = runPath (fs, path, inLeft, inRight, {}, 64);
            const auto single = runPath (fs, path, inLeft, inRight, {}, 1);
            EXPECT_EQ (whole, split) << fs << " " << pathName (path);
            EXPECT_EQ (whole, single) << fs << " " << pathName (path);
        }
    }
}

TEST (SpringReverb, StereoModeChangeKeepsTheTail)
{
    for (float newMode : { 1.0f, 0.0f })
    {
        auto switched = prepared<SpringReverb> (44100.0f, { { stereoOn, 1.0f - newMode }, { dryLevel, 0.0f } });
        auto kept = prepared<SpringReverb> (44100.0f, { { stereoOn, 1.0f - newMode }, { dryLevel, 0.0f } });
        for (auto* spring : { switched.get(), kept.get() })
        {
            auto left = noise (10000, 21), right = noise (10000, 22);
            runStereo (*spring, left, right);
        }

        switched->setParameter (stereoOn, newMode);
        std::vector<float> left (4096, 0.0f), right (4096, 0.0f), keptLeft (4096, 0.0f), keptRight (4096, 0.0f);
        runStereo (*switched, left, right);
        runStereo (*kept, keptLeft, keptRight);

        // The tail goes on (nothing is cleared) and the routing changes at once.
        EXPECT_GT (peakOf (left, 0, 64), 1e-3f) << newMode;
        EXPECT_GT (peakOf (right, 0, 64), 1e-3f) << newMode;
        EXPECT_NE (left, keptLeft) << newMode;
    }
}

// From 46000 Hz up to 68000 Hz the wet sum is scaled by 0.5, elsewhere by
// 0.65. The first sound is the high loops' alone (the low loops take their
// share of it one sample later), and the high loops are the same in both
// forms: the oversampled form gives 0.5 / 0.65 of the plain form there.
TEST (SpringReverb, WetScaleOfTheOversampledForm)
{
    auto oversampled = prepared<SpringReverb> (48000.0f, { { dryLevel, 0.0f } });
    auto plain = prepared<SpringReverb> (48000.0f, { { dryLevel, 0.0f } });
    auto a = impulse (2000), b = impulse (2000);
    oversampled->processReverb (a.data(), static_cast<int> (a.size()));
    plain->processReverbPlain (b.data(), static_cast<int> (b.size()));

    const int start = firstNonZero (a);
    ASSERT_GE (start, 1213);
    ASSERT_EQ (firstNonZero (b), start);
    EXPECT_NEAR (a[static_cast<size_t> (start)] / b[static_cast<size_t> (start)], 0.5 / 0.65, 1e-6);

    // Below and above the band the plain form runs.
    for (float fs : { 45999.0f, 68000.0f })
    {
        auto viaProcess = prepared<SpringReverb> (fs), viaPlain = prepared<SpringReverb> (fs);
        auto x = noise (3000, 9), y = x;
        viaProcess->processReverb (x.data(), 3000);
        viaPlain->processReverbPlain (y.data(), 3000);
        EXPECT_EQ (x, y) << fs;
    }
}

//==============================================================================
// An impulse, then ten seconds: at the longest decay, the darkest and the
// brightest tone and the defaults, in every form, the tail dies away by itself
// (the last second at least 20 dB below the second; the slowest tail falls
// about 37 dB) and never comes near full scale. Below 34050 Hz the low loops
// decimate by 3, so their decimated Nyquist frequency is a sixth of the rate:
// a band-limit reaching past it returns each component just below it
// together with its image at full gain, and the loop grows into a tone.
class SpringImpulseTail : public testing::TestWithParam<float>
{
};

static std::string rateName (const testing::TestParamInfo<float>& info) { return std::to_string (static_cast<int> (info.param)) + "Hz"; }

TEST_P (SpringImpulseTail, DecaysAtEveryReverbAndTone)
{
    const float fs = GetParam();
    const auto second = static_cast<size_t> (fs);
    const int length = static_cast<int> (10 * second);
    const struct
    {
        float reverb, tone;
    } settings[] { { 1.0f, 1.0f }, { 1.0f, 0.0f }, { 0.5f, 1.0f }, { 0.5f, 0.5f } };

    for (const auto& s : settings)
    {
        for (Path path : { Path::mono, Path::narrow, Path::wide })
        {
            SCOPED_TRACE (testing::Message() << "Reverb " << s.reverb << ", Tone " << s.tone << ", " << pathName (path));
            const auto [left, right] = runPath (fs, path, impulse (length), impulse (length),
                                                { { reverb, s.reverb }, { tone, s.tone }, { dryLevel, 0.0f } }, 4096);
            for (const auto* out : { &left, &right })
            {
                if (out->empty())
                    continue;
                EXPECT_LT (rmsOf (*out, 9 * second, 10 * second), 0.1 * rmsOf (*out, second, 2 * second));
                EXPECT_LT (peakOf (*out), 1.0f);
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P (DecimatedByThree, SpringImpulseTail, testing::ValuesIn (decimatedByThreeRates), rateName);
#ifndef MODEL_TEST_SHORT_RUNS
INSTANTIATE_TEST_SUITE_P (HigherBands, SpringImpulseTail, testing::ValuesIn (higherBandRates), rateName);
#endif

// In a silent tail no output is subnormal and the output falls below 1e-20.
// (It never reaches exact 0: the steep output lowpass keeps a rounding cycle
// far below that.)
TEST (SpringReverb, SilentTailFallsAwayWithoutSubnormals)
{
    for (float fs : silentTailRates)
    {
        auto spring = prepared<SpringReverb> (fs, { { dryLevel, 0.0f }, { stereoOn, 1.0f } });
        auto left = noise (4096, 51), right = noise (4096, 52);
        runStereo (*spring, left, right);

        std::vector<float> l (8192), r (8192);
        int subnormals = 0;
        float lastPeak = 0.0f;
        const int blocks = static_cast<int> (30.0f * fs / 8192.0f);
        for (int block = 0; block < blocks; ++block)
        {
            std::fill (l.begin(), l.end(), 0.0f);
            std::fill (r.begin(), r.end(), 0.0f);
            spring->process (l.data(), r.data(), static_cast<int> (l.size()));
            for (size_t i = 0; i < l.size(); ++i)
                for (float y : { l[i], r[i] })
                    if (std::fpclassify (y) == FP_SUBNORMAL)
                        ++subnormals;
            lastPeak = std::max (peakOf (l), peakOf (r));
        }
        EXPECT_EQ (subnormals, 0) << fs;
        EXPECT_LT (lastPeak, 1e-20f) << fs;
    }
}

// Hosts re-prepare at other rates between blocks, including rates far outside
// the model's range, where the lines outgrow their buffers.
TEST (SpringReverb, RepreparingAtAnyRateStaysInsideTheBuffers)
{
    SpringReverb spring;
    const struct
    {
        float fs;
        int blockSize;
    } steps[] {
        { 192000.0f, 4096 }, { 48000.0f, 1 },    { 44100.0f, 7 }, { 22050.0f, 0 },  { 1234.5678f, 33 },
        { 1.2e6f, 2048 },    { 384000.0f, 511 }, { 0.0f, 64 },    { 8000.0f, 511 },
    };
    for (const auto& step : steps)
    {
        prepare (spring, step.fs, { { stereoOn, 1.0f }, { reverb, 1.0f } });

        auto left = noise (30011, 31), right = noise (30011, 32);
        if (step.blockSize > 0)
            runStereo (spring, left, right, step.blockSize);
        else
            spring.process (left.data(), right.data(), 0);
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << step.fs << " at " << i;

        spring.setParameter (stereoOn, 0.0f);
        runMono (spring, noise (5000, 33), step.blockSize > 0 ? step.blockSize : 1);
    }

    // A re-prepared spring sounds exactly like a fresh one.
    prepare (spring, 48000.0f, { { stereoOn, 0.0f }, { reverb, 0.5f } });
    const auto in = noise (20000, 41);
    EXPECT_EQ (runMono (spring, in), runMono (*prepared<SpringReverb> (48000.0f), in));
}

} // namespace springreverbtest
