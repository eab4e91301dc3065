/*
 * Checks the audio path against values computed per sample by the fixture helpers: the dry-only
 * gain, the linear on/off ramp, and the reset of the models when the effect is switched on. Each
 * case builds a new processor with fresh and sets its parameters before prepareToPlay, and only
 * then plays. inputOf is indexed by absolute sample position, so consecutive play calls continue
 * one signal and every expected sample can be recomputed. ASSERT_EQ is used wherever the output
 * must match bit for bit, and in this file ASSERT_FLOAT_EQ, which allows a few ULPs, is used only
 * inside ramps.
 */
#include "AudioPathFixture.h"

// The dry/wet gain law through the processor, and the on/off ramp between the
// processed signal and the dry input.

TEST_F (AudioPathTest, WetZeroGivesInputTimesTwiceDryForEveryModelAndLayout)
{
    // 0 and 1 are the extremes, 0.5 gives unity gain (2 × 0.5), and 0.3 gives a gain of 0.6, which
    // is not exactly representable.
    const float dryLevels[] { 0.0f, 0.3f, 0.5f, 1.0f };

    for (const auto& channels : allLayouts)
        for (int type = 0; type < numReverbTypes; ++type)
            for (float dry : dryLevels)
            {
                SCOPED_TRACE (juce::String (channels.name) + ", type " + juce::String (type) + ", dry " + juce::String (dry));
                fresh (channels);
                // Maps the type index to a normalised parameter value: type 2 becomes 0.5.
                setValue (paramReverbType, static_cast<float> (type) / 4.0f);
                useDryOnly (dry);
                processor->prepareToPlay (44100.0, 512);
                // No type timer has run, so preparation itself must take the type from the
                // parameter and make that model active for the first block.
                ASSERT_EQ (processor->getActiveType(), type);

                // 700 samples in blocks of 512 end on a partial block, so the gain must hold
                // across a block boundary and a short block.
                const auto out = play (0, 700, 512);
                for (int c = 0; c < layout.outputs; ++c)
                    for (int k = 0; k < 700; ++k)
                        ASSERT_EQ (out[(size_t) c][(size_t) k], dryOnlyOutput (inputOf (c, k), dry)) << "channel " << c << " sample " << k;
            }
}

TEST_F (AudioPathTest, DryHalfWetZeroIsBitExactPassThrough)
{
    for (const auto& channels : allLayouts)
    {
        SCOPED_TRACE (channels.name);
        fresh (channels);
        useDryOnly (0.5f);
        processor->prepareToPlay (48000.0, 64);

        // Dry 0.5 doubled is unity, so the output must be the input itself, not merely close to
        // it.
        const auto out = play (0, 1000, 64);
        for (int c = 0; c < layout.outputs; ++c)
            for (int k = 0; k < 1000; ++k)
                ASSERT_EQ (out[(size_t) c][(size_t) k], inputOf (c, k)) << "channel " << c << " sample " << k;
    }
}

TEST_F (AudioPathTest, SwitchingOffRampsToTheDryInputOverRampLengthThenPassesThrough)
{
    // The ramp length is chosen by sample rate. The pairs 34049/34050 and 135999/136000 pin the
    // steps from 1024 to 2048 and from 4096 to 8192. The extreme rates 1234.5678 and 1234567.8
    // show the length stays at 1024 below and 8192 above.
    const struct
    {
        double rate;
        int rampLength;
    } bands[] { { 1234.5678, 1024 }, { 22050.0, 1024 },  { 34049.0, 1024 },  { 34050.0, 2048 },  { 44100.0, 2048 },
                { 48000.0, 2048 },   { 88200.0, 4096 },  { 96000.0, 4096 },  { 135999.0, 4096 }, { 136000.0, 8192 },
                { 176400.0, 8192 },  { 192000.0, 8192 }, { 1234567.8, 8192 } };

    for (const auto& band : bands)
        for (const auto& channels : allLayouts)
        {
            SCOPED_TRACE (juce::String (band.rate) + " Hz, " + channels.name);
            fresh (channels);
            useDryOnly (1.0f);
            processor->prepareToPlay (band.rate, 256);
            EXPECT_EQ (processor->getRampLength(), band.rampLength);
            // One block with the effect on, so the off ramp starts at sample 256, after processing
            // has begun.
            play (0, 256, 256);

            setValue (paramOnBypass, 0.0f);
            const int length = band.rampLength;
            const auto out = play (256, length + 600, 256);

            for (int c = 0; c < layout.outputs; ++c)
                for (int k = 0; k < length + 600; ++k)
                {
                    const float x = inputOf (c, 256 + k);
                    // The gain drops one step before the first sample is written. With length
                    // 2048, sample 0 gets 2047/2048 and sample 2046 gets 1/2048. Sample 2047 would
                    // have gain 0, and the else branch checks it exactly.
                    if (k < length - 1)
                    {
                        const float gain = 1.0f - static_cast<float> (k + 1) / static_cast<float> (length);
                        ASSERT_FLOAT_EQ (out[(size_t) c][(size_t) k], rampMix (gain, dryOnlyOutput (x, 1.0f), x))
                            << "channel " << c << " sample " << k;
                    }
                    else
                    {
                        // The ramp's last sample and every block after it give the input bit for bit.
                        ASSERT_EQ (out[(size_t) c][(size_t) k], x) << "channel " << c << " sample " << k;
                    }
                }
            // The stored gain ends at exactly 0, not just close to it.
            EXPECT_EQ (processor->getRampGain(), 0.0f);
        }
}

TEST_F (AudioPathTest, RampReversedHalfWayTurnsBackFromItsCurrentGain)
{
    for (const auto& channels : allLayouts)
    {
        SCOPED_TRACE (channels.name);
        fresh (channels);
        useDryOnly (1.0f);
        processor->prepareToPlay (44100.0, 100);
        const int length = processor->getRampLength();
        // At 44100 Hz the length is 2048, so length / 2 is 1024 samples, which the 100-sample
        // blocks do not divide evenly.
        ASSERT_EQ (length, 2048);

        setValue (paramOnBypass, 0.0f);
        const auto down = play (0, length / 2, 100);
        // 1 − 1024/2048 is exactly 0.5, hence the exact comparison.
        EXPECT_EQ (processor->getRampGain(), 0.5f);

        setValue (paramOnBypass, 1.0f);
        const auto up = play (length / 2, length + 300, 100);

        for (int c = 0; c < layout.outputs; ++c)
        {
            for (int k = 0; k < length / 2; ++k)
            {
                const float x = inputOf (c, k);
                const float gain = 1.0f - static_cast<float> (k + 1) / static_cast<float> (length);
                ASSERT_FLOAT_EQ (down[(size_t) c][(size_t) k], rampMix (gain, dryOnlyOutput (x, 1.0f), x)) << "down, sample " << k;
            }
            for (int k = 0; k < length + 300; ++k)
            {
                const float x = inputOf (c, length / 2 + k);
                if (k < length - 1)
                {
                    // The way back up starts from 0.5 and still takes a full rampLength, at half
                    // the step. k = 0 gives 0.5 + 0.5/2048, k = 2046 gives 0.5 + 2047/4096, and k
                    // = 2047 reaches 1, which the else branch checks exactly.
                    const float gain = 0.5f + static_cast<float> (k + 1) * (0.5f / static_cast<float> (length));
                    ASSERT_FLOAT_EQ (up[(size_t) c][(size_t) k], rampMix (gain, dryOnlyOutput (x, 1.0f), x)) << "up, sample " << k;
                }
                else
                {
                    ASSERT_EQ (up[(size_t) c][(size_t) k], dryOnlyOutput (x, 1.0f)) << "up, sample " << k;
                }
            }
        }
        EXPECT_EQ (processor->getRampGain(), 1.0f);
    }
}

TEST_F (AudioPathTest, EmptyBlocksNeitherAdvanceNorBreakARamp)
{
    fresh (stereoLayout);
    useDryOnly (1.0f);
    processor->prepareToPlay (44100.0, 512);
    const int length = processor->getRampLength();

    setValue (paramOnBypass, 0.0f);
    juce::MidiBuffer midi;
    // A valid buffer with two channels and zero samples.
    juce::AudioBuffer<float> empty (2, 0);
    // An empty block straight after the switch must not consume a ramp step, and neither may the
    // two empty blocks between the plays below.
    processor->processBlock (empty, midi);
    const auto first = play (0, 100, 512);
    processor->processBlock (empty, midi);
    processor->processBlock (empty, midi);
    const auto rest = play (100, 200, 512);

    // One gain formula covers all 300 samples: the ramp continues as if the empty blocks had never
    // been processed.
    for (int k = 0; k < 300; ++k)
    {
        const float x = inputOf (0, k);
        const float gain = 1.0f - static_cast<float> (k + 1) / static_cast<float> (length);
        const float out = k < 100 ? first[0][(size_t) k] : rest[0][(size_t) (k - 100)];
        ASSERT_FLOAT_EQ (out, rampMix (gain, dryOnlyOutput (x, 1.0f), x)) << k;
    }
}

// Switching on restarts every model from cleared buffers: a processor whose
// models rang with noise before it was switched off sounds, once switched
// back on, exactly like one that processed silence for the same time.
TEST_F (AudioPathTest, SwitchingOnRestartsTheModelsFromSilence)
{
    for (int type = 0; type < numReverbTypes; ++type)
    {
        SCOPED_TRACE ("type " + juce::String (type));
        // Each call rebuilds the processor, so the two runs share only their settings. The high
        // reverb and wet levels make any leftover tail audible.
        const auto run = [&] (bool noiseFirst) {
            fresh (stereoLayout);
            setValue (paramReverbType, static_cast<float> (type) / 4.0f);
            setValue (paramReverb, 0.9f);
            setValue (paramWetLevel, 0.7f);
            processor->prepareToPlay (44100.0, 512);

            juce::AudioBuffer<float> buffer (2, 512);
            juce::MidiBuffer midi;
            // The fixed seed keeps the noise, and so the comparison, repeatable.
            juce::Random random (7);
            for (int block = 0; block < 8; ++block)
            {
                for (int c = 0; c < 2; ++c)
                    for (int k = 0; k < 512; ++k)
                        buffer.setSample (c, k, noiseFirst ? random.nextFloat() - 0.5f : 0.0f);
                processor->processBlock (buffer, midi);
            }

            // The effect stays off for 4096 samples, twice the 2048-sample ramp at 44100 Hz, so
            // the off ramp has ended before the effect is switched back on.
            setValue (paramOnBypass, 0.0f);
            play (0, 4096, 512);
            setValue (paramOnBypass, 1.0f);
            // Only the output after switching on is returned and compared; the noise run's tail
            // must be gone from it.
            return play (4096, 4096, 512);
        };

        const auto rang = run (true);
        const auto silent = run (false);
        // Exact equality, so even a tiny residue left from the noise would fail the test.
        for (int c = 0; c < 2; ++c)
            for (size_t k = 0; k < 4096; ++k)
                ASSERT_EQ (rang[(size_t) c][k], silent[(size_t) c][k]) << "channel " << c << " sample " << k;
    }
}
