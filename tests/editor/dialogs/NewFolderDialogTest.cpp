/*
 * Tests the new-folder dialog reached from a save-mode file browser. Text typed into its editor is
 * cleaned into a legal folder name and created in the folder the browser shows. When that name
 * exists or cannot be made, the dialog raises an alert; when nothing legal remains, it ignores the
 * click. The fixture finds the dialog's editor, buttons and alert by component name inside the
 * browser, so each test drives the real child widgets. Tests call timerCallback by hand in place
 * of the 200 ms poll that enables OK, and check which component is front modal as dialogs open and
 * close.
 */
#include "DialogTestSupport.h"

#include "dialogs/DalvexAlertComponent.h"
#include "dialogs/DalvexFileBrowser.h"
#include "dialogs/DalvexNewFolderComponent.h"

using namespace dialogtest;

namespace
{
// A save-mode file browser dialog in a window-sized parent, with its
// new-folder dialog, showing the folder "shown" of the temporary home.
class NewFolderDialogTest : public TemporaryHomeTest
{
protected:
    // A plain parent sized like the plugin window. The browser is added hidden with
    // addChildComponent and only becomes visible through show().
    juce::Component window;
    juce::File folder;
    std::unique_ptr<DalvexFileBrowser> browser;
    // These raw pointers point into the browser's own child tree, so they are valid only while
    // browser lives.
    DalvexNewFolderComponent* dialog = nullptr;
    juce::TextEditor* editor = nullptr;
    juce::Button* ok = nullptr;
    juce::Button* cancel = nullptr;
    DalvexAlertComponent* alert = nullptr;

    void SetUp() override
    {
        TemporaryHomeTest::SetUp();
        folder = home.getChildFile ("shown");
        // A fatal assertion in SetUp makes gtest skip the test body, so later code may assume the
        // folder exists.
        ASSERT_TRUE (folder.createDirectory().wasOk());

        window.setSize (325, 454);
        browser = std::make_unique<DalvexFileBrowser> ("savePresetBrowser_", "Save", folder, "*", 5, 1, 5, 3, 8);
        window.addChildComponent (browser.get());
        browser->setBounds (0, 0, 325, 454);

        // All lookups are by component name. A renamed child leaves a null pointer, and the
        // asserts stop the test before anything is dereferenced.
        dialog = findChild<DalvexNewFolderComponent> (*browser, "newFolderComponent_");
        ASSERT_NE (dialog, nullptr);
        editor = findChild<juce::TextEditor> (*dialog, "textEditor_");
        ok = findChild<juce::Button> (*dialog, "OK");
        cancel = findChild<juce::Button> (*dialog, "CANCEL");
        alert = findChild<DalvexAlertComponent> (*dialog, "alertComponent_");
        ASSERT_TRUE (editor != nullptr && ok != nullptr && cancel != nullptr && alert != nullptr);

        browser->show();
        // Each test starts on a browser whose directory listing has finished.
        waitForListing (*browser->getFileBrowser());
    }

    void TearDown() override
    {
        // Lets any listing the test started finish before the browser is destroyed. The null check
        // covers a SetUp that stopped before the browser was made.
        if (browser != nullptr)
            waitForListing (*browser->getFileBrowser());
        browser.reset();
        TemporaryHomeTest::TearDown();
    }

    // Opens the dialog, types text, lets the 200 ms poll run once and clicks OK.
    void typeAndConfirm (const juce::String& text)
    {
        // A previous case may have left the dialog open, so it is shown only when hidden.
        if (! dialog->isVisible())
            dialog->show();
        editor->setText (text);
        // Running the poll directly sets OK's enabled state without waiting on the message loop.
        dialog->timerCallback();
        click (*ok);
    }

    juce::StringArray entriesOf (const juce::File& dir) const
    {
        juce::StringArray names;
        // Lists one level only and skips hidden entries. Sorting makes two listings of the same
        // folder compare equal whatever order the filesystem returns.
        for (const auto& entry : dir.findChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false))
            names.add (entry.getFileName());
        names.sort (false);
        return names;
    }
};
} // namespace

TEST_F (NewFolderDialogTest, TypedNameBecomesALegalFolderNameInTheShownFolder)
{
    // A 130-character name; the case below expects it cut to 128.
    const juce::String longName = juce::String::repeatedString ("n", 130);

    struct Case
    {
        juce::String typed, created; // created empty: nothing happens
    };
    // Each illegal character is dropped and the rest is kept in order. "~" and "~root" stay
    // literal names inside the shown folder.
    const Case cases[] {
        { "Bass/Verbs?", "BassVerbs" },
        { "a:b*c\"d<e>f|g#h@i,j;k^l\\m", "abcdefghijklm" },
        { longName, longName.substring (0, 128) },
        { "~", "~" }, // a name, not the home folder
        { "~root", "~root" },
        { "?*/:", "" }, // nothing legal is left: OK does nothing
    };

    // Compared at the end to show that no case, "~" included, wrote into the home folder.
    const auto homeBefore = entriesOf (home);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        const auto before = entriesOf (folder);
        typeAndConfirm (c.typed);

        // No case here raises an alert; the alert's text is printed if one appears.
        EXPECT_FALSE (alert->isVisible()) << messageOf (*alert);

        if (c.created.isEmpty())
        {
            EXPECT_EQ (entriesOf (folder), before);
            EXPECT_TRUE (dialog->isVisible());
            EXPECT_EQ (frontModal(), dialog);
            // The dialog stays open and modal after a refused name, so it is hidden here and the
            // next case reopens it.
            dialog->hide();
        }
        else
        {
            EXPECT_TRUE (folder.getChildFile (c.created).isDirectory());
            // Exactly one new entry, so the cleaned name did not also create a second folder.
            EXPECT_EQ (entriesOf (folder).size(), before.size() + 1);
            EXPECT_FALSE (dialog->isVisible());
        }
    }

    EXPECT_EQ (entriesOf (home), homeBefore);
    // Creating a folder does not move the browser into it.
    EXPECT_EQ (browser->getFileBrowser()->getRoot(), folder);
}

TEST_F (NewFolderDialogTest, ExistingNamesAreRefusedWithTheExistMessage)
{
    ASSERT_TRUE (makeFile (folder.getChildFile ("taken")));
    ASSERT_TRUE (folder.getChildFile ("takenDir").createDirectory().wasOk());
    const auto before = entriesOf (folder);
    const auto parentBefore = entriesOf (home);

    // Both a file and a folder count as taken. "  taken  " is trimmed before the check, so it is
    // refused too.
    for (const juce::String name : { "taken", "takenDir", "  taken  " })
    {
        SCOPED_TRACE (name);
        typeAndConfirm (name);

        EXPECT_TRUE (alert->isVisible());
        EXPECT_EQ (messageOf (*alert), "The folder name already exist! Try different name.");
        EXPECT_EQ (frontModal(), alert);
        EXPECT_TRUE (dialog->isVisible());
        // The typed text, spaces included, stays in the editor so it can be changed after the
        // alert.
        EXPECT_EQ (editor->getText(), name);

        click (*findChild<juce::Button> (*alert, "OK"));
        EXPECT_FALSE (alert->isVisible());
        // Dismissing the alert hands modality back to the dialog, not to the browser.
        EXPECT_EQ (frontModal(), dialog);
    }

    EXPECT_EQ (entriesOf (folder), before);
    EXPECT_EQ (entriesOf (home), parentBefore);
}

TEST_F (NewFolderDialogTest, BlankNamesAreRefusedAndSpacesAroundANameDropped)
{
    const auto before = entriesOf (folder);
    const auto parentBefore = entriesOf (home);

    // Only spaces and dots: OK stays disabled, and a click before the poll
    // has disabled it makes nothing ("." and ".." name folders that exist).
    for (const juce::String name : { " ", "   ", ".", "..", " . ", "...", " .. . " })
    {
        SCOPED_TRACE ("\"" + name + "\"");
        dialog->show();
        editor->setText (name);
        dialog->timerCallback();
        EXPECT_FALSE (ok->isEnabled());
        EXPECT_EQ (alphaOf (*ok), 0.5f);

        // Force-enabling OK stands for a click that lands before the poll disabled it. The dialog
        // must still refuse the name itself.
        ok->setEnabled (true);
        click (*ok);
        EXPECT_TRUE (dialog->isVisible());
        EXPECT_FALSE (alert->isVisible());
        EXPECT_EQ (entriesOf (folder), before);
        EXPECT_EQ (entriesOf (home), parentBefore);
    }

    // Spaces around the name are dropped and the inner space is kept, giving "Warm Rooms".
    typeAndConfirm ("  Warm Rooms ");
    EXPECT_TRUE (folder.getChildFile ("Warm Rooms").isDirectory());
    EXPECT_FALSE (dialog->isVisible());
}

TEST_F (NewFolderDialogTest, FolderThatCannotBeCreatedIsReported)
{
    // The browser shows a path below a regular file: nothing can be made there.
    const auto plain = home.getChildFile ("plain");
    ASSERT_TRUE (makeFile (plain));
    // The root is a path below a regular file, so creating any folder there fails.
    browser->getFileBrowser()->setRoot (plain.getChildFile ("sub"));

    typeAndConfirm ("new");

    EXPECT_TRUE (alert->isVisible());
    EXPECT_EQ (messageOf (*alert), "Couldn't create the folder! Try different name.");
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_TRUE (plain.existsAsFile());
    // The failed attempt leaves no partial "sub" folder behind.
    EXPECT_FALSE (plain.getChildFile ("sub").exists());
}

TEST_F (NewFolderDialogTest, OkFollowsTheTextAndReturnAndEscapeActAsTheButtons)
{
    dialog->show();
    EXPECT_FALSE (ok->isEnabled());
    EXPECT_EQ (alphaOf (*ok), 0.5f);
    // Showing the dialog starts its poll, which runs every 200 ms.
    EXPECT_TRUE (dialog->isTimerRunning());
    EXPECT_EQ (dialog->getTimerInterval(), 200);

    // Return on an empty name: the click is dropped.
    dialog->textEditorReturnKeyPressed (*editor);
    // Return posts its click as a message, so posted messages are delivered before checking. With
    // an empty name the click changes nothing.
    deliverPostedMessages();
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_FALSE (alert->isVisible());

    editor->setText ("Halls");
    dialog->timerCallback();
    EXPECT_TRUE (ok->isEnabled());
    EXPECT_EQ (alphaOf (*ok), 1.0f);

    dialog->textEditorReturnKeyPressed (*editor);
    deliverPostedMessages();
    EXPECT_TRUE (folder.getChildFile ("Halls").isDirectory());
    EXPECT_FALSE (dialog->isVisible());
    // Hiding the dialog stops its poll.
    EXPECT_FALSE (dialog->isTimerRunning());
    EXPECT_EQ (frontModal(), browser.get());

    // The browser lists the new folder and stays where it was.
    EXPECT_TRUE (listedNames (*browser->getFileBrowser()).contains ("Halls"));
    // The new folder appears in the listing while the browser stays in the same folder.
    EXPECT_EQ (browser->getFileBrowser()->getRoot(), folder);

    // Reopened: empty text; Escape cancels and creates nothing.
    browser->createNewFolder();
    EXPECT_TRUE (dialog->isVisible());
    EXPECT_EQ (editor->getText(), "");
    editor->setText ("Plates");
    dialog->timerCallback();
    dialog->textEditorEscapeKeyPressed (*editor);
    deliverPostedMessages();
    EXPECT_FALSE (dialog->isVisible());
    EXPECT_FALSE (folder.getChildFile ("Plates").exists());
    EXPECT_EQ (frontModal(), browser.get());
}

TEST_F (NewFolderDialogTest, ModalStateIsHandedDownAndBackThroughNestedDialogs)
{
    ASSERT_TRUE (folder.getChildFile ("taken").createDirectory().wasOk());
    EXPECT_EQ (frontModal(), browser.get());

    // Modality passes down from browser to dialog to alert and back up in reverse order. Each
    // parent is not modal while its child is.
    click (*findChild<juce::Button> (*browser, "New Folder"));
    EXPECT_EQ (frontModal(), dialog);
    EXPECT_FALSE (browser->isCurrentlyModal (false));

    editor->setText ("taken");
    dialog->timerCallback();
    click (*ok);
    EXPECT_EQ (frontModal(), alert);
    EXPECT_FALSE (dialog->isCurrentlyModal (false));
    EXPECT_FALSE (browser->isCurrentlyModal (false));

    click (*findChild<juce::Button> (*alert, "OK"));
    EXPECT_EQ (frontModal(), dialog);

    click (*cancel);
    EXPECT_EQ (frontModal(), browser.get());
    EXPECT_FALSE (dialog->isVisible());

    // Closing the browser leaves nothing modal and stops the browser's own timer.
    click (*findChild<juce::Button> (*browser, "CANCEL"));
    EXPECT_EQ (frontModal(), nullptr);
    EXPECT_FALSE (browser->isVisible());
    EXPECT_FALSE (browser->isTimerRunning());
}
