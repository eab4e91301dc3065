/*
 * Tests how the plugin window follows processor state one timer tick at a time, using the
 * WindowTest fixture, where each tick() is a single timerCallback. Host automation reaches a
 * control on the next tick and marks the preset name with one asterisk. A program change refreshes
 * the controls and the name over three ticks, and a new program change restarts those three ticks.
 * Several tests also check that the window sends nothing back: the host listener records no
 * changes or display updates, or the three processor flags stay zero.
 */
#include "WindowTestSupport.h"

#include "menus/DalvexPresetMenu.h"

using namespace windowtest;

namespace
{
using WindowSync = WindowTest;
} // namespace

// Two automated changes in a row still leave a single asterisk, "Init*" and not "Init**", and each
// value reaches the knob on the very next tick.
TEST_F (WindowSync, HostAutomationFollowsOnTheNextTickAndMarksThePresetOnce)
{
    writePreset ("Init.tzdp", defaults);
    openWindow();
    ticks (3);
    ASSERT_EQ (presetName(), "Init");

    auto& tone = child<juce::Slider> ("toneKnob_");

    processor->setParameter (paramTone, 0.3f); // as the host automates it
    tick();
    EXPECT_EQ (tone.getValue(), (double) 0.3f);
    EXPECT_EQ (presetName(), "Init*");

    processor->setParameter (paramTone, 0.35f);
    tick();
    EXPECT_EQ (tone.getValue(), (double) 0.35f);
    EXPECT_EQ (presetName(), "Init*");

    // Only the host spoke: the window wrote nothing back.
    EXPECT_TRUE (host.changes.empty());
    // The flags are read in the order parametersChanged, programChanged, abChanged; all three are
    // expected to be zero once the ticks have run.
    EXPECT_EQ (flags(), (std::array<std::uint8_t, 3> { 0, 0, 0 }));
}

TEST_F (WindowSync, TickWithoutFlagsChangesNothing)
{
    writePreset ("Init.tzdp", defaults);
    openWindow();
    ticks (3);

    auto& tone = child<juce::Slider> ("toneKnob_");
    // Writing the stored value directly raises no flag, so the test expects the tick to leave the
    // knob at the default 0.5 and the name unmarked.
    processor->programs[0].values[0][paramTone] = 0.9f; // stored, but no flag raised

    tick();
    EXPECT_EQ (tone.getValue(), 0.5);
    EXPECT_EQ (presetName(), "Init");
}

TEST_F (WindowSync, ProgramChangeRefreshesControlsAndNameOnThreeTicks)
{
    // The values are in parameter order: bypass off, reverb type 1, stereo on, reverb 0.1, tone
    // 0.2, wet 0.3, dry 0.4.
    const Values three { 0.0f, 1.0f, 1.0f, 0.1f, 0.2f, 0.3f, 0.4f };
    writePreset ("Sub/Three.tzdp", three);
    setChannel (3, 1, three, "Sub/Three.tzdp");
    // With channel 1 active, the A/B button is expected to show as toggled on.
    processor->programs[3].activeChannel = 1;

    openWindow();
    ticks (3);

    processor->setCurrentProgram (3);
    // Clearing here means the checks at the end see only what the ticks caused, not the program
    // change itself.
    host.clear();

    auto& menu = child<DalvexPresetMenu> ("presetMenu_");
    tick();
    EXPECT_FALSE (child<juce::Button> ("bypassButton_").getToggleState());
    EXPECT_TRUE (child<juce::Button> ("stereoOnButton_").getToggleState());
    EXPECT_EQ (child<juce::Slider> ("reverbTypeKnob_").getValue(), 1.0);
    EXPECT_EQ (child<juce::Slider> ("reverbKnob_").getValue(), (double) 0.1f);
    EXPECT_EQ (child<juce::Slider> ("dryLevelKnob_").getValue(), (double) 0.4f);
    EXPECT_TRUE (child<juce::Button> ("abButton_").getToggleState());
    EXPECT_EQ (presetName(), "Three");
    EXPECT_EQ (menu.getSelectedFilePath(), "Sub/Three.tzdp");

    // The second and third ticks refresh the name again; the fourth does not.
    for (const char* expected : { "Three", "Three", "probe" })
    {
        // Writing "probe" before each tick shows whether that tick rewrites the name: ticks two
        // and three restore "Three", and tick four leaves "probe".
        menu.setText ("probe", juce::dontSendNotification);
        tick();
        EXPECT_EQ (presetName(), expected);
    }

    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (host.displayUpdates, 0);
}

TEST_F (WindowSync, ProgramChangeMarksANameWhoseFileDiffersOrIsMissing)
{
    writePreset ("Four.tzdp", defaults);
    // Tone 0.5001 differs from the file's 0.5, so the name is marked; Gone.tzdp is never written,
    // and the missing file is marked too, and stays marked over later ticks.
    setChannel (4, 0, { 1.0f, 0.0f, 0.0f, 0.5f, 0.5001f, 0.5f, 0.5f }, "Four.tzdp");
    setChannel (5, 0, defaults, "Gone.tzdp");

    openWindow();
    ticks (3);

    processor->setCurrentProgram (4);
    tick();
    EXPECT_EQ (presetName(), "Four*");

    processor->setCurrentProgram (5);
    tick();
    EXPECT_EQ (presetName(), "Gone*");
    ticks (2);
    EXPECT_EQ (presetName(), "Gone*");
}

TEST_F (WindowSync, ProgramChangeInTheMiddleOfARefreshStartsAFreshRun)
{
    writePreset ("Init.tzdp", defaults);
    writePreset ("Two.tzdp", defaults);
    setChannel (2, 0, defaults, "Two.tzdp");

    openWindow();
    // The program change comes after only two of the opening three ticks, yet it still gets its
    // own full run of three refreshes.
    ticks (2); // the opening run has one refresh left

    processor->setCurrentProgram (2);
    tick();
    EXPECT_EQ (presetName(), "Two");

    auto& menu = child<juce::Label> ("presetMenu_");
    for (const char* expected : { "Two", "Two", "probe" })
    {
        menu.setText ("probe", juce::dontSendNotification);
        tick();
        EXPECT_EQ (presetName(), expected);
    }
}
