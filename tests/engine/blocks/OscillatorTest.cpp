#include <gtest/gtest.h>

#include "blocks/WavetableCosOsc.h"
#include "blocks/WavetableSineOsc.h"

#include <cmath>
#include <limits>

namespace
{
constexpr double twoPi = 6.283185307179586;

// An oscillator running at `frequency` at once (no glide pending), from the
// start of its cycle.
template <class Osc>
void startAtSpeed (Osc& osc, float fs, float frequency)
{
    osc.setSampleRate (fs);
    osc.setFrequency (frequency);
    osc.calc();
    osc.forceCalcParams();
    osc.resetBuffer();
}

// After a reset, with a new frequency calculated: the glide is pending.
template <class Osc>
void startFromStandstill (Osc& osc, float fs, float frequency)
{
    osc.setSampleRate (fs);
    osc.resetCoeffs();
    osc.resetBuffer();
    osc.setFrequency (frequency);
    osc.calc();
}
} // namespace

// One cycle over 1024 steps reproduces 0.5 cos + 0.5 (0.5 sin + 0.5), the
// cosine starting at 1 and the sine at 0.5; quarter steps interpolate.
TEST (WavetableOsc, ReadsItsCycle)
{
    for (float stepsPerSample : { 1.0f, 0.25f })
    {
        WavetableCosOsc cosine;
        WavetableSineOsc sine;
        // At 1024 Hz the increment is the frequency itself.
        startAtSpeed (cosine, 1024.0f, stepsPerSample);
        startAtSpeed (sine, 1024.0f, stepsPerSample);
        ASSERT_EQ (cosine.getIncrement(), stepsPerSample);

        const int samples = static_cast<int> (2048 / stepsPerSample);
        for (int k = 0; k < samples; ++k)
        {
            const double angle = twoPi * k * stepsPerSample / 1024.0;
            const float c = cosine.getOscSignal();
            const float s = sine.getOscSignal();
            if (k == 0)
            {
                EXPECT_EQ (c, 1.0f);
                EXPECT_EQ (s, 0.5f);
            }
            ASSERT_NEAR (c, 0.5 * std::cos (angle) + 0.5, 5e-6) << k;
            ASSERT_NEAR (s, 0.5 * std::sin (angle) + 0.5, 5e-6) << k;
        }
    }
}

// 0.5 Hz at 44100 Hz: increment 0.011610; from standstill the increment
// glides up over 2048 samples, while the fixed read steps at full speed at once.
TEST (WavetableOsc, GlidesUpFromStandstill)
{
    WavetableCosOsc gliding, fixed;
    startFromStandstill (gliding, 44100.0f, 0.5f);
    startFromStandstill (fixed, 44100.0f, 0.5f);
    const float increment = gliding.getIncrement();
    EXPECT_NEAR (increment, 0.011610, 5e-7);

    // The glide sums its steps in single precision: allow a quarter step.
    const double step = increment / 2048.0;
    double position = 0.0;
    for (int k = 1; k <= 2048; ++k)
    {
        gliding.getOscSignal();
        position += step * k;
        ASSERT_NEAR (gliding.getCurrentIncrement(), step * k, 0.25 * step) << k;
    }
    EXPECT_NEAR (gliding.getTablePosition(), position, 1e-4);
    EXPECT_NEAR (position, increment * 2049.0 / 2.0, 1e-9);

    const float reached = gliding.getCurrentIncrement();
    for (int k = 0; k < 100; ++k)
        gliding.getOscSignal();
    EXPECT_EQ (gliding.getCurrentIncrement(), reached) << "the glide has ended";

    for (int k = 1; k <= 100; ++k)
        fixed.getFixedOscSignal();
    EXPECT_NEAR (fixed.getTablePosition(), 100.0 * increment, 1e-5);
    EXPECT_EQ (fixed.getCurrentIncrement(), 0.0f) << "the fixed read leaves the glide alone";
}

TEST (WavetableOsc, GlideLengthFollowsTheSampleRate)
{
    const struct
    {
        float fs;
        int length;
    } cases[] { { 22050.0f, 1024 }, { 44100.0f, 2048 }, { 96000.0f, 4096 }, { 192000.0f, 8192 } };
    for (const auto& c : cases)
    {
        WavetableSineOsc osc;
        startFromStandstill (osc, c.fs, 0.4f);
        EXPECT_EQ (osc.getGlideLength(), c.length);
        const float target = osc.getIncrement();
        for (int k = 1; k < c.length; ++k)
            osc.getOscSignal();
        EXPECT_LT (osc.getCurrentIncrement(), target * (1.0f - 0.5f / c.length)) << c.fs;
        osc.getOscSignal();
        EXPECT_NEAR (osc.getCurrentIncrement(), target, target * 1e-4) << c.fs;
    }
}

// A new frequency mid-way glides on from the increment reached so far;
// forceCalcParams() takes the increment at once.
TEST (WavetableOsc, RetargetingAndForcedIncrements)
{
    WavetableCosOsc osc;
    startAtSpeed (osc, 44100.0f, 0.5f);
    const float slow = osc.getIncrement();
    osc.getOscSignal();
    EXPECT_EQ (osc.getTablePosition(), slow);

    osc.setFrequency (1.0f);
    osc.calc();
    for (int k = 0; k < 1024; ++k)
        osc.getOscSignal();
    EXPECT_NEAR (osc.getCurrentIncrement(), 1.5 * slow, 0.25 * slow / 2048.0) << "within a quarter glide step";

    osc.forceCalcParams();
    EXPECT_EQ (osc.getCurrentIncrement(), osc.getIncrement());
    const float before = osc.getTablePosition();
    osc.getOscSignal();
    EXPECT_EQ (osc.getTablePosition(), before + osc.getIncrement());
}

TEST (WavetableOsc, ResetCoeffsStopsTheOscillatorAndAmplitudeIsNotApplied)
{
    WavetableCosOsc osc;
    startAtSpeed (osc, 48000.0f, 3.0f);
    osc.setAmplitude (0.1f);
    EXPECT_EQ (osc.getOscSignal(), 1.0f) << "the amplitude is stored only";
    for (int k = 0; k < 1000; ++k)
        osc.getOscSignal();

    osc.resetCoeffs();
    EXPECT_EQ (osc.getFreq(), 0.0f);
    EXPECT_EQ (osc.getAmplitude(), 1.0f);
    EXPECT_EQ (osc.getIncrement(), 0.0f);
    EXPECT_EQ (osc.getCurrentIncrement(), 0.0f);
    for (int k = 0; k < 1000; ++k)
        ASSERT_EQ (osc.getOscSignal(), 1.0f) << "stopped at the table start";
}

// Any frequency, beyond the sample rate, negative or not a number, and glides
// between extremes keep every read inside the table (AddressSanitizer and
// UBSan check the index) and the output within 0..1.
TEST (WavetableOsc, OutputStaysWithinZeroToOneForAnyFrequency)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    const float frequencies[] { 0.3f, 0.5f, 5000.0f, 22050.0f, 44099.99f, 44100.0f, 100000.0f, 0.0f, -3.0f, -60000.0f, 1e9f, nan, inf };

    WavetableCosOsc cosine;
    WavetableSineOsc sine;
    startFromStandstill (cosine, 44100.0f, 0.0f);
    startFromStandstill (sine, 44100.0f, 0.0f);

    for (float f : frequencies)
    {
        for (WavetableOsc* osc : { static_cast<WavetableOsc*> (&cosine), static_cast<WavetableOsc*> (&sine) })
        {
            osc->setFrequency (f);
            osc->calc();
            ASSERT_TRUE (osc->getIncrement() >= 0.0f && osc->getIncrement() < 1024.0f) << f;
            for (int k = 0; k < 20000; ++k)
            {
                const float gliding = osc->getOscSignal();
                const float fixed = osc->getFixedOscSignal();
                ASSERT_TRUE (gliding >= 0.0f && gliding <= 1.0f) << f << " Hz, sample " << k << ": " << gliding;
                ASSERT_TRUE (fixed >= 0.0f && fixed <= 1.0f) << f << " Hz, sample " << k << ": " << fixed;
                const float p = osc->getTablePosition();
                ASSERT_TRUE (p >= 0.0f && p < 1024.0f) << f << " Hz, sample " << k << ": " << p;
            }
        }
    }
}
