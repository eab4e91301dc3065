#include <gtest/gtest.h>

#include "../blocks/SubnormalWatch.h"
#include "ModelHarness.h"
#include "base/SampleRate.h"
#include "models/ConcertHallReverb.h"
#include "models/PlateReverb3.h"
#include "models/RoomReverb.h"
#include "models/ShimmerReverb.h"
#include "models/SpringReverb.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>
#include <vector>

// What every reverb model promises, whatever its graph: the same output
// however a signal is split into blocks, exact silence after resetBuffer, the
// dry/wet gain law, the on/off fade length, a finite tail under long noise,
// and a silent tail that ends in exact zeros without passing through
// subnormal numbers. A new model joins by being added to ContractModels (and,
// if its parameters sit elsewhere, by a ModelTraits specialisation).

using namespace ModelHarness;

namespace modelcontracttest
{
#ifdef MODEL_TEST_SHORT_RUNS
constexpr double noiseSeconds = 0.1;
constexpr float silentTailRates[] { 22050.0f };
#else
constexpr double noiseSeconds = 4.0;
constexpr float silentTailRates[] { 22050.0f, 44100.0f, 48000.0f, 96000.0f, 192000.0f };
#endif

// Whether a model's silent tail reaches exact zeros.
template <class Model>
struct ModelTraits
{
    static constexpr bool tailReachesZero = true;
};

// The spring's steep output lowpass keeps a rounding cycle far below any
// audible level (about 1e-32 to 1e-26 by rate) instead of settling on 0.
template <>
struct ModelTraits<SpringReverb>
{
    static constexpr bool tailReachesZero = false;
};

// Noise played before a fade starts: long enough for the model's wet path to
// sound, so that the fade has a wet signal to fade.
template <class Model>
struct ModelWarmUp
{
    static int samples (float) { return 4096; }
};

// The shimmer's wet signal first sounds through the tap on its second tank
// line, about 82 ms after the input at any rate (15648 samples at 192 kHz).
template <>
struct ModelWarmUp<ShimmerReverb>
{
    static int samples (float fs) { return static_cast<int> (0.1f * fs); }
};

struct Settings
{
    float reverb = 0.5f, tone = 0.5f, dry = 0.5f, wet = 0.5f;
};

template <class Model>
class ModelContract : public testing::Test
{
protected:
    static constexpr int indexOf (ModelParameter parameter) noexcept { return Model::parameterLayout.indexOf (parameter); }

    // A model in the path's stereo mode, with the given settings.
    static std::unique_ptr<Model> make (float fs, Path path = Path::narrow, Settings s = {})
    {
        return prepared<Model> (fs, { { indexOf (ModelParameter::stereoOn), path == Path::wide ? 1.0f : 0.0f },
                                      { indexOf (ModelParameter::reverb), s.reverb },
                                      { indexOf (ModelParameter::tone), s.tone },
                                      { indexOf (ModelParameter::dryLevel), s.dry },
                                      { indexOf (ModelParameter::wetLevel), s.wet } });
    }
};

using ContractModels = testing::Types<RoomReverb, ConcertHallReverb, PlateReverb3, SpringReverb, ShimmerReverb>;
TYPED_TEST_SUITE (ModelContract, ContractModels);

constexpr Path everyPath[] { Path::mono, Path::narrow, Path::wide };

//==============================================================================
TYPED_TEST (ModelContract, SameOutputWhateverTheBlockSplit)
{
    for (Path path : everyPath)
    {
        const Stereo input = stereoNoise (20000, 1);
        Stereo whole = input, single = input, uneven = input;

        auto a = this->make (44100.0f, path);
        run (*a, path, whole, 20000);
        auto b = this->make (44100.0f, path);
        run (*b, path, single, 1);
        auto c = this->make (44100.0f, path);
        run (*c, path, uneven, { 1, 7, 0, 64, 511, 3, 2048, 0 });

        EXPECT_EQ (whole.left, single.left) << static_cast<int> (path);
        EXPECT_EQ (whole.left, uneven.left) << static_cast<int> (path);
        if (path != Path::mono)
        {
            EXPECT_EQ (whole.right, single.right) << static_cast<int> (path);
            EXPECT_EQ (whole.right, uneven.right) << static_cast<int> (path);
        }
    }
}

TYPED_TEST (ModelContract, ExactSilenceAfterResetBuffer)
{
    for (Path path : everyPath)
    {
        auto model = this->make (48000.0f, path, { 1.0f, 1.0f, 0.5f, 1.0f });
        Stereo s = stereoNoise (8192, 2);
        run (*model, path, s);

        model->resetBuffer();
        Stereo quiet = silence (8192);
        run (*model, path, quiet);
        EXPECT_TRUE (std::all_of (quiet.left.begin(), quiet.left.end(), [] (float y) { return y == 0.0f; })) << static_cast<int> (path);
        EXPECT_TRUE (std::all_of (quiet.right.begin(), quiet.right.end(), [] (float y) { return y == 0.0f; })) << static_cast<int> (path);
    }
}

// DryLevel and WetLevel scale their paths by 2 x value: 0.5 is unity, 1 is
// +6 dB, 0 silences the path.
TYPED_TEST (ModelContract, DryAndWetGainLaw)
{
    for (Path path : everyPath)
    {
        const Stereo input = stereoNoise (4096, 3);

        Stereo dryOnly = input;
        run (*this->make (44100.0f, path, { 0.5f, 0.5f, 0.5f, 0.0f }), path, dryOnly);
        EXPECT_EQ (dryOnly.left, input.left);

        Stereo dryDoubled = input;
        run (*this->make (44100.0f, path, { 0.5f, 0.5f, 1.0f, 0.0f }), path, dryDoubled);
        for (size_t i = 0; i < input.left.size(); ++i)
            ASSERT_EQ (dryDoubled.left[i], 2.0f * input.left[i]) << i;

        Stereo wetUnity = input, wetDoubled = input, nothing = input;
        run (*this->make (44100.0f, path, { 0.5f, 0.5f, 0.0f, 0.5f }), path, wetUnity);
        run (*this->make (44100.0f, path, { 0.5f, 0.5f, 0.0f, 1.0f }), path, wetDoubled);
        run (*this->make (44100.0f, path, { 0.5f, 0.5f, 0.0f, 0.0f }), path, nothing);

        bool heard = false;
        for (size_t i = 0; i < input.left.size(); ++i)
        {
            ASSERT_EQ (wetDoubled.left[i], 2.0f * wetUnity.left[i]) << i;
            ASSERT_EQ (nothing.left[i], 0.0f) << i;
            heard = heard || wetUnity.left[i] != 0.0f;
        }
        EXPECT_TRUE (heard) << static_cast<int> (path);
    }
}

// Switching the model off fades to the untouched input over rampLength + 1
// samples; switching it on fades back in over as many.
TYPED_TEST (ModelContract, OnOffFadeLength)
{
    for (float fs : { 22050.0f, 44100.0f, 96000.0f, 192000.0f })
    {
        const int length = rampLength (fs);
        auto model = this->make (fs);
        Stereo warm = stereoNoise (ModelWarmUp<TypeParam>::samples (fs), 4);
        run (*model, Path::narrow, warm);

        model->setParameter (0, 0.0f);
        model->calcParameter (0);
        const Stereo input = stereoNoise (length + 64, 5);
        Stereo out = input;
        run (*model, Path::narrow, out, 100);

        EXPECT_NE (out.left[static_cast<size_t> (length - 1)], input.left[static_cast<size_t> (length - 1)]) << fs;
        for (size_t i = static_cast<size_t> (length); i < input.left.size(); ++i)
            ASSERT_EQ (out.left[i], input.left[i]) << fs << " " << i;
        EXPECT_EQ (model->getFadeState(), fadeOff);

        model->setParameter (0, 1.0f);
        model->calcParameter (0);
        Stereo back = stereoNoise (length + 1, 6);
        run (*model, Path::narrow, back, 100);
        EXPECT_EQ (model->getFadeState(), fadeOn) << fs;
    }
}

// A change of stereo mode restarts the reverb from silence in the new routing
// (all but the spring, which keeps its tail). The wet signal first ramps down
// to 0 over the fade length, the old routing still running, so the output is
// that of a twin left in the old mode times the falling ramp; from then on the
// reverb is clear. A change back during the ramp down turns the ramp round,
// and the tail goes on as if nothing had happened.
TYPED_TEST (ModelContract, StereoModeChangeFadesTheWetOutBeforeTheClear)
{
    if constexpr (! TypeParam::restartsOnStereoChange)
        GTEST_SKIP() << "keeps its tail across a change of stereo mode";

    for (float fs : { 22050.0f, 44100.0f, 96000.0f })
        for (Path from : { Path::narrow, Path::wide })
            for (bool changeBack : { false, true })
            {
                SCOPED_TRACE (testing::Message()
                              << fs << " Hz, from " << (from == Path::wide ? "wide" : "narrow") << (changeBack ? ", changed back" : ""));
                const int length = rampLength (fs);
                const Settings dryless { 0.8f, 0.5f, 0.0f, 0.5f };
                auto model = this->make (fs, from, dryless);
                auto twin = this->make (fs, from, dryless);
                Stereo warm = stereoNoise (ModelWarmUp<TypeParam>::samples (fs), 9);
                Stereo twinWarm = warm;
                run (*model, from, warm);
                run (*twin, from, twinWarm);

                const auto setStereo = [&] (float v) {
                    model->setParameter (this->indexOf (ModelParameter::stereoOn), v);
                    model->calcParameter (this->indexOf (ModelParameter::stereoOn));
                };
                const float wide = from == Path::wide ? 1.0f : 0.0f;
                setStereo (1.0f - wide);

                // Noise through the ramp down (and, changed back, the ramp up), then silence.
                const int half = length / 2;
                const int rampEnd = changeBack ? half + length : length;
                Stereo out = stereoNoise (rampEnd, 10), twinOut = out;
                for (auto* channel : { &out.left, &out.right, &twinOut.left, &twinOut.right })
                    channel->resize (channel->size() + 4096, 0.0f);

                if (changeBack)
                {
                    const auto h = static_cast<size_t> (half);
                    run (*model, from, out.left.data(), out.right.data(), h, { 333, 1, 0, 2048 });
                    setStereo (wide);
                    run (*model, from, out.left.data() + h, out.right.data() + h, out.left.size() - h, { 333, 1, 0, 2048 });
                }
                else
                {
                    run (*model, from, out, { 333, 1, 0, 2048 });
                }
                run (*twin, from, twinOut);

                // The wet gain after sample k: down by 1/length a sample, and
                // changed back, up again from 1/2 at half the slope.
                const auto gain = [&] (int k) {
                    if (k < half || ! changeBack)
                        return std::max (0.0, 1.0 - (k + 1.0) / length);
                    return std::min (1.0, 0.5 + 0.5 * (k - half + 1.0) / length);
                };
                for (int k = 0; k < rampEnd; ++k)
                    for (auto [a, b] : { std::pair { &out.left, &twinOut.left }, std::pair { &out.right, &twinOut.right } })
                    {
                        const double expected = (*b)[(size_t) k] * gain (k);
                        ASSERT_NEAR ((*a)[(size_t) k], expected, 1.0e-6 * std::abs (expected) + 1.0e-12) << "sample " << k;
                    }

                const auto energyAfterRamp = [rampEnd] (const Stereo& s) {
                    double e = 0.0;
                    for (size_t k = (size_t) rampEnd; k < s.left.size(); ++k)
                        e += (double) s.left[k] * s.left[k] + (double) s.right[k] * s.right[k];
                    return e;
                };
                EXPECT_GT (energyAfterRamp (twinOut), 0.0);
                if (changeBack)
                {
                    for (size_t k = (size_t) rampEnd; k < out.left.size(); ++k)
                        ASSERT_TRUE (out.left[k] == twinOut.left[k] && out.right[k] == twinOut.right[k]) << "sample " << k;
                }
                else
                {
                    EXPECT_EQ (energyAfterRamp (out), 0.0);
                }
            }
}

// Long noise at full decay and open tone, at every band's nominal rate and at
// rates no host means, stays finite and bounded, in every path.
TYPED_TEST (ModelContract, TailStaysFiniteAndBounded)
{
    for (float fs : { 1234.5678f, 22050.0f, 24000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f, 1.2e6f })
    {
        for (Path path : { Path::mono, Path::wide })
        {
            auto model = this->make (fs, path, { 1.0f, 1.0f, 0.0f, 0.5f });
            const int n = static_cast<int> (std::min (noiseSeconds * fs, 400000.0));
            Stereo s = stereoNoise (n, 7);
            run (*model, path, s, 4096);

            Stereo tail = silence (4096);
            run (*model, path, tail);
            float peak = 0.0f;
            for (size_t i = 0; i < tail.left.size(); ++i)
            {
                ASSERT_TRUE (std::isfinite (tail.left[i]) && std::isfinite (tail.right[i])) << fs << " " << i;
                peak = std::max ({ peak, std::abs (tail.left[i]), std::abs (tail.right[i]) });
            }
            EXPECT_LT (peak, 16.0f) << fs;
        }
    }
}

// After noise the silent tail decays to exact zeros, and from then on the
// model's arithmetic meets no subnormal number (state that is subnormal, or
// decays into it, would make every later sample many times slower).
TYPED_TEST (ModelContract, SilentTailEndsInZerosWithoutSubnormals)
{
    for (float fs : silentTailRates)
    {
        for (Path path : { Path::narrow, Path::wide })
        {
            auto model = this->make (fs, path, { 0.0f, 0.5f, 0.0f, 0.5f });
            Stereo s = stereoNoise (4096, 8);
            run (*model, path, s);

            // At Reverb 0 the tail dies within seconds (the longest allpass
            // sections take longest); wait for half a second of zeros (or,
            // for a tail that keeps a rounding cycle, of values below 1e-20).
            const auto silent = [] (float y) { return ModelTraits<TypeParam>::tailReachesZero ? y == 0.0f : std::abs (y) < 1.0e-20f; };
            const int wanted = static_cast<int> (fs / 2.0f);
            const int maxBlocks = static_cast<int> (40.0f * fs / 8192.0f);
            int silentRun = 0;
            for (int block = 0; block < maxBlocks && silentRun < wanted; ++block)
            {
                Stereo quiet = silence (8192);
                run (*model, path, quiet, 8192);
                for (size_t i = 0; i < quiet.left.size(); ++i)
                    silentRun = (silent (quiet.left[i]) && silent (quiet.right[i])) ? silentRun + 1 : 0;
            }
            EXPECT_GE (silentRun, wanted) << fs << " " << static_cast<int> (path);

            Stereo quiet = silence (8192);
            SubnormalWatch watch;
            run (*model, path, quiet, 8192);
            EXPECT_FALSE (watch.touchedSubnormal()) << fs << " " << static_cast<int> (path);
        }
    }
}

} // namespace modelcontracttest
