#include <gtest/gtest.h>

#include "blocks/SmoothVolume.h"

namespace
{
double nextGain (SmoothVolume& volume)
{
    double x = 1.0;
    volume.process (x);
    return x;
}

SmoothVolume settledAt (float fs, float value)
{
    SmoothVolume volume;
    volume.setSampleRate (fs);
    volume.setValue (value);
    volume.calc();
    return volume;
}
} // namespace

// The first calc() jumps; the next ramps linearly over rampLength samples, so
// sample k of a 1 -> 0 ramp is exactly 1 - k/L and sample L exactly 0.
TEST (SmoothVolume, RampLengthFollowsTheSampleRate)
{
    const struct
    {
        float fs;
        int length;
    } cases[] { { 22050.0f, 1024 }, { 44100.0f, 2048 }, { 96000.0f, 4096 }, { 192000.0f, 8192 } };
    for (const auto& c : cases)
    {
        auto volume = settledAt (c.fs, 1.0f);
        EXPECT_EQ (nextGain (volume), 1.0) << c.fs;

        volume.setValue (0.0f);
        volume.calc();
        for (int k = 1; k <= c.length; ++k)
            ASSERT_EQ (nextGain (volume), 1.0 - static_cast<double> (k) / c.length) << c.fs << " Hz, sample " << k;
        for (int k = 0; k < 100; ++k)
            ASSERT_EQ (nextGain (volume), 0.0) << c.fs;
    }
}

TEST (SmoothVolume, SilentUntilTheFirstCalc)
{
    SmoothVolume fresh;
    fresh.setSampleRate (44100.0f);
    fresh.setValue (1.0f);

    auto used = settledAt (44100.0f, 1.0f);
    used.resetCoeffs();
    EXPECT_EQ (used.getTarget(), 1.0) << "resetCoeffs() keeps the target";

    for (SmoothVolume* volume : { &fresh, &used })
    {
        for (int k = 0; k < 10000; ++k)
            ASSERT_EQ (nextGain (*volume), 0.0) << "sample " << k;
        volume->calc();
        EXPECT_EQ (nextGain (*volume), 1.0) << "the first calc() after a reset jumps";
    }
}

TEST (SmoothVolume, RampsRestartAndRetarget)
{
    // calc() during a ramp restarts it from the current gain.
    auto volume = settledAt (44100.0f, 1.0f);
    volume.setValue (0.0f);
    volume.calc();
    for (int k = 0; k < 1024; ++k)
        nextGain (volume);
    EXPECT_EQ (volume.getGain(), 0.5);
    volume.setValue (1.0f);
    volume.calc();
    EXPECT_EQ (nextGain (volume), 0.5 + 0.5 / 2048.0);
    for (int k = 2; k < 2048; ++k)
        nextGain (volume);
    EXPECT_EQ (nextGain (volume), 1.0);

    // setValue() alone during a ramp keeps the slope and ends on the new target.
    volume.setValue (0.0f);
    volume.calc();
    for (int k = 0; k < 1000; ++k)
        nextGain (volume);
    volume.setValue (0.25f);
    for (int k = 1000; k < 2047; ++k)
        nextGain (volume);
    EXPECT_EQ (volume.getGain(), 1.0 - 2047.0 / 2048.0);
    EXPECT_EQ (nextGain (volume), 0.25);

    // After a ramp has ended, setValue() alone changes nothing.
    volume.setValue (2.0f);
    EXPECT_EQ (nextGain (volume), 0.25);
}

TEST (SmoothVolume, BothChannelsTakeTheSameGainStep)
{
    auto volume = settledAt (48000.0f, 2.0f);
    volume.setValue (1.0f);
    volume.calc();
    double left = 0.5, right = -0.25;
    volume.process (left, right);
    const double gain = 2.0 - 1.0 / 2048.0;
    EXPECT_EQ (left, 0.5 * gain);
    EXPECT_EQ (right, -0.25 * gain);
    EXPECT_EQ (volume.getGain(), gain);
}
