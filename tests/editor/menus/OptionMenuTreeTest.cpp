#include "MenuTestSupport.h"

#include "dialogs/DalvexFileBrowserComponent.h"
#include "menus/DalvexOptionMenuTree.h"
#include "menus/MenuItemText.h"

using menutest::describe;

namespace
{
class OptionMenuTreeTest : public menutest::TemporaryHomeTest
{
protected:
    std::unique_ptr<DalvexOptionMenuTree> tree;
    menutest::LabelListener listener;

    void SetUp() override
    {
        TemporaryHomeTest::SetUp();
        tree = std::make_unique<DalvexOptionMenuTree> ("tree");
        tree->setDirectoryPath (root.getFullPathName());
        tree->setFileExtension ("*.tzdp");
        tree->addListener (&listener);
    }

    void TearDown() override
    {
        tree.reset();
        TemporaryHomeTest::TearDown();
    }

    // Item number of a file of the last scan.
    int itemOf (const juce::String& relPath) const
    {
        for (int i = 0; i < tree->getNumOfFiles(); ++i)
            if (tree->getFilePath (i) == root.getChildFile (relPath).getFullPathName())
                return i + 1;
        return 0;
    }

    std::string rootMenu() { return describe (tree->createPopupMenu()); }
};
} // namespace

TEST_F (OptionMenuTreeTest, NestedFoldersNumberFilesAndMenusInPostOrder)
{
    addFile ("S/T/t.tzdp");
    addFile ("S/s.tzdp");
    addFile ("r.tzdp");

    EXPECT_EQ (rootMenu(), "S{T{t.tzdp=1} s.tzdp=2} r.tzdp=3");
    ASSERT_EQ (tree->getNumMenus(), 3);
    EXPECT_EQ (describe (*tree->getMenu (0)), "t.tzdp=1");
    EXPECT_EQ (describe (*tree->getMenu (1)), "T{t.tzdp=1} s.tzdp=2");
    EXPECT_EQ (tree->getMenu (3), nullptr);

    EXPECT_EQ (tree->getNumOfFiles(), 3);
    EXPECT_EQ (tree->getFilePath (0), root.getChildFile ("S/T/t.tzdp").getFullPathName());
    EXPECT_EQ (tree->getFileName (1), "s");
    EXPECT_EQ (tree->getFilePath (3), "");
    EXPECT_EQ (tree->getFileName (-1), "");
}

TEST_F (OptionMenuTreeTest, SubFoldersComeFirstAndOnlyMatchingFilesAreListed)
{
    addFile ("a.tzdp");
    addFile ("b.tzdp");
    addFile ("notes.txt");
    addFile (".a.tzdp.saving.tmp"); // what an interrupted save leaves behind
    addFile ("S/s.tzdp");
    addFile (".Hidden/h.tzdp");
    ASSERT_TRUE (root.getChildFile ("Empty").createDirectory().wasOk());

    EXPECT_EQ (rootMenu(), ".Hidden{h.tzdp=1} Empty{} S{s.tzdp=2} a.tzdp=3 b.tzdp=4");
    EXPECT_EQ (tree->getNumOfFiles(), 4);
    EXPECT_EQ (tree->getNumMenus(), 4);

    tree->setAsRecursive (false);
    EXPECT_EQ (rootMenu(), "a.tzdp=1 b.tzdp=2");
    EXPECT_EQ (tree->getNumMenus(), 1);
}

TEST_F (OptionMenuTreeTest, FoldersAndFilesAreSortedByNameAsTheFileBrowserListsThem)
{
    // Created in an order that is neither sorted nor reversed: the file
    // system's own listing order must not show through.
    for (auto name : { "preset 10.tzdp", "Beta.tzdp", "folder 10/x.tzdp", "preset 1.tzdp", "zeta/z.tzdp", "alpha.tzdp", "Alpha/a.tzdp",
                       "Preset 2.tzdp", "folder 9/y.tzdp", "b.tzdp", "B.tzdp" })
        addFile (name);

    EXPECT_EQ (rootMenu(), "Alpha{a.tzdp=1} folder 9{y.tzdp=2} folder 10{x.tzdp=3} zeta{z.tzdp=4} "
                           "alpha.tzdp=5 B.tzdp=6 b.tzdp=7 Beta.tzdp=8 preset 1.tzdp=9 Preset 2.tzdp=10 preset 10.tzdp=11");

    // Previous and next step through the same order.
    tree->setSelectedFilePath ("preset 1.tzdp");
    tree->nextResult();
    EXPECT_EQ (tree->getSelectedFilePath(), "Preset 2.tzdp");
    tree->nextResult();
    EXPECT_EQ (tree->getSelectedFilePath(), "preset 10.tzdp");
    tree->nextResult();
    EXPECT_EQ (tree->getSelectedFilePath(), "Alpha/a.tzdp");

    // The file browser, which the save browser shows, orders the root's
    // files (and, apart from them, its folders) the same way.
    juce::WildcardFileFilter filter ("*.tzdp", "*", {});
    DalvexFileBrowserComponent browser (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles, root, &filter);

    juce::StringArray browserFiles, browserFolders;
    for (int i = 0; i < browser.getNumListedEntries(); ++i)
        (browser.getListedEntry (i).isFolder ? browserFolders : browserFiles).add (browser.getListedFile (i).getFileName());

    EXPECT_EQ (browserFolders.joinIntoString ("|"), "Alpha|folder 9|folder 10|zeta");
    EXPECT_EQ (browserFiles.size(), 7);
    juce::StringArray menuFiles;
    for (int i = 4; i < tree->getNumOfFiles(); ++i)
        menuFiles.add (juce::File (tree->getFilePath (i)).getFileName());
    // Names equal but for letter case may come in either order in the browser.
    for (int i = 0; i < menuFiles.size(); ++i)
        EXPECT_TRUE (browserFiles[i].equalsIgnoreCase (menuFiles[i])) << i << ": " << browserFiles[i] << " / " << menuFiles[i];
}

TEST_F (OptionMenuTreeTest, SymbolicLinkLoopsDoNotHangTheScan)
{
    addFile ("S/s.tzdp");
    addFile ("r.tzdp");
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("S/up"), true)); // back to the root
    ASSERT_TRUE (root.getChildFile ("S").createSymbolicLink (root.getChildFile ("S/self"), true));
    ASSERT_TRUE (root.getChildFile ("S").createSymbolicLink (root.getChildFile ("L"), true)); // a second way into S

    // Linked folders are not followed: the menu holds each real file once.
    EXPECT_EQ (rootMenu(), "S{s.tzdp=1} r.tzdp=2");
    EXPECT_EQ (tree->getNumMenus(), 2);
}

TEST_F (OptionMenuTreeTest, MissingRootGivesAnEmptyMenuAndNothingToStep)
{
    tree->setDirectoryPath (root.getChildFile ("absent").getFullPathName());

    EXPECT_EQ (tree->createPopupMenu().getNumItems(), 0);
    EXPECT_EQ (tree->getNumMenus(), 1);
    tree->nextResult();
    tree->previousResult();
    EXPECT_FALSE (tree->menuItemChosen (1));
    EXPECT_EQ (tree->getSelectedFileIndex(), 0);
    EXPECT_EQ (tree->getText(), "");

    // A press on an empty tree shows nothing and changes nothing.
    auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent press (mouse, {}, {}, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, tree.get(), tree.get(),
                                  now, {}, now, 1, false);
    tree->mouseDown (press);
    EXPECT_EQ (listener.calls, 0);
    EXPECT_EQ (tree->getSelectedFilePath(), "");
}

TEST_F (OptionMenuTreeTest, ChoosingAFileSelectsItAndTellsTheListenersOnce)
{
    addFile ("S/s.tzdp");
    addFile ("a.tzdp");
    tree->setText ("before", juce::dontSendNotification);

    ASSERT_EQ (rootMenu().substr (0, 12), "S{s.tzdp=1} ");
    EXPECT_TRUE (tree->menuItemChosen (1));
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (listener.textSeen, "before"); // listeners run before the label changes
    EXPECT_EQ (tree->getSelectedFilePath(), "S/s.tzdp");
    EXPECT_EQ (tree->getSelectedFileIndex(), 1);
    EXPECT_EQ (tree->getText(), "s");

    // The same file again, label unchanged: nobody is told.
    tree->createPopupMenu();
    EXPECT_TRUE (tree->menuItemChosen (1));
    EXPECT_EQ (listener.calls, 1);

    // Dismissed, or a number the menu did not have: nothing changes.
    EXPECT_FALSE (tree->menuItemChosen (0));
    EXPECT_FALSE (tree->menuItemChosen (3));
    EXPECT_EQ (listener.calls, 1);
    EXPECT_EQ (tree->getSelectedFilePath(), "S/s.tzdp");

    // The chosen file is ticked from the next scan on.
    EXPECT_EQ (rootMenu().substr (0, 13), "S{s.tzdp=1+} ");
}

TEST_F (OptionMenuTreeTest, ChoosingASameNamedFileOfAnotherFolderIsReported)
{
    addFile ("A/x.tzdp");
    addFile ("B/x.tzdp");
    tree->createPopupMenu();
    const int inA = itemOf ("A/x.tzdp"), inB = itemOf ("B/x.tzdp");
    ASSERT_GT (inA, 0);
    ASSERT_GT (inB, 0);

    ASSERT_TRUE (tree->menuItemChosen (inA));
    ASSERT_EQ (listener.calls, 1);
    tree->setSelectedFileIndex (inB); // next/previous: label still "x", nobody told
    ASSERT_EQ (tree->getText(), "x");
    ASSERT_EQ (listener.calls, 1);

    tree->createPopupMenu();
    EXPECT_TRUE (tree->menuItemChosen (inA));
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (tree->getSelectedFilePath(), "A/x.tzdp");
}

TEST_F (OptionMenuTreeTest, ResultOfAMenuShownBeforeARescanNamesTheFileItShowed)
{
    for (auto name : { "a.tzdp", "b.tzdp", "c.tzdp" })
        addFile (name);
    tree->createPopupMenu();
    const auto first = tree->getFilePath (0), last = tree->getFilePath (2);

    // While the menu is open, a file goes and the window's timer rescans.
    ASSERT_TRUE (juce::File (first).deleteFile());
    tree->setSelectedFilePath ("none.tzdp");
    ASSERT_EQ (tree->getNumOfFiles(), 2);

    EXPECT_TRUE (tree->menuItemChosen (3));
    EXPECT_EQ (tree->getSelectedFilePath(), juce::File (last).getFileName());
    EXPECT_EQ (tree->getSelectedFileIndex(), 2);

    EXPECT_FALSE (tree->menuItemChosen (1)); // the file it showed is gone
    EXPECT_FALSE (tree->menuItemChosen (4));
    EXPECT_EQ (tree->getSelectedFileIndex(), 2);
}

TEST_F (OptionMenuTreeTest, NextAndPreviousWrapAround)
{
    for (auto name : { "a.tzdp", "b.tzdp", "c.tzdp" })
        addFile (name);

    struct Step
    {
        int from;
        bool forward;
        int to;
    }; // from 0: nothing selected yet
    const Step steps[] { { 0, true, 1 }, { 0, false, 3 }, { 3, true, 1 }, { 1, false, 3 }, { 2, true, 3 }, { 2, false, 1 } };
    for (const auto& step : steps)
    {
        DalvexOptionMenuTree stepper ("stepper");
        stepper.setDirectoryPath (root.getFullPathName());
        stepper.setFileExtension ("*.tzdp");
        stepper.createMenuTree();
        stepper.setSelectedFileIndex (step.from);

        step.forward ? stepper.nextResult() : stepper.previousResult();
        SCOPED_TRACE (std::to_string (step.from) + (step.forward ? " next" : " previous"));
        EXPECT_EQ (stepper.getSelectedFileIndex(), step.to);
        EXPECT_EQ (stepper.getText(), stepper.getFileName (step.to - 1));
        EXPECT_EQ (stepper.getSelectedFilePath(), juce::File (stepper.getFilePath (step.to - 1)).getFileName());
    }

    tree->createMenuTree();
    tree->setSelectedFileIndex (2);
    for (int ignored : { 0, -1, 4 })
    {
        tree->setSelectedFileIndex (ignored);
        EXPECT_EQ (tree->getSelectedFileIndex(), 2) << ignored;
    }
}

TEST_F (OptionMenuTreeTest, SelectionByPath)
{
    addFile ("S/s.tzdp");
    addFile ("r.tzdp");

    tree->setSelectedFilePath ("S\\s.tzdp");
    EXPECT_EQ (tree->getSelectedFilePath(), "S/s.tzdp");
    EXPECT_EQ (tree->getSelectedFileIndex(), 1);
    EXPECT_EQ (tree->getText(), "s");
    EXPECT_EQ (describe (*tree->getMenu (tree->getNumMenus() - 1)), "S{s.tzdp=1+} r.tzdp=2");
    EXPECT_EQ (listener.calls, 0);

    // A file that is not there: its name shows, nothing is ticked, and the
    // item number stays.
    tree->setSelectedFilePath ("gone/x.tzdp");
    EXPECT_EQ (tree->getSelectedFilePath(), "gone/x.tzdp");
    EXPECT_EQ (tree->getText(), "x");
    EXPECT_EQ (tree->getSelectedFileIndex(), 1);
    EXPECT_EQ (describe (*tree->getMenu (tree->getNumMenus() - 1)), "S{s.tzdp=1} r.tzdp=2");
    EXPECT_EQ (listener.calls, 0);
}

TEST (MenuItemText, LongNamesLoseTheirMiddleAndKeepTheirEnds)
{
    // Ten pixels a character, so that the cases can be counted by hand.
    const auto tenPerCharacter = [] (const juce::String& text) { return 10 * text.length(); };

    struct Case
    {
        const char* name;
        const char* end;
        int maxWidth;
        const char* shown;
    };

    const Case cases[] {
        { "Hall", ".tzdp", 90, "Hall.tzdp" }, // fits exactly
        { "abcdefghijklmnopqrstuvwxyz", ".tzdp", 150, "abcde\u2026wxyz.tzdp" },
        { "Lead Vocal Plate Long Tail", ".tzdp", 150, "Lead\u2026Tail.tzdp" }, // no spaces at the cut
        { "Many Presets For Long Tails", "", 100, "Many\u2026Tails" },         // a folder: no extension
        { "Gr\u00f6\u00dfe H\u00e4lle R\u00e4ume", ".tzdp", 120, "Gr\u00f6\u2026ume.tzdp" },
        { "abcdef", ".tzdp", 50, "\u2026.tzdp" }, // the extension is never cut
    };

    for (const auto& c : cases)
    {
        const auto name = juce::String (juce::CharPointer_UTF8 (c.name));
        SCOPED_TRACE (name);
        EXPECT_EQ (MenuItemText::shortened (name, c.end, c.maxWidth, tenPerCharacter), juce::String (juce::CharPointer_UTF8 (c.shown)));
    }

    EXPECT_EQ (MenuItemText::maxItemWidth (1024), 311);
    EXPECT_EQ (MenuItemText::maxItemWidth (3840), 480);
    EXPECT_EQ (MenuItemText::maxItemWidth (0), 480);
}

TEST_F (OptionMenuTreeTest, LongNameShowsShortInTheMenuAndItsItemChoosesTheWholeFile)
{
    // 250 characters, the longest name the save browser takes: written
    // directly, as a temporary file beside it would have too long a name.
    const auto longName = juce::String ("Long ") + juce::String::repeatedString ("Hall ", 48) + "Tails";
    const auto folder = root.getChildFile ("Folder " + juce::String::repeatedString ("x", 240));
    ASSERT_TRUE (folder.createDirectory().wasOk());
    for (const auto& file : { folder.getChildFile (longName + ".tzdp"), root.getChildFile (longName + ".tzdp") })
        ASSERT_TRUE (juce::FileOutputStream (file).writeText ("x", false, false, nullptr)) << file.getFullPathName();
    addFile ("Short.tzdp");

    // As the menu measures its items: the default look-and-feel.
    auto& lookAndFeel = juce::LookAndFeel::getDefaultLookAndFeel();
    const juce::PopupMenu::Options options;
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    const int maxWidth = MenuItemText::maxItemWidth (display != nullptr ? display->totalArea.getWidth() : 0);

    std::vector<juce::PopupMenu::Item> items;
    const auto menu = tree->createPopupMenu();
    for (juce::PopupMenu::MenuItemIterator it (menu, true); it.next();)
        items.push_back (it.getItem());
    ASSERT_EQ (items.size(), 4u);

    for (const auto& item : items)
    {
        SCOPED_TRACE (item.text);
        int width = 0, height = 0;
        lookAndFeel.getIdealPopupMenuItemSizeWithOptions (item.text, false, options.getStandardItemHeight(), width, height, options);
        EXPECT_LE (width, maxWidth);
    }

    // The folder, its file, the long file and the short one, in menu order.
    EXPECT_TRUE (items[0].text.startsWith ("Folder xxx"));
    EXPECT_TRUE (items[0].text.endsWith ("xxx"));
    for (int i : { 1, 2 })
    {
        EXPECT_TRUE (items[(size_t) i].text.startsWith ("Long Hall Hall"));
        EXPECT_TRUE (items[(size_t) i].text.endsWith ("Hall Tails.tzdp"));
    }
    for (int i : { 0, 1, 2 })
        EXPECT_TRUE (items[(size_t) i].text.contains (juce::String::charToString (0x2026)));
    EXPECT_EQ (items[3].text, "Short.tzdp");

    EXPECT_TRUE (tree->menuItemChosen (items[2].itemID));
    EXPECT_EQ (tree->getSelectedFilePath(), longName + ".tzdp");
    EXPECT_EQ (tree->getText(), longName);
    EXPECT_EQ (listener.calls, 1);
}
