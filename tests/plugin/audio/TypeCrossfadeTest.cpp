#include "AudioPathFixture.h"

#include <atomic>
#include <limits>
#include <thread>

// The reverb-type switch: prepared by the timer (ticked directly here), then
// crossfaded by the audio path over rampLength samples.

namespace typecrossfadetest
{
static float typeValue (int type) { return static_cast<float> (type) / 4.0f; }

class TypeCrossfadeTest : public AudioPathTest
{
protected:
    bool ownOn[numReverbTypes] { true, true, true, true, true };
    int position = 0;

    float modelGain (int type) const { return ownOn[type] ? 2.0f : 1.0f; }

    // Switches to `type`, whose own switch is set opposite to the outgoing
    // model's, and checks the whole crossfade sample by sample.
    void switchAndCheck (int type, int blockSize)
    {
        const int from = processor->getActiveType();
        ownOn[type] = ! ownOn[from];
        setModelOwnSwitch (type, ownOn[type]);

        setValue (paramReverbType, typeValue (type));
        EXPECT_TRUE (processor->isTypeSwitchWaiting());

        // Until the timer runs, the outgoing model alone is heard.
        const auto before = play (position, 50, blockSize);
        position += 50;
        for (int c = 0; c < layout.outputs; ++c)
            for (int k = 0; k < 50; ++k)
                ASSERT_EQ (before[(size_t) c][(size_t) k], inputOf (c, position - 50 + k) * modelGain (from));

        runTypeTimer();
        EXPECT_FALSE (processor->isTypeSwitchWaiting());
        EXPECT_TRUE (processor->isCrossfading());
        EXPECT_EQ (processor->getTargetType(), type);
        EXPECT_EQ (processor->getActiveType(), from);

        const int length = processor->getRampLength();
        const auto out = play (position, length + 200, blockSize);
        for (int c = 0; c < layout.outputs; ++c)
            for (int k = 0; k < length + 200; ++k)
            {
                const float x = inputOf (c, position + k);
                const float incoming = x * modelGain (type);
                if (k < length - 1)
                {
                    const float weight = 1.0f - static_cast<float> (k + 1) / static_cast<float> (length);
                    ASSERT_FLOAT_EQ (out[(size_t) c][(size_t) k], crossfadeMix (weight, incoming, x * modelGain (from)))
                        << "channel " << c << " sample " << k;
                }
                else
                {
                    ASSERT_EQ (out[(size_t) c][(size_t) k], incoming) << "channel " << c << " sample " << k;
                }
            }
        position += length + 200;

        EXPECT_FALSE (processor->isCrossfading());
        EXPECT_EQ (processor->getActiveType(), type);
        EXPECT_EQ (processor->getTypeFade(), 0.0f);
    }
};

TEST_F (TypeCrossfadeTest, EveryModelCrossfadesInAndOutOverRampLength)
{
    const struct
    {
        ChannelLayout channels;
        double rate;
        int blockSize;
    } cases[] {
        { stereoLayout, 44100.0, 333 }, { monoToStereoLayout, 96000.0, 512 }, { monoLayout, 22050.0, 1 }, { stereoLayout, 192000.0, 4096 }
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.channels.name) + ", " + juce::String (c.rate) + " Hz");
        fresh (c.channels);
        std::fill (std::begin (ownOn), std::end (ownOn), true);
        position = 0;
        useDryOnly (1.0f);
        processor->prepareToPlay (c.rate, c.blockSize);

        for (int type : { 2, 1, 3, 4, 0, 4 })
        {
            SCOPED_TRACE ("to type " + juce::String (type));
            switchAndCheck (type, c.blockSize);
            if (HasFatalFailure())
                return;
        }
    }
}

TEST_F (TypeCrossfadeTest, ChangeDuringACrossfadeWaitsUntilItHasEnded)
{
    fresh (stereoLayout);
    useDryOnly (1.0f);
    processor->prepareToPlay (44100.0, 512);
    const int length = processor->getRampLength();

    ownOn[typeHall] = false;
    setModelOwnSwitch (typeHall, false);
    setValue (paramReverbType, typeValue (typeHall));
    runTypeTimer();
    play (0, 500, 512);

    // Plate is chosen half-way: the running room-to-hall crossfade is left alone
    // and the timer keeps the switch waiting to retry it.
    setValue (paramReverbType, typeValue (typePlate));
    runTypeTimer();
    EXPECT_TRUE (processor->isTypeSwitchWaiting());
    EXPECT_TRUE (processor->isCrossfading());
    EXPECT_EQ (processor->getTargetType(), typeHall);
    EXPECT_FLOAT_EQ (processor->getTypeFade(), 1.0f - 500.0f / static_cast<float> (length));

    play (500, length, 512);
    EXPECT_FALSE (processor->isCrossfading());
    EXPECT_EQ (processor->getActiveType(), typeHall);

    // The retry starts hall to plate.
    position = 500 + length;
    tickTimer();
    EXPECT_TRUE (processor->isCrossfading());
    EXPECT_EQ (processor->getTargetType(), typePlate);
    EXPECT_FALSE (processor->isTypeSwitchWaiting());

    // Going back to the selected type during a crossfade needs no further switch.
    setValue (paramReverbType, typeValue (typePlate));
    runTypeTimer();
    EXPECT_FALSE (processor->isTypeSwitchWaiting());

    const auto out = play (position, length, 512);
    for (int k = 0; k < length - 1; ++k)
    {
        const float x = inputOf (0, position + k);
        const float weight = 1.0f - static_cast<float> (k + 1) / static_cast<float> (length);
        ASSERT_FLOAT_EQ (out[0][(size_t) k], crossfadeMix (weight, 2.0f * x, x)) << k;
    }
    EXPECT_EQ (processor->getActiveType(), typePlate);
}

TEST_F (TypeCrossfadeTest, TypeValueThatIsNotANumberKeepsTheCurrentModel)
{
    fresh (stereoLayout);
    useDryOnly (1.0f);
    setValue (paramReverbType, typeValue (typeSpring));
    processor->prepareToPlay (44100.0, 512);
    ASSERT_EQ (processor->getActiveType(), typeSpring);

    // A change of type whose live value is not a number by the time the timer reads it.
    setValue (paramReverbType, typeValue (typeHall));
    processor->liveParams[paramReverbType].store (std::numeric_limits<float>::quiet_NaN());
    runTypeTimer();
    EXPECT_FALSE (processor->isTypeSwitchWaiting());
    EXPECT_FALSE (processor->isCrossfading());
    EXPECT_EQ (processor->getTargetType(), typeSpring);

    processor->prepareToPlay (48000.0, 512);
    EXPECT_EQ (processor->getActiveType(), typeSpring);
    EXPECT_EQ (processor->getTargetType(), typeSpring);

    const auto out = play (0, 600, 512);
    for (int k = 0; k < 600; ++k)
        ASSERT_EQ (out[1][(size_t) k], 2.0f * inputOf (1, k)) << k;
}

// calcParameter of the dry level starts the model's gain ramp: one linear
// ramp of the model's rampLength shows that exactly one calcParameter with the
// right index reached the selected model, and none in the blocks after it
// (a repeated one would restart the ramp and bend it).
TEST_F (TypeCrossfadeTest, ChangedValueIsRecalculatedOnceOnTheSelectedModelOnly)
{
    for (int type = 0; type < numReverbTypes; ++type)
    {
        SCOPED_TRACE ("type " + juce::String (type));
        fresh (stereoLayout);
        useDryOnly (0.5f);
        setValue (paramReverbType, typeValue (type));
        processor->prepareToPlay (44100.0, 512);
        const int length = processor->getRampLength();
        play (0, length, 512);

        setValue (paramDryLevel, 1.0f);
        const auto out = play (length, 3 * length, 512);
        for (int k = 0; k < 3 * length; ++k)
        {
            const double gain = k < length - 1 ? 1.0 + static_cast<double> (k + 1) / length : 2.0;
            const float x = inputOf (0, length + k);
            ASSERT_FLOAT_EQ (out[0][(size_t) k], static_cast<float> (x * gain)) << k;
        }
    }
}

// The exclusion rule: while a block that began before the timer announced a
// switch is still running, the timer leaves the incoming model alone and
// retries; blocks that see the announcement skip that model, which then
// catches up on what changed meanwhile once it is handed over.
TEST_F (TypeCrossfadeTest, ModelBeingPreparedIsSkippedAndCatchesUpAfterwards)
{
    fresh (stereoLayout);
    useDryOnly (0.5f);
    juce::MidiBuffer midi;
    juce::AudioBuffer<float> longBlock (2, 1 << 18);

    bool timerWaited = false;
    for (int attempt = 0; attempt < 20 && ! timerWaited; ++attempt)
    {
        setValue (paramReverbType, typeValue (typeRoom));
        processor->prepareToPlay (44100.0, 512);
        play (0, processor->getRampLength(), 512);
        setValue (paramReverbType, typeValue (typeHall));

        std::atomic<bool> finished { false };
        std::thread audio ([&] {
            longBlock.clear();
            processor->processBlock (longBlock, midi);
            finished = true;
        });
        while (! processor->isBlockRunning() && ! finished)
            std::this_thread::yield();
        runTypeTimer();
        timerWaited = processor->isTypeChangePending();
        audio.join();
    }
    ASSERT_TRUE (timerWaited) << "the timer never met a running block";

    EXPECT_FALSE (processor->isCrossfading());
    EXPECT_EQ (processor->getTargetType(), typeHall);
    EXPECT_EQ (processor->getActiveType(), typeRoom);
    EXPECT_TRUE (processor->isTypeSwitchWaiting());

    // This block skips the hall; the room keeps playing and is not recalculated.
    setValue (paramDryLevel, 1.0f);
    const int length = processor->getRampLength();
    position = length;
    const auto skipped = play (position, 512, 512);
    for (int k = 0; k < 512; ++k)
        ASSERT_EQ (skipped[0][(size_t) k], inputOf (0, position + k)) << k;
    position += 512;

    tickTimer();
    EXPECT_TRUE (processor->isCrossfading());
    EXPECT_FALSE (processor->isTypeChangePending());

    // The hall now receives the new dry level and ramps to it, while it fades in.
    const auto out = play (position, length + 100, 512);
    for (int k = 0; k < length + 100; ++k)
    {
        const float x = inputOf (0, position + k);
        const double hallGain = k < length - 1 ? 1.0 + static_cast<double> (k + 1) / length : 2.0;
        const float hall = static_cast<float> (x * hallGain);
        const float weight = k < length - 1 ? 1.0f - static_cast<float> (k + 1) / static_cast<float> (length) : 0.0f;
        ASSERT_FLOAT_EQ (out[0][(size_t) k], crossfadeMix (weight, hall, x)) << k;
    }
    EXPECT_EQ (processor->getActiveType(), typeHall);
}

} // namespace typecrossfadetest
