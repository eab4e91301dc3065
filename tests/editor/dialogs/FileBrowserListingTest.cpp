#include "DialogTestSupport.h"

#include "dialogs/DalvexBrowserLookAndFeel.h"
#include "dialogs/DalvexFileBrowser.h"
#include "FileNames.h"
#include "NativeFiles.h"
#include "PaintedInk.h"

#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

using namespace dialogtest;

namespace browserlistingtest
{
namespace
{
    using FB = juce::FileBrowserComponent;

    // U+FFFD, as names that are no UTF-8 show their stray bytes.
    const std::string fffd = "\xef\xbf\xbd";

    // A name made of bytes, and the text the browser shows for it (UTF-8).
    struct HostileName
    {
        const char* what;
        std::string bytes;
        std::string shown;
    };

    // Names that are no UTF-8, one that is, in the range of characters the text
    // form uses for stray bytes, and one that typed text would take for a home
    // folder. Each is made as a file, with ".tzdp" after it, and as a folder.
    std::vector<HostileName> hostileNames()
    {
        const std::string letters (200, 'A');
        return {
            { "overlong slash, two bytes", "Slash\xc0\xaf", "Slash" + fffd + fffd },
            { "overlong, C1", "Over\xc1\xbf", "Over" + fffd + fffd },
            { "overlong slash, three bytes", "Three\xe0\x80\xaf", "Three" + fffd + fffd + fffd },
            { "overlong zero, four bytes, then 200 letters", "\xf0\x80\x80\x80" + letters, fffd + fffd + fffd + fffd + letters },
            { "truncated sequence",
              "Trunc\xe2\x82"
              "ated",
              "Trunc" + fffd + "ated" },
            { "lone lead byte at the end (before the extension)", "Lead\xc3", "Lead" + fffd },
            { "stray continuation byte", "Stray\x80", "Stray" + fffd },
            { "surrogate", "Sur\xed\xa0\x80rogate", "Sur" + fffd + fffd + fffd + "rogate" },
            { "above U+10FFFF", "Big\xf4\x90\x80\x80", "Big" + fffd + fffd + fffd + fffd },
            { "Latin-1", "Caf\xe9", "Caf" + fffd },
            { "Windows-1252 quotes", "\x93Quote\x94", fffd + "Quote" + fffd },
            { "255 bytes with the extension", std::string (249, 'n') + "\xe9", std::string (249, 'n') + fffd },
            { "valid character of the escape range", "Esc\xf4\x8f\xbe\x80", "Esc\xf4\x8f\xbe\x80" },
            { "tilde first, as a home folder starts", "~tilde", "~tilde" },
        };
    }

    juce::String utf8 (const std::string& text) { return juce::String::fromUTF8 (text.data(), (int) text.size()); }

    std::string bytesOf (const juce::File& plainFolder) { return plainFolder.getFullPathName().toStdString(); }

    bool makeFileAt (const std::string& path)
    {
        const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        return fd >= 0 && ::write (fd, "x", 1) == 1 && ::close (fd) == 0;
    }

    bool makeFolderAt (const std::string& path) { return ::mkdir (path.c_str(), 0755) == 0; }

    // Removes everything inside folder by its own bytes: the framework's
    // recursive delete lists through its directory iterator, which these names
    // make overflow the heap.
    int removeEntry (const char* path, const struct stat*, int, struct FTW* at) { return at->level == 0 ? 0 : ::remove (path); }

    void removeContentsOf (const std::string& folder) { ::nftw (folder.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS); }

    // Records what the browser tells its listeners.
    struct RecordingListener final : juce::FileBrowserListener
    {
        int selectionChanges = 0;
        juce::Array<juce::File> clicked, doubleClicked, roots;

        void selectionChanged() override { ++selectionChanges; }
        void fileClicked (const juce::File& file, const juce::MouseEvent&) override { clicked.add (file); }
        void fileDoubleClicked (const juce::File& file) override { doubleClicked.add (file); }
        void browserRootChanged (const juce::File& root) override { roots.add (root); }
    };

    // The entries listed, in order, folders marked with a trailing '/'.
    juce::String listing (DalvexFileBrowserComponent& browser)
    {
        juce::StringArray shown;
        for (int i = 0; i < browser.getNumListedEntries(); ++i)
            shown.add (browser.getListedEntry (i).shownName + (browser.getListedEntry (i).isFolder ? "/" : ""));
        return shown.joinIntoString (" ");
    }

    void pressReturnIn (juce::TextEditor& box)
    {
        box.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        deliverPostedMessages();
    }

    // A folder "files" with every hostile name as a preset file and "folders"
    // with each as a folder holding "inner.tzdp", and the save browser dialog
    // over one of them in a window-sized parent.
    class FileBrowserListingTest : public TemporaryHomeTest
    {
    protected:
        juce::Component window;
        std::unique_ptr<DalvexFileBrowser> dialog;

        void SetUp() override
        {
            TemporaryHomeTest::SetUp();
            window.setSize (325, 454);
        }

        void TearDown() override
        {
            dialog.reset();
            removeContentsOf (bytesOf (home));
            TemporaryHomeTest::TearDown();
        }

        DalvexFileBrowserComponent& open (const juce::File& folder)
        {
            dialog = std::make_unique<DalvexFileBrowser> ("savePresetBrowser_", "Save", folder, "*.tzdp", 5, 1, 5, 3, 8);
            window.addChildComponent (dialog.get());
            dialog->setBounds (0, 0, 325, 454);
            dialog->show();
            return *dialog->getFileBrowser();
        }
    };
} // namespace
} // namespace browserlistingtest

using namespace browserlistingtest;

TEST_F (FileBrowserListingTest, HostileFileNamesAreListedReadablyAndChosenByTheirOwnBytes)
{
    const auto folder = home.getChildFile ("files");
    ASSERT_TRUE (folder.createDirectory().wasOk());

    juce::StringArray expected;
    for (const auto& name : hostileNames())
    {
        ASSERT_TRUE (makeFileAt (bytesOf (folder) + "/" + name.bytes + ".tzdp")) << name.what;
        expected.add (utf8 (name.shown + ".tzdp"));
    }

    auto& browser = open (folder);
    DalvexBrowserLookAndFeel lookAndFeel;

    // Each under its shown name, none left out and none twice.
    auto listed = listedNames (browser);
    listed.sort (false);
    expected.sort (false);
    EXPECT_EQ (listed, expected);

    for (const auto& name : hostileNames())
    {
        SCOPED_TRACE (name.what);
        const auto shown = utf8 (name.shown + ".tzdp");
        const auto exact = bytesOf (folder) + "/" + name.bytes + ".tzdp";
        const int row = rowShowing (browser, shown);
        ASSERT_GE (row, 0);
        EXPECT_EQ (NativeFiles::pathOf (browser.getListedFile (row)), exact);

        clickRow (browser, row);
        EXPECT_EQ (browser.getFileNameBox().getText(), shown);
        EXPECT_EQ (NativeFiles::pathOf (browser.getSelectedFile (0)), exact);
        EXPECT_EQ (NativeFiles::pathOf (browser.getHighlightedFile()), exact);
        EXPECT_TRUE (browser.currentFileIsValid());

        // The selected row draws as a row named by the shown text.
        auto* rowComponent = browser.getFileList().getComponentForRowNumber (row);
        ASSERT_NE (rowComponent, nullptr);
        juce::Image expectedRow (juce::Image::ARGB, rowComponent->getWidth(), rowComponent->getHeight(), true);
        {
            juce::Graphics g (expectedRow);
            DalvexFileBrowserComponent::ListedEntry entry;
            entry.name = FileNames::fromText (shown);
            lookAndFeel.drawFileListRow (g, expectedRow.getWidth(), expectedRow.getHeight(), entry, true, browser.getFileList());
        }
        EXPECT_TRUE (samePixels (paintedImage (*rowComponent), expectedRow));

        dialog->timerCallback();
        EXPECT_TRUE (findChild<juce::Button> (*dialog, "OK")->isEnabled());
    }
}

TEST_F (FileBrowserListingTest, HostileFolderNamesAreListedAndEnteredByTheirOwnBytes)
{
    const auto parent = home.getChildFile ("folders");
    ASSERT_TRUE (parent.createDirectory().wasOk());

    juce::StringArray expected;
    for (const auto& name : hostileNames())
    {
        const auto path = bytesOf (parent) + "/" + name.bytes;
        ASSERT_TRUE (makeFolderAt (path) && makeFileAt (path + "/inner.tzdp")) << name.what;
        expected.add (utf8 (name.shown));
    }

    auto& browser = open (parent);
    auto listed = listedNames (browser);
    listed.sort (false);
    expected.sort (false);
    EXPECT_EQ (listed, expected);

    for (const auto& name : hostileNames())
    {
        SCOPED_TRACE (name.what);
        const auto exact = bytesOf (parent) + "/" + name.bytes;
        const int row = rowShowing (browser, utf8 (name.shown));
        ASSERT_GE (row, 0);
        ASSERT_TRUE (browser.getListedEntry (row).isFolder);

        // A double-click enters the folder itself; the path box shows its
        // path readably.
        clickRow (browser, row, 2);
        EXPECT_EQ (NativeFiles::pathOf (browser.getRoot()), exact);
        EXPECT_EQ (browser.getPathBox().getText(), parent.getFullPathName() + "/" + utf8 (name.shown));
        EXPECT_EQ (listedNames (browser), juce::StringArray ("inner.tzdp"));

        clickRow (browser, 0);
        EXPECT_EQ (NativeFiles::pathOf (browser.getSelectedFile (0)), exact + "/inner.tzdp");

        // The path box's entry for the folder leads back into it from above.
        browser.goUp();
        ASSERT_EQ (browser.getRoot(), parent);
        browser.getPathBox().setText (utf8 (parent.getFullPathName().toStdString() + "/" + name.shown), juce::sendNotification);
        deliverPostedMessages();
        EXPECT_EQ (NativeFiles::pathOf (browser.getRoot()), exact);
        browser.goUp();
    }
}

TEST_F (FileBrowserListingTest, ShownTextMeansTheEntryAndTypedTextIsPlainText)
{
    // A preset folder whose own name is Latin-1, with "Café" saved in
    // Latin-1 and in UTF-8 beside it.
    const auto parentBytes = bytesOf (home) + "/Pr\xe9sets";
    ASSERT_TRUE (makeFolderAt (parentBytes));
    ASSERT_TRUE (makeFileAt (parentBytes + "/Caf\xe9.tzdp") && makeFileAt (parentBytes + "/Caf\xc3\xa9.tzdp"));
    const juce::File folder (FileNames::fromBytes (parentBytes));

    auto& browser = open (folder);
    auto& box = browser.getFileNameBox();
    const auto latin1Shown = utf8 ("Caf" + fffd + ".tzdp");

    clickRow (browser, rowShowing (browser, latin1Shown));
    EXPECT_EQ (NativeFiles::pathOf (browser.getSelectedFile (0)), parentBytes + "/Caf\xe9.tzdp");

    struct Typed
    {
        juce::String text;
        std::string file; // in the folder
    };
    const Typed typed[] {
        { utf8 ("Caf\xc3\xa9.tzdp"), "/Caf\xc3\xa9.tzdp" },       // the UTF-8 one
        { latin1Shown + "x", "/Caf\xef\xbf\xbd.tzdpx" },          // another name: U+FFFD is a character
        { latin1Shown, "/Caf\xe9.tzdp" },                         // the selected row's text again
        { "sub/" + latin1Shown, "/sub/Caf\xef\xbf\xbd.tzdp" },    // a path is plain text
        { utf8 ("Esc\xf4\x8f\xbe\x80"), "/Esc\xf4\x8f\xbe\x80" }, // typed as it shows
    };

    for (const auto& t : typed)
    {
        SCOPED_TRACE (t.text);
        box.setText (t.text, true);
        EXPECT_EQ (NativeFiles::pathOf (browser.getSelectedFile (0)), parentBytes + t.file);
    }

    // The path box's text is the current folder while it shows it; typed,
    // the same text is plain text, whose nearest folder is the one above.
    auto& pathBox = browser.getPathBox();
    const auto shownPath = pathBox.getText();
    EXPECT_EQ (shownPath, home.getFullPathName() + utf8 ("/Pr" + fffd + "sets"));
    pathBox.setText ("elsewhere", juce::dontSendNotification);
    pathBox.setText (shownPath, juce::sendNotification);
    deliverPostedMessages();
    EXPECT_EQ (NativeFiles::pathOf (browser.getRoot()), parentBytes);

    pathBox.setText (shownPath + "/", juce::sendNotification);
    deliverPostedMessages();
    EXPECT_EQ (browser.getRoot(), home);
}

TEST_F (FileBrowserListingTest, ListsAsTheFrameworksBrowserDoes)
{
    const auto folder = home.getChildFile ("mixed");
    for (auto name : { "b.tzdp", "B.tzdp", "Preset 10.tzdp", "preset 2.tzdp", "notes.txt", ".hidden.tzdp", ".hiddenFolder/x", "folder/x",
                       "Alpha/x", "elsewhere/target.txt" })
        ASSERT_TRUE (makeFile (folder.getChildFile (name)));

    // Links count as what they lead to; one that leads nowhere is a file,
    // listed when its name suits the filter. A FIFO is a file too.
    ASSERT_TRUE (folder.getChildFile ("elsewhere").createSymbolicLink (folder.getChildFile ("toFolder"), true));
    ASSERT_TRUE (folder.getChildFile ("elsewhere/target.txt").createSymbolicLink (folder.getChildFile ("toFile.tzdp"), true));
    ASSERT_TRUE (folder.getChildFile ("missing").createSymbolicLink (folder.getChildFile ("gone.tzdp"), true));
    ASSERT_TRUE (folder.getChildFile ("missing").createSymbolicLink (folder.getChildFile ("gone.txt"), true));
    ASSERT_EQ (::mkfifo (folder.getChildFile ("pipe.tzdp").getFullPathName().toRawUTF8(), 0644), 0);

    struct Case
    {
        int flags;
        const char* listed;
    };
    const Case cases[] {
        { FB::saveMode | FB::canSelectFiles, "Alpha/ B.tzdp b.tzdp elsewhere/ folder/ gone.tzdp pipe.tzdp preset 2.tzdp Preset 10.tzdp "
                                             "toFile.tzdp toFolder/" },
        { FB::openMode | FB::canSelectDirectories, "Alpha/ elsewhere/ folder/ toFolder/" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.listed);
        juce::WildcardFileFilter filter ("*.tzdp", {}, {});
        DalvexFileBrowserComponent browser (c.flags, folder, &filter);
        EXPECT_EQ (listing (browser), c.listed);

        // Ctrl+H shows the hidden entries, and again hides them.
        const juce::KeyPress ctrlH ('h', juce::ModifierKeys::commandModifier, 0);
        EXPECT_TRUE (browser.keyPressed (ctrlH));
        const auto withHidden = listing (browser);
        EXPECT_TRUE (
            withHidden.startsWith ((c.flags & FB::canSelectFiles) != 0 ? ".hidden.tzdp .hiddenFolder/ Alpha/" : ".hiddenFolder/ Alpha/"))
            << withHidden;
        EXPECT_TRUE (browser.keyPressed (ctrlH));
        EXPECT_EQ (listing (browser), c.listed);
    }

    // A link to a folder is entered as a folder.
    juce::WildcardFileFilter filter ("*", {}, {});
    DalvexFileBrowserComponent browser (FB::saveMode | FB::canSelectFiles, folder, &filter);
    browser.setSize (300, 275);
    clickRow (browser, rowShowing (browser, "toFolder"), 2);
    EXPECT_EQ (browser.getRoot(), folder.getChildFile ("toFolder"));
    EXPECT_EQ (listing (browser), "target.txt");
}

TEST_F (FileBrowserListingTest, ClicksKeysAndTheNameBoxActAndReportAsTheFrameworksDo)
{
    const auto folder = home.getChildFile ("acts");
    ASSERT_TRUE (makeFile (folder.getChildFile ("a.tzdp")));
    ASSERT_TRUE (makeFile (folder.getChildFile ("sub/x.tzdp")));

    struct Case
    {
        const char* what;
        int flags;
        bool clearsNameOnEnteringAFolder;
    };
    const Case cases[] {
        { "save", FB::saveMode | FB::canSelectFiles, false },
        { "open files and folders", FB::openMode | FB::canSelectFiles | FB::canSelectDirectories, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        juce::WildcardFileFilter filter ("*.tzdp", "*", {});
        DalvexFileBrowserComponent browser (c.flags, folder, &filter);
        browser.setSize (300, 275);
        RecordingListener heard;
        browser.addListener (&heard);
        auto& box = browser.getFileNameBox();
        ASSERT_EQ (listing (browser), "a.tzdp sub/");

        // A click on a file selects it and names it in the box.
        clickRow (browser, 0);
        EXPECT_EQ (box.getText(), "a.tzdp");
        EXPECT_EQ (browser.getSelectedFile (0), folder.getChildFile ("a.tzdp"));
        EXPECT_EQ (heard.clicked, juce::Array<juce::File> (folder.getChildFile ("a.tzdp")));
        EXPECT_GE (heard.selectionChanges, 1);

        // A folder is named in the box only where folders may be chosen.
        const int changesBefore = heard.selectionChanges;
        clickRow (browser, 1);
        EXPECT_EQ (box.getText(), (c.flags & FB::canSelectDirectories) != 0 ? "sub" : "a.tzdp");
        EXPECT_GT (heard.selectionChanges, changesBefore);

        // Return on a selected file reports a double-click on it.
        browser.getFileList().selectRow (0);
        browser.getFileList().keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_EQ (heard.doubleClicked, juce::Array<juce::File> (folder.getChildFile ("a.tzdp")));

        // A double-click on a folder enters it and reports the new folder.
        clickRow (browser, 1, 2);
        EXPECT_EQ (browser.getRoot(), folder.getChildFile ("sub"));
        EXPECT_EQ (heard.roots, juce::Array<juce::File> (folder.getChildFile ("sub")));
        EXPECT_EQ (box.getText().isEmpty(), c.clearsNameOnEnteringAFolder);
        EXPECT_EQ (heard.doubleClicked.size(), 1);
        EXPECT_TRUE (browser.getGoUpButton() != nullptr && browser.getGoUpButton()->isEnabled());

        // Return in the name box: a path shows its folder and names its file
        // there; a plain name acts as a double-click on what it names.
        browser.goUp();
        box.setText ("sub/x.tzdp", true);
        pressReturnIn (box);
        EXPECT_EQ (browser.getRoot(), folder.getChildFile ("sub"));
        EXPECT_EQ (box.getText(), "x.tzdp");
        EXPECT_EQ (browser.getSelectedFile (0), folder.getChildFile ("sub/x.tzdp"));

        pressReturnIn (box);
        EXPECT_EQ (heard.doubleClicked.getLast(), folder.getChildFile ("sub/x.tzdp"));

        browser.goUp();
        box.setText ("sub/", true);
        pressReturnIn (box);
        EXPECT_EQ (browser.getRoot(), folder.getChildFile ("sub"));
        EXPECT_EQ (box.getText(), "");

        browser.goUp();
        box.setText ("sub", true);
        pressReturnIn (box);
        EXPECT_EQ (browser.getRoot(), folder.getChildFile ("sub"));
        EXPECT_EQ (heard.doubleClicked.size(), 2);

        browser.removeListener (&heard);
    }
}

TEST_F (FileBrowserListingTest, RefreshKeepsTheSelectedEntryAndSelectsAFileWaitingForIt)
{
    const auto folder = home.getChildFile ("refresh");
    ASSERT_TRUE (makeFile (folder.getChildFile ("m.tzdp")));
    juce::WildcardFileFilter filter ("*.tzdp", {}, {});
    DalvexFileBrowserComponent browser (FB::saveMode | FB::canSelectFiles, folder, &filter);
    browser.setSize (300, 275);

    // A file that sorts before the selected one does not move the selection.
    clickRow (browser, 0);
    ASSERT_TRUE (makeFile (folder.getChildFile ("a.tzdp")));
    browser.refresh();
    EXPECT_EQ (listing (browser), "a.tzdp m.tzdp");
    EXPECT_EQ (browser.getHighlightedFile(), folder.getChildFile ("m.tzdp"));

    // A name given before its file exists is selected once a refresh lists it.
    browser.setFileName ("later.tzdp");
    EXPECT_EQ (browser.getHighlightedFile(), juce::File());
    ASSERT_TRUE (makeFile (folder.getChildFile ("later.tzdp")));
    browser.refresh();
    EXPECT_EQ (browser.getHighlightedFile(), folder.getChildFile ("later.tzdp"));
    EXPECT_EQ (browser.getFileNameBox().getText(), "later.tzdp");

    // A selected file that has gone leaves nothing selected; the name stays.
    ASSERT_TRUE (folder.getChildFile ("later.tzdp").deleteFile());
    browser.refresh();
    EXPECT_EQ (browser.getHighlightedFile(), juce::File());
    EXPECT_EQ (browser.getFileNameBox().getText(), "later.tzdp");

    // A row the user selects ends the wait: a refresh keeps that row.
    browser.setFileName ("awaited.tzdp");
    clickRow (browser, 1);
    ASSERT_EQ (browser.getHighlightedFile(), folder.getChildFile ("m.tzdp"));
    browser.refresh();
    EXPECT_EQ (browser.getHighlightedFile(), folder.getChildFile ("m.tzdp"));
    EXPECT_EQ (browser.getFileNameBox().getText(), "m.tzdp");
}

TEST_F (FileBrowserListingTest, PathBoxOffersThePlacesAndTheFoldersVisitedAndGoesToTheNearestFolder)
{
    const auto folder = home.getChildFile ("places");
    ASSERT_TRUE (folder.getChildFile ("sub/deep").createDirectory().wasOk());
    juce::WildcardFileFilter filter ("*.tzdp", {}, {});
    DalvexFileBrowserComponent browser (FB::saveMode | FB::canSelectFiles, folder, &filter);
    auto& pathBox = browser.getPathBox();

    const auto items = [&pathBox] {
        juce::StringArray texts;
        for (int i = 0; i < pathBox.getNumItems(); ++i)
            texts.add (pathBox.getItemText (i));
        return texts.joinIntoString ("|");
    };

    // The folder it opened in is not among the folders visited.
    EXPECT_EQ (pathBox.getText(), folder.getFullPathName());
    EXPECT_EQ (items(), "/|Home folder|Desktop");
    browser.setRoot (folder.getChildFile ("sub"));
    browser.setRoot (folder);
    browser.setRoot (folder.getChildFile ("sub"));
    EXPECT_EQ (items(), "/|Home folder|Desktop|" + folder.getChildFile ("sub").getFullPathName() + "|" + folder.getFullPathName());

    // A typed path that does not exist shows the nearest folder above it; a
    // relative one is taken from the shown folder.
    browser.setRoot (folder);
    struct Typed
    {
        juce::String text;
        juce::File shown;
    };
    const Typed typed[] {
        { folder.getFullPathName() + "/sub/missing/deeper", folder.getChildFile ("sub") },
        { "  \"" + folder.getFullPathName() + "\"  ", folder },
        { "sub/deep", folder.getChildFile ("sub/deep") },
        { "~", home },
    };
    for (const auto& t : typed)
    {
        SCOPED_TRACE (t.text);
        pathBox.setText (t.text, juce::sendNotification);
        deliverPostedMessages();
        EXPECT_EQ (browser.getRoot(), t.shown);
        EXPECT_EQ (pathBox.getText(), t.shown.getFullPathName());
    }

    // A place chosen from the menu.
    pathBox.setSelectedId (1, juce::sendNotification);
    deliverPostedMessages();
    EXPECT_EQ (browser.getRoot(), juce::File ("/"));
    EXPECT_TRUE (browser.getGoUpButton() != nullptr && ! browser.getGoUpButton()->isEnabled());
}
