#include <gtest/gtest.h>

#include "AvxFormsCheck.h"
#include "ModelHarness.h"
#include "models/ShimmerReverb.h"

#include <algorithm>
#include <cmath>
#include <vector>

using namespace ModelHarness;

namespace shimmerreverbtest
{
enum ShimmerIndex
{
    bypass = 0,
    stereoOn = 1,
    reverb = 2,
    tone = 3,
    dryLevel = 4,
    wetLevel = 5
};

constexpr double noiseSeconds = shortRuns ? 4.0 : 60.0;

//==============================================================================
TEST (ShimmerReverb, ParameterTableAndDefaults)
{
    ShimmerReverb shimmer;
    const char* names[] { "Bypass", "StereoOn", "Reverb", "Tone", "DryLevel", "WetLevel" };
    const float defaults[] { 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };

    EXPECT_EQ (shimmer.getName(), "ShimmerReverb");
    EXPECT_EQ (shimmer.getParameterNum(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (shimmer.getParameterName (i), names[i]) << i;
        EXPECT_EQ (shimmer.getDefaultParameter (i), defaults[i]) << i;
        EXPECT_EQ (shimmer.getParameter (i), defaults[i]) << i;
    }
    for (int i : { 6, -1 })
    {
        EXPECT_EQ (shimmer.getParameterName (i), "") << i;
        EXPECT_EQ (shimmer.getDefaultParameter (i), 0.0f) << i;
    }

    auto ready = prepared<ShimmerReverb> (44100.0f);
    EXPECT_FLOAT_EQ (ready->getDecayGain(), 0.792f);
    EXPECT_EQ (ready->getToneTarget(), 0.5f);
    EXPECT_EQ (ready->getFadeState(), fadeOn);
    EXPECT_EQ (ready->getPitchShifter().getName(), "Pitch Shifter");
    EXPECT_NEAR (ready->getPitchShifter().getRatio(), 2.0, 2e-5);
    EXPECT_EQ (ready->getPitchShifter().getDelaySamples(), static_cast<double> (44100.0f * 0.075f));
}

TEST (ShimmerReverb, DecayGainFollowsReverb)
{
    const struct
    {
        float value, gain;
    } cases[] { { 0.0f, 0.0f }, { 0.25f, 0.528f }, { 0.5f, 0.792f }, { 0.75f, 0.924f }, { 1.0f, 0.99f } };
    for (const auto& c : cases)
        EXPECT_NEAR (prepared<ShimmerReverb> (44100.0f, { { reverb, c.value } })->getDecayGain(), c.gain, 5e-4f) << c.value;
}

//==============================================================================
// Lengths scale with 2 fs / 46000 (single precision), truncate, and round DOWN
// to a prime; the excursion truncates and is not rounded.
TEST (ShimmerReverb, LengthsTapsAndExcursionAtEveryRate)
{
    // clang-format off
    const struct
    {
        float fs;
        int diffusers[4], modAllpasses[4], tankAllpasses[4], lines[4], excursion, taps[8];
    } cases[] {
        { 22050.0f, { 149, 211, 317, 421 }, { 1193, 1381, 1511, 1217 }, { 1669, 1283, 1889, 1321 }, { 3407, 2819, 3803, 4261 }, 47,
          { 0, 1789, 2003, 2677, 0, 883, 1181, 2161 } },
        { 44100.0f, { 293, 421, 631, 857 }, { 2393, 2753, 3023, 2441 }, { 3347, 2557, 3797, 2647 }, { 6823, 5641, 7621, 8521 }, 95,
          { 0, 3593, 4013, 5351, 0, 1759, 2357, 4339 } },
        { 48000.0f, { 317, 463, 691, 929 }, { 2609, 3011, 3301, 2657 }, { 3643, 2801, 4133, 2879 }, { 7417, 6143, 8297, 9257 }, 104,
          { 0, 3911, 4363, 5827, 0, 1913, 2557, 4729 } },
        { 96000.0f, { 647, 929, 1381, 1867 }, { 5209, 6011, 6599, 5309 }, { 7307, 5591, 8263, 5749 }, { 14851, 12289, 16573, 18553 }, 208,
          { 0, 7829, 8731, 11657, 0, 3851, 5147, 9461 } },
        { 192000.0f, { 1301, 1861, 2767, 3739 }, { 10433, 12043, 13187, 10631 }, { 14593, 11197, 16529, 11527 },
          { 29683, 24571, 33181, 37097 }, 417, { 0, 15649, 17471, 23311, 0, 7703, 10301, 18919 } },
    };
    // clang-format on

    ShimmerReverb shimmer;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz");
        shimmer.setSampleRate (c.fs);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (shimmer.getDiffuserLength (i), c.diffusers[i]) << i;
            EXPECT_EQ (shimmer.getModAllpassLength (i), c.modAllpasses[i]) << i;
            EXPECT_EQ (shimmer.getTankAllpassLength (i), c.tankAllpasses[i]) << i;
            EXPECT_EQ (shimmer.getTankLineLength (i), c.lines[i]) << i;
        }
        EXPECT_EQ (shimmer.getExcursion(), c.excursion);
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ (shimmer.getTap (i), c.taps[i]) << i;
    }
}

// Taps 0 and 4 stay 0; every other tap stays below the length of the line it
// reads, at any rate a host may run.
TEST (ShimmerReverb, TapsStayInsideTheirLinesAtAnyRate)
{
    ShimmerReverb shimmer;
    std::vector<float> rates { 384000.0f };
    for (float fs = 8000.0f; fs < 384000.0f; fs *= 1.05f)
        rates.push_back (fs);

    for (float fs : rates)
    {
        shimmer.setSampleRate (fs);
        ASSERT_EQ (shimmer.getTap (0), 0) << fs;
        ASSERT_EQ (shimmer.getTap (4), 0) << fs;
        for (int i : { 1, 2, 3, 5, 6, 7 })
            ASSERT_LT (shimmer.getTap (i), shimmer.getTankLineLength (i % 4)) << fs << " Hz, tap " << i;
    }
}

//==============================================================================
// The earliest sound of the wet signal is tap 1 of the left formula (line 2
// takes the diffused input through the immediate paths of its stage in the
// same sample), and in wide mode tap 5 of the right formula: an impulse gives
// exact zeros up to tap - 2 and sound at tap - 1.
TEST (ShimmerReverb, ImpulseResponseStartsAtTheShortestTap)
{
    const struct
    {
        float fs;
        int left, right;
    } rates[] { { 44100.0f, 3592, 1758 }, { 48000.0f, 3910, 1912 } };

    for (const auto& rate : rates)
    {
        for (Path path : { Path::mono, Path::narrow, Path::wide })
        {
            SCOPED_TRACE (testing::Message() << rate.fs << " Hz, " << pathName (path));
            auto shimmer = prepared<ShimmerReverb> (rate.fs, { { dryLevel, 0.0f }, { stereoOn, path == Path::wide ? 1.0f : 0.0f } });
            Stereo out { impulse (6000), impulse (6000) };
            run (*shimmer, path, out);

            EXPECT_EQ (firstNonZero (out.left), rate.left);
            if (path != Path::mono)
                EXPECT_EQ (firstNonZero (out.right), path == Path::wide ? rate.right : rate.left);
        }
    }
}

//==============================================================================
// The tone weight is the Tone value itself (no curve), glided per sample with
// the shared smoothing coefficient, and calcParameter(Tone) has nothing to do.
TEST (ShimmerReverb, ToneWeightIsTheRawValueSmoothedPerSample)
{
    auto shimmer = prepared<ShimmerReverb> (44100.0f, { { tone, 0.5f } });
    EXPECT_EQ (shimmer->getToneTarget(), 0.5f);
    EXPECT_EQ (shimmer->getSmoothedTone(), 0.5f); // forceCalcParams: no glide
    EXPECT_EQ (prepared<ShimmerReverb> (44100.0f, { { tone, 0.3f } })->getSmoothedTone(), 0.3f);

    const float c = shimmer->getSmoothingCoeff();
    EXPECT_NEAR (c, 0.9971545f, 1e-6f);

    shimmer->setParameter (tone, 1.0f);
    runMono (*shimmer, std::vector<float> (3, 0.0f), 3);
    float expected = 0.5f;
    for (int i = 0; i < 3; ++i)
        expected = (expected - 1.0f) * c + 1.0f;
    EXPECT_EQ (shimmer->getSmoothedTone(), expected);

    // A clear restarts the glide from 0.
    shimmer->resetBuffer();
    EXPECT_EQ (shimmer->getSmoothedTone(), 0.0f);

    // calcParameter(Tone) changes nothing: the glide alone carries a new value.
    const auto in = noise (6000, 3);
    auto applied = prepared<ShimmerReverb> (44100.0f);
    auto stored = prepared<ShimmerReverb> (44100.0f);
    for (auto* s : { applied.get(), stored.get() })
        s->setParameter (tone, 0.9f);
    applied->calcParameter (tone);
    EXPECT_EQ (runMono (*applied, in), runMono (*stored, in));
}

// Tone 1 takes the tank past its filters; Tone 0 sends every pass through the
// 4 kHz lowpass, which darkens the tail.
TEST (ShimmerReverb, ToneZeroDarkensTheTail)
{
    const auto in = noise (16384, 5);
    const auto dark = runMono (*prepared<ShimmerReverb> (44100.0f, { { dryLevel, 0.0f }, { tone, 0.0f } }), in);
    const auto bright = runMono (*prepared<ShimmerReverb> (44100.0f, { { dryLevel, 0.0f }, { tone, 1.0f } }), in);
    EXPECT_LT (roughness (dark), 0.5 * roughness (bright));
}

//==============================================================================
// Mono is the narrow graph for one channel, bit for bit and whatever the block
// split; narrow mode is dual mono; wide mode reads other taps on the right.
TEST (ShimmerReverb, MonoNarrowAndWideGraphs)
{
    const auto inLeft = noise (20000, 11);
    const auto inRight = noise (20000, 12);
    const auto monoLeft = runMono (*prepared<ShimmerReverb> (48000.0f), inLeft, 4096);

    for (int blockSize : { 1, 333, 4096 })
    {
        SCOPED_TRACE (blockSize);
        auto narrow = prepared<ShimmerReverb> (48000.0f);
        auto left = inLeft, right = inRight;
        runStereo (*narrow, left, right, blockSize);
        EXPECT_EQ (left, monoLeft);
        EXPECT_EQ (right, runMono (*prepared<ShimmerReverb> (48000.0f), inRight, blockSize));
        EXPECT_EQ (runMono (*prepared<ShimmerReverb> (48000.0f), inLeft, blockSize), monoLeft);
    }

    auto twin = prepared<ShimmerReverb> (48000.0f);
    auto left = inLeft, right = inLeft;
    runStereo (*twin, left, right);
    EXPECT_EQ (left, right);

    auto wide = prepared<ShimmerReverb> (48000.0f, { { stereoOn, 1.0f } });
    left = inLeft;
    right = inLeft;
    runStereo (*wide, left, right);
    EXPECT_NE (left, right);
    // Equal inputs sum to the mono input: the left output is the mono reverb.
    EXPECT_EQ (left, monoLeft);
}

// The AVX forms give what the SSE2 forms give, bit for bit, in blocks that
// end inside and across sub-blocks, in low and high rate bands.
TEST (ShimmerReverb, AvxFormsMatchTheSse2Forms)
{
    AvxFormsCheck::expectSameOutput<ShimmerReverb> (
        { { 22050.0f, 37, Path::narrow }, { 44100.0f, 301, Path::wide }, { 48000.0f, 128, Path::mono }, { 192000.0f, 700, Path::narrow } });
}

TEST (ShimmerReverb, WetZeroGivesTheScaledInput)
{
    const auto input = noise (5000, 13);
    for (const float dry : { 0.0f, 0.5f, 1.0f })
    {
        std::vector<float> expected (input.size());
        for (size_t k = 0; k < input.size(); ++k)
            expected[k] = static_cast<float> (static_cast<double> (input[k]) * static_cast<double> (2.0f * dry));

        EXPECT_EQ (runMono (*prepared<ShimmerReverb> (44100.0f, { { wetLevel, 0.0f }, { dryLevel, dry } }), input, 300), expected) << dry;
        for (const float wide : { 0.0f, 1.0f })
        {
            auto shimmer = prepared<ShimmerReverb> (44100.0f, { { wetLevel, 0.0f }, { dryLevel, dry }, { stereoOn, wide } });
            auto left = input, right = input;
            runStereo (*shimmer, left, right, 300);
            EXPECT_EQ (left, expected) << "stereo " << wide << ", dry " << dry;
            EXPECT_EQ (right, expected) << "stereo " << wide << ", dry " << dry;
        }
    }
}

//==============================================================================
// A change of StereoOn between two stereo blocks clears the whole tail, the
// pitch shifter's buffer and feedback included, even through an empty block,
// once the tail's wet signal has faded out over the fade length; two blocks in
// the same mode carry it on, and the mono routine never clears.
TEST (ShimmerReverb, StereoOnChangeClearsTheTailShifterIncluded)
{
    const struct
    {
        float first, second;
        bool stereo, emptyBlockFirst, tailSurvives;
    } cases[] {
        { 0.0f, 1.0f, true, false, false }, { 1.0f, 0.0f, true, false, false }, { 0.0f, 1.0f, true, true, false },
        { 1.0f, 1.0f, true, false, true },  { 0.0f, 1.0f, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.first << " -> " << c.second << (c.stereo ? " stereo" : " mono"));
        auto shimmer = prepared<ShimmerReverb> (44100.0f, { { stereoOn, c.first }, { dryLevel, 0.0f } });

        auto left = noise (10000, 21), right = noise (10000, 22);
        c.stereo ? runStereo (*shimmer, left, right) : (void) (left = runMono (*shimmer, left));

        shimmer->setParameter (stereoOn, c.second);
        if (c.emptyBlockFirst)
            shimmer->process (left.data(), right.data(), 0);

        std::vector<float> fadeLeft (static_cast<size_t> (shimmer->getFadeLength()), 0.0f), fadeRight = fadeLeft;
        c.stereo ? runStereo (*shimmer, fadeLeft, fadeRight) : (void) (fadeLeft = runMono (*shimmer, fadeLeft));
        EXPECT_GT (energy (fadeLeft, 0, fadeLeft.size()), 0.0);

        // Longer than the shifter's delay plus window: anything left in its
        // buffer or feedback would come out.
        std::vector<float> tailLeft (40000, 0.0f), tailRight (40000, 0.0f);
        c.stereo ? runStereo (*shimmer, tailLeft, tailRight) : (void) (tailLeft = runMono (*shimmer, tailLeft));

        const bool silent = energy (tailLeft, 0, tailLeft.size()) + energy (tailRight, 0, tailRight.size()) == 0.0;
        EXPECT_EQ (! silent, c.tailSurvives);
    }
}

// The full recalculation clears nothing (the processor clears first) and takes
// the current stereo mode as seen, so the next stereo block keeps the tail.
TEST (ShimmerReverb, FullRecalculationKeepsTheTail)
{
    auto shimmer = prepared<ShimmerReverb> (44100.0f, { { dryLevel, 0.0f } });
    auto left = noise (10000, 23), right = noise (10000, 24);
    runStereo (*shimmer, left, right);

    shimmer->setParameter (stereoOn, 1.0f);
    shimmer->forceCalcParams();
    std::vector<float> tailLeft (4096, 0.0f), tailRight (4096, 0.0f);
    runStereo (*shimmer, tailLeft, tailRight);
    EXPECT_GT (energy (tailLeft, 0, 4096), 0.0);
    EXPECT_GT (energy (tailRight, 0, 4096), 0.0);
}

//==============================================================================
// Time for the impulse response to fall by 60 dB, from the level drop between
// the half seconds starting at 1.5 s and at 2 s: it grows with Reverb.
TEST (ShimmerReverb, DecayGrowsWithReverb)
{
    auto decayTime = [] (float reverbValue) {
        auto shimmer = prepared<ShimmerReverb> (44100.0f, { { dryLevel, 0.0f }, { reverb, reverbValue } });
        const auto out = runMono (*shimmer, impulse (5 * 44100 / 2), 4096);
        const double dropPerSecond = 2.0 * 10.0 * std::log10 (energy (out, 66150, 88200) / energy (out, 88200, 110250));
        return 60.0 / dropPerSecond;
    };

    double previous = decayTime (0.25f);
    for (float v : { 0.5f, 0.75f, 1.0f })
    {
        const double t = decayTime (v);
        EXPECT_GT (t, previous) << v;
        previous = t;
    }
    EXPECT_GT (previous, 5.0);
}

// At the longest decay and with the tank filters passed by, noise must keep
// the loop finite and bounded for as long as it plays, at the nominal rate of
// every sample-rate band, and the tail must then decay.
TEST (ShimmerReverb, LongNoiseAtReverbOneToneOneStaysFiniteInEveryBand)
{
    for (float fs : bandRates)
    {
        SCOPED_TRACE (testing::Message() << fs << " Hz");
        auto shimmer =
            prepared<ShimmerReverb> (fs, { { stereoOn, 1.0f }, { reverb, 1.0f }, { tone, 1.0f }, { wetLevel, 1.0f }, { dryLevel, 0.0f } });
        const auto [finite, peak] = runLongNoise (*shimmer, Path::wide, fs, noiseSeconds, static_cast<juce::int64> (fs));
        ASSERT_TRUE (finite);
        EXPECT_LT (peak, 50.0f);
        EXPECT_GT (peak, 0.5f);
    }
}

// The silent tail must not creep through subnormal values: every output sample
// is exactly zero or a normal number, and the tail ends in exact zeros.
TEST (ShimmerReverb, SilentTailReachesExactZeroWithoutSubnormals)
{
    for (float wide : { -1.0f, 0.0f, 1.0f }) // -1: mono
    {
        SCOPED_TRACE (wide);
        auto shimmer = prepared<ShimmerReverb> (22050.0f, { { dryLevel, 0.0f }, { reverb, 0.0f }, { stereoOn, std::max (wide, 0.0f) } });
        auto left = noise (4096, 51), right = noise (4096, 52);
        wide < 0.0f ? (void) (left = runMono (*shimmer, left)) : runStereo (*shimmer, left, right);

        std::vector<float> l (8192), r (8192);
        int subnormals = 0, silentRun = 0;
        for (int block = 0; block < 400 && silentRun < 60000; ++block)
        {
            std::fill (l.begin(), l.end(), 0.0f);
            std::fill (r.begin(), r.end(), 0.0f);
            wide < 0.0f ? shimmer->process (l.data(), 8192) : shimmer->process (l.data(), r.data(), 8192);
            for (size_t i = 0; i < l.size(); ++i)
            {
                for (float y : { l[i], r[i] })
                    subnormals += std::fpclassify (y) == FP_SUBNORMAL ? 1 : 0;
                silentRun = (l[i] == 0.0f && r[i] == 0.0f) ? silentRun + 1 : 0;
            }
        }
        EXPECT_EQ (subnormals, 0);
        EXPECT_GE (silentRun, 60000);
    }
}

//==============================================================================
// Hosts re-prepare at other rates between blocks, with odd rates and block
// sizes; every line shrinks below the write positions the longer lines had
// reached. Run under AddressSanitizer.
TEST (ShimmerReverb, RepreparingAtOddRatesAndBlockSizes)
{
    ShimmerReverb shimmer;
    const struct
    {
        float fs;
        int blockSize;
    } steps[] {
        { 192000.0f, 4096 }, { 96000.0f, 1 },  { 44100.0f, 7 }, { 22050.0f, 0 },        { 1234.5678f, 33 },
        { 1.2e6f, 2048 },    { 8000.0f, 511 }, { 0.0f, 64 },    { std::nanf (""), 64 },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.fs);
        prepare (shimmer, step.fs, { { stereoOn, 1.0f }, { reverb, 1.0f } });

        auto left = noise (30011, 31), right = noise (30011, 32);
        if (step.blockSize > 0)
            runStereo (shimmer, left, right, step.blockSize);
        else
            shimmer.process (left.data(), right.data(), 0);
        ASSERT_TRUE (allFinite (left) && allFinite (right));

        shimmer.setParameter (stereoOn, 0.0f);
        const auto mono = runMono (shimmer, noise (5000, 33), step.blockSize > 0 ? step.blockSize : 1);
        ASSERT_TRUE (allFinite (mono));
    }

    // After all that, a re-prepared shimmer sounds like a fresh one.
    prepare (shimmer, 44100.0f, { { reverb, 0.5f } });
    const auto in = noise (20000, 41);
    const auto out = runMono (shimmer, in);
    const auto reference = runMono (*prepared<ShimmerReverb> (44100.0f), in);
    EXPECT_LT (maxDifference (out, reference), 1.0e-4f);
}

TEST (ShimmerReverb, OutOfRangeControlValuesKeepTheTankStable)
{
    // The processor clamps its values to 0..1; a model driven directly with a
    // value beyond that, or not a number, must not build a loop gain above 1.
    for (const float value : { 7.0f, -3.0f, std::nanf ("") })
    {
        SCOPED_TRACE (value);
        auto shimmer = prepared<ShimmerReverb> (44100.0f, { { reverb, 1.0f }, { tone, 1.0f } });
        shimmer->setParameter (reverb, value);
        shimmer->setParameter (tone, value);
        EXPECT_LE (shimmer->getDecayGain(), 0.99f);
        EXPECT_GE (shimmer->getDecayGain(), 0.0f);
        EXPECT_LE (shimmer->getToneTarget(), 1.0f);
        EXPECT_GE (shimmer->getToneTarget(), 0.0f);

        const auto out = runMono (*shimmer, noise (3 * 44100, 4), 4096);
        EXPECT_TRUE (allFinite (out));
        EXPECT_LT (std::abs (out.back()), 10.0f);
    }
}

TEST (ShimmerReverb, UnpreparedModelLeavesBuffersAlone)
{
    // Without a sample rate the lines and the shifter have no memory: a caller
    // that skips setSampleRate gets its input back instead of a crash.
    ShimmerReverb shimmer;
    shimmer.forceCalcParams();
    const auto input = noise (300, 2);
    auto mono = input, left = input, right = input;
    shimmer.process (mono.data(), static_cast<int> (mono.size()));
    shimmer.process (left.data(), right.data(), static_cast<int> (left.size()));
    EXPECT_EQ (mono, input);
    EXPECT_EQ (left, input);
    EXPECT_EQ (right, input);
}

} // namespace shimmerreverbtest
