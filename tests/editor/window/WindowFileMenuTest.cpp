#include "WindowTestSupport.h"

#include "dialogs/DalvexAlertComponent.h"
#include "dialogs/DalvexOverwriteComponent.h"
#include "dialogs/DalvexPresetBrowser.h"
#include "menus/DalvexPresetMenu.h"
#include "DesktopOpener.h"
#include "HostileNames.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <thread>

#include <unistd.h>

using namespace windowtest;

namespace
{
using Editor = TavilonZD4819AudioProcessorEditor;

class WindowFileMenu : public WindowTest
{
protected:
    DalvexOverwriteComponent& overwrite() const { return child<DalvexOverwriteComponent> ("overwritePresetComponent_"); }
    juce::Component& browser() const { return child<juce::Component> ("savePresetBrowser_"); }
    DalvexAlertComponent& alert() const { return child<DalvexAlertComponent> ("alert_"); }

    static juce::Button& buttonOf (const juce::Component& box, const juce::String& name)
    {
        for (auto* c : box.getChildren())
            if (c->getName() == name)
                if (auto* b = dynamic_cast<juce::Button*> (c))
                    return *b;
        ADD_FAILURE() << "no button " << name;
        throw std::runtime_error ("missing button");
    }

    static bool cancelShown (const juce::Component& box)
    {
        for (auto* c : box.getChildren())
            if (c->getName() == "CANCEL")
                return c->isVisible();
        return false;
    }

    // Closes every overlay, as their own buttons would.
    void closeOverlays()
    {
        for (auto* c : editor->getChildren())
            if (c->getBounds() == editor->getLocalBounds())
            {
                c->exitModalState (0);
                c->setVisible (false);
            }
    }
};

// A file-opening helper on PATH that records what it is asked to open, in
// place of the desktop's xdg-open (which the window runs for documents,
// folders and web addresses on Linux).
class WindowFileMenuOpening : public WindowFileMenu
{
protected:
    juce::File record;

    void SetUp() override
    {
        WindowFileMenu::SetUp();

        const auto bin = home.getChildFile ("fakebin");
        record = home.getChildFile ("opened.txt");
        ASSERT_TRUE (
            makeFile (bin.getChildFile ("xdg-open"), "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + record.getFullPathName() + "'\nexit 0\n"));
        ASSERT_TRUE (bin.getChildFile ("xdg-open").setExecutePermission (true));

        if (const char* old = std::getenv ("PATH"))
            savedPath = old;
        ::setenv ("PATH", (bin.getFullPathName() + ":" + savedPath).toRawUTF8(), 1);
    }

    void TearDown() override
    {
        ::setenv ("PATH", savedPath.toRawUTF8(), 1);
        WindowFileMenu::TearDown();
    }

    // What the helper was asked to open, one line a call, once it has
    // written that many whole lines; gives up after ten seconds.
    juce::String waitForOpened (int lines = 1) const
    {
        for (int i = 0; i < 1000; ++i)
        {
            const auto text = record.loadFileAsString();
            if (text.endsWithChar ('\n') && juce::StringArray::fromLines (text.trimEnd()).size() >= lines)
                return text.trimEnd();
            std::this_thread::sleep_for (std::chrono::milliseconds (10));
        }
        return "<nothing opened>";
    }

private:
    juce::String savedPath;
};

// Child processes of this one that have ended but were never waited for
// (shown as defunct), found through /proc.
int defunctChildren()
{
    int count = 0;
    for (const auto& entry : juce::File ("/proc").findChildFiles (juce::File::findDirectories, false, "*"))
    {
        if (! entry.getFileName().containsOnly ("0123456789"))
            continue;

        // "pid (name) state ppid ...": the name may hold spaces and parentheses.
        std::ifstream in (entry.getChildFile ("stat").getFullPathName().toStdString());
        const std::string stat ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
        const auto nameEnd = stat.rfind (')');
        char state = 0;
        int parent = 0;
        if (nameEnd != std::string::npos && std::sscanf (stat.c_str() + nameEnd + 1, " %c %d", &state, &parent) == 2
            && parent == (int) ::getpid() && state == 'Z')
            ++count;
    }
    return count;
}

std::string describe (const juce::PopupMenu& menu)
{
    std::string out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (! out.empty())
            out += " | ";
        if (item.isSeparator)
            out += "---";
        else
            out += std::to_string (item.itemID) + " " + item.text.toStdString() + (item.isEnabled ? "" : " (disabled)")
                   + (item.isTicked ? " (ticked)" : "") + (item.subMenu != nullptr ? " (sub-menu)" : "");
    }
    return out;
}
} // namespace

TEST_F (WindowFileMenu, MenuItemsInDisplayOrder)
{
    EXPECT_EQ (describe (Editor::createFileMenu()),
               "1 Save Preset | 2 Save Preset As... | --- | 3 Go to Preset Folder... | --- | 4 User Manual | --- | "
               "5 Dalvex Website");
}

TEST_F (WindowFileMenu, DismissedOrUnknownResultDoesNothing)
{
    openWindow();
    tick();

    for (int result : { 0, -1, 6, 100 })
    {
        editor->fileMenuResult (result);

        for (auto* c : editor->getChildren())
        {
            if (c->getBounds() == editor->getLocalBounds())
            {
                EXPECT_FALSE (c->isVisible()) << result << " " << c->getName();
            }
        }
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }

    EXPECT_TRUE (host.changes.empty());
}

TEST_F (WindowFileMenu, SavePresetAsksBeforeOverwritingTheLivePresetFile)
{
    const auto file = writePreset ("Sub/Mine.tzdp", defaults);
    processor->setLivePresetPath ("Sub/Mine.tzdp");
    processor->setParameter (paramTone, 0.25f);

    openWindow();
    tick();

    editor->fileMenuResult (Editor::fileMenuSavePreset);

    ASSERT_TRUE (overwrite().isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &overwrite());
    EXPECT_FALSE (browser().isVisible());
    EXPECT_EQ (overwrite().targetFile, file);
    EXPECT_EQ (messageOf (overwrite()), "Are you sure you want to overwrite this preset?\n\n\"Sub/Mine.tzdp\"");
    EXPECT_TRUE (cancelShown (overwrite()));

    // CANCEL writes nothing; OK writes the live set over the file.
    const auto before = file.loadFileAsString();
    click (buttonOf (overwrite(), "CANCEL"));
    EXPECT_FALSE (overwrite().isVisible());
    EXPECT_EQ (file.loadFileAsString(), before);

    editor->fileMenuResult (Editor::fileMenuSavePreset);
    click (buttonOf (overwrite(), "OK"));
    EXPECT_FALSE (overwrite().isVisible());
    EXPECT_FALSE (alert().isVisible());
    EXPECT_TRUE (file.loadFileAsString().contains ("<Value property=\"tone\" type=\"number\">0.25000</Value>"));
    EXPECT_EQ (processor->getLivePresetPath(), "Sub/Mine.tzdp");
    EXPECT_EQ (presetName(), "Mine");
}

TEST_F (WindowFileMenu, NameThatIsNoUtf8ShowsWithoutItsExtensionAndLoadsAndSavesInPlace)
{
    // A file named in Latin-1: "Café Latin1.tzdp" with é as the single byte
    // E9, which is no UTF-8. The string holds the file name's own bytes.
    const auto fileName = FileNames::fromBytes ("Caf\xe9 Latin1.tzdp");
    const auto file = root.getChildFile (fileName);
    const Values values { 1.0f, 0.5f, 1.0f, 0.3f, 0.6f, 0.7f, 0.2f };
    writePreset (fileName, values);
    ASSERT_TRUE (NativeFiles::isFile (file));

    const auto shown = juce::String ("Caf") + juce::String::charToString ((juce::juce_wchar) 0xfffd) + " Latin1";

    openWindow();
    ticks (3);
    auto& menu = child<DalvexPresetMenu> ("presetMenu_");
    const auto popup = menu.createPopupMenu();
    int id = 0;
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
        if (it.getItem().text == shown + ".tzdp")
            id = it.getItem().itemID;
    ASSERT_NE (id, 0);

    // Loaded by its own bytes, shown by name alone, in the label and the
    // host's program list.
    menu.menuItemChosen (id);
    EXPECT_EQ (processor->getLivePresetPath().toStdString(), fileName.toStdString());
    EXPECT_EQ (liveValues(), asRead (values));
    EXPECT_EQ (presetName(), shown);
    EXPECT_EQ (processor->getProgramName (processor->getCurrentProgram()), shown);
    ticks (3);
    EXPECT_EQ (presetName(), shown);

    // Saved over the same file, and nothing else written.
    processor->setParameter (paramTone, 0.25f);
    tick();
    EXPECT_EQ (presetName(), shown + "*");
    editor->fileMenuResult (Editor::fileMenuSavePreset);
    ASSERT_TRUE (overwrite().isVisible());
    EXPECT_EQ (messageOf (overwrite()), "Are you sure you want to overwrite this preset?\n\n\"" + shown + ".tzdp\"");
    click (buttonOf (overwrite(), "OK"));
    EXPECT_FALSE (alert().isVisible());
    EXPECT_TRUE (fileText (file).contains ("<Value property=\"tone\" type=\"number\">0.25000</Value>"));
    EXPECT_EQ (NativeFiles::list (root).size(), 1u);
    EXPECT_EQ (presetName(), shown);
}

TEST_F (WindowFileMenu, SavePresetWithoutAFileOpensTheBrowserInANewPresetFolder)
{
    ASSERT_TRUE (root.getParentDirectory().deleteRecursively());
    openWindow();
    tick();

    editor->fileMenuResult (Editor::fileMenuSavePreset); // "Init.tzdp" was never saved

    EXPECT_TRUE (root.isDirectory());
    EXPECT_TRUE (browser().isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &browser());
    EXPECT_FALSE (overwrite().isVisible());
}

TEST_F (WindowFileMenu, SavePresetAsOpensTheBrowser)
{
    writePreset ("Init.tzdp", defaults); // an existing live file makes no difference here
    openWindow();

    editor->fileMenuResult (Editor::fileMenuSavePresetAs);

    EXPECT_TRUE (browser().isVisible());
    EXPECT_FALSE (overwrite().isVisible());
}

TEST_F (WindowFileMenu, SavePresetNeverOverwritesAFileOutsideThePresetFolder)
{
    // Live preset paths as a host's saved state may carry them.
    const auto outside = home.getChildFile ("outside.tzdp");
    ASSERT_TRUE (makeFile (outside, "keep"));
    ASSERT_TRUE (outside.createSymbolicLink (root.getChildFile ("Link.tzdp"), true));
    ASSERT_TRUE (home.createSymbolicLink (root.getChildFile ("Home"), true));

    openWindow();
    tick();

    for (const auto& path : { juce::String ("../../../../../outside.tzdp"), outside.getFullPathName(), juce::String ("Home/outside.tzdp"),
                              juce::String ("~/outside.tzdp"), juce::String() })
    {
        SCOPED_TRACE (path);
        processor->setLivePresetPath (path);

        editor->fileMenuResult (Editor::fileMenuSavePreset);

        EXPECT_FALSE (overwrite().isVisible());
        EXPECT_TRUE (browser().isVisible());
        EXPECT_EQ (outside.loadFileAsString(), "keep");
        closeOverlays();
    }

    // A preset that is a link to a file elsewhere (the menu lists and loads
    // it): saving over it replaces the link in the folder.
    processor->setLivePresetPath ("Link.tzdp");
    editor->fileMenuResult (Editor::fileMenuSavePreset);
    ASSERT_TRUE (overwrite().isVisible());
    click (buttonOf (overwrite(), "OK"));
    EXPECT_FALSE (alert().isVisible());
    EXPECT_EQ (outside.loadFileAsString(), "keep");
    EXPECT_FALSE (root.getChildFile ("Link.tzdp").isSymbolicLink());
    EXPECT_TRUE (root.getChildFile ("Link.tzdp").loadFileAsString().contains ("<dalvexPatch"));
}

TEST_F (WindowFileMenu, FailedSaveIsShownInTheWindowMessageBox)
{
    const auto file = writePreset ("Mine.tzdp", defaults);
    processor->setLivePresetPath ("Mine.tzdp");
    openWindow();
    tick();

    editor->fileMenuResult (Editor::fileMenuSavePreset);
    ASSERT_TRUE (overwrite().isVisible());

    // The file turns into a folder before the user confirms.
    ASSERT_TRUE (file.deleteFile());
    ASSERT_TRUE (file.createDirectory().wasOk());
    click (buttonOf (overwrite(), "OK"));

    EXPECT_FALSE (overwrite().isVisible());
    ASSERT_TRUE (alert().isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &alert());
    EXPECT_TRUE (messageOf (alert()).startsWith (DalvexOverwriteComponent::saveFailedText));
    EXPECT_TRUE (file.isDirectory());
}

TEST_F (WindowFileMenu, MissingUserManualNamesItsFullPath)
{
    openWindow();

    editor->fileMenuResult (Editor::fileMenuUserManual);

    ASSERT_TRUE (alert().isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &alert());
    EXPECT_EQ (messageOf (alert()), "User manual on: \"" + home.getFullPathName()
                                        + "/Musik/Audio Music Apps/Dalvex/User Manuals/TavilonZD4819 Manual.pdf\"" + " is not available.");
    EXPECT_FALSE (cancelShown (alert()));
}

TEST_F (WindowFileMenuOpening, PresetFolderOpensInTheFileManager)
{
    openWindow();
    editor->fileMenuResult (Editor::fileMenuGoToPresetFolder);
    EXPECT_EQ (waitForOpened(), root.getFullPathName());
}

TEST_F (WindowFileMenuOpening, UserManualOpensWithItsApplication)
{
    const auto manual = Editor::userManualFile();
    ASSERT_TRUE (makeFile (manual, "%PDF-1.4"));

    openWindow();
    editor->fileMenuResult (Editor::fileMenuUserManual);

    EXPECT_EQ (waitForOpened(), manual.getFullPathName());
    EXPECT_FALSE (alert().isVisible());
}

TEST_F (WindowFileMenuOpening, WebsiteOpensInTheBrowser)
{
    openWindow();
    editor->fileMenuResult (Editor::fileMenuWebsite);
    EXPECT_EQ (waitForOpened(), "https://www.dalvex.example");
}

TEST_F (WindowFileMenuOpening, OpeningLeavesNoDefunctChildProcess)
{
    openWindow();
    for (int i = 0; i < 5; ++i)
        editor->fileMenuResult (Editor::fileMenuGoToPresetFolder);

    juce::StringArray fiveTimes;
    for (int i = 0; i < 5; ++i)
        fiveTimes.add (root.getFullPathName());
    EXPECT_EQ (waitForOpened (5), fiveTimes.joinIntoString ("\n"));

    // Every process started for it is waited for, off the message thread.
    for (int i = 0; i < 1000 && defunctChildren() > 0; ++i)
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    EXPECT_EQ (defunctChildren(), 0);
}

TEST_F (WindowFileMenuOpening, OpenerGetsTheTargetAsOneArgumentThatNoShellReads)
{
    const auto injected = home.getChildFile ("injected");
    const auto odd = home.getChildFile ("it's \"odd\" $(touch '" + injected.getFullPathName() + "') `touch '" + injected.getFullPathName()
                                        + "'` & more.pdf");

    EXPECT_TRUE (DesktopOpener::openFile (odd));
    EXPECT_EQ (waitForOpened(), odd.getFullPathName());
    EXPECT_FALSE (injected.exists());
}

TEST_F (WindowFileMenuOpening, WithoutAnOpenerNothingStartsAndNothingIsShown)
{
    const auto emptyBin = home.getChildFile ("emptybin");
    ASSERT_TRUE (emptyBin.createDirectory().wasOk());
    ::setenv ("PATH", emptyBin.getFullPathName().toRawUTF8(), 1); // the fixture puts PATH back

    EXPECT_FALSE (DesktopOpener::openFile (root));
    EXPECT_FALSE (DesktopOpener::openWebAddress (Editor::websiteAddress));

    openWindow();
    editor->fileMenuResult (Editor::fileMenuGoToPresetFolder);
    editor->fileMenuResult (Editor::fileMenuWebsite);
    EXPECT_FALSE (alert().isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    EXPECT_FALSE (record.exists());
}

namespace
{
// A preset folder full of names of any bytes: a preset of each name in the
// folder itself, a folder of each name holding one preset, and a preset two
// such folders deep. Each preset has a tone of its own.
class WindowHostileNames : public WindowFileMenu
{
protected:
    struct Preset
    {
        std::string path; // bytes, relative to the preset folder
        Values values;
    };
    std::vector<Preset> presets;

    void SetUp() override
    {
        WindowFileMenu::SetUp();

        std::vector<std::string> paths;
        for (const auto& stem : hostilenames::stems())
            paths.push_back (stem + ".tzdp");
        const auto folders = hostilenames::folderStems();
        for (const auto& folder : folders)
            paths.push_back (folder + "/inside.tzdp");
        paths.push_back (folders[0] + "/" + folders[8] + "/deep \xe9.tzdp");

        for (const auto& path : paths)
        {
            Values values = defaults;
            values[paramTone] = (float) (presets.size() + 1) / 32.0f; // five decimals exactly
            writePreset (hostilenames::text (path), values);
            presets.push_back ({ path, values });
        }
    }

    const Preset* presetAt (const juce::String& livePath) const
    {
        for (const auto& preset : presets)
            if (preset.path == FileNames::toBytes (livePath))
                return &preset;
        return nullptr;
    }

    DalvexPresetMenu& menu() const { return child<DalvexPresetMenu> ("presetMenu_"); }
};
} // namespace

// Every preset is listed under its readable name, loads from the menu, is
// reached by the next button, saves in place over its own file and nothing
// else, and survives a project's save and reopen.
TEST_F (WindowHostileNames, PresetsOfAnyBytesListLoadStepSaveAndRestore)
{
    openWindow();
    ticks (3);

    // Listed, each under the name it shows as.
    const auto popup = menu().createPopupMenu();
    std::vector<int> ids;
    for (juce::PopupMenu::MenuItemIterator it (popup, true); it.next();)
        if (it.getItem().subMenu == nullptr)
            ids.push_back (it.getItem().itemID);
    ASSERT_EQ (ids.size(), presets.size());
    ASSERT_EQ (menu().getNumOfFiles(), (int) presets.size());

    // Each loads from the menu by its own bytes.
    for (const int id : ids)
    {
        ASSERT_TRUE (menu().menuItemChosen (id)) << id;
        const auto* preset = presetAt (processor->getLivePresetPath());
        ASSERT_NE (preset, nullptr) << processor->getLivePresetPath();
        EXPECT_EQ (liveValues(), asRead (preset->values));
        EXPECT_EQ (presetName(), presetNameOf (hostilenames::text (preset->path)));
        ticks (3);
        EXPECT_EQ (presetName(), presetNameOf (hostilenames::text (preset->path))) << "marked as changed";
    }

    // The next button reaches every one of them, each loaded.
    std::set<std::string> stepped;
    for (size_t i = 0; i < presets.size(); ++i)
    {
        click (child<juce::Button> ("presetIncButton_"));
        const auto* preset = presetAt (processor->getLivePresetPath());
        ASSERT_NE (preset, nullptr);
        EXPECT_EQ (liveValues(), asRead (preset->values));
        stepped.insert (preset->path);
    }
    EXPECT_EQ (stepped.size(), presets.size());

    // Each saves over its own file, and the folder holds nothing new.
    const auto before = hostilenames::tree (root);
    for (const int id : ids)
    {
        ASSERT_TRUE (menu().menuItemChosen (id));
        const auto livePath = processor->getLivePresetPath();
        processor->setParameter (paramWetLevel, 0.125f);
        tick();
        editor->fileMenuResult (Editor::fileMenuSavePreset);
        ASSERT_TRUE (overwrite().isVisible()) << livePath;
        EXPECT_EQ (messageOf (overwrite()),
                   "Are you sure you want to overwrite this preset?\n\n\"" + FileNames::readable (livePath) + "\"");
        click (buttonOf (overwrite(), "OK"));
        EXPECT_FALSE (alert().isVisible());
        EXPECT_TRUE (fileText (root.getChildFile (livePath)).contains ("<Value property=\"wetLevel\" type=\"number\">0.12500</Value>"));
        EXPECT_EQ (processor->getLivePresetPath(), livePath);
    }
    EXPECT_EQ (hostilenames::tree (root), before);

    // The deepest preset stays the live one across a project's save and
    // reopen: found again, and shown unmarked.
    ASSERT_TRUE (menu().menuItemChosen (ids.front()));
    const auto livePath = processor->getLivePresetPath();
    juce::MemoryBlock state;
    processor->getStateInformation (state);
    editor = nullptr;

    TavilonZD4819AudioProcessor reopened;
    reopened.setStateInformation (state.getData(), (int) state.getSize());
    reopened.stopTimer();
    EXPECT_EQ (FileNames::toBytes (reopened.getLivePresetPath()), FileNames::toBytes (livePath));
    {
        TavilonZD4819AudioProcessorEditor window (&reopened);
        window.stopTimer();
        for (int i = 0; i < 3; ++i)
            window.timerCallback();
        EXPECT_EQ (inside<juce::Label> (window, "presetMenu_").getText(), presetNameOf (livePath));
    }
}

// The save browser lists every name readably, enters every folder and saves
// into it, and a preset chosen in its list is overwritten in place after the
// question, whatever the names' bytes.
TEST_F (WindowHostileNames, SaveBrowserListsEntersAndSavesOverNamesOfAnyBytes)
{
    openWindow();
    ticks (3);
    auto& saveBrowser = child<DalvexPresetBrowser> ("savePresetBrowser_");
    auto& files = *saveBrowser.getFileBrowser();
    const auto folders = hostilenames::folderStems();

    const auto rowOf = [&] (const std::string& bytes) {
        for (int i = 0; i < files.getNumListedEntries(); ++i)
            if (FileNames::toBytes (files.getListedEntry (i).name) == bytes)
                return i;
        return -1;
    };

    editor->fileMenuResult (Editor::fileMenuSavePresetAs);
    ASSERT_TRUE (saveBrowser.isVisible());
    ASSERT_EQ (files.getRoot(), root);
    EXPECT_EQ (files.getNumListedEntries(), (int) (hostilenames::stems().size() + folders.size()));
    for (int i = 0; i < files.getNumListedEntries(); ++i)
        EXPECT_EQ (files.getListedEntry (i).shownName, FileNames::readable (files.getListedEntry (i).name));

    // Into each folder by a double-click on its row, and a new preset saved
    // there.
    for (const auto& folder : folders)
    {
        const int row = rowOf (folder);
        ASSERT_GE (row, 0) << hostilenames::text (folder);
        files.getFileList().selectRow (row);
        files.getFileList().getModel()->returnKeyPressed (row); // as a double-click
        ASSERT_EQ (NativeFiles::pathOf (files.getRoot()), NativeFiles::pathOf (root.getChildFile (hostilenames::text (folder))));
        files.setFileName ("Fresh");
        saveBrowser.timerCallback();
        click (buttonOf (saveBrowser, "OK"));
        EXPECT_FALSE (saveBrowser.isVisible());
        EXPECT_EQ (FileNames::toBytes (processor->getLivePresetPath()), folder + "/Fresh.tzdp");
        EXPECT_TRUE (NativeFiles::isFile (root.getChildFile (hostilenames::text (folder + "/Fresh.tzdp"))));

        editor->fileMenuResult (Editor::fileMenuSavePresetAs);
        ASSERT_TRUE (saveBrowser.isVisible());
        files.goUp();
    }

    // A preset chosen in the list: the question names it readably, and OK
    // writes over that very file.
    const auto before = hostilenames::tree (root);
    processor->setParameter (paramWetLevel, 0.375f);
    for (const auto& stem : hostilenames::stems())
    {
        const auto bytes = stem + ".tzdp";
        if (! saveBrowser.isVisible())
            editor->fileMenuResult (Editor::fileMenuSavePresetAs);
        const int row = rowOf (bytes);
        ASSERT_GE (row, 0) << hostilenames::text (bytes);
        files.getFileList().selectRow (row);
        saveBrowser.timerCallback();
        click (buttonOf (saveBrowser, "OK"));

        auto& question = inside<DalvexOverwriteComponent> (saveBrowser, "overwriteComponent_");
        ASSERT_TRUE (question.isVisible()) << hostilenames::text (bytes);
        EXPECT_EQ (messageOf (question),
                   "Are you sure you want to overwrite this preset?\n\n\"" + FileNames::readable (hostilenames::text (bytes)) + "\"");
        click (buttonOf (question, "OK"));
        EXPECT_FALSE (saveBrowser.isVisible());
        EXPECT_EQ (FileNames::toBytes (processor->getLivePresetPath()), bytes);
        EXPECT_TRUE (fileText (root.getChildFile (hostilenames::text (bytes)))
                         .contains ("<Value property=\"wetLevel\" type=\"number\">0.37500</Value>"));
    }
    EXPECT_EQ (hostilenames::tree (root), before);
}
