#include <gtest/gtest.h>

#include "AvxFormsCheck.h"
#include "ModelHarness.h"
#include "models/RoomReverb.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <initializer_list>
#include <vector>

using namespace ModelHarness;

namespace roomreverbtest
{
// The room's parameter indices.
enum RoomIndex
{
    bypass = 0,
    stereoOn = 1,
    reverb = 2,
    tone = 3,
    dryLevel = 4,
    wetLevel = 5
};

//==============================================================================
// Rate scaling: every tap is trunc(base x fs / 44100) in single precision,
// rounded up to a prime.

TEST (RoomReverbLayout, TapsFollowTheRate)
{
    const struct
    {
        float fs;
        int taps[RoomReverb::numTaps];
    } cases[] {
        { 22050.0f, { 1213, 821, 587, 1171, 1319, 971, 601, 1009, 97, 599, 1283, 1481, 137, 641, 1151, 1481 } },
        { 44100.0f, { 2423, 1637, 1163, 2333, 2633, 1949, 1201, 2017, 181, 1201, 2579, 2953, 269, 1277, 2267, 2957 } },
        { 48000.0f, { 2647, 1777, 1277, 2539, 2879, 2129, 1307, 2203, 197, 1301, 2797, 3209, 293, 1381, 2467, 3217 } },
        { 96000.0f, { 5273, 3557, 2531, 5077, 5737, 4229, 2617, 4391, 397, 2609, 5591, 6421, 577, 2753, 4931, 6449 } },
        { 192000.0f, { 10559, 7103, 5077, 10151, 11467, 8461, 5227, 8779, 787, 5209, 11177, 12821, 1153, 5507, 9871, 12889 } },
    };

    RoomReverb room;
    for (const auto& c : cases)
    {
        room.setSampleRate (c.fs);
        for (int i = 0; i < RoomReverb::numTaps; ++i)
            EXPECT_EQ (room.getTap (i), c.taps[i]) << c.fs << " Hz, tap " << i;
    }
}

//==============================================================================
// Impulse response. The earliest path to the output is the first early tap
// (tap 8, left formula; tap 12, right formula of wide mode): the input
// filters and the Schroeder allpasses answer at once (their feed-forward term
// g x), and early tap k reads the sample written k - 1 samples ago. So a unit
// impulse gives exact zeros up to sample tap - 2 and then
//     0.475 x 0.8 x 0.6^2 x (1 - aLp) x aHp,
// with a = exp(-2 pi f / fs) of the 6 kHz lowpass and the 100 Hz high-pass
// (whose response to a unit impulse is 1 - (1 - aHp)), and 0.6 and 0.475 in
// single precision. Taps 8 and 12 are 181 and 269 at 44.1 kHz, 197 and 293 at
// 48 kHz.

static float firstEarlyReflection (double fs)
{
    const double pi = 3.14159265358979323846;
    const double aHp = std::exp (-2.0 * pi * 100.0 / fs);
    const double aLp = std::exp (-2.0 * pi * 6000.0 / fs);
    const double g = static_cast<double> (0.6f);
    const double diffused = g * g * ((1.0 - aLp) * (1.0 - (1.0 - aHp)));
    return static_cast<float> (static_cast<double> (0.475f) * (0.8 * diffused));
}

struct ImpulseCase
{
    float fs;
    int firstLeft;  // tap 8 - 1
    int firstRight; // tap 12 - 1
};

const ImpulseCase impulseCases[] { { 44100.0f, 180, 268 }, { 48000.0f, 196, 292 } };

static void expectSilenceThenReflection (const std::vector<float>& out, int first, float fs, const char* what)
{
    for (int k = 0; k < first; ++k)
        ASSERT_EQ (out[(size_t) k], 0.0f) << what << " at " << fs << " Hz, sample " << k;
    EXPECT_FLOAT_EQ (out[(size_t) first], firstEarlyReflection (fs)) << what << " at " << fs << " Hz";
}

TEST (RoomReverbImpulse, ExactZeroPrefixThenFirstEarlyReflection)
{
    for (const auto& c : impulseCases)
    {
        const std::initializer_list<Setting> wetOnly { { dryLevel, 0.0f } };

        auto mono = prepared<RoomReverb> (c.fs, wetOnly);
        const auto out = runMono (*mono, impulse (1024), 1024);
        expectSilenceThenReflection (out, c.firstLeft, c.fs, "mono");

        auto narrow = prepared<RoomReverb> (c.fs, wetOnly);
        auto left = impulse (1024), right = impulse (1024);
        runStereo (*narrow, left, right, 1024);
        expectSilenceThenReflection (left, c.firstLeft, c.fs, "narrow left");
        expectSilenceThenReflection (right, c.firstLeft, c.fs, "narrow right");

        // Wide mode feeds (L + R) / 2 to both chains; the right output's
        // early terms come from chain B's line, read at tap 12.
        auto wide = prepared<RoomReverb> (c.fs, { { dryLevel, 0.0f }, { stereoOn, 1.0f } });
        left = impulse (1024);
        right = impulse (1024);
        runStereo (*wide, left, right, 1024);
        expectSilenceThenReflection (left, c.firstLeft, c.fs, "wide left");
        expectSilenceThenReflection (right, c.firstRight, c.fs, "wide right");
    }
}

//==============================================================================
// Stereo modes.

TEST (RoomReverbStereo, NarrowIsDualMonoWithoutCrosstalk)
{
    const auto input = noise (6000, 7);
    const std::vector<float> silence (input.size(), 0.0f);

    auto mono = prepared<RoomReverb> (48000.0f);
    const auto monoOut = runMono (*mono, input, 512);

    // Signal in the left channel only: the right output stays silent and the
    // left output is the mono output.
    auto narrow = prepared<RoomReverb> (48000.0f);
    auto left = input, right = silence;
    runStereo (*narrow, left, right, 333);
    EXPECT_EQ (left, monoOut);
    EXPECT_EQ (right, silence);

    // The same signal in both channels gives equal outputs.
    auto twin = prepared<RoomReverb> (48000.0f);
    left = input;
    right = input;
    runStereo (*twin, left, right, 1000);
    EXPECT_EQ (left, right);
    EXPECT_EQ (left, monoOut);
}

// The AVX forms give what the SSE2 forms give, bit for bit, in blocks that
// end inside and across sub-blocks, in low and high rate bands.
TEST (RoomReverbStereo, AvxFormsMatchTheSse2Forms)
{
    AvxFormsCheck::expectSameOutput<RoomReverb> ({ { 22050.0f, 37, Path::narrow },
                                                   { 44100.0f, 301, Path::wide },
                                                   { 48000.0f, 128, Path::mono },
                                                   { 96000.0f, 700, Path::narrow },
                                                   { 192000.0f, 128, Path::wide } });
}

TEST (RoomReverbStereo, WideModeGivesDifferentSides)
{
    const auto input = noise (6000, 11);
    auto wide = prepared<RoomReverb> (44100.0f, { { stereoOn, 1.0f } });
    auto left = input, right = input;
    runStereo (*wide, left, right, 1000);

    EXPECT_NE (left, right);
    EXPECT_TRUE (allFinite (left) && allFinite (right));

    // Wide mode is not the narrow graph: equal inputs differ from the mono response.
    auto mono = prepared<RoomReverb> (44100.0f);
    const auto monoOut = runMono (*mono, input, 1000);
    EXPECT_NE (left, monoOut);
}

//==============================================================================
// Gain law: with Wet 0 the output is the input times 2 x Dry, bit for bit
// (Dry 0.5 passes the input unchanged), in every path.

TEST (RoomReverbLevels, WetZeroScalesTheInputByTwiceTheDryLevel)
{
    const auto input = noise (3000, 3);

    for (const float dry : { 0.0f, 0.25f, 0.5f, 0.8f, 1.0f })
    {
        std::vector<float> expected (input.size());
        const double gain = static_cast<double> (2.0f * dry);
        for (size_t k = 0; k < input.size(); ++k)
            expected[k] = static_cast<float> (static_cast<double> (input[k]) * gain);

        const std::initializer_list<Setting> settings { { wetLevel, 0.0f }, { dryLevel, dry } };

        auto mono = prepared<RoomReverb> (44100.0f, settings);
        const auto out = runMono (*mono, input, 256);
        EXPECT_EQ (out, expected) << "mono, dry " << dry;

        for (const float wide : { 0.0f, 1.0f })
        {
            auto room = prepared<RoomReverb> (44100.0f, { { wetLevel, 0.0f }, { dryLevel, dry }, { stereoOn, wide } });
            auto left = input, right = input;
            runStereo (*room, left, right, 256);
            EXPECT_EQ (left, expected) << "stereo " << wide << ", dry " << dry;
            EXPECT_EQ (right, expected) << "stereo " << wide << ", dry " << dry;
        }
    }

    auto passThrough = prepared<RoomReverb> (96000.0f, { { wetLevel, 0.0f } });
    const auto out = runMono (*passThrough, input, 100);
    EXPECT_EQ (out, input);
}

//==============================================================================
// Decay in every sample-rate band, at the longest setting (Reverb 1) and both
// Tone extremes: the response stays finite and the tail loses energy.

TEST (RoomReverbDecay, ImpulseResponseDecaysAndStaysFiniteInEveryBand)
{
    for (const float fs : bandRates)
    {
        for (const float toneValue : { 0.0f, 1.0f })
        {
            SCOPED_TRACE (testing::Message() << fs << " Hz, tone " << toneValue);
            const auto second = static_cast<size_t> (fs);

            auto room = prepared<RoomReverb> (fs, { { reverb, 1.0f }, { tone, toneValue }, { dryLevel, 0.0f } });
            const auto out = runMono (*room, impulse (2 * second), 4096);

            ASSERT_TRUE (allFinite (out));
            const double early = energy (out, second / 4, 3 * second / 4);
            const double late = energy (out, 3 * second / 2, 2 * second);
            EXPECT_GT (early, 0.0);
            // The tank loses 0.99^4 in amplitude per round trip (about half a
            // second) at Tone 1, plus a little in the modulated reads, and far
            // more with the tank filters in full at Tone 0.
            EXPECT_LT (late, early * (toneValue > 0.5f ? 0.85 : 0.3));
        }
    }
}

// Once the input stops, the tail must end in exact zeros without passing
// through subnormal numbers (slow to compute, here and in the host's chain
// after the plug-in). The room's allpasses and one-pole filters drop a state
// that has decayed far below audibility to 0; without that, the tail's float
// output would pass through the subnormal range and the state would linger in
// it. Reverb 0 lets the tail die within seconds.
TEST (RoomReverbDecay, SilentTailEndsInExactZerosWithoutSubnormals)
{
    for (const float toneValue : { 0.0f, 1.0f })
    {
        for (const float wide : { -1.0f, 0.0f, 1.0f }) // -1: mono
        {
            SCOPED_TRACE (testing::Message() << "tone " << toneValue << ", stereo " << wide);
            auto room = prepared<RoomReverb> (22050.0f, { { reverb, 0.0f }, { tone, toneValue }, { stereoOn, std::max (wide, 0.0f) } });

            constexpr int blockSize = 4096;
            constexpr int maxBlocks = 400;
            int silentBlocks = 0;
            int subnormals = 0;

            int block = 0;
            for (; block < maxBlocks && silentBlocks < 2; ++block)
            {
                auto left = block == 0 ? impulse (blockSize) : std::vector<float> (blockSize, 0.0f);
                auto right = left;
                if (wide < 0.0f)
                    left = runMono (*room, left, blockSize);
                else
                    runStereo (*room, left, right, blockSize);

                bool silent = true;
                for (const auto* channel : { &left, &right })
                {
                    for (float v : *channel)
                    {
                        subnormals += (v != 0.0f && std::abs (v) < FLT_MIN) ? 1 : 0;
                        silent = silent && v == 0.0f;
                    }
                }
                silentBlocks = silent ? silentBlocks + 1 : 0;
            }

            EXPECT_EQ (silentBlocks, 2) << "the tail never reached exact zero";
            EXPECT_EQ (subnormals, 0);
        }
    }
}

//==============================================================================
// Robustness: re-preparation between blocks and odd rates and block sizes.

TEST (RoomReverbRobustness, RepreparingAtALowerRateBetweenBlocks)
{
    auto room = prepared<RoomReverb> (192000.0f, { { reverb, 1.0f } });
    auto left = noise (5000, 5), right = noise (5000, 6);
    runStereo (*room, left, right, 5000);

    // The lines shrink below their write positions; the host may run a block
    // before the full recalculation.
    room->setSampleRate (22050.0f);
    room->setExpectedSampleFrame (512);
    for (const float wide : { 0.0f, 1.0f })
    {
        room->setParameter (stereoOn, wide);
        left = noise (3000, 8);
        right = noise (3000, 9);
        runStereo (*room, left, right, 700);
        const auto mono = runMono (*room, noise (3000, 10), 3000);
        EXPECT_TRUE (allFinite (left) && allFinite (right) && allFinite (mono));
    }

    room->setSampleRate (8000.0f);
    room->setExpectedSampleFrame (16384);
    room->forceCalcParams();
    left = noise (20000, 12);
    right = noise (20000, 13);
    runStereo (*room, left, right, 20000);
    EXPECT_TRUE (allFinite (left) && allFinite (right));
}

TEST (RoomReverbRobustness, OddRatesAndBlockSizes)
{
    for (const float fs : { 1234.5678f, 1234567.8f })
    {
        for (const int blockSize : { 0, 1, 17 })
        {
            for (const float wide : { -1.0f, 0.0f, 1.0f })
            {
                SCOPED_TRACE (testing::Message() << fs << " Hz, block " << blockSize << ", stereo " << wide);
                auto room = prepared<RoomReverb> (fs, { { reverb, 1.0f }, { stereoOn, std::max (wide, 0.0f) } });
                const size_t length = blockSize == 0 ? 1 : 2000;
                auto left = noise (length, 21), right = noise (length, 22);
                const auto leftIn = left;

                if (blockSize == 0)
                {
                    // An empty block touches nothing.
                    if (wide < 0.0f)
                        room->process (left.data(), 0);
                    else
                        room->process (left.data(), right.data(), 0);
                    EXPECT_EQ (left, leftIn);
                    continue;
                }

                if (wide < 0.0f)
                    left = runMono (*room, left, blockSize);
                else
                    runStereo (*room, left, right, blockSize);
                EXPECT_TRUE (allFinite (left) && allFinite (right));
            }
        }
    }
}

TEST (RoomReverbRobustness, OutOfRangeControlValuesKeepTheTankStable)
{
    // The processor clamps its values to 0..1; a model driven directly with a
    // value beyond that, or not a number, must not build a loop gain above 1.
    for (const float value : { 7.0f, -3.0f, std::nanf ("") })
    {
        SCOPED_TRACE (value);
        auto room = prepared<RoomReverb> (44100.0f, { { reverb, 1.0f } });
        room->setParameter (reverb, value);
        room->setParameter (tone, value);
        EXPECT_LE (room->getDecayGain(), 0.99f);
        EXPECT_GE (room->getDecayGain(), 0.0f);

        const auto out = runMono (*room, noise (44100, 4), 4096);
        EXPECT_TRUE (allFinite (out));
        EXPECT_LT (std::abs (out.back()), 10.0f);
    }
}

TEST (RoomReverbRobustness, UnpreparedModelLeavesBuffersAlone)
{
    // Without a sample rate the lines have no memory: a caller that skips
    // setSampleRate gets its input back instead of a crash.
    RoomReverb room;
    room.forceCalcParams();
    const auto input = noise (300, 2);
    auto mono = input, left = input, right = input;
    room.process (mono.data(), (int) mono.size());
    room.process (left.data(), right.data(), (int) left.size());
    EXPECT_EQ (mono, input);
    EXPECT_EQ (left, input);
    EXPECT_EQ (right, input);
}

//==============================================================================
// Shared model behaviour, seen through the room.

TEST (RoomModelFramework, FreshModelPassesItsInputUntilTheFullRecalculation)
{
    RoomReverb room;
    EXPECT_EQ (room.getName(), "RoomReverb");
    EXPECT_EQ (room.getFadeState(), fadeOff);

    const auto input = noise (500, 1);
    auto mono = input, left = input, right = noise (500, 2);
    const auto rightIn = right;
    room.process (mono.data(), (int) mono.size());
    room.process (left.data(), right.data(), (int) left.size());
    EXPECT_EQ (mono, input);
    EXPECT_EQ (left, input);
    EXPECT_EQ (right, rightIn);

    // A sample rate alone does not switch it on either.
    room.setSampleRate (48000.0f);
    room.process (mono.data(), (int) mono.size());
    EXPECT_EQ (mono, input);

    room.forceCalcParams();
    EXPECT_EQ (room.getFadeState(), fadeOn);
    room.process (mono.data(), (int) mono.size());
    EXPECT_NE (mono, input);
}

// Bypass 0 fades the model out over 2049 samples at 44.1 kHz (fadeLength
// 2048, plus the sample at full gain), after which it leaves buffers alone;
// Bypass 1 fades back in over as many. The reverb runs all through a fade, so
// a twin that is never switched off gives the processed signal to compare.
TEST (RoomModelFramework, OnOffFadeTakes2049SamplesAt44100)
{
    const std::initializer_list<Setting> wetOnly { { dryLevel, 0.0f } };
    auto room = prepared<RoomReverb> (44100.0f, wetOnly);
    auto twin = prepared<RoomReverb> (44100.0f, wetOnly);
    ASSERT_EQ (room->getFadeLength(), 2048);

    auto in = noise (1000, 31);
    auto out = in, processed = in;
    room->process (out.data(), 1000);
    twin->process (processed.data(), 1000);
    ASSERT_EQ (out, processed);

    room->setParameter (bypass, 0.0f);
    room->calcParameter (bypass);
    EXPECT_EQ (room->getFadeState(), fadeOut);

    in = noise (3000, 32);
    out = in;
    processed = in;
    room->process (out.data(), 3000);
    twin->process (processed.data(), 3000);

    EXPECT_EQ (out[0], processed[0]);
    EXPECT_NEAR (out[1024], 0.5f * processed[1024] + 0.5f * in[1024], 1e-6f);
    EXPECT_NE (out[2047], in[2047]);
    for (size_t k = 2048; k < out.size(); ++k)
        ASSERT_EQ (out[k], in[k]) << k;
    EXPECT_EQ (room->getFadeState(), fadeOff);

    // Off: the model neither processes nor advances; the twin skips this
    // block too, so both keep the same state for the fade-in.
    in = noise (700, 33);
    out = in;
    room->process (out.data(), 700);
    EXPECT_EQ (out, in);

    room->setParameter (bypass, 1.0f);
    room->calcParameter (bypass);
    EXPECT_EQ (room->getFadeState(), fadeIn);

    in = noise (3000, 34);
    out = in;
    processed = in;
    room->process (out.data(), 3000);
    twin->process (processed.data(), 3000);

    EXPECT_EQ (out[0], in[0]);
    EXPECT_NE (out[2047], processed[2047]);
    for (size_t k = 2048; k < out.size(); ++k)
        ASSERT_EQ (out[k], processed[k]) << k;
    EXPECT_EQ (room->getFadeState(), fadeOn);
}

// A change of StereoOn between two stereo blocks restarts the reverb from
// silence once the tail's wet signal has faded out over the fade length; two
// blocks in the same mode carry the tail on, and the mono routine never clears.
TEST (RoomModelFramework, StereoOnSwitchBetweenStereoBlocksClearsTheTail)
{
    const struct
    {
        float first, second;
        bool stereo, tailSurvives;
    } cases[] {
        { 0.0f, 0.0f, true, true },  { 1.0f, 1.0f, true, true },  { 0.0f, 1.0f, true, false },
        { 1.0f, 0.0f, true, false }, { 0.0f, 1.0f, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.first << " -> " << c.second << (c.stereo ? " stereo" : " mono"));
        auto room = prepared<RoomReverb> (44100.0f, { { stereoOn, c.first } });

        auto left = impulse (2000), right = impulse (2000);
        c.stereo ? room->process (left.data(), right.data(), 2000) : room->process (left.data(), 2000);

        room->setParameter (stereoOn, c.second);
        std::vector<float> fadeLeft (static_cast<size_t> (room->getFadeLength()), 0.0f), fadeRight = fadeLeft;
        c.stereo ? room->process (fadeLeft.data(), fadeRight.data(), room->getFadeLength())
                 : room->process (fadeLeft.data(), room->getFadeLength());
        EXPECT_GT (energy (fadeLeft, 0, fadeLeft.size()), 0.0);

        std::vector<float> tailLeft (2000, 0.0f), tailRight (2000, 0.0f);
        c.stereo ? room->process (tailLeft.data(), tailRight.data(), 2000) : room->process (tailLeft.data(), 2000);

        const bool silent = energy (tailLeft, 0, 2000) + energy (tailRight, 0, 2000) == 0.0;
        EXPECT_EQ (! silent, c.tailSurvives);
    }
}

// The room's full recalculation leaves the stereo routine's view of the mode
// alone, so the first stereo block after a mode change still clears the
// model, which restarts the tone smoothing from 0. Three rooms with the same
// history switch to wide mode and run the processor's type-switch sequence
// (clear, reset coefficients, recalculate): one as is; one whose stereo
// routine saw the change before (an empty stereo block), so nothing clears it
// afterwards; and that one again with a clear after the recalculation, which
// is what the first must match.
TEST (RoomModelFramework, FullRecalculationLeavesTheStereoModeChangeToTheStereoBlock)
{
    std::vector<float> outputs[3];

    for (int variant = 0; variant < 3; ++variant)
    {
        auto room = prepared<RoomReverb> (44100.0f);
        auto left = impulse (2000), right = impulse (2000);
        room->process (left.data(), right.data(), 2000);

        room->setParameter (stereoOn, 1.0f);
        if (variant > 0)
            room->process (left.data(), right.data(), 0);

        room->resetBuffer();
        room->resetCoeffs();
        room->forceCalcParams();
        if (variant == 2)
            room->resetBuffer();

        left = impulse (6000);
        right = impulse (6000);
        room->process (left.data(), right.data(), 6000);
        outputs[variant] = left;
        outputs[variant].insert (outputs[variant].end(), right.begin(), right.end());
    }

    EXPECT_EQ (outputs[0], outputs[2]);
    EXPECT_NE (outputs[0], outputs[1]);
}

struct MessageCounter final : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { messages.add (message); }
    juce::StringArray messages;
};

static int deliveredMessages (MessageCounter& counter)
{
    counter.messages.clear();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (30);
    return counter.messages.size();
}

// The constructor announces the arrangement once (StereoOn's default, with one
// input). The broadcaster posts only to listeners registered at send time, so
// the constructor's message itself reaches no test listener; what shows that
// it was sent is that applying the same value again announces nothing, while
// every real change announces once.
TEST (RoomModelFramework, ArrangementMessageOnlyOnChange)
{
    RoomReverb room;
    MessageCounter counter;
    room.addActionListener (&counter);

    EXPECT_EQ (deliveredMessages (counter), 0);

    room.setParameter (stereoOn, 0.0f);
    EXPECT_EQ (deliveredMessages (counter), 0);

    room.setParameter (stereoOn, 1.0f);
    ASSERT_EQ (deliveredMessages (counter), 1);
    EXPECT_EQ (counter.messages[0], "ModuleViewController arrangeModelInputsOutputs");

    room.setParameter (stereoOn, 0.7f); // still on
    room.setSampleRate (44100.0f);
    room.forceCalcParams();
    EXPECT_EQ (deliveredMessages (counter), 0);

    room.setParameter (stereoOn, 0.0f);
    EXPECT_EQ (deliveredMessages (counter), 1);

    room.removeActionListener (&counter);
}

} // namespace roomreverbtest
