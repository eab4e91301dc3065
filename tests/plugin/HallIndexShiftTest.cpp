#include <gtest/gtest.h>

#include "PluginProcessor.h"

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

// The hall keeps an inert parameter at index 1, so every model parameter from
// StereoOn on sits one index higher in the hall than in the room. A host
// change of "dryLevel" must reach the selected model's own dry index: the
// model then ramps its dry gain, which is all that is heard with the wet
// level at 0.
TEST (HallIndexShift, DryLevelReachesEachModelAtItsOwnIndex)
{
    const struct
    {
        float reverbType;
        int type;
    } cases[] {
        { 0.0f, 0 },  // room
        { 0.25f, 1 }, // hall
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.type);
        TavilonZD4819AudioProcessor processor;
        processor.setParameter (1, c.reverbType); // "reverbType": preparation selects it
        processor.setParameter (5, 0.0f);         // "wetLevel"
        processor.prepareToPlay (44100.0, 512);
        ASSERT_EQ (processor.getActiveType(), c.type);

        processor.setParameter (6, 0.25f); // "dryLevel": gain 2 x 0.25

        // The dry ramp takes 2048 samples at 44100 Hz; the last block is settled.
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        for (int block = 0; block < 5; ++block)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.5f, 512);
            processor.processBlock (buffer, midi);
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 512; ++i)
                ASSERT_EQ (buffer.getSample (ch, i), 0.25f) << "channel " << ch << ", sample " << i;

        // Every model holds the value at its own index; the tone is untouched.
        EXPECT_EQ (processor.roomReverb.getParameter (4), 0.25f);
        EXPECT_EQ (processor.roomReverb.getParameter (3), 0.5f);
        EXPECT_EQ (processor.hallReverb.getParameter (5), 0.25f);
        EXPECT_EQ (processor.hallReverb.getParameter (4), 0.5f);
    }
}

// Every model receives the five values it takes, each at its own index,
// both when the processor is prepared and when a block hands over a change;
// Bypass (index 0) is always 1, and the hall's inert index 1 stays 0.
TEST (HallIndexShift, EveryValueReachesEveryModelAtItsOwnIndex)
{
    TavilonZD4819AudioProcessor processor;
    const auto expectModels = [&processor] (float stereo, float reverb, float tone, float wet, float dry) {
        // Room, plate, spring, shimmer: Bypass, StereoOn, Reverb, Tone, DryLevel, WetLevel.
        const float standard[] { 1.0f, stereo, reverb, tone, dry, wet };
        // Hall: Bypass, inert, StereoOn, Reverb, Tone, DryLevel, WetLevel.
        const float hall[] { 1.0f, 0.0f, stereo, reverb, tone, dry, wet };

        for (auto* model : { (ModuleModel*) &processor.roomReverb, (ModuleModel*) &processor.plateReverb,
                             (ModuleModel*) &processor.springReverb, (ModuleModel*) &processor.shimmerReverb })
        {
            ASSERT_EQ (model->getParameterNum(), 6) << model->getName();
            for (int i = 0; i < 6; ++i)
                EXPECT_EQ (model->getParameter (i), standard[i]) << model->getName() << " " << i;
        }
        ASSERT_EQ (processor.hallReverb.getParameterNum(), 7);
        for (int i = 0; i < 7; ++i)
            EXPECT_EQ (processor.hallReverb.getParameter (i), hall[i]) << "hall " << i;
    };

    // onBypass, reverbType, stereoOn, reverb, tone, wetLevel, dryLevel
    const float prepared[] { 1.0f, 0.5f, 0.7f, 0.1f, 0.2f, 0.3f, 0.4f };
    for (int i = 0; i < 7; ++i)
        processor.setParameter (i, prepared[i]);
    processor.prepareToPlay (44100.0, 64);
    expectModels (1.0f, 0.1f, 0.2f, 0.3f, 0.4f);

    const float changed[] { 1.0f, 0.5f, 0.0f, 0.6f, 0.7f, 0.8f, 0.9f };
    for (int i = 0; i < 7; ++i)
        processor.setParameter (i, changed[i]);
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    expectModels (0.0f, 0.6f, 0.7f, 0.8f, 0.9f);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
