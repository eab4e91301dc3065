/*
 * Tests what prepareToPlay and releaseResources set up, and how blocks behave around them. This
 * covers ramp length, scratch capacity, ramp and crossfade state after re-preparation, blocks that
 * are long or oddly sized, invalid host rates, and processing or timer ticks before preparation.
 * Type changes take effect through runTypeTimer after the type parameter is set. The input
 * position is tracked by hand so that inputOf gives one continuous signal across play calls. The
 * two local helpers fill a buffer with noise and check that no sample became NaN or infinite.
 */
#include "AudioPathFixture.h"

#include <limits>

// Preparation, re-preparation, blocks longer than the scratch buffers, odd
// host rates and block sizes, and calls before the processor is prepared.

namespace
{
// Returns false at the first NaN or infinity; a buffer with no channels or no samples counts as
// finite.
bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            if (! std::isfinite (buffer.getSample (c, k)))
                return false;
    return true;
}

// nextFloat is in [0, 1), so the samples span [-1, 1).
void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            buffer.setSample (c, k, random.nextFloat() * 2.0f - 1.0f);
}
} // namespace

TEST_F (AudioPathTest, RePreparingBetweenBlocksCancelsRampAndCrossfade)
{
    // Scratch capacity follows the block size with a floor: blocks of 512 and 64 get 16384, and a
    // block of 32768 gets 32768. Each step also selects a different type, so the expected active
    // type changes from step to step.
    const struct
    {
        double rate;
        int blockSize, rampLength, capacity, type;
    } steps[] { { 48000.0, 512, 2048, 16384, typeHall },
                { 22050.0, 32768, 1024, 32768, typePlate },
                { 96000.0, 64, 4096, 16384, typeShimmer } };

    fresh (stereoLayout);
    useDryOnly (1.0f);
    processor->prepareToPlay (44100.0, 512);
    // The absolute input position, advanced after every play, so inputOf continues one signal
    // across the steps.
    int position = 0;

    for (const auto& step : steps)
    {
        SCOPED_TRACE (juce::String (step.rate) + " Hz");

        // Leave an off ramp and a type crossfade running, then switch back on.
        setValue (paramOnBypass, 0.0f);
        // 300 samples is shorter than any ramp length in this table, so the off ramp is still
        // running.
        play (position, 300, 100);
        setValue (paramReverbType, static_cast<float> (step.type) / 4.0f);
        runTypeTimer();
        play (position + 300, 300, 100);
        // Guards the setup: without a running crossfade, the checks after preparation would prove
        // nothing.
        ASSERT_TRUE (processor->isCrossfading());
        setValue (paramOnBypass, 1.0f);
        position += 600;

        // Re-preparation ends the crossfade on its target type and sets the ramp gain straight to
        // 1, the value for the switch as it now stands.
        processor->prepareToPlay (step.rate, step.blockSize);
        EXPECT_EQ (processor->getRampLength(), step.rampLength);
        EXPECT_EQ (processor->getScratchCapacity(), step.capacity);
        EXPECT_FALSE (processor->isCrossfading());
        EXPECT_EQ (processor->getActiveType(), step.type);
        EXPECT_EQ (processor->getTargetType(), step.type);
        EXPECT_EQ (processor->getRampGain(), 1.0f);

        // No ramp and no crossfade left: the new model alone, at full gain.
        const auto out = play (position, step.blockSize, step.blockSize);
        // Exactly 2 × input, the dry-only gain at dry 1.0, so no trace of the outgoing model or of
        // a partial ramp may remain.
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < step.blockSize; ++k)
                ASSERT_EQ (out[(size_t) c][(size_t) k], 2.0f * inputOf (c, position + k)) << "channel " << c << " sample " << k;
        position += step.blockSize;
    }
}

TEST_F (AudioPathTest, BlockLongerThanTheScratchBuffersMatchesCapacitySizedBlocks)
{
    for (const auto& channels : allLayouts)
    {
        SCOPED_TRACE (channels.name);
        // Each run builds its own processor with the same settings; only the split into blocks
        // differs.
        const auto run = [&] (std::initializer_list<int> blockSizes) {
            fresh (channels);
            setValue (paramReverb, 0.7f);
            setValue (paramWetLevel, 0.6f);
            setValue (paramDryLevel, 0.8f);
            setValue (paramOnBypass, 0.0f);
            processor->prepareToPlay (44100.0, 512);
            // 16384 is the capacity for a 512-sample preparation; the 40000-sample block below
            // exceeds it.
            EXPECT_EQ (processor->getScratchCapacity(), 16384);

            // A type crossfade and the on ramp start with the long block; the
            // pieces after them run the incoming model alone.
            play (0, 1000, 512);
            // 1.0 maps to type index 4 under the type / 4 scaling.
            setValue (paramReverbType, 1.0f);
            runTypeTimer();
            setValue (paramOnBypass, 1.0f);

            std::vector<std::vector<float>> out (static_cast<size_t> (layout.outputs));
            int position = 1000;
            for (int size : blockSizes)
            {
                const auto block = play (position, size, size);
                for (int c = 0; c < layout.outputs; ++c)
                    out[(size_t) c].insert (out[(size_t) c].end(), block[(size_t) c].begin(), block[(size_t) c].end());
                position += size;
            }
            return out;
        };

        // 16384 + 16384 + 7232 = 40000. The pieces are the long block cut at the scratch capacity,
        // so equal output means the long block is processed as capacity-sized chunks.
        const auto whole = run ({ 40000 });
        const auto pieces = run ({ 16384, 16384, 7232 });
        // The long block did not enlarge the scratch buffers.
        EXPECT_EQ (processor->getScratchCapacity(), 16384);
        for (int c = 0; c < layout.outputs; ++c)
        {
            ASSERT_EQ (whole[(size_t) c].size(), 40000u);
            for (size_t k = 0; k < 40000; ++k)
                ASSERT_EQ (whole[(size_t) c][k], pieces[(size_t) c][k]) << "channel " << c << " sample " << k;
        }
    }
}

TEST_F (AudioPathTest, OddRatesAndBlockSizesGiveFiniteOutput)
{
    const double rates[] { 1234.5678, 22050.0, 44100.0, 96000.0, 192000.0, 1234567.8 };
    // 0 is an empty block, 1 the smallest real one, 17 the prepared size, and 20000 is far longer
    // than the prepared size.
    const int blockSizes[] { 0, 1, 17, 20000 };
    juce::Random random (4819);
    juce::MidiBuffer midi;

    for (double rate : rates)
        for (const auto& channels : allLayouts)
        {
            SCOPED_TRACE (juce::String (rate) + " Hz, " + channels.name);
            fresh (channels);
            setValue (paramWetLevel, 1.0f);
            setValue (paramReverb, 1.0f);
            processor->prepareToPlay (rate, 17);

            for (int round = 0; round < 3; ++round)
            {
                // Every round switches the type and toggles the effect, so
                // that crossfades and ramps meet every block size.
                setValue (paramReverbType, static_cast<float> ((round * 2 + 1) % numReverbTypes) / 4.0f);
                runTypeTimer();
                // The effect is off only in round 1, so round 1 starts an off ramp and round 2 an
                // on ramp.
                setValue (paramOnBypass, round == 1 ? 0.0f : 1.0f);
                setValue (paramStereoOn, round == 2 ? 1.0f : 0.0f);

                for (int size : blockSizes)
                {
                    // A new noise buffer for each block, with as many channels as the fixture's
                    // layout needs.
                    juce::AudioBuffer<float> buffer (numBufferChannels(), size);
                    fillNoise (buffer, random);
                    processor->processBlock (buffer, midi);
                    ASSERT_TRUE (allFinite (buffer)) << "round " << round << ", block " << size;
                }
            }
        }
}

TEST_F (AudioPathTest, UnusableHostRateFallsBackTo44100)
{
    // Zero, negative, NaN and infinite rates must each behave as 44100 Hz, whose ramp length is
    // 2048.
    for (double rate : { 0.0, -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
    {
        SCOPED_TRACE (rate);
        fresh (stereoLayout);
        useDryOnly (1.0f);
        processor->prepareToPlay (rate, 512);
        EXPECT_EQ (processor->getRampLength(), 2048);

        const auto out = play (0, 512, 512);
        for (int k = 0; k < 512; ++k)
            ASSERT_EQ (out[0][(size_t) k], 2.0f * inputOf (0, k)) << k;
    }
}

TEST_F (AudioPathTest, UnpreparedProcessorPassesBlocksAndIgnoresTheTimer)
{
    for (const auto& channels : allLayouts)
    {
        SCOPED_TRACE (channels.name);
        fresh (channels);
        useDryOnly (1.0f);

        // A restore or automation before activation runs the type timer first.
        setValue (paramReverbType, 0.5f);
        runTypeTimer();
        // Before preparation, the timer leaves no switch waiting and starts no crossfade.
        EXPECT_FALSE (processor->isTypeSwitchWaiting());
        EXPECT_FALSE (processor->isCrossfading());

        // Exact equality with the input, although dry 1.0 doubles it once prepared: unprepared
        // blocks are left as they came in.
        const auto checkPassThrough = [&] {
            const auto out = play (0, 300, 300);
            for (int c = 0; c < layout.outputs; ++c)
                for (int k = 0; k < 300; ++k)
                    ASSERT_EQ (out[(size_t) c][(size_t) k], inputOf (c, k)) << "channel " << c << " sample " << k;
        };
        checkPassThrough();

        processor->prepareToPlay (44100.0, 300);
        // Preparation picks up the type value of 0.5 set before it, which is typePlate.
        EXPECT_EQ (processor->getActiveType(), typePlate);
        const auto out = play (0, 300, 300);
        // One sample is enough to show that processing has replaced the pass-through.
        EXPECT_EQ (out[0][10], 2.0f * inputOf (0, 10));

        processor->releaseResources();
        // releaseResources frees the scratch buffers, and the checks below show the processor is
        // unprepared again.
        EXPECT_EQ (processor->getScratchCapacity(), 0);
        setValue (paramReverbType, 1.0f);
        runTypeTimer();
        // The timer ignores the new type while the processor is unprepared, so the target stays at
        // plate.
        EXPECT_EQ (processor->getTargetType(), typePlate);
        checkPassThrough();
    }
}
