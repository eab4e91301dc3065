/*
 * Tests the processor's host-facing parameter and program interface: defaults, names and display
 * texts of the seven parameters, clamping and NaN rejection, the mapping from a reverbType value
 * to a type index, the pending type switch, program changes, A/B copy and switch, channel info and
 * program names. The fixture attaches a HostListener that records every parameter change the
 * processor reports, and clearFlags zeroes the three change flags so a test sees exactly which
 * ones a single call raises. setParameter is shown to report nothing to the host, while
 * setCurrentProgram and switchChannel report all seven live values in index order.
 */
#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <cmath>
#include <limits>

// The index-based parameter calls used throughout are deprecated in JUCE, so those warnings are
// silenced until the end of the file.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Records what the processor reports to the host.
struct HostListener : juce::AudioProcessorListener
{
    // Each report as (index, value), in the order received, so tests can check both count and
    // order.
    std::vector<std::pair<int, float>> changes;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.emplace_back (index, value); }
    // Required by the listener interface; other kinds of change are not recorded.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

class ProcessorTest : public ::testing::Test
{
protected:
    TavilonZD4819AudioProcessor processor;
    HostListener host;

    // host is declared after processor and so destroyed first; removing it in TearDown keeps the
    // processor from reporting to a destroyed listener.
    void SetUp() override { processor.addListener (&host); }
    void TearDown() override { processor.removeListener (&host); }

    // Zeroed before the call under test, so a flag of 1 afterwards can only come from that call.
    void clearFlags()
    {
        processor.parametersChangedFlag = 0;
        processor.programChangedFlag = 0;
        processor.abChangedFlag = 0;
    }
};
} // namespace

TEST_F (ProcessorTest, FreshProcessorHasDefaultsTextsAndInitPrograms)
{
    const float defaults[] { 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };
    const char* names[] { "onBypass", "reverbType", "stereoOn", "reverb", "tone", "wetLevel", "dryLevel" };
    // Switches read On/Off, the type reads its model name, and the four levels read ten times the
    // value with two decimals, so 0.5 gives "5.00".
    const char* texts[] { "On", "Room", "Off", "5.00", "5.00", "5.00", "5.00" };

    EXPECT_EQ (processor.getNumParameters(), 7);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (processor.getParameter (i), defaults[i]) << i;
        EXPECT_EQ (processor.getParameterDefaultValue (i), defaults[i]) << i;
        EXPECT_EQ (processor.getParameterName (i), names[i]) << i;
        EXPECT_EQ (processor.getParameterText (i), texts[i]) << i;
    }
    // Any index outside 0..6 gives an empty name or text and a value of 0.
    EXPECT_EQ (processor.getParameterName (7), "");
    EXPECT_EQ (processor.getParameterText (-1), "");
    EXPECT_EQ (processor.getParameterDefaultValue (7), 0.0f);
    EXPECT_EQ (processor.getParameter (7), 0.0f);

    // Twelve programs, each starting as Init with both the A and B preset paths set to Init.tzdp.
    EXPECT_EQ (processor.getNumPrograms(), 12);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    for (int p = 0; p < 12; ++p)
    {
        EXPECT_EQ (processor.getProgramName (p), "Init");
        EXPECT_EQ (processor.programs[p].presetPath[0], "Init.tzdp");
        EXPECT_EQ (processor.programs[p].presetPath[1], "Init.tzdp");
    }
    EXPECT_EQ (processor.getName(), "Tavilon ZD4819");
    EXPECT_EQ (processor.getTailLengthSeconds(), 0.0);
    EXPECT_EQ (processor.getLatencySamples(), 0);
    EXPECT_EQ (processor.parametersChangedFlag, 0);
    EXPECT_FALSE (processor.isTypeSwitchWaiting());
}

TEST_F (ProcessorTest, SetParameterClampsStoresAndRaisesTheFlag)
{
    // 1.7 is clamped to 1.0, and the value lands both in the live set and in program 0's channel
    // A.
    processor.setParameter (3, 1.7f);
    EXPECT_EQ (processor.getParameter (3), 1.0f);
    EXPECT_EQ (processor.liveParams[3].load(), 1.0f);
    EXPECT_EQ (processor.parametersChangedFlag, 1);

    processor.setParameter (3, -0.2f);
    EXPECT_EQ (processor.getParameter (3), 0.0f);
    EXPECT_EQ (processor.programs[0].values[0][3].load(), 0.0f);
    EXPECT_TRUE (host.changes.empty()); // setParameter itself does not notify the host
}

TEST_F (ProcessorTest, OutOfRangeIndicesAndNaNChangeNothing)
{
    clearFlags();
    // Indices 7 and -1 are ignored outright, so no flag is raised.
    processor.setParameter (7, 0.5f);
    processor.setParameter (-1, 0.5f);
    EXPECT_EQ (processor.parametersChangedFlag, 0);

    // A value that is not a number never reaches the live set or a type index.
    processor.setParameter (1, 0.5f);
    // NaN after 0.5 leaves the stored 0.5 in place rather than clamping it.
    processor.setParameter (1, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (processor.getParameter (1), 0.5f);
    EXPECT_EQ (processor.liveParams[1].load(), 0.5f);
    processor.setParameter (3, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (processor.liveParams[3].load(), 0.5f);
    EXPECT_EQ (Parameters::reverbTypeOf (std::numeric_limits<float>::quiet_NaN()), -1);
}

TEST_F (ProcessorTest, DisplayTexts)
{
    const struct
    {
        int index;
        float value;
        const char* text;
    } cases[] {
        { 0, 0.0f, "Off" },     { 0, 0.0001f, "On" },    { 2, 0.0f, "Off" },     { 2, 1.0f, "On" },
        { 1, 0.0f, "Room" },    { 1, 0.25f, "Hall" },    { 1, 0.26f, "Plate" },  { 1, 0.5f, "Plate" },
        { 1, 0.75f, "Spring" }, { 1, 0.76f, "Shimmer" }, { 1, 1.0f, "Shimmer" }, { 3, 0.123f, "1.23" },
        { 4, 0.999f, "9.99" },  { 5, 0.5f, "5.00" },     { 6, 1.0f, "10.00" },   { 6, 0.0f, "0.00" },
    };
    // Edge cases: any value above 0 turns a switch on, and 0.25 is still Hall while 0.26 is
    // already Plate.
    for (const auto& c : cases)
    {
        processor.setParameter (c.index, c.value);
        EXPECT_EQ (processor.getParameterText (c.index), c.text) << c.index << " " << c.value;
    }
}

TEST_F (ProcessorTest, ReverbTypeIndexFromValue)
{
    const struct
    {
        float value;
        int type;
    } cases[] {
        { 0.0f, 0 }, { 0.1f, 1 }, { 0.25f, 1 }, { 0.26f, 2 }, { 0.5f, 2 }, { 0.75f, 3 }, { 0.76f, 4 }, { 1.0f, 4 },
    };
    // Upper bounds belong to the lower type: 0 alone is Room, 0.1 and 0.25 give Hall, 0.26 and 0.5
    // Plate, 0.75 Spring, 0.76 and 1.0 Shimmer.
    for (const auto& c : cases)
        EXPECT_EQ (Parameters::reverbTypeOf (c.value), c.type) << c.value;
}

// The timer runs for the processor's whole life; a change of type only
// leaves it a switch to make, and never restarts it.
TEST_F (ProcessorTest, TypeChangeIsLeftToTheRunningTimer)
{
    EXPECT_TRUE (processor.isTimerRunning());
    EXPECT_EQ (processor.getTimerInterval(), TavilonZD4819AudioProcessor::timerIntervalMs);
    // A change to a parameter other than the type leaves no switch waiting.
    processor.setParameter (3, 0.2f);
    EXPECT_FALSE (processor.isTypeSwitchWaiting());
    processor.setParameter (1, 0.25f);
    EXPECT_TRUE (processor.isTypeSwitchWaiting());
    EXPECT_EQ (processor.getTimerInterval(), TavilonZD4819AudioProcessor::timerIntervalMs);
}

TEST_F (ProcessorTest, ProgramChangeReportsTheLiveSetAndRaisesAllFlags)
{
    // Channel B of program 3 holds 0, 0.1 … 0.6 and is its active channel, so selecting the
    // program must bring B's values live.
    for (int i = 0; i < 7; ++i)
        processor.programs[3].values[1][i] = 0.1f * static_cast<float> (i);
    processor.programs[3].activeChannel = 1;
    clearFlags();

    // Both indices are out of range; the program stays 0, no flag is raised and nothing is
    // reported.
    processor.setCurrentProgram (12);
    processor.setCurrentProgram (-1);
    EXPECT_EQ (processor.getCurrentProgram(), 0);
    EXPECT_EQ (processor.parametersChangedFlag, 0);
    EXPECT_TRUE (host.changes.empty());

    processor.setCurrentProgram (3);
    EXPECT_EQ (processor.getCurrentProgram(), 3);
    EXPECT_EQ (processor.programChangedFlag, 1);
    EXPECT_EQ (processor.parametersChangedFlag, 1);
    EXPECT_EQ (processor.abChangedFlag, 1);
    ASSERT_EQ (host.changes.size(), 7u);
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (host.changes[(size_t) i].first, i);
        EXPECT_FLOAT_EQ (host.changes[(size_t) i].second, 0.1f * static_cast<float> (i));
        EXPECT_FLOAT_EQ (processor.liveParams[i].load(), 0.1f * static_cast<float> (i));
    }
}

TEST_F (ProcessorTest, CopyWhileBIsLiveOverwritesAAndSwitchReportsIt)
{
    // Edits made while B is live, with a distinct B preset path to show that copyChannel copies
    // values but not the path.
    processor.switchChannel (1);
    processor.setParameter (3, 0.9f);
    processor.setParameter (4, 0.1f);
    processor.programs[0].presetPath[1] = "Other.tzdp";
    clearFlags();
    host.changes.clear();

    processor.copyChannel();
    EXPECT_FLOAT_EQ (processor.programs[0].values[0][3].load(), 0.9f);
    EXPECT_FLOAT_EQ (processor.programs[0].values[0][4].load(), 0.1f);
    EXPECT_EQ (processor.programs[0].presetPath[0], "Init.tzdp");
    EXPECT_EQ (processor.parametersChangedFlag, 0);
    EXPECT_TRUE (host.changes.empty());

    // Switching back to A reports the copied values; unlike a program change it leaves
    // abChangedFlag at 0.
    processor.switchChannel (0);
    EXPECT_EQ (processor.getLiveChannel(), 0);
    EXPECT_EQ (processor.programChangedFlag, 1);
    EXPECT_EQ (processor.parametersChangedFlag, 1);
    EXPECT_EQ (processor.abChangedFlag, 0);
    ASSERT_EQ (host.changes.size(), 7u);
    EXPECT_FLOAT_EQ (host.changes[3].second, 0.9f);
    EXPECT_FLOAT_EQ (host.changes[4].second, 0.1f);
}

TEST_F (ProcessorTest, ChannelNamesAndLayouts)
{
    // Channel names are one-based numbers.
    EXPECT_EQ (processor.getInputChannelName (0), "1");
    EXPECT_EQ (processor.getOutputChannelName (1), "2");
    EXPECT_TRUE (processor.isInputChannelStereoPair (0));
    EXPECT_FALSE (processor.acceptsMidi());
    EXPECT_FALSE (processor.producesMidi());
    EXPECT_FALSE (processor.silenceInProducesSilenceOut());
}

TEST_F (ProcessorTest, ProgramNameFollowsTheLivePresetFileAndIsNeverEmpty)
{
    // The name is the live channel's preset file name without folder or extension; even the path
    // "/" yields a non-empty name.
    processor.programs[2].presetPath[0] = "Rooms/Small Booth.tzdp";
    EXPECT_EQ (processor.getProgramName (2), "Small Booth");
    processor.programs[2].presetPath[0] = "/";
    EXPECT_FALSE (processor.getProgramName (2).isEmpty());
    EXPECT_EQ (processor.getProgramName (12), "");
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
