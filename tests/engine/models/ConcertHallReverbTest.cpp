#include <gtest/gtest.h>

#include "ModelHarness.h"
#include "models/ConcertHallReverb.h"

#include <cmath>
#include <memory>
#include <vector>

using namespace ModelHarness;

namespace concerthallreverbtest
{
// The hall's own parameter indices: index 1 is inert, the rest sit one higher
// than in the other models.
enum HallIndex
{
    bypass = 0,
    inert = 1,
    stereoOn = 2,
    reverb = 3,
    tone = 4,
    dryLevel = 5,
    wetLevel = 6
};

constexpr double noiseSeconds = shortRuns ? 4.0 : 60.0;

// Output of the 40 Hz input high-pass for a unit impulse: a = exp(-2 pi 40 / fs).
static double highPassFirstSample (double fs) { return std::exp (-2.0 * juce::MathConstants<double>::pi * 40.0 / fs); }

constexpr double g = 0.75; // allpass feedback: the immediate path of each section
constexpr double wetScale = 0.575f, nearGain = 0.438f, endGain = 0.225f;

//==============================================================================
TEST (ConcertHallReverb, ParameterTableWithInertIndexOne)
{
    ConcertHallReverb hall;
    const char* names[] { "Bypass", "", "StereoOn", "Reverb", "Tone", "DryLevel", "WetLevel" };
    const float defaults[] { 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };

    EXPECT_EQ (hall.getName(), "ConcertHallReverb");
    EXPECT_EQ (hall.getParameterNum(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (hall.getParameterName (i), names[i]) << i;
        EXPECT_EQ (hall.getDefaultParameter (i), defaults[i]) << i;
        EXPECT_EQ (hall.getParameter (i), defaults[i]) << i;
    }
    for (int i : { 7, -1 })
    {
        EXPECT_EQ (hall.getParameterName (i), "") << i;
        EXPECT_EQ (hall.getDefaultParameter (i), 0.0f) << i;
    }

    // Index 1 is stored and changes nothing; index 3 is the decay, not the tone.
    auto plain = prepared<ConcertHallReverb> (44100.0f);
    auto touched = prepared<ConcertHallReverb> (44100.0f, { { inert, 1.0f } });
    EXPECT_EQ (touched->getParameter (inert), 1.0f);
    EXPECT_EQ (runMono (*plain, noise (4096, 1)), runMono (*touched, noise (4096, 1)));

    touched->setParameter (reverb, 1.0f);
    EXPECT_FLOAT_EQ (touched->getDecayGain(), 0.99f);
}

TEST (ConcertHallReverb, TapsFollowTheRateRoundedToPrimes)
{
    const struct
    {
        float fs;
        int taps[8];
    } cases[] {
        { 34125.0f, { 479, 631, 313, 11, 41, 0, 193, 1579 } },
        { 44100.0f, { 607, 809, 409, 11, 53, 0, 251, 2039 } },
        { 48000.0f, { 659, 881, 439, 11, 59, 0, 271, 2213 } },
    };
    for (const auto& c : cases)
    {
        auto hall = prepared<ConcertHallReverb> (c.fs);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (hall->getTap (i), c.taps[i]) << c.fs << " Hz, tap " << i;
    }
}

//==============================================================================
// The first sound of the impulse response comes from the shortest tap path:
// the input high-pass (a), straight through the immediate (g) paths of the
// allpass sections that follow the re-injection point, into the tapped line.
TEST (ConcertHallReverb, ImpulseResponseStartsAtTheShortestTap)
{
    struct Case
    {
        float fs;
        Path path;
        bool impulseRight;            // impulse on the right input instead of the left
        int leftStart, rightStart;    // first non-zero output sample, -1: silent
        double leftValue, rightValue; // its value over the high-pass sample a
    };

    // Left sum, line 1572 B at tap 11 (both rates): three sections after the
    // second re-injection of half B; first sound 10 samples after the input.
    const double viaLine1572B = wetScale * -endGain * g * g * g;
    // Line 344 (half A) and line 500 (half B): two sections after the first
    // re-injection. Taps 409 / 439 and 53 / 59 on line 344, 251 / 271 on line 500.
    const double viaLine344Left = wetScale * -nearGain * g * g;
    const double viaLine344Right = wetScale * nearGain * g * g;
    const double viaLine500Right = wetScale * -nearGain * g * g;

    const Case cases[] {
        { 44100.0f, Path::mono, false, 10, -1, viaLine1572B, 0.0 },
        { 48000.0f, Path::mono, false, 10, -1, viaLine1572B, 0.0 },
        { 44100.0f, Path::narrow, false, 10, -1, viaLine1572B, 0.0 },
        { 48000.0f, Path::narrow, false, 10, -1, viaLine1572B, 0.0 },
        { 44100.0f, Path::narrow, true, -1, 10, 0.0, viaLine1572B },
        { 48000.0f, Path::narrow, true, -1, 10, 0.0, viaLine1572B },
        { 44100.0f, Path::wide, false, 408, 52, viaLine344Left, viaLine344Right },
        { 48000.0f, Path::wide, false, 438, 58, viaLine344Left, viaLine344Right },
        { 44100.0f, Path::wide, true, 10, 250, viaLine1572B, viaLine500Right },
        { 48000.0f, Path::wide, true, 10, 270, viaLine1572B, viaLine500Right },
    };

    constexpr int length = 3000;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz, " << pathName (c.path)
                                         << (c.impulseRight ? ", right impulse" : ", left impulse"));
        auto hall = prepared<ConcertHallReverb> (c.fs, { { dryLevel, 0.0f }, { stereoOn, c.path == Path::wide ? 1.0f : 0.0f } });
        const double a = highPassFirstSample (c.fs);

        Stereo out = silence (length);
        (c.impulseRight ? out.right : out.left)[0] = 1.0f;
        run (*hall, c.path, out);
        const auto& left = out.left;
        const auto& right = out.right;

        EXPECT_EQ (firstNonZero (left), c.leftStart);
        if (c.leftStart >= 0)
            EXPECT_FLOAT_EQ (left[static_cast<size_t> (c.leftStart)], static_cast<float> (c.leftValue * a));

        if (c.path != Path::mono)
        {
            EXPECT_EQ (firstNonZero (right), c.rightStart);
            if (c.rightStart >= 0)
                EXPECT_FLOAT_EQ (right[static_cast<size_t> (c.rightStart)], static_cast<float> (c.rightValue * a));
        }
    }
}

TEST (ConcertHallReverb, NarrowModeIsDualMonoAndMonoMatchesIt)
{
    const int length = 20000;
    const auto inLeft = noise (length, 11);
    const auto inRight = noise (length, 12);

    auto narrow = prepared<ConcertHallReverb> (48000.0f);
    auto left = inLeft, right = inRight;
    runStereo (*narrow, left, right, 333);

    // Each channel runs its own copy of the loop: no crosstalk, and each copy
    // is exactly the mono reverb of its input.
    EXPECT_EQ (left, runMono (*prepared<ConcertHallReverb> (48000.0f), inLeft, 333));
    EXPECT_EQ (right, runMono (*prepared<ConcertHallReverb> (48000.0f), inRight, 333));

    // Wide mode fed the same signal on both inputs gives the mono reverb on its left output.
    auto wide = prepared<ConcertHallReverb> (48000.0f, { { stereoOn, 1.0f } });
    auto wideLeft = inLeft, wideRight = inLeft;
    runStereo (*wide, wideLeft, wideRight, 333);
    EXPECT_EQ (wideLeft, runMono (*prepared<ConcertHallReverb> (48000.0f), inLeft, 333));
    EXPECT_NE (wideRight, wideLeft);
}

//==============================================================================
TEST (ConcertHallReverb, DecayGrowsWithReverb)
{
    // Time for the impulse response to fall by 60 dB, from the level drop
    // between the half seconds starting at 1 s and at 1.5 s.
    auto decayTime = [] (float reverbValue) {
        auto hall = prepared<ConcertHallReverb> (44100.0f, { { dryLevel, 0.0f }, { reverb, reverbValue } });
        const auto out = runMono (*hall, impulse (2 * 44100));
        const double dropPerSecond = 2.0 * 10.0 * std::log10 (energy (out, 44100, 66150) / energy (out, 66150, 88200));
        return 60.0 / dropPerSecond;
    };

    double previous = decayTime (0.0f);
    for (float v : { 0.25f, 0.5f, 0.75f, 1.0f })
    {
        const double t = decayTime (v);
        EXPECT_GT (t, previous) << v;
        previous = t;
    }
    EXPECT_GT (previous, 20.0); // the longest setting barely decays
}

TEST (ConcertHallReverb, DecaySmoothsPerSampleFromZeroAfterAClear)
{
    auto hall = prepared<ConcertHallReverb> (44100.0f);
    const float c = hall->getSmoothingCoeff();
    const float g05 = hall->getDecayGain();
    EXPECT_EQ (hall->getSmoothedDecay(), g05); // forceCalcParams: no glide

    // A clear (the processor's switch-on) restarts the decay from 0.
    hall->resetBuffer();
    EXPECT_EQ (hall->getSmoothedDecay(), 0.0f);
    float x = 0.0f;
    runMono (*hall, std::vector<float> (1, 0.0f));
    EXPECT_EQ (hall->getSmoothedDecay(), g05 + (x - g05) * c);

    // A new target is approached sample by sample, not per block.
    hall->setParameter (reverb, 1.0f);
    x = hall->getSmoothedDecay();
    runMono (*hall, std::vector<float> (3, 0.0f), 3);
    for (int i = 0; i < 3; ++i)
        x = 0.99f + (x - 0.99f) * c;
    EXPECT_EQ (hall->getSmoothedDecay(), x);
}

//==============================================================================
TEST (ConcertHallReverb, ToneFiltersAfterCalcOnlyAndAlways)
{
    const auto in = noise (8192, 5);
    const auto dark = runMono (*prepared<ConcertHallReverb> (44100.0f, { { dryLevel, 0.0f }, { tone, 0.0f } }), in);
    const auto bright = runMono (*prepared<ConcertHallReverb> (44100.0f, { { dryLevel, 0.0f }, { tone, 1.0f } }), in);
    EXPECT_LT (roughness (dark), 0.5 * roughness (bright));

    // A stored tone is heard only after calcParameter(4).
    auto stored = prepared<ConcertHallReverb> (44100.0f, { { dryLevel, 0.0f }, { tone, 1.0f } });
    stored->setParameter (tone, 0.0f);
    stored->calcParameter (reverb);
    stored->calcParameter (dryLevel);
    EXPECT_EQ (runMono (*stored, in), bright);

    auto applied = prepared<ConcertHallReverb> (44100.0f, { { dryLevel, 0.0f }, { tone, 1.0f } });
    applied->setParameter (tone, 0.0f);
    applied->calcParameter (tone);
    EXPECT_EQ (runMono (*applied, in), dark);

    // The processor's type switch (clear, reset coefficients, recalculate)
    // leaves the tone filters set, not passing. (The modulated sections keep
    // their write positions across a clear, so the modulated reads round a
    // little differently from a fresh model's.)
    stored->resetBuffer();
    stored->resetCoeffs();
    stored->forceCalcParams();
    EXPECT_LT (maxDifference (runMono (*stored, in), dark), 1.0e-5f);
    EXPECT_GT (maxDifference (bright, dark), 1.0e-2f);
}

TEST (ConcertHallReverb, FullRecalculationActsOnTheOnSwitch)
{
    auto hall = prepared<ConcertHallReverb> (44100.0f);
    hall->setParameter (bypass, 0.0f);
    hall->calcParameter (tone);
    EXPECT_EQ (hall->getFadeState(), fadeOn);

    hall->calc();
    EXPECT_EQ (hall->getFadeState(), fadeOut);

    // 2048 steps plus the last sample at full dry gain: then the input passes.
    runMono (*hall, noise (2049, 3));
    EXPECT_EQ (hall->getFadeState(), fadeOff);
    const auto in = noise (1000, 4);
    EXPECT_EQ (runMono (*hall, in), in);

    hall->setParameter (bypass, 1.0f);
    hall->calc();
    EXPECT_EQ (hall->getFadeState(), fadeIn);
}

TEST (ConcertHallReverb, StereoModeChangeRestartsFromSilence)
{
    for (float newMode : { 1.0f, 0.0f })
    {
        auto hall = prepared<ConcertHallReverb> (44100.0f, { { stereoOn, 1.0f - newMode } });
        auto left = noise (10000, 21), right = noise (10000, 22);
        runStereo (*hall, left, right);

        // The tail's wet signal fades out over the fade length, then the
        // reverb is clear.
        hall->setParameter (stereoOn, newMode);
        std::vector<float> fadeLeft (static_cast<size_t> (hall->getFadeLength()), 0.0f), fadeRight = fadeLeft;
        runStereo (*hall, fadeLeft, fadeRight);
        EXPECT_NE (fadeLeft, std::vector<float> (fadeLeft.size(), 0.0f)) << newMode;

        std::vector<float> silentLeft (4096, 0.0f), silentRight (4096, 0.0f);
        runStereo (*hall, silentLeft, silentRight);
        EXPECT_EQ (silentLeft, std::vector<float> (4096, 0.0f)) << newMode;
        EXPECT_EQ (silentRight, std::vector<float> (4096, 0.0f)) << newMode;
    }
}

//==============================================================================
// At the longest decay and the brightest tone the loop must stay stable for
// as long as noise drives it, at the nominal rate of every sample-rate band.
TEST (ConcertHallReverb, TailStaysFiniteUnderLongNoiseAtEveryBand)
{
    for (float fs : bandRates)
    {
        auto hall = prepared<ConcertHallReverb> (
            fs, { { stereoOn, 1.0f }, { reverb, 1.0f }, { tone, 1.0f }, { wetLevel, 1.0f }, { dryLevel, 0.0f } });
        // Noise, then a short silent tail.
        const auto [finite, peak] = runLongNoise (*hall, Path::wide, fs, noiseSeconds, static_cast<juce::int64> (fs), 16);
        EXPECT_TRUE (finite) << fs;
        EXPECT_LT (peak, 50.0f) << fs;
        EXPECT_GT (peak, 0.5f) << fs;
    }
}

// Hosts re-activate at another rate between blocks: every line shrinks below
// the write positions the longer lines had reached. Run under AddressSanitizer.
TEST (ConcertHallReverb, RepreparingAtLowerRatesBetweenBlocks)
{
    ConcertHallReverb hall;
    const struct
    {
        float fs;
        int blockSize;
    } steps[] {
        { 192000.0f, 4096 }, { 96000.0f, 1 }, { 44100.0f, 7 }, { 22050.0f, 0 }, { 1234.5678f, 33 }, { 1.2e6f, 2048 }, { 8000.0f, 511 },
    };

    for (const auto& step : steps)
    {
        prepare (hall, step.fs, { { stereoOn, 1.0f } });
        EXPECT_EQ (hall.getFadeLength(), rampLength (step.fs)) << step.fs;

        auto left = noise (30011, 31), right = noise (30011, 32);
        if (step.blockSize > 0)
            runStereo (hall, left, right, step.blockSize);
        else
            hall.process (left.data(), right.data(), 0);
        for (size_t i = 0; i < left.size(); ++i)
            ASSERT_TRUE (std::isfinite (left[i]) && std::isfinite (right[i])) << step.fs << " at " << i;

        hall.setParameter (stereoOn, 0.0f);
        runMono (hall, noise (5000, 33), step.blockSize > 0 ? step.blockSize : 1);
    }

    // After all that, a re-prepared hall sounds like a fresh one.
    prepare (hall, 44100.0f, { { stereoOn, 0.0f } });
    const auto in = noise (20000, 41);
    EXPECT_LT (maxDifference (runMono (hall, in), runMono (*prepared<ConcertHallReverb> (44100.0f), in)), 1.0e-5f);
}

// The silent tail must not creep through subnormal values: every output sample
// is exactly zero or a normal number, and the tail ends in exact zeros.
TEST (ConcertHallReverb, SilentTailReachesExactZeroWithoutSubnormals)
{
    for (float reverbValue : { 0.0f, 0.5f })
    {
        auto hall = prepared<ConcertHallReverb> (22050.0f, { { dryLevel, 0.0f }, { reverb, reverbValue }, { stereoOn, 1.0f } });
        auto left = noise (2048, 51), right = noise (2048, 52);
        runStereo (*hall, left, right);

        std::vector<float> l (8192), r (8192);
        int subnormals = 0, silentRun = 0;
        for (int block = 0; block < 1000 && silentRun < 100000; ++block)
        {
            std::fill (l.begin(), l.end(), 0.0f);
            std::fill (r.begin(), r.end(), 0.0f);
            hall->process (l.data(), r.data(), static_cast<int> (l.size()));
            for (size_t i = 0; i < l.size(); ++i)
            {
                for (float y : { l[i], r[i] })
                    if (std::fpclassify (y) == FP_SUBNORMAL)
                        ++subnormals;
                silentRun = (l[i] == 0.0f && r[i] == 0.0f) ? silentRun + 1 : 0;
            }
        }
        EXPECT_EQ (subnormals, 0) << reverbValue;
        EXPECT_GE (silentRun, 100000) << reverbValue;
    }
}

} // namespace concerthallreverbtest
