/*
 * Checks small engine helpers: the sample-rate classes that pick a ramp length and a band, prime
 * rounding, delay-length scaling in single precision, and the decay and smoothing math. The tables
 * stream each input into the failure message.
 */
#include <gtest/gtest.h>

#include "base/DelayScaling.h"
#include "base/ModelMath.h"
#include "base/SampleRate.h"

// The length doubles at fixed rates: 34049 Hz gives 1024 and 34050 Hz gives 2048, then 68000 Hz
// gives 4096 and 136000 Hz gives 8192.
TEST (SampleRateClasses, RampLengthByRate)
{
    const struct
    {
        double fs;
        int length;
    } cases[] {
        { 22050.0, 1024 }, { 34049.0, 1024 }, { 34050.0, 2048 },  { 44100.0, 2048 },  { 48000.0, 2048 },  { 68000.0, 4096 },
        { 88200.0, 4096 }, { 96000.0, 4096 }, { 136000.0, 8192 }, { 176400.0, 8192 }, { 192000.0, 8192 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (rampLength (c.fs), c.length) << c.fs;
}

// A rate exactly on a boundary goes up: 23024.9 gives band 0 and 23025 gives band 1; 136199 gives
// 5 and 136200 gives 6; 184200 and above give 7.
TEST (SampleRateClasses, BandBoundariesBelongToTheUpperBand)
{
    const struct
    {
        double fs;
        int band;
    } cases[] {
        { 8000.0, 0 },  { 23024.9, 0 },  { 23025.0, 1 },  { 34050.0, 2 },  { 44100.0, 2 },  { 46000.0, 3 },  { 68000.0, 4 },
        { 92000.0, 5 }, { 136000.0, 5 }, { 136199.0, 5 }, { 136200.0, 6 }, { 184200.0, 7 }, { 384000.0, 7 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (sampleRateBand (c.fs), c.band) << c.fs;

    // Between the two boundaries the ramp is already at its top length while the band is not.
    EXPECT_EQ (rampLength (136100.0), 8192);
    EXPECT_EQ (sampleRateBand (136100.0), 5);
}

// Both directions return n itself when n is prime, and 0 and 1 map to themselves; 24 goes up to 29
// and down to 23.
TEST (DelayScaling, PrimesUpAndDown)
{
    const struct
    {
        int n, next, previous;
    } cases[] {
        { 0, 0, 0 }, { 1, 1, 1 }, { 2, 2, 2 }, { 3, 3, 3 }, { 4, 5, 3 }, { 8, 11, 7 }, { 13, 13, 13 }, { 24, 29, 23 }, { 1000, 1009, 997 },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (DelayScaling::nextPrime (c.n), c.next) << c.n;
        EXPECT_EQ (DelayScaling::previousPrime (c.n), c.previous) << c.n;
    }
}

TEST (DelayScaling, ScalesInSinglePrecisionAndTruncates)
{
    const float ratio = 48000.0f / 44100.0f;
    // The expected value is the float product truncated toward zero, so scaleLength must multiply
    // in float and cut, not round.
    for (int base : { 1, 17, 441, 1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617, 225, 556 })
    {
        const float product = static_cast<float> (base) * ratio;
        EXPECT_EQ (DelayScaling::scaleLength (base, ratio), static_cast<int> (product)) << base;
    }
    EXPECT_EQ (DelayScaling::scaleLength (441, 2.0f), 882);
}

TEST (ModelMath, DecayCurveAndSmoothing)
{
    EXPECT_FLOAT_EQ (ModelMath::decayCurve (0.0f), 0.0f);
    // The curve is fixed at both ends and lifts the midpoint to 0.8; a decay of 1 gives a gain of
    // 0.99.
    EXPECT_FLOAT_EQ (ModelMath::decayCurve (0.5f), 0.8f);
    EXPECT_FLOAT_EQ (ModelMath::decayCurve (1.0f), 1.0f);
    EXPECT_FLOAT_EQ (ModelMath::decayGainOf (1.0f), 0.99f);
    // The coefficient rises with the rate: 0.99715 at 44.1 kHz and 0.99739 at 48 kHz, each within
    // 5e-6.
    EXPECT_NEAR (ModelMath::smoothingCoefficient (44100.0f), 0.99715f, 5e-6f);
    EXPECT_NEAR (ModelMath::smoothingCoefficient (48000.0f), 0.99739f, 5e-6f);
}
