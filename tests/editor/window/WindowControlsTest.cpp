/*
 * Drives the plugin window's controls the way a user would, then checks what reached the host, the
 * processor's live values and the preset label. It uses synthetic mouse events on knobs, the type
 * selector and the switches, clicks on the A/B and preset-step buttons, and direct choices from
 * the preset menu. Each test opens the window and calls tick() to run the editor's refresh; the
 * label only gains or loses its "*" mark on such a tick, so several checks come after one. Preset
 * files are first written into the fixture's root folder. Files that cannot be loaded must raise
 * the modal alert and leave the live preset, the values and the host untouched.
 */
#include "WindowTestSupport.h"

#include "dialogs/DalvexAlertComponent.h"
#include "menus/DalvexPresetMenu.h"
#include "DalvexSplashScreen.h"
#include "TavilonZD4819UpperPanelBinImg.h"

#include <map>

#include <sys/stat.h>

using namespace windowtest;

namespace
{
// One value per parameter index, written to B.tzdp and stored as program 0's second channel, so
// that switching to B reports a full set that differs from the defaults.
const Values setB { 0.0f, 0.5f, 1.0f, 0.8f, 0.7f, 0.6f, 0.1f };

// Loads one of two embedded PNG strips. true gives the strip the copy button should show while B
// is live, false the one it shows while A is live; the tests compare frame 0 of it with the
// painted button.
juce::Image copyStrip (bool bLive)
{
    return bLive ? juce::ImageFileFormat::loadFrom (TavilonZD4819UpperPanelBinImg::btoa_png,
                                                    (size_t) TavilonZD4819UpperPanelBinImg::btoa_pngSize)
                 : juce::ImageFileFormat::loadFrom (TavilonZD4819UpperPanelBinImg::atob_png,
                                                    (size_t) TavilonZD4819UpperPanelBinImg::atob_pngSize);
}

// The report list expected when every parameter is sent to the host in index order, as pairs of
// index and value. v must hold at least numParameters entries.
std::vector<std::pair<int, float>> allOf (const Values& v)
{
    std::vector<std::pair<int, float>> changes;
    for (int i = 0; i < numParameters; ++i)
        changes.emplace_back (i, v[(size_t) i]);
    return changes;
}

using WindowControls = WindowTest;

// Chooses the file named fileName from the preset menu as shown by popup (by
// default, as a press shows it now).
void choose (DalvexPresetMenu& menu, const juce::String& fileName, const juce::PopupMenu& popup)
{
    // std::function lets the lambda call itself for sub-menus. The search is depth-first and
    // returns the first matching item's ID, or 0 when nothing matches; JUCE never uses 0 as the ID
    // of a real item.
    std::function<int (const juce::PopupMenu&)> find = [&] (const juce::PopupMenu& m) {
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
            {
                if (const int id = find (*item.subMenu))
                    return id;
            }
            else if (item.text == fileName)
            {
                return item.itemID;
            }
        }
        return 0;
    };
    const int id = find (popup);
    // A failed ASSERT in a void helper returns from choose() only, so the calling test carries on
    // unless it checks for failure itself.
    ASSERT_NE (id, 0) << fileName;
    // Calls the menu's handler directly, as if the user had picked that item.
    menu.menuItemChosen (id);
}

// Builds a fresh popup on each call. A test that needs the menu as it was before a file changed
// passes its own popup to the other overload.
void choose (DalvexPresetMenu& menu, const juce::String& fileName) { choose (menu, fileName, menu.createPopupMenu()); }

// A click on the SPRING label, the selector's fourth.
void clickSpringLabel (juce::Slider& selector)
{
    // x is 105 + 27 = 132 and y is three rows of 16 plus 6 = 54. The tests expect a click here to
    // report 0.75 for the reverb type.
    const juce::Point<float> spring (105.0f + 27.0f, 16.0f * 3.0f + 6.0f);
    // A press and a release at the same point, with no drag in between, count as a click and not a
    // drag.
    selector.mouseDown (mouseEvent (selector, spring, spring));
    selector.mouseUp (mouseEvent (selector, spring, spring));
}
} // namespace

// Finds each knob by its component name, drags it upward and double-clicks it. Every report must
// name that knob's parameter and match its final value.
TEST_F (WindowControls, KnobDragsAndDoubleClicksReachTheirParameter)
{
    struct Case
    {
        const char* name;
        int parameter;
        juce::Point<float> grip; // a point on the drawn knob
        // The four level knobs jump back to 0.5 on a double-click; the type selector ignores one.
        bool returnsToCentre;
    };

    const Case cases[] {
        { "reverbKnob_", paramReverb, { 32, 32 }, true },          { "toneKnob_", paramTone, { 32, 32 }, true },
        { "wetLevelKnob_", paramWetLevel, { 32, 32 }, true },      { "dryLevelKnob_", paramDryLevel, { 32, 32 }, true },
        { "reverbTypeKnob_", paramReverbType, { 50, 80 }, false },
    };

    // Relies on paramReverb to paramDryLevel being consecutive indices. Starting at 0.2 means both
    // an upward drag and a reset to 0.5 are visible changes.
    for (int i = paramReverb; i <= paramDryLevel; ++i)
        processor->setParameter (i, 0.2f);

    openWindow();
    // The tick loads the 0.2 values into the knobs before the first drag, so `before` reads 0.2.
    tick();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto& knob = child<juce::Slider> (c.name);
        const double before = knob.getValue();
        // Clearing here limits the checks below to this case's reports.
        host.clear();

        // 100 pixels straight up; dragging up must raise the value.
        const auto to = c.grip.translated (0.0f, -100.0f);
        knob.mouseDown (mouseEvent (knob, c.grip, c.grip));
        // The grip is passed as the press position of each event, so the drag is measured from
        // where the knob was first pressed.
        knob.mouseDrag (mouseEvent (knob, to, c.grip));
        knob.mouseUp (mouseEvent (knob, to, c.grip));

        ASSERT_FALSE (host.changes.empty());
        EXPECT_GT (knob.getValue(), before);
        for (const auto& change : host.changes)
            EXPECT_EQ (change.first, c.parameter);
        // The last report equals the knob's value exactly as a float, so no rounding happens on
        // the way to the host.
        EXPECT_EQ (host.changes.back().second, (float) knob.getValue());
        EXPECT_EQ (liveValues()[(size_t) c.parameter], (float) knob.getValue());

        host.clear();
        knob.mouseDoubleClick (mouseEvent (knob, c.grip, c.grip, 2));

        if (c.returnsToCentre)
        {
            EXPECT_EQ (host.changes, (std::vector<std::pair<int, float>> { { c.parameter, 0.5f } }));
            EXPECT_EQ (liveValues()[(size_t) c.parameter], 0.5f);
        }
        else
        {
            EXPECT_TRUE (host.changes.empty());
        }
    }

    // Knob moves report parameter values only; none of them asks the host to refresh its display.
    EXPECT_EQ (host.displayUpdates, 0);

    // The next tick re-reads the values and marks the preset as changed.
    tick();
    EXPECT_EQ (presetName(), "Init*");
}

TEST_F (WindowControls, TypeLabelClickSelectsItsType)
{
    openWindow();
    tick();

    auto& selector = child<juce::Slider> ("reverbTypeKnob_");
    clickSpringLabel (selector);
    // The click's report is posted to the message loop, so the host sees nothing until the posted
    // messages are delivered.
    deliverPostedMessages();

    EXPECT_EQ (host.changes, (std::vector<std::pair<int, float>> { { paramReverbType, 0.75f } }));
}

// The click is reported on a later turn of the message loop. A tick that
// refreshes the controls before then (any parameter changed: host automation,
// a program change) must not turn the click into a report of the old type.
TEST_F (WindowControls, TypeLabelClickSurvivesARefreshBeforeItsReport)
{
    openWindow();
    tick();

    auto& selector = child<juce::Slider> ("reverbTypeKnob_");
    clickSpringLabel (selector);

    // Any parameter change makes the next tick refresh every control, the type selector included.
    processor->setParameter (paramTone, 0.3f); // as the host automates it
    tick();
    // During the refresh, the selector keeps the clicked type and does not take the processor's
    // old value back.
    EXPECT_EQ (selector.getValue(), 0.75);
    deliverPostedMessages();

    EXPECT_EQ (host.changes, (std::vector<std::pair<int, float>> { { paramReverbType, 0.75f } }));
    // Delivering the report also updates the processor's live value.
    EXPECT_EQ (liveValues()[paramReverbType], 0.75f);

    // Once reported, the selector follows the processor again.
    processor->setParameter (paramReverbType, 0.25f);
    tick();
    EXPECT_EQ (selector.getValue(), (double) 0.25f);
}

TEST_F (WindowControls, SwitchesSendOneOrZero)
{
    openWindow();
    tick();

    // Every click reports the switch's new state as exactly 0 or 1. The expected list shows that
    // bypass starts at 1 and stereo at 0, and that a second click on bypass sends it back to 1.
    click (child<juce::Button> ("bypassButton_"));
    click (child<juce::Button> ("stereoOnButton_"));
    click (child<juce::Button> ("bypassButton_"));

    EXPECT_EQ (host.changes,
               (std::vector<std::pair<int, float>> { { paramOnBypass, 0.0f }, { paramStereoOn, 1.0f }, { paramOnBypass, 1.0f } }));
    EXPECT_EQ (liveValues()[paramStereoOn], 1.0f);
}

TEST_F (WindowControls, ABSwitchMakesTheOtherSetLiveAndTellsTheHost)
{
    // Program 0's channel 1 holds setB with B.tzdp as its file, and B.tzdp on disk holds the same
    // values.
    writePreset ("B.tzdp", setB);
    setChannel (0, 1, setB, "B.tzdp");

    openWindow();
    ticks (3);
    // Three ticks let the window settle, and the reset drops anything reported while opening.
    host.clear();

    auto& ab = child<juce::Button> ("abButton_");
    auto& copy = child<juce::Component> ("abCopyButton_");

    click (ab);
    EXPECT_EQ (processor->getLiveChannel(), 1);
    // A switch reports every parameter of the new set plus exactly one display update, unlike the
    // knob moves above.
    EXPECT_EQ (host.changes, allOf (setB));
    EXPECT_EQ (host.displayUpdates, 1);
    EXPECT_EQ (liveValues(), setB);
    EXPECT_EQ (processor->liveParams[paramReverb].load(), setB[paramReverb]);
    EXPECT_EQ (presetName(), "B");
    // The copy button's painted frame follows the live channel at once, before any tick.
    EXPECT_TRUE (showsFrame (paint (copy), copyStrip (true), 0));
    EXPECT_EQ (flags(), (std::array<std::uint8_t, 3> { 1, 1, 0 }));

    tick();
    EXPECT_EQ (child<juce::Slider> ("reverbKnob_").getValue(), (double) setB[paramReverb]);
    EXPECT_TRUE (ab.getToggleState());
    EXPECT_EQ (presetName(), "B"); // the file holds the live values

    host.clear();
    click (ab);
    EXPECT_EQ (processor->getLiveChannel(), 0);
    EXPECT_EQ (host.changes, allOf (defaults));
    EXPECT_EQ (presetName(), "Init*"); // no Init.tzdp on disk
    EXPECT_TRUE (showsFrame (paint (copy), copyStrip (false), 0));
}

TEST_F (WindowControls, ABCopyBeforeTheFirstTickCopiesTheLiveChannel)
{
    // Channel B is live, but the switch shows A until the first tick.
    setChannel (0, 1, setB, "B.tzdp");
    // Makes B active behind the window's back; with no tick yet, the toggle still shows A.
    processor->programs[0].activeChannel = 1;

    openWindow();
    ASSERT_FALSE (child<juce::Button> ("abButton_").getToggleState());

    // The copy goes from the live channel, B, onto the other one, taken from the processor and not
    // from the stale toggle. Only values are copied: each channel keeps its own file path.
    click (child<juce::Button> ("abCopyButton_"));

    EXPECT_EQ (storedValues (0, 0), setB);
    EXPECT_EQ (storedValues (0, 1), setB);
    EXPECT_EQ (processor->programs[0].presetPath[0], "Init.tzdp");
    EXPECT_EQ (processor->programs[0].presetPath[1], "B.tzdp");
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (host.displayUpdates, 0);
}

TEST_F (WindowControls, ABCopyWhileALiveCopiesAOntoBQuietly)
{
    setChannel (0, 1, setB, "B.tzdp");

    openWindow();
    tick();
    host.clear();

    click (child<juce::Button> ("abCopyButton_"));

    // With A live, A's defaults overwrite B's values. B keeps its path, and the host hears nothing
    // because the live set is unchanged.
    EXPECT_EQ (storedValues (0, 1), defaults);
    EXPECT_EQ (storedValues (0, 0), defaults);
    EXPECT_EQ (processor->programs[0].presetPath[1], "B.tzdp");
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (host.displayUpdates, 0);
    EXPECT_EQ (flags(), (std::array<std::uint8_t, 3> { 0, 0, 0 }));
}

TEST_F (WindowControls, PreviousAndNextLoadPresetsAndWrapAround)
{
    const std::map<juce::String, Values> presets {
        { "A.tzdp", { 1.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.1f, 0.1f } },
        { "B.tzdp", { 1.0f, 0.25f, 1.0f, 0.2f, 0.2f, 0.2f, 0.2f } },
        { "C.tzdp", { 0.0f, 0.5f, 0.0f, 0.3f, 0.3f, 0.3f, 0.3f } },
    };
    for (const auto& [path, values] : presets)
        writePreset (path, values);
    // Setting the live path makes the menu start with A's item selected.
    processor->setLivePresetPath ("A.tzdp");

    openWindow();
    ticks (3);

    // The menu lists files in the file system's order; the buttons step
    // through that order, wrapping at both ends.
    auto& menu = child<DalvexPresetMenu> ("presetMenu_");
    ASSERT_EQ (menu.getNumOfFiles(), 3);
    // start is a 1-based item number in the menu's listing order, which need not be alphabetical.
    const int start = menu.getSelectedFileIndex();

    struct Step
    {
        const char* button;
        int index; // item number selected afterwards
    };

    // Maps any n to 1..3. For example, with start 3: wrap(4) = 6 % 3 + 1 = 1, wrap(5) = 2 and
    // wrap(6) = 3, while the decrement step wrap(5) gives 2.
    const auto wrap = [] (int n) { return (n + 2) % 3 + 1; }; // item numbers run 1 to 3
    for (const auto& step : { Step { "presetIncButton_", wrap (start + 1) }, Step { "presetIncButton_", wrap (start + 2) },
                              Step { "presetIncButton_", wrap (start + 3) }, Step { "presetDecButton_", wrap (start + 2) } })
    {
        SCOPED_TRACE (step.button + juce::String (" to ") + juce::String (step.index));
        host.clear();
        click (child<juce::Button> (step.button));

        ASSERT_EQ (menu.getSelectedFileIndex(), step.index);
        const auto path = menu.getSelectedFilePath();
        ASSERT_EQ (presets.count (path), 1u) << path;
        // asRead gives the values as they come back from a file, which is what the processor holds
        // after a load.
        const auto expected = asRead (presets.at (path));

        EXPECT_EQ (processor->getLivePresetPath(), path);
        EXPECT_EQ (liveValues(), expected);
        EXPECT_EQ (host.changes, allOf (expected));
        // A load reports every value and at least one display update.
        EXPECT_GE (host.displayUpdates, 1);
        EXPECT_EQ (flags(), (std::array<std::uint8_t, 3> { 1, 1, 0 }));

        tick();
        // After the tick the label is the file name without its extension and without a mark,
        // because the live values equal the file's.
        EXPECT_EQ (presetName(), root.getChildFile (path).getFileNameWithoutExtension());
    }

    EXPECT_FALSE (child<juce::Component> ("alert_").isVisible());
}

TEST_F (WindowControls, MenuChoiceLoadsAndReportsANewerVersion)
{
    const Values newer { 1.0f, 0.75f, 0.0f, 0.4f, 0.4f, 0.4f, 0.4f };
    // The version string written into this preset is above the running version, which the about
    // box shows as 1.0.0. The file sits in a sub-folder, so the menu lists it inside a sub-menu.
    writePreset ("Later/Newer.tzdp", newer, productIdentifier, "1.5");

    openWindow();
    ticks (3);

    auto& alert = child<DalvexAlertComponent> ("alert_");

    // A newer version's preset: applied, then reported.
    choose (child<DalvexPresetMenu> ("presetMenu_"), "Newer.tzdp");
    EXPECT_EQ (processor->getLivePresetPath(), "Later/Newer.tzdp");
    EXPECT_EQ (liveValues(), asRead (newer));
    EXPECT_EQ (flags(), (std::array<std::uint8_t, 3> { 1, 1, 0 }));
    ASSERT_TRUE (alert.isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &alert);
    EXPECT_EQ (messageOf (alert), "\"Later/Newer.tzdp\"\nwas made using a newer version of Tavilon ZD4819.\n"
                                  "To use this preset correctly, please install the newest version from: "
                                  "https://www.dalvex.example/downloads");
    EXPECT_FALSE (child<juce::Component> ("alert_").getChildComponent (2)->isVisible()); // CANCEL
    tick();
    // The preset still counts as unchanged, even though an alert was raised for it.
    EXPECT_EQ (presetName(), "Newer");
}

TEST_F (WindowControls, PresetThatCannotBeLoadedIsReportedAndChangesNothing)
{
    const Values live { 0.0f, 0.25f, 1.0f, 0.3f, 0.3f, 0.3f, 0.3f };
    writePreset ("Live.tzdp", live);
    processor->setLivePresetPath ("Live.tzdp");
    // Loads the file's own values, so the label starts as "Live" without a mark.
    processor->readPreset (parsePresetFile (root.getChildFile ("Live.tzdp")), true);

    const Values other { 1.0f, 1.0f, 0.0f, 0.9f, 0.9f, 0.9f, 0.9f };
    // A valid preset carrying another product's identifier, so the alert names the product
    // mismatch instead of the generic failure.
    writePreset ("Foreign.tzdp", other, "com.example.Other");
    // Arbitrary bytes that do not parse as a preset.
    const unsigned char noise[] { 0x8f, 0x03, 0xfe, 0x00, 0x3c, 0x7f, 0x01, 0xff, 0x3e };
    ASSERT_TRUE (root.getChildFile ("Noise.tzdp").replaceWithData (noise, sizeof (noise)));
    ASSERT_TRUE (root.getChildFile ("Empty.tzdp").create().wasOk());
    // The first 150 characters of a valid preset, cut off mid-document.
    ASSERT_TRUE (makeFile (root.getChildFile ("Cut.tzdp"), root.getChildFile ("Live.tzdp").loadFileAsString().substring (0, 150)));
    // Well-formed XML that is no preset. Because it is in a sub-folder, the message names it by
    // its path relative to the preset folder.
    ASSERT_TRUE (makeFile (root.getChildFile ("Notes/Plain.tzdp"), "<?xml version=\"1.0\"?>\n<notes><note>hello</note></notes>\n"));
    // A named pipe and not a regular file; opening one for reading blocks until a writer appears.
    // The test expects it to be refused with the generic message.
    ASSERT_EQ (::mkfifo (root.getChildFile ("Pipe.tzdp").getFullPathName().toRawUTF8(), 0600), 0);
    // Written so that the popup lists it; it is deleted once the popup for its case exists.
    writePreset ("Gone.tzdp", live);

    openWindow();
    ticks (3);
    // A snapshot used to prove that no failed load changes any value.
    const auto values = liveValues();
    auto& menu = child<DalvexPresetMenu> ("presetMenu_");
    auto& alert = child<DalvexAlertComponent> ("alert_");

    struct Case
    {
        const char* file;
        juce::String message;
    };

    const Case cases[] {
        { "Noise.tzdp", "Couldn't load the preset!\n\n\"Noise.tzdp\"" },
        { "Empty.tzdp", "Couldn't load the preset!\n\n\"Empty.tzdp\"" },
        { "Cut.tzdp", "Couldn't load the preset!\n\n\"Cut.tzdp\"" },
        { "Plain.tzdp", "Couldn't load the preset!\n\n\"Notes/Plain.tzdp\"" },
        { "Pipe.tzdp", "Couldn't load the preset!\n\n\"Pipe.tzdp\"" },
        { "Foreign.tzdp", "This preset belongs to another product.\n\n\"Foreign.tzdp\"" },
        { "Gone.tzdp", "Couldn't load the preset!\n\n\"Gone.tzdp\"" }, // deleted after the menu was built
    };

    for (const bool marked : { false, true })
    {
        // The label as the user sees it: "Live", or "Live*" after a change
        // made in the window and undone (the values equal the file's again).
        if (marked)
        {
            // Sets the mark while the values still equal the file's, so the "Live*" label must
            // survive the failed loads as well.
            menu.setPresetHasChanged();
        }
        ASSERT_EQ (presetName(), marked ? "Live*" : "Live");

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.file) + (marked ? " marked" : ""));
            host.clear();
            // Built before Gone.tzdp is deleted, so its item is still there to choose.
            const auto popup = menu.createPopupMenu();
            if (juce::String (c.file) == "Gone.tzdp")
            {
                ASSERT_TRUE (root.getChildFile ("Gone.tzdp").deleteFile());
            }

            // Chosen twice: each choice is reported again.
            for (int attempt = 0; attempt < 2; ++attempt)
            {
                // Both attempts use the same popup, so a second choice of a refused item still
                // gets its own alert.
                choose (menu, c.file, popup);

                ASSERT_TRUE (alert.isVisible());
                EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &alert);
                EXPECT_EQ (messageOf (alert), c.message);
                EXPECT_FALSE (alert.getChildComponent (2)->isVisible()); // CANCEL: OK alone
                EXPECT_EQ (processor->getLivePresetPath(), "Live.tzdp");
                EXPECT_EQ (liveValues(), values);
                EXPECT_EQ (presetName(), marked ? "Live*" : "Live");
                EXPECT_EQ (menu.isMarkedAsChanged(), marked);
                EXPECT_EQ (flags(), (std::array<std::uint8_t, 3> { 0, 0, 0 }));
                EXPECT_TRUE (host.changes.empty());
                EXPECT_EQ (host.displayUpdates, 0);

                // Closing the alert and ticking must not add or remove the mark.
                alert.hide();
                ticks (3);
                EXPECT_EQ (presetName(), marked ? "Live*" : "Live");
            }

            if (juce::String (c.file) == "Gone.tzdp")
            {
                // Restored so that the marked pass can delete it again.
                writePreset ("Gone.tzdp", live);
            }
        }
    }

    // The window opened again (a restart) still names the live preset.
    editor = nullptr;
    openWindow();
    ticks (3);
    EXPECT_EQ (presetName(), "Live");
}

TEST_F (WindowControls, StepsOntoAPresetThatCannotBeLoadedAreReportedOnceAndPassed)
{
    const Values a { 1.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.1f, 0.1f };
    const Values c { 0.0f, 0.5f, 1.0f, 0.3f, 0.3f, 0.3f, 0.3f };
    writePreset ("A.tzdp", a);
    // B has A's values but another product's identifier, so stepping onto it is refused.
    writePreset ("B.tzdp", a, "com.example.Other");
    writePreset ("C.tzdp", c);
    processor->setLivePresetPath ("A.tzdp");
    processor->readPreset (parsePresetFile (root.getChildFile ("A.tzdp")), true);

    openWindow();
    ticks (3);
    ASSERT_EQ (presetName(), "A");
    auto& alert = child<DalvexAlertComponent> ("alert_");

    struct Step
    {
        const char* button;
        const char* live; // the live preset afterwards
        bool reported;    // the step reached B
    };

    // A refused step leaves A or C live, but the step position moves onto B. The next press in the
    // same direction therefore goes past B, with no second alert.
    for (const auto& step : { Step { "presetIncButton_", "A", true }, Step { "presetIncButton_", "C", false },
                              Step { "presetDecButton_", "C", true }, Step { "presetDecButton_", "A", false } })
    {
        SCOPED_TRACE (juce::String (step.button) + " to " + step.live);
        host.clear();
        click (child<juce::Button> (step.button));

        EXPECT_EQ (alert.isVisible(), step.reported);
        if (step.reported)
        {
            EXPECT_EQ (messageOf (alert), "This preset belongs to another product.\n\n\"B.tzdp\"");
            // A refused step reports nothing to the host.
            EXPECT_TRUE (host.changes.empty());
            alert.hide();
        }
        EXPECT_EQ (processor->getLivePresetPath(), juce::String (step.live) + ".tzdp");
        EXPECT_EQ (presetName(), step.live);
        ticks (3);
        EXPECT_EQ (presetName(), step.live);
        EXPECT_EQ (liveValues(), asRead (juce::String (step.live) == "A" ? a : c));
    }
}

TEST_F (WindowControls, MenuChoiceThatCannotBeLoadedLeavesTheStepsAtTheLivePreset)
{
    const std::map<juce::String, Values> presets {
        { "A", { 1.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.1f, 0.1f } },
        { "B", { 1.0f, 0.25f, 1.0f, 0.2f, 0.2f, 0.2f, 0.2f } },
        { "C", { 0.0f, 0.5f, 0.0f, 0.3f, 0.3f, 0.3f, 0.3f } },
        { "D", { 0.0f, 0.75f, 1.0f, 0.4f, 0.4f, 0.4f, 0.4f } },
    };

    // The item ticked in a menu, searched through its sub-menus.
    std::function<juce::String (const juce::PopupMenu&)> ticked = [&] (const juce::PopupMenu& m) {
        for (juce::PopupMenu::MenuItemIterator it (m); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
            {
                if (const auto inner = ticked (*item.subMenu); inner.isNotEmpty())
                    return inner;
            }
            else if (item.isTicked)
            {
                return item.text;
            }
        }
        return juce::String();
    };

    struct Case
    {
        const char* live;
        const char* bad; // an empty file, or another product's preset
        bool foreign;
        const char* button;  // pressed after the refused choice
        const char* stepped; // the live preset afterwards
    };

    // After a refused menu choice, the steps start from the live preset. D is live and B refused:
    // next wraps to A and previous goes to C. A is live and C refused: next gives B and previous
    // wraps to D.
    for (const auto& c : { Case { "D", "B", false, "presetIncButton_", "A" }, Case { "D", "B", false, "presetDecButton_", "C" },
                           Case { "A", "C", true, "presetIncButton_", "B" }, Case { "A", "C", true, "presetDecButton_", "D" } })
    {
        SCOPED_TRACE (juce::String (c.live) + " live, " + c.bad + " refused, " + c.button + " to " + c.stepped);
        // Rewritten in every case because the previous case emptied or replaced its bad file.
        for (const auto& [name, values] : presets)
            writePreset (name + ".tzdp", values);
        const auto bad = root.getChildFile (juce::String (c.bad) + ".tzdp");
        if (c.foreign)
            writePreset (bad.getFileName(), presets.at (c.bad), "com.example.Other");
        else
            ASSERT_TRUE (bad.replaceWithText ({}));

        processor->setLivePresetPath (juce::String (c.live) + ".tzdp");
        processor->readPreset (parsePresetFile (root.getChildFile (processor->getLivePresetPath())), true);
        openWindow();
        ticks (3);
        auto& menu = child<DalvexPresetMenu> ("presetMenu_");
        auto& alert = child<DalvexAlertComponent> ("alert_");
        // The menu's selected item for the live preset, taken before the refused choice.
        const int liveItem = menu.getSelectedFileIndex();

        choose (menu, bad.getFileName());
        ASSERT_TRUE (alert.isVisible());
        alert.hide();
        ticks (3);

        // The whole selection is the live preset's again.
        EXPECT_EQ (menu.getSelectedFileIndex(), liveItem);
        EXPECT_EQ (menu.getSelectedFilePath(), juce::String (c.live) + ".tzdp");
        EXPECT_EQ (presetName(), c.live);
        // The tick in a freshly built popup is back on the live preset, not on the refused one.
        EXPECT_EQ (ticked (menu.createPopupMenu()), juce::String (c.live) + ".tzdp");

        click (child<juce::Button> (c.button));
        EXPECT_FALSE (alert.isVisible());
        EXPECT_EQ (processor->getLivePresetPath(), juce::String (c.stepped) + ".tzdp");
        EXPECT_EQ (liveValues(), asRead (presets.at (c.stepped)));
        tick();
        EXPECT_EQ (presetName(), c.stepped);

        // Destroys the window so the next case opens a fresh one over the rewritten files.
        editor = nullptr;
    }
}

TEST_F (WindowControls, AboutHotSpotOpensTheAboutBoxWithTheVersion)
{
    openWindow();
    click (child<juce::Button> ("aboutShowButton_"));

    auto& about = child<DalvexSplashScreen> ("aboutContainer_");
    EXPECT_TRUE (about.isVisible());
    // The about box opens as the modal component.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &about);

    juce::String version;
    // The last Label among the about box's children supplies the version text.
    for (auto* c : about.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (c))
            version = label->getText();
    EXPECT_EQ (version, "1.0.0 (64bit)");
}
