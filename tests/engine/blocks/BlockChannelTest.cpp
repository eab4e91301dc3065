#include <gtest/gtest.h>

#include "BlockTestSignals.h"
#include "blocks/BiquadFilter.h"
#include "blocks/DelayLineS.h"
#include "blocks/DelayingAllpassFilterS.h"
#include "blocks/ModDelayingAllpassFilterS.h"
#include "blocks/OnePole.h"
#include "blocks/OnePoleV2.h"

#include <cmath>

using namespace BlockTestSignals;

namespace
{
// Each block type set up as a model would use it, with the per-sample calls
// the models make; the modulated allpass gets its own modulation per channel.
struct Biquad
{
    BiquadFilter block;
    Biquad()
    {
        block.setSampleRate (44100.0f);
        block.setCoeffs (biquadHighShelf, 1000.0f, 0.49497f, -6.0f);
        block.calc();
    }
    void mono (double& x, int) { block.process (x); }
    void stereo (double& l, double& r, int) { block.process (l, r); }
};

struct OnePoleLowpass
{
    OnePole block;
    OnePoleLowpass()
    {
        block.setSampleRate (48000.0f);
        block.setFrequency (5000.0f);
        block.calc();
    }
    void mono (double& x, int) { block.processLP (x); }
    void stereo (double& l, double& r, int) { block.processLP (l, r); }
};

struct OnePoleV2Highpass
{
    OnePoleV2 block;
    OnePoleV2Highpass()
    {
        block.setSampleRate (96000.0f);
        block.setFrequency (40.0f);
        block.calc();
    }
    void mono (double& x, int) { block.processHP (x); }
    void stereo (double& l, double& r, int) { block.processHP (l, r); }
};

struct Line
{
    DelayLineS block;
    Line() { block.setDelay (37); }
    void mono (double& x, int)
    {
        block.process (x);
        double tap = 0.0;
        block.getSample (11, tap);
        x += 0.5 * tap;
    }
    void stereo (double& l, double& r, int)
    {
        block.process (l, r);
        double tapLeft = 0.0, tapRight = 0.0;
        block.getSample (11, tapLeft, tapRight);
        l += 0.5 * tapLeft;
        r += 0.5 * tapRight;
    }
};

struct Allpass
{
    DelayingAllpassFilterS block;
    Allpass()
    {
        block.setDelay (37);
        block.setFeedback (0.6f);
    }
    void mono (double& x, int) { block.process (x); }
    void stereo (double& l, double& r, int) { block.process (l, r); }
};

struct ModAllpass
{
    ModDelayingAllpassFilterS block;
    ModAllpass()
    {
        block.setDelay (37, 9);
        block.setFeedback (0.75f);
    }
    static float modulation (int k, int channel) { return static_cast<float> (0.5 + 0.5 * std::sin (0.01 * k + channel)); }
    // mono() runs the channel given by its instance; see the test.
    int channel = 0;
    void mono (double& x, int k) { block.process (x, modulation (k, channel)); }
    void stereo (double& l, double& r, int k) { block.process (l, r, modulation (k, 0), modulation (k, 1)); }
};

template <class T>
class BlockChannels : public ::testing::Test
{
};

using BlockTypes = ::testing::Types<Biquad, OnePoleLowpass, OnePoleV2Highpass, Line, Allpass, ModAllpass>;
TYPED_TEST_SUITE (BlockChannels, BlockTypes);

void selectChannel (ModAllpass& block, int channel) { block.channel = channel; }
template <class T>
void selectChannel (T&, int)
{
}
} // namespace

// The two-channel call keeps an independent state per channel: each output
// equals that of a separate instance running the channel alone.
TYPED_TEST (BlockChannels, StereoEqualsTwoMonoInstances)
{
    TypeParam stereo, left, right;
    selectChannel (left, 0);
    selectChannel (right, 1);
    Noise noiseLeft (1u), noiseRight (2u);

    for (int k = 0; k < 4000; ++k)
    {
        const double inLeft = noiseLeft.next();
        const double inRight = k < 2000 ? noiseRight.next() : 0.0;
        double l = inLeft, r = inRight, monoLeft = inLeft, monoRight = inRight;
        stereo.stereo (l, r, k);
        left.mono (monoLeft, k);
        right.mono (monoRight, k);
        ASSERT_EQ (l, monoLeft) << k;
        ASSERT_EQ (r, monoRight) << k;
    }
}

// After an impulse, the decaying tail ends in exact zeros instead of creeping
// through the subnormal range, where arithmetic stalls.
TYPED_TEST (BlockChannels, TailsEndInZeroNotSubnormals)
{
    TypeParam block;
    double last = 1.0;
    for (int k = 0; k < 200000; ++k)
    {
        double l = k == 0 ? 1.0 : 0.0, r = -l;
        block.stereo (l, r, k);
        ASSERT_NE (std::fpclassify (l), FP_SUBNORMAL) << k;
        ASSERT_NE (std::fpclassify (r), FP_SUBNORMAL) << k;
        last = std::abs (l) + std::abs (r);
    }
    EXPECT_EQ (last, 0.0);
}
