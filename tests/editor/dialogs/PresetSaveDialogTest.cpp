/*
 * Tests the save-preset path as the window wires it: a preset menu, a preset browser that writes
 * the processor's live set, a window-level overwrite confirmation and one shared alert, all hidden
 * overlays of a window-sized parent. A save runs from the browser's OK through name checks to
 * either the browser's own overwrite question or a direct write. After a write, the processor's
 * live preset path, the menu selection and a host display update follow; failures are shown in the
 * alert given through setMessageBox. Tests check trimming, extension handling, name length,
 * modality, and that nothing is written outside the preset root through links, relative parts or
 * sibling folders.
 */
#include "DialogTestSupport.h"

#include "dialogs/DalvexAlertComponent.h"
#include "dialogs/DalvexOverwriteComponent.h"
#include "dialogs/DalvexPresetBrowser.h"
#include "menus/DalvexPresetMenu.h"
#include "PaintedInk.h"
#include "PluginProcessor.h"
#include "WindowLayout.h"

using namespace dialogtest;

// The deprecated-declarations warning stays off until the end of the file.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// Counts the processor's requests to the host to refresh its display.
struct HostDisplay final : juce::AudioProcessorListener
{
    int updates = 0;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    // Only audioProcessorChanged is counted. Tests compare against a count taken just before the
    // action, so calls made during SetUp do not matter.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++updates; }
};

// The save path as the window builds it: preset menu, save-preset browser,
// the window's own overwrite confirmation and message box, all hidden
// children of a window-sized parent. The browser is built before the preset
// folder exists, as on a fresh machine, and the folder is made afterwards,
// as FILE "Save Preset As..." does.
class PresetSaveDialogTest : public TemporaryHomeTest
{
protected:
    // The processor and host are declared before the components that get pointers to them.
    // TearDown also resets those components before removing the listener.
    TavilonZD4819AudioProcessor processor;
    HostDisplay host;
    juce::Component window;
    juce::File root;
    std::unique_ptr<DalvexPresetMenu> menu;
    std::unique_ptr<DalvexPresetBrowser> browser;
    std::unique_ptr<DalvexOverwriteComponent> overwrite;
    std::unique_ptr<DalvexAlertComponent> alert;
    // The browser's own overwrite question, owned by the browser and found by name in SetUp.
    DalvexOverwriteComponent2* question = nullptr;

    void SetUp() override
    {
        TemporaryHomeTest::SetUp();
        // The root lies under the temporary home and is asserted absent, so the browser is built
        // as on a fresh machine.
        root = presetRoot();
        ASSERT_FALSE (root.exists());
        processor.addListener (&host);
        processor.setParameter (4, 0.25f);

        window.setSize (325, 454);
        menu = std::make_unique<DalvexPresetMenu> ("presetMenu_");
        // Menu paths, like the processor's live preset path, are relative to this root, for
        // example "Halls/Big Room.tzdp".
        menu->setDirectoryPath (root.getFullPathName());
        menu->setFileExtension ("*.tzdp");
        window.addAndMakeVisible (menu.get());

        browser =
            std::make_unique<DalvexPresetBrowser> ("savePresetBrowser_", "Save", root, "*.tzdp", 5, 1, 5, 3, 8, &processor, menu.get());
        overwrite = std::make_unique<DalvexOverwriteComponent> ("overwritePresetComponent_", &processor, menu.get());
        alert = std::make_unique<DalvexAlertComponent> ("alert_", 1, 1, 3);

        // The casts to the common base let one initializer list hold the three overlay types.
        for (juce::Component* overlay :
             { (juce::Component*) browser.get(), (juce::Component*) overwrite.get(), (juce::Component*) alert.get() })
        {
            window.addChildComponent (overlay);
            overlay->setBounds (0, 0, 325, 454);
        }

        browser->needChangeParentModal (false);
        overwrite->needChangeParentModal (false);
        alert->needChangeParentModal (false);
        // Both the browser and the window confirmation report failures through this single alert,
        // so tests check only alert.
        browser->setMessageBox (alert.get());
        overwrite->setMessageBox (alert.get());

        question = findChild<DalvexOverwriteComponent2> (*browser, "overwriteComponent_");
        ASSERT_NE (question, nullptr);

        // The root is created only after the browser exists.
        ASSERT_TRUE (root.createDirectory().wasOk());
    }

    void TearDown() override
    {
        // The menu is reset last because the browser and overwrite components were given a pointer
        // to it.
        waitForListing (files());
        browser.reset();
        overwrite.reset();
        alert.reset();
        menu.reset();
        processor.removeListener (&host);
        TemporaryHomeTest::TearDown();
    }

    // Dereferences the browser's file view without a check; valid only while browser is set.
    DalvexFileBrowserComponent& files() { return *browser->getFileBrowser(); }
    juce::Button& button (juce::Component& dialog, const char* name) { return *findChild<juce::Button> (dialog, name); }

    // Opens the browser in folder, types name and lets the poll run once.
    void choose (const juce::File& folder, const juce::String& name)
    {
        if (! browser->isVisible())
            browser->show();
        // The root is set first so the name is read relative to it. The single poll then sets OK
        // and New Folder for that pair.
        files().setRoot (folder);
        files().setFileName (name);
        browser->timerCallback();
    }

    void saveAs (const juce::File& folder, const juce::String& name)
    {
        choose (folder, name);
        click (button (*browser, "OK"));
    }

    // The file holds the live set as a preset document.
    ::testing::AssertionResult holdsLivePreset (const juce::File& file)
    {
        // parseXML gives null for text that is not XML, such as "old", so such files fail with
        // their contents printed.
        const auto written = juce::parseXML (file.loadFileAsString());
        const auto expected = processor.writePreset (true);
        // With false for its second argument, isEquivalentTo also requires the attributes in the
        // same order.
        if (written != nullptr && written->isEquivalentTo (&expected, false))
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << file.getFullPathName() << " holds \"" << file.loadFileAsString() << "\"";
    }
};
} // namespace

TEST_F (PresetSaveDialogTest, FirstSaveAsOnAFreshMachineOpensInThePresetFolder)
{
    browser->show();
    // Although the root was made after the browser, the first show opens in it.
    EXPECT_EQ (files().getRoot(), root);
    EXPECT_EQ (frontModal(), browser.get());

    files().setFileName ("x");
    browser->timerCallback();
    EXPECT_TRUE (button (*browser, "OK").isEnabled());
    EXPECT_TRUE (button (*browser, "New Folder").isEnabled());
}

TEST_F (PresetSaveDialogTest, NewNameIsSavedInTheChosenSubFolderAndBecomesTheLivePreset)
{
    ASSERT_TRUE (root.getChildFile ("Halls").createDirectory().wasOk());
    const int updatesBefore = host.updates;

    // The name is typed while inside "Halls", so the live path includes that sub-folder.
    saveAs (root.getChildFile ("Halls"), "Big Room");

    const auto file = root.getChildFile ("Halls/Big Room.tzdp");
    EXPECT_TRUE (holdsLivePreset (file));
    EXPECT_EQ (processor.getLivePresetPath(), "Halls/Big Room.tzdp");
    EXPECT_EQ (menu->getSelectedFilePath(), "Halls/Big Room.tzdp");
    EXPECT_EQ (menu->getText(), "Big Room");
    // A successful save asks the host to refresh at least once.
    EXPECT_GT (host.updates, updatesBefore);
    EXPECT_FALSE (browser->isVisible());
    EXPECT_EQ (frontModal(), nullptr);
    EXPECT_FALSE (alert->isVisible());
}

TEST_F (PresetSaveDialogTest, ExtensionIsAppendedUnlessTheNameEndsInItExactly)
{
    struct Case
    {
        juce::String typed, saved;
    };
    // The suffix must match ".tzdp" exactly. "z.TZDP" differs in case, so ".tzdp" is appended and
    // it becomes "z.TZDP.tzdp".
    const Case cases[] {
        { "x", "x.tzdp" },
        { "y.tzdp", "y.tzdp" },
        { "z.TZDP", "z.TZDP.tzdp" },
        { "w.txt", "w.txt.tzdp" },
        { "deep/er/v", "deep/er/v.tzdp" }, // '/' names sub-folders, which are made
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        // The static helper and the real save are checked to agree case by case.
        EXPECT_EQ (DalvexPresetBrowser::withPresetExtension (c.typed), c.saved);

        // Every case reuses the same browser; each save hides it and choose reopens it.
        saveAs (root, c.typed);
        EXPECT_TRUE (holdsLivePreset (root.getChildFile (c.saved)));
        EXPECT_EQ (processor.getLivePresetPath(), c.saved);
        EXPECT_FALSE (browser->isVisible());
    }
}

TEST_F (PresetSaveDialogTest, BlankNamesAreRefusedAndSpacesAroundANameDropped)
{
    // Names that would show as an empty preset name or a row of dots.
    for (const juce::String typed : { " ", "   ", ".tzdp", "  .tzdp", " . ", "...", "sub/  " })
    {
        SCOPED_TRACE ("\"" + typed + "\"");
        choose (root, typed);
        EXPECT_FALSE (button (*browser, "OK").isEnabled());
        EXPECT_EQ (alphaOf (button (*browser, "OK")), 0.5f);

        // OK clicked before the poll has disabled it saves nothing either.
        button (*browser, "OK").setEnabled (true);
        click (button (*browser, "OK"));
        EXPECT_TRUE (browser->isVisible());
        // The recursive listing must stay empty, so not even the "sub" folder from "sub/  " is
        // made.
        EXPECT_TRUE (root.findChildFiles (juce::File::findFilesAndDirectories, true, "*").isEmpty());
    }

    // Outer spaces are dropped and the inner one is kept, giving "Warm Hall.tzdp" and menu text
    // "Warm Hall".
    saveAs (root, "  Warm Hall  ");
    EXPECT_TRUE (holdsLivePreset (root.getChildFile ("Warm Hall.tzdp")));
    EXPECT_EQ (processor.getLivePresetPath(), "Warm Hall.tzdp");
    EXPECT_EQ (menu->getText(), "Warm Hall");
    EXPECT_FALSE (browser->isVisible());
}

TEST_F (PresetSaveDialogTest, OkAndNewFolderAreEnabledOnlyInsideThePresetFolder)
{
    ASSERT_TRUE (root.getChildFile ("sub").createDirectory().wasOk());

    struct Case
    {
        juce::File folder;
        juce::String name;
        bool ok, newFolder;
    };
    // OK needs a folder inside the root and a name that is not an existing folder. New Folder
    // depends only on the folder being inside the root.
    const Case cases[] {
        { root, "", false, true },    // the folder itself is no file to save
        { root, "sub", false, true }, // nor is an existing sub-folder
        { root, "x", true, true },
        { root.getChildFile ("sub"), "x", true, true },
        { root.getParentDirectory(), "x", false, false },
        { root.getParentDirectory(), "", false, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folder.getFullPathName() + " \"" + c.name + "\"");
        choose (c.folder, c.name);
        EXPECT_EQ (button (*browser, "OK").isEnabled(), c.ok);
        EXPECT_EQ (alphaOf (button (*browser, "OK")), c.ok ? 1.0f : 0.5f);
        EXPECT_EQ (button (*browser, "New Folder").isEnabled(), c.newFolder);
        EXPECT_EQ (alphaOf (button (*browser, "New Folder")), c.newFolder ? 1.0f : 0.5f);
    }
}

TEST_F (PresetSaveDialogTest, PathsOutsideThePresetFolderAreRefusedEvenIfOkComesFirst)
{
    const auto outside = home.getChildFile ("elsewhere");
    ASSERT_TRUE (makeFile (outside.getChildFile ("x.tzdp"), "keep"));
    // Two links inside the root: a folder link and a preset-file link, both pointing outside it.
    ASSERT_TRUE (outside.createSymbolicLink (root.getChildFile ("link-out"), true));
    ASSERT_TRUE (outside.getChildFile ("x.tzdp").createSymbolicLink (root.getChildFile ("linked.tzdp"), true));

    struct Case
    {
        juce::File folder;
        juce::String name;
    };
    // The first two siblings have paths that begin with the root's path as text, yet the test
    // expects them refused.
    const Case cases[] {
        { root.getSiblingFile ("TavilonZD4819-old"), "x" }, // sibling folders named like the root
        { root.getSiblingFile ("TavilonZD4819 backup"), "x" },
        { root.getSiblingFile ("tavilonzd4819"), "x" }, // another folder on a case-sensitive disk
        { root.getChildFile ("link-out"), "x" },        // a link leading out
        { root, "../x" },
        { root, "~/x" },
        { root, outside.getChildFile ("x").getFullPathName() },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.folder.getFullPathName() + " \"" + c.name + "\"");
        ASSERT_TRUE (c.folder.createDirectory().wasOk());
        choose (c.folder, c.name);

        // Calling savePreset directly skips OK's enabled state, so the refusal must come from the
        // save itself.
        browser->savePreset(); // OK clicked before the poll could disable it

        EXPECT_TRUE (browser->isVisible());
        EXPECT_EQ (frontModal(), browser.get());
        EXPECT_FALSE (question->isVisible());
        EXPECT_FALSE (alert->isVisible());
        // "Init.tzdp" is the live path until a save succeeds.
        EXPECT_EQ (processor.getLivePresetPath(), "Init.tzdp");
        EXPECT_EQ (outside.getChildFile ("x.tzdp").loadFileAsString(), "keep");
    }

    // Where the cases would land if resolved: "../x" next to the root, "~/x" in home, and x.tzdp
    // in each sibling.
    for (const auto& notWritten :
         { root.getSiblingFile ("TavilonZD4819-old/x.tzdp"), root.getSiblingFile ("TavilonZD4819 backup/x.tzdp"),
           root.getSiblingFile ("tavilonzd4819/x.tzdp"), root.getSiblingFile ("x.tzdp"), home.getChildFile ("x.tzdp") })
        EXPECT_FALSE (notWritten.exists()) << notWritten.getFullPathName();

    // A preset file that is a link to one outside (the menu lists and loads
    // it) is saved over after the question: the link is replaced in the
    // folder, and the file outside keeps its bytes.
    choose (root, "linked");
    // "linked" names an existing preset in the root, so OK is enabled and the question is asked.
    EXPECT_TRUE (button (*browser, "OK").isEnabled());
    click (button (*browser, "OK"));
    ASSERT_TRUE (question->isVisible());
    click (button (*question, "OK"));
    EXPECT_FALSE (alert->isVisible());
    EXPECT_EQ (processor.getLivePresetPath(), "linked.tzdp");
    // The link is replaced by a regular file holding the live preset.
    EXPECT_FALSE (root.getChildFile ("linked.tzdp").isSymbolicLink());
    EXPECT_TRUE (holdsLivePreset (root.getChildFile ("linked.tzdp")));
    EXPECT_EQ (outside.getChildFile ("x.tzdp").loadFileAsString(), "keep");
}

TEST_F (PresetSaveDialogTest, ExistingPresetIsOverwrittenOnlyAfterConfirmation)
{
    const auto file = root.getChildFile ("Plates/p.tzdp");
    ASSERT_TRUE (makeFile (file, "old"));

    saveAs (file.getParentDirectory(), "p");
    EXPECT_TRUE (question->isVisible());
    // The question shows the path relative to the root.
    EXPECT_EQ (messageOf (*question), "Are you sure you want to overwrite this preset?\n\n\"Plates/p.tzdp\"");
    EXPECT_EQ (question->getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
    EXPECT_EQ (frontModal(), question);
    EXPECT_FALSE (browser->isCurrentlyModal (false));
    EXPECT_TRUE (browser->isVisible());
    EXPECT_EQ (file.loadFileAsString(), "old");

    // CANCEL: back in the browser with the typed name kept; nothing written.
    click (button (*question, "CANCEL"));
    EXPECT_FALSE (question->isVisible());
    EXPECT_EQ (frontModal(), browser.get());
    // The browser keeps the typed name, shown without the extension.
    EXPECT_EQ (files().getSelectedFile (0), file.withFileExtension (""));
    EXPECT_EQ (file.loadFileAsString(), "old");
    EXPECT_EQ (processor.getLivePresetPath(), "Init.tzdp");

    // OK: written, both closed, the file is the live preset.
    click (button (*browser, "OK"));
    ASSERT_TRUE (question->isVisible());
    click (button (*question, "OK"));
    EXPECT_TRUE (holdsLivePreset (file));
    EXPECT_EQ (processor.getLivePresetPath(), "Plates/p.tzdp");
    EXPECT_EQ (menu->getText(), "p");
    EXPECT_FALSE (question->isVisible());
    EXPECT_FALSE (browser->isVisible());
    EXPECT_EQ (frontModal(), nullptr);
}

TEST_F (PresetSaveDialogTest, FailedSaveIsReportedAndNotShownAsSaved)
{
    ASSERT_TRUE (makeFile (root.getChildFile ("Init.tzdp"), "old"));
    menu->setSelectedFilePath ("Init.tzdp");
    ASSERT_TRUE (makeFile (root.getChildFile ("afile"))); // a file where a folder is needed

    // Saving needs a folder "afile", but a regular file holds that name, so the write fails.
    saveAs (root, "afile/x");

    EXPECT_TRUE (alert->isVisible());
    EXPECT_EQ (messageOf (*alert), "Couldn't save the preset!\n\n\"afile/x.tzdp\"");
    EXPECT_EQ (frontModal(), alert.get());
    EXPECT_TRUE (browser->isVisible());
    // A failed save changes neither the live path nor the menu selection.
    EXPECT_EQ (processor.getLivePresetPath(), "Init.tzdp");
    EXPECT_EQ (menu->getSelectedFilePath(), "Init.tzdp");
    EXPECT_TRUE (menu->getText().startsWith ("Init"));

    click (button (*alert, "OK"));
    EXPECT_EQ (frontModal(), browser.get());
    // After the alert closes, the browser still holds the typed name without extension, ready to
    // edit.
    EXPECT_EQ (files().getSelectedFile (0), root.getChildFile ("afile/x"));
}

TEST_F (PresetSaveDialogTest, NameBoxTakesWhatCanBeSavedAndTheLongestNameSavesAndReadsInItsMessages)
{
    // A folder whose name is as long as the longest preset name.
    const int limit = DalvexPresetBrowser::maxNameBytes (root);
    ASSERT_GE (limit, 240);
    const auto longest = juce::String::repeatedString ("n", limit);
    const auto folder = root.getChildFile (juce::String::repeatedString ("f", limit));
    ASSERT_TRUE (folder.createDirectory().wasOk());

    // An empty name; posted messages are delivered before the name box is read.
    choose (folder, {});
    deliverPostedMessages();
    auto& box = *browser->getFileNameBox();

    // Typed or pasted beyond the limit: cut there, in whole characters; a
    // selection typed over makes room.
    const auto euro = juce::String::fromUTF8 ("\xe2\x82\xac");
    struct Typing
    {
        juce::String typed;
        juce::String kept;
    };
    for (const auto& t : { Typing { longest + "xyz", longest },
                           Typing { juce::String::repeatedString (euro, 100), juce::String::repeatedString (euro, limit / 3) },
                           Typing { longest, longest } })
    {
        // Selecting all first makes each typing replace the previous one. Inserting in two pieces
        // checks that the cut also applies to the second, pasted piece.
        box.setHighlightedRegion ({ 0, box.getTotalNumChars() });
        box.insertTextAtCaret (t.typed.substring (0, 10));
        box.insertTextAtCaret (t.typed.substring (10));
        EXPECT_EQ (box.getText(), t.kept);
        // Once the box is full, one more character is refused whole, not split.
        box.insertTextAtCaret (euro);
        EXPECT_EQ (box.getText(), t.kept);
    }

    // The longest name saves inside that folder.
    deliverPostedMessages();
    // The poll must run once before OK is enabled for the longest name.
    browser->timerCallback();
    click (button (*browser, "OK"));
    const auto file = folder.getChildFile (longest + ".tzdp");
    EXPECT_TRUE (holdsLivePreset (file));
    EXPECT_FALSE (alert->isVisible());
    EXPECT_FALSE (browser->isVisible());
    EXPECT_EQ (processor.getLivePresetPath(), folder.getFileName() + "/" + longest + ".tzdp");

    // Its overwrite question and a failure to save it keep their text inside
    // the message panel, above the buttons.
    saveAs (folder, longest);
    ASSERT_TRUE (question->isVisible());
    // Reporting a failure directly puts the alert up while the question is still shown, so both
    // messages can be measured.
    overwrite->reportSaveFailure (file);
    ASSERT_TRUE (alert->isVisible());

    for (auto* box : { (DalvexAlertComponent*) question, alert.get() })
    {
        SCOPED_TRACE (box->getName());
        auto* label = findChild<juce::Label> (*box, "titleText_");
        ASSERT_NE (label, nullptr);
        EXPECT_TRUE (messageOf (*box).contains (folder.getFileName() + "/" + longest + ".tzdp"));
        // The painted text must fit inside the dialog's message panel and end above the OK button,
        // even with the longest path.
        const auto ink = paintedInkBounds (*label);
        EXPECT_TRUE (WindowLayout::DialogBox::messagePanel.contains (ink)) << ink.toString();
        EXPECT_LT (ink.getBottom(), button (*box, "OK").getY());
    }
}

TEST_F (PresetSaveDialogTest, SavePresetAsksAboutTheLivePresetOnlyInsideThePresetFolder)
{
    ASSERT_TRUE (makeFile (root.getChildFile ("p.tzdp"), "old"));
    ASSERT_TRUE (makeFile (root.getChildFile ("Springs/q.tzdp"), "old"));
    const auto outside = home.getChildFile ("outside.tzdp");
    ASSERT_TRUE (makeFile (outside, "keep"));
    ASSERT_TRUE (makeFile (root.getSiblingFile ("TavilonZD4819-old/p.tzdp"), "keep"));

    struct Case
    {
        juce::String livePath, shownName; // shownName empty: not asked
    };
    // Only a live path naming an existing preset inside the root is asked about. Missing,
    // absolute, "../", "~/" and empty paths are not.
    const Case cases[] {
        { "p.tzdp", "p.tzdp" },
        { "Springs/q.tzdp", "Springs/q.tzdp" },
        { "missing.tzdp", "" },
        { outside.getFullPathName(), "" }, // from a host's saved state
        { "../TavilonZD4819-old/p.tzdp", "" },
        { "~/outside.tzdp", "" },
        { "", "" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.livePath);
        processor.setLivePresetPath (c.livePath);
        const bool asked = overwrite->askToOverwriteLivePreset();

        EXPECT_EQ (asked, c.shownName.isNotEmpty());
        EXPECT_EQ (overwrite->isVisible(), asked);

        if (asked)
        {
            // The question is built from the relative path by the same static helper the component
            // uses.
            EXPECT_EQ (messageOf (*overwrite), DalvexOverwriteComponent::overwriteQuestion (c.shownName));
            EXPECT_EQ (frontModal(), overwrite.get());
            click (button (*overwrite, "CANCEL"));
            EXPECT_EQ (frontModal(), nullptr);
        }
    }

    // Cancelling every question left both files unchanged.
    EXPECT_EQ (root.getChildFile ("p.tzdp").loadFileAsString(), "old");
    EXPECT_EQ (outside.loadFileAsString(), "keep");
}

TEST_F (PresetSaveDialogTest, WindowConfirmationWritesTheLivePresetAndClosesOnlyItself)
{
    const auto file = root.getChildFile ("p.tzdp");
    ASSERT_TRUE (makeFile (file, "old"));
    processor.setLivePresetPath ("p.tzdp");
    const int updatesBefore = host.updates;

    // Asking needs only the live path; the browser is never shown in this test.
    ASSERT_TRUE (overwrite->askToOverwriteLivePreset());
    click (button (*overwrite, "OK"));

    EXPECT_TRUE (holdsLivePreset (file));
    EXPECT_EQ (processor.getLivePresetPath(), "p.tzdp");
    // The menu shows the preset name without ".tzdp".
    EXPECT_EQ (menu->getText(), "p");
    EXPECT_GT (host.updates, updatesBefore);
    EXPECT_FALSE (overwrite->isVisible());
    EXPECT_FALSE (alert->isVisible());
    EXPECT_EQ (frontModal(), nullptr);
}

TEST_F (PresetSaveDialogTest, ConfirmationNeverWritesATargetOutsideThePresetFolder)
{
    const auto outside = home.getChildFile ("outside.tzdp");
    ASSERT_TRUE (makeFile (outside, "keep"));

    // The target is set by hand to skip askToOverwriteLivePreset, so the write path itself must
    // refuse the outside file.
    overwrite->targetFile = outside;
    overwrite->setTitle (DalvexOverwriteComponent::overwriteQuestion ("outside.tzdp"));
    overwrite->show (2, 1);
    click (button (*overwrite, "OK"));

    EXPECT_EQ (outside.loadFileAsString(), "keep");
    EXPECT_EQ (processor.getLivePresetPath(), "Init.tzdp");
    EXPECT_FALSE (overwrite->isVisible());
    // The refusal is reported through the shared alert, which then becomes front modal.
    EXPECT_TRUE (alert->isVisible());
    EXPECT_TRUE (messageOf (*alert).startsWith ("Couldn't save the preset!"));
    EXPECT_EQ (frontModal(), alert.get());
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
