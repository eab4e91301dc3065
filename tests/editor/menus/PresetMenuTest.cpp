/*
 * Tests of the preset menu's disk work: writing the processor's parameters as a preset file in the
 * preset folder, what a failed or over-long write leaves behind, the change marker ("*") on the
 * label and how the label elides long names, comparing a file with the live values, and reading by
 * relative or full path. Each test gets a fresh processor and a menu set up as the window sets it
 * up, in a temporary home whose preset folder is already created. FileSizeLimit makes writes fail
 * part-way. The helpers set and read parameters by index, and filesOnDisk lists what a write
 * really left.
 */
#include "MenuTestSupport.h"

#include "dialogs/DalvexPresetBrowser.h"
#include "menus/DalvexPresetMenu.h"
#include "PluginProcessor.h"
#include "WindowLayout.h"

#include <csignal>
#include <sys/resource.h>

// setParameter and getParameter by index are deprecated in JUCE's AudioProcessor; the warning
// stays off until the matching end macro at the close of the file.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

using menutest::describe;

namespace
{
class PresetMenuTest : public menutest::TemporaryHomeTest
{
protected:
    // Built per test, so parameter values from one test never reach another.
    TavilonZD4819AudioProcessor processor;
    std::unique_ptr<DalvexPresetMenu> menu;
    menutest::LabelListener listener;

    void SetUp() override
    {
        TemporaryHomeTest::SetUp();
        // As the window sets it up.
        menu = std::make_unique<DalvexPresetMenu> ("presetMenu_");
        menu->setDirectoryPath (root.getFullPathName());
        menu->setFileExtension ("*.tzdp");
        menu->addListener (&listener);
    }

    void TearDown() override
    {
        menu.reset();
        TemporaryHomeTest::TearDown();
    }

    // Sets parameters 0, 1, 2 … in the order given; fewer values than parameters leave the rest as
    // they were.
    void setValues (std::initializer_list<float> values)
    {
        int i = 0;
        for (auto v : values)
            processor.setParameter (i++, v);
    }

    // Reads all numParameters values in index order, so two snapshots compare with a single vector
    // equality.
    std::vector<float> values()
    {
        std::vector<float> result;
        for (int i = 0; i < numParameters; ++i)
            result.push_back (processor.getParameter (i));
        return result;
    }

    // Every file below the preset folder, hidden ones included, sorted.
    std::string filesOnDisk() const
    {
        juce::StringArray names;
        // findFiles leaves out folders, so an empty folder made by a write does not show; paths
        // are relative to the preset folder.
        for (const auto& f : root.findChildFiles (juce::File::findFiles, true, "*"))
            names.add (f.getRelativePathFrom (root));
        // Sorted with case taken into account, so the joined string is stable whatever order the
        // file system lists in.
        names.sort (false);
        return names.joinIntoString (", ").toStdString();
    }
};

// Lets no file grow beyond a few bytes: a write then fails part-way, as on a
// full disk.
struct FileSizeLimit final
{
    explicit FileSizeLimit (rlim_t bytes)
    {
        // The old limit is saved first so the destructor can put it back exactly.
        getrlimit (RLIMIT_FSIZE, &saved);
        // Without ignoring SIGXFSZ, writing past the limit would kill the test process; ignored,
        // the write instead fails with an error.
        savedHandler = std::signal (SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        // Only the soft limit changes; the hard limit stays as saved, so the destructor may raise
        // the soft one again.
        setrlimit (RLIMIT_FSIZE, &limit);
    }

    ~FileSizeLimit()
    {
        // The limit is restored before the handler, so no write between the two steps can raise an
        // unignored SIGXFSZ.
        setrlimit (RLIMIT_FSIZE, &saved);
        std::signal (SIGXFSZ, savedHandler);
    }

    rlimit saved {};
    void (*savedHandler) (int) = nullptr;
};
} // namespace

TEST_F (PresetMenuTest, PresetFolderLiesInTheMusicFolder)
{
    // The expected path is built from the temporary home and the music folder name "Musik", which
    // only the temporary home's user-dirs setting can give.
    EXPECT_EQ (root.getFullPathName(), home.getFullPathName() + "/Musik/Audio Music Apps/Dalvex/Presets/TavilonZD4819");
}

TEST_F (PresetMenuTest, WrittenFileHoldsTheLiveSetAsIndentedUtf8Xml)
{
    // Seven values, one per parameter index; the expected text below pairs 0.5 in the second slot
    // with type 2, and 0.123456 with 0.12346, as numbers carry five decimals.
    setValues ({ 1.0f, 0.5f, 1.0f, 0.25f, 0.123456f, 1.0f, 0.0f });

    ASSERT_TRUE (menu->writePreset (&processor, "Mine.tzdp"));

    // Lines end with CRLF, and a blank line follows the XML declaration.
    const juce::String nl ("\r\n");
    const juce::String expected = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + nl + nl + "<dalvexPatch version=\"1.0\">" + nl
                                  + "  <DeviceName>Tavilon ZD4819</DeviceName>" + nl + "  <Properties deviceProductID=\""
                                  + productIdentifier + "\" deviceVersion=\"1.0.0\"" + nl + "              presetVersion=\"1.0\">" + nl
                                  + "    <Value property=\"onBypass\" type=\"boolean\">true</Value>" + nl
                                  + "    <Value property=\"reverbType\" type=\"number\">2</Value>" + nl
                                  + "    <Value property=\"stereoOn\" type=\"boolean\">true</Value>" + nl
                                  + "    <Value property=\"reverb\" type=\"number\">0.25000</Value>" + nl
                                  + "    <Value property=\"tone\" type=\"number\">0.12346</Value>" + nl
                                  + "    <Value property=\"wetLevel\" type=\"number\">1.00000</Value>" + nl
                                  + "    <Value property=\"dryLevel\" type=\"number\">0.00000</Value>" + nl + "  </Properties>" + nl
                                  + "</dalvexPatch>" + nl;

    juce::MemoryBlock bytes;
    ASSERT_TRUE (root.getChildFile ("Mine.tzdp").loadFileAsData (bytes));
    EXPECT_EQ (bytes.toString(), expected);
    EXPECT_EQ (filesOnDisk(), "Mine.tzdp"); // no temporary file left

    EXPECT_EQ (menu->getText(), "Mine");
    // A successful write selects the file and clears any marker.
    EXPECT_FALSE (menu->isMarkedAsChanged());
    EXPECT_EQ (menu->getSelectedFilePath(), "Mine.tzdp");
}

TEST_F (PresetMenuTest, WriteIntoANewSubFolderByFullPathIsListedNextTime)
{
    const auto target = root.getChildFile ("New/Deep.tzdp");
    // A full path is taken when it lies inside the preset folder; the missing "New" folder is
    // created by the write.
    ASSERT_TRUE (menu->writePreset (&processor, target.getFullPathName()));

    EXPECT_TRUE (target.existsAsFile());
    EXPECT_EQ (menu->getSelectedFilePath(), "New/Deep.tzdp");
    EXPECT_EQ (menu->getText(), "Deep");
    EXPECT_EQ (describe (menu->createPopupMenu()), "New{Deep.tzdp=1+}");
}

TEST_F (PresetMenuTest, FailedWriteKeepsTheOldFileAndLeavesNoPartialPreset)
{
    addFile ("Init.tzdp", "old content");
    menu->setSelectedFilePath ("Init.tzdp");
    ASSERT_FALSE (menu->isMarkedAsChanged());

    {
        // 64 bytes is far below the size of any preset document shown above, so both writes fail
        // part-way.
        const FileSizeLimit limit (64);
        EXPECT_FALSE (menu->writePreset (&processor, "Init.tzdp"));
        EXPECT_FALSE (menu->writePreset (&processor, "New.tzdp"));
    }

    EXPECT_EQ (root.getChildFile ("Init.tzdp").loadFileAsString(), "old content");
    EXPECT_EQ (filesOnDisk(), "Init.tzdp");
    // The failed write of New.tzdp still selects that name, marked, since nothing on disk holds
    // the live values.
    EXPECT_EQ (menu->getText(), "New*");
    // The list still holds only Init.tzdp: the failed write added no entry.
    EXPECT_EQ (menu->getNumOfFiles(), 1);

    // The kept file does not hold the live values: its name is marked.
    {
        const FileSizeLimit limit (64);
        menu->writePreset (&processor, "Init.tzdp");
    }
    EXPECT_EQ (menu->getText(), "Init*");

    // A folder that cannot be made (a file is in the way).
    EXPECT_FALSE (menu->writePreset (&processor, "Init.tzdp/x.tzdp"));
    EXPECT_EQ (filesOnDisk(), "Init.tzdp");
}

TEST_F (PresetMenuTest, EveryNameTheSaveBrowserTakesIsSaved)
{
    // The longest name the save browser's name box takes, in one- and
    // two-byte letters, also inside a folder of the same length; written new
    // and over itself. The file that replaces the target is written beside
    // it under a short name, so it fits wherever the target does.
    const int limit = DalvexPresetBrowser::maxNameBytes (root);
    // At least 240 bytes, so the first name, 240 letters long, always fits.
    ASSERT_GE (limit, 240);
    const auto longest = juce::String::repeatedString ("a", limit);
    // limit / 2 two-byte letters stay within the byte limit; with a limit of 255 that is 127
    // letters and 254 bytes.
    const auto twoByte = juce::String::repeatedString (juce::String::fromUTF8 ("\xc3\xbc"), limit / 2);
    ASSERT_LE ((int) twoByte.getNumBytesAsUTF8(), limit);

    for (const auto& name : { juce::String::repeatedString ("a", 240), longest, twoByte, longest + "/" + longest })
    {
        SCOPED_TRACE (name.length());
        // Pass 0 writes a new file and pass 1 writes over it, each read back through the processor
        // to prove the file parses and loads.
        for (int pass = 0; pass < 2; ++pass)
        {
            ASSERT_TRUE (menu->writePreset (&processor, name + ".tzdp"));
            EXPECT_EQ (processor.readPreset (parsePresetFile (root.getChildFile (name + ".tzdp")), true), presetLoaded);
            EXPECT_EQ (menu->getSelectedFilePath(), name + ".tzdp");
            EXPECT_EQ (menu->getText(), name.fromLastOccurrenceOf ("/", false, false));
            EXPECT_FALSE (menu->isMarkedAsChanged());
        }
    }

    // One byte more does not fit the file system: nothing is left behind.
    EXPECT_FALSE (menu->writePreset (&processor, longest + "b.tzdp"));
    // Four names, each written twice over itself, leave exactly four files; the rejected name adds
    // none.
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, true, "*").size(), 4);
}

TEST_F (PresetMenuTest, LabelElidesALongNameButNeverTheMarker)
{
    const juce::String longName ("A very long preset name that never fits the label of the window");
    addFile (longName + ".tzdp");
    addFile ("Short.tzdp");
    // The label must have the window's width, or elision would be measured against the wrong
    // bounds.
    menu->setBounds (WindowLayout::presetMenu); // as the window places it
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

    // What is drawn fits the label at the framework's narrowest squeeze.
    auto fitsLabel = [this] (const juce::String& shown) {
        const auto font = menu->getLookAndFeel().getLabelFont (*menu);
        const auto width = (float) menu->getLookAndFeel().getLabelBorderSize (*menu).subtractedFrom (menu->getLocalBounds()).getWidth();
        // A label may squeeze text down to the minimum horizontal scale factor before it elides,
        // so the narrowest drawn width is the string width times that factor.
        return font.getStringWidthFloat (shown) * juce::Font::getDefaultMinimumHorizontalScaleFactor() <= width;
    };

    menu->setSelectedFilePath (longName + ".tzdp");
    auto shown = menu->getShownText();
    EXPECT_TRUE (shown.endsWith (ellipsis)) << shown;
    // The shown text, less its ellipsis, is a prefix of the name: elision cuts at the end, not the
    // middle.
    EXPECT_TRUE (longName.startsWith (shown.dropLastCharacters (1))) << shown;
    // At least 20 characters stay, so the label is not cut far shorter than it needs to be.
    EXPECT_GE (shown.length(), 20);
    EXPECT_TRUE (fitsLabel (shown));

    menu->setPresetHasChanged();
    ASSERT_EQ (menu->getText(), longName + "*");
    shown = menu->getShownText();
    EXPECT_TRUE (shown.endsWith (ellipsis + "*")) << shown;
    // Two characters are dropped here: the ellipsis and the marker, which is kept after the cut.
    EXPECT_TRUE (longName.startsWith (shown.dropLastCharacters (2))) << shown;
    EXPECT_TRUE (fitsLabel (shown));

    // A file that is gone shows its name marked, elided the same way.
    menu->setSelectedFilePath ("Gone/" + longName + " too.tzdp");
    EXPECT_TRUE (menu->getShownText().endsWith (ellipsis + "*")) << menu->getShownText();

    // A name that fits is drawn whole, marker and all.
    menu->setSelectedFilePath ("Short.tzdp");
    menu->setPresetHasChanged();
    EXPECT_EQ (menu->getShownText(), "Short*");
}

TEST_F (PresetMenuTest, MarkerIsAddedOnceAndClearedBySelection)
{
    menu->setSelectedFilePath ("Init.tzdp"); // no such file
    // A selected path with no file behind it is marked at once, since nothing on disk matches the
    // live values.
    EXPECT_EQ (menu->getText(), "Init*");
    EXPECT_TRUE (menu->isMarkedAsChanged());
    menu->setPresetHasChanged();
    // Marking twice adds no second "*".
    EXPECT_EQ (menu->getText(), "Init*");

    addFile ("Init.tzdp");
    addFile ("Other.tzdp");
    menu->setSelectedFilePath ("Init.tzdp");
    EXPECT_EQ (menu->getText(), "Init");
    menu->setPresetHasChanged();
    menu->setPresetHasChanged();
    EXPECT_EQ (menu->getText(), "Init*");

    menu->nextResult();
    // Stepping to another file clears the marker, and the label shows the new file's name.
    EXPECT_FALSE (menu->isMarkedAsChanged());
    EXPECT_EQ (menu->getText(), menu->getFileName (menu->getSelectedFileIndex() - 1));
}

TEST_F (PresetMenuTest, PickingTheMarkedPresetAgainReloadsIt)
{
    ASSERT_TRUE (menu->writePreset (&processor, "Init.tzdp"));
    menu->createPopupMenu();
    // A fresh pick of a file not yet selected is reported once.
    ASSERT_TRUE (menu->menuItemChosen (1)); // reported once as a new choice
    ASSERT_EQ (listener.calls, 1);

    menu->setPresetHasChanged();
    menu->createPopupMenu();
    // Picking the marked preset again is reported, so listeners can reload it, and the marker
    // goes.
    EXPECT_TRUE (menu->menuItemChosen (1));
    EXPECT_EQ (listener.calls, 2);
    EXPECT_EQ (menu->getText(), "Init");
    EXPECT_FALSE (menu->isMarkedAsChanged());

    // Unmarked, the same pick tells nobody.
    menu->createPopupMenu();
    menu->menuItemChosen (1);
    EXPECT_EQ (listener.calls, 2);
}

TEST_F (PresetMenuTest, CompareMarksOnlyARealDifference)
{
    setValues ({ 1.0f, 0.75f, 0.0f, 0.3f, 0.6f, 0.7f, 0.2f });
    ASSERT_TRUE (menu->writePreset (&processor, "Sub/P.tzdp"));

    menu->setSelectedFilePath ("Sub/P.tzdp");
    // Right after the write, file and processor hold the same values, so no marker appears.
    menu->compareAndMarkPreset (&processor);
    EXPECT_EQ (menu->getText(), "P");

    // A change of 0.0001 still shows within the five decimals a file carries, so it counts as a
    // difference.
    processor.setParameter (paramTone, 0.6001f);
    // Selecting again clears any marker, so a "*" after the next compare can only come from the
    // comparison.
    menu->setSelectedFilePath ("Sub/P.tzdp");
    menu->compareAndMarkPreset (&processor);
    EXPECT_EQ (menu->getText(), "P*");
}

TEST_F (PresetMenuTest, ReadAppliesAFileByRelativeOrFullPath)
{
    setValues ({ 0.0f, 0.25f, 1.0f, 0.1f, 0.2f, 0.3f, 0.4f });
    ASSERT_TRUE (menu->writePreset (&processor, "Sub/P.tzdp"));
    auto saved = values();
    // The reverb type is saved as an index, and reading it back gives this value rather than the
    // one set above.
    saved[paramReverbType] = 1.0f / 4.000001f; // stored as the type index 1
    const auto text = menu->getText();

    for (const auto& path : { juce::String ("Sub/P.tzdp"), root.getChildFile ("Sub/P.tzdp").getFullPathName() })
    {
        // Values are overwritten before each read, so equality afterwards proves the read applied
        // the file.
        setValues ({ 1.0f, 1.0f, 0.0f, 0.9f, 0.9f, 0.9f, 0.9f });
        EXPECT_EQ (menu->readPreset (&processor, path), presetLoaded) << path;
        EXPECT_EQ (values(), saved) << path;
    }
    EXPECT_EQ (menu->getText(), text); // reading leaves the label alone

    addFile ("Broken.tzdp", "<dalvexPatch");
    // Unparseable XML and a missing file give the same result.
    EXPECT_EQ (menu->readPreset (&processor, "Broken.tzdp"), presetNotADocument);
    EXPECT_EQ (menu->readPreset (&processor, "Missing.tzdp"), presetNotADocument);
}

TEST_F (PresetMenuTest, NothingOutsideThePresetFolderIsReadOrWritten)
{
    ASSERT_TRUE (menu->writePreset (&processor, "Good.tzdp"));
    const auto good = root.getChildFile ("Good.tzdp");
    const auto outside = home.getChildFile ("outside.tzdp");
    ASSERT_TRUE (good.copyFileTo (outside));
    ASSERT_TRUE (home.createSymbolicLink (root.getChildFile ("Home"), true)); // a linked folder

    setValues ({ 0.0f, 1.0f, 1.0f, 0.9f, 0.9f, 0.9f, 0.9f });
    const auto before = values();
    const juce::String rootPath = root.getFullPathName();
    // Each path leads outside the preset folder: by "..", by a full path elsewhere, by a path
    // under /tmp that merely contains the folder's path, or through the "Home" link to the home
    // folder.
    const juce::String paths[] { "../../../../../outside.tzdp",       outside.getFullPathName(), rootPath + "/../../../../../outside.tzdp",
                                 "/tmp" + rootPath + "/Good.tzdp",    "Home/outside.tzdp",       rootPath + "/Home/outside.tzdp",
                                 "Sub/../../../../../../outside.tzdp" };
    for (const auto& path : paths)
    {
        EXPECT_EQ (menu->readPreset (&processor, path), presetNotADocument) << path;
        EXPECT_FALSE (menu->writePreset (&processor, path)) << path;
    }
    // Values unchanged shows no read applied anything; the outside file's size unchanged shows no
    // write reached it.
    EXPECT_EQ (values(), before);
    EXPECT_EQ (outside.getSize(), good.getSize());

    // A document that names another file for its DTD: the other file's
    // entities are never fetched.
    ASSERT_TRUE (makeFile (home.getChildFile ("evil.dtd"), "<!ENTITY tone \"0.125\">"));
    const auto document = good.loadFileAsString()
                              .replace ("<dalvexPatch", "<!DOCTYPE dalvexPatch SYSTEM \"../../../../../evil.dtd\">\r\n<dalvexPatch")
                              .replace (">0.50000</Value>", ">&tone;</Value>");
    addFile ("Entity.tzdp", document);
    menu->readPreset (&processor, "Entity.tzdp");
    // Had the DTD's entity been applied, tone would read 0.125.
    EXPECT_NE (processor.getParameter (paramTone), 0.125f);
}

TEST_F (PresetMenuTest, ALinkIsListedExactlyWhenItLoadsAndASaveOverItReplacesOnlyTheLink)
{
    setValues ({ 1.0f, 0.5f, 1.0f, 0.25f, 0.25f, 0.25f, 0.25f });
    ASSERT_TRUE (menu->writePreset (&processor, "Good.tzdp"));
    const auto outside = home.getChildFile ("Elsewhere/outside.tzdp");
    ASSERT_TRUE (outside.getParentDirectory().createDirectory().wasOk());
    ASSERT_TRUE (root.getChildFile ("Good.tzdp").copyFileTo (outside));
    ASSERT_TRUE (root.getChildFile ("Good.tzdp").copyFileTo (outside.getSiblingFile ("Behind.tzdp")));

    struct Case
    {
        const char* path; // relative to the preset folder
        juce::File target;
        bool loads;
    };

    // Each case links a path in the preset folder to a target; only links to regular files that
    // load are meant to be listed.
    const Case cases[] {
        { "Inside.tzdp", root.getChildFile ("Good.tzdp"), true },
        { "Outside.tzdp", outside, true },
        { "Dangling.tzdp", home.getChildFile ("Elsewhere/none.tzdp"), false },
        { "Folder.tzdp", outside.getParentDirectory(), false },
        { "Device.tzdp", juce::File ("/dev/zero"), false },
        { "Linked/Behind.tzdp", juce::File(), false }, // behind a linked folder
    };
    for (const auto& c : cases)
        if (c.target != juce::File())
            ASSERT_TRUE (c.target.createSymbolicLink (root.getChildFile (c.path), true)) << c.path;
    // Links the whole "Elsewhere" folder into the preset folder, the way into the last case.
    ASSERT_TRUE (outside.getParentDirectory().createSymbolicLink (root.getChildFile ("Linked"), true));

    const auto popup = describe (menu->createPopupMenu());
    // Only real files and links to loadable files appear; the dangling link, the links to a folder
    // and to a device, and the files behind the linked folder do not.
    EXPECT_EQ (popup, "Good.tzdp=1+ Inside.tzdp=2 Outside.tzdp=3");
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        bool listed = false;
        for (int i = 0; i < menu->getNumOfFiles(); ++i)
            listed = listed || menu->getFilePath (i) == root.getChildFile (c.path).getFullPathName();

        // Reverb is set to 0.9 before each read, so 0.25 afterwards shows the linked preset was
        // applied.
        setValues ({ 0.0f, 0.0f, 0.0f, 0.9f, 0.9f, 0.9f, 0.9f });
        const int status = menu->readPreset (&processor, c.path);
        EXPECT_EQ (listed, c.loads);
        EXPECT_EQ (status, c.loads ? presetLoaded : presetNotADocument);
        EXPECT_EQ (processor.getParameter (paramReverb), c.loads ? 0.25f : 0.9f);
    }

    // Saving over the link to a preset elsewhere puts a file of its own in
    // the folder and leaves the other file as it was, byte for byte.
    // (loadFileAsData appends to the block it is given.)
    const auto bytesOf = [] (const juce::File& file) {
        juce::MemoryBlock bytes;
        file.loadFileAsData (bytes);
        return bytes;
    };
    const auto before = bytesOf (outside);
    ASSERT_GT (before.getSize(), 0u);
    setValues ({ 0.0f, 1.0f, 0.0f, 0.75f, 0.75f, 0.75f, 0.75f });
    // Writing over a link to an outside file replaces the link itself, leaving the file it pointed
    // to untouched.
    EXPECT_TRUE (menu->writePreset (&processor, "Outside.tzdp"));
    EXPECT_EQ (bytesOf (outside), before);

    const auto saved = root.getChildFile ("Outside.tzdp");
    EXPECT_FALSE (saved.isSymbolicLink());
    EXPECT_TRUE (saved.existsAsFile());
    setValues ({ 0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.1f, 0.1f });
    EXPECT_EQ (menu->readPreset (&processor, "Outside.tzdp"), presetLoaded);
    EXPECT_EQ (processor.getParameter (paramReverb), 0.75f);
    EXPECT_EQ (menu->getText(), "Outside");
    EXPECT_FALSE (menu->isMarkedAsChanged());

    // Nothing is written behind a linked folder or through a link to a folder.
    EXPECT_FALSE (menu->writePreset (&processor, "Linked/Behind.tzdp"));
    EXPECT_FALSE (menu->writePreset (&processor, "Linked/New.tzdp"));
    EXPECT_FALSE (menu->writePreset (&processor, "Folder.tzdp"));
    // "Elsewhere" still holds just outside.tzdp and Behind.tzdp: none of the three writes created
    // anything there.
    EXPECT_EQ (outside.getParentDirectory().getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2);
    EXPECT_EQ (bytesOf (outside), before);
}

TEST_F (PresetMenuTest, NullProcessorChangesNothing)
{
    addFile ("Init.tzdp");
    menu->setSelectedFilePath ("Init.tzdp");

    // A null processor makes reading fail, comparing do nothing, and writing fail.
    EXPECT_EQ (menu->readPreset (nullptr, "Init.tzdp"), presetNotADocument);
    menu->compareAndMarkPreset (nullptr);
    EXPECT_FALSE (menu->writePreset (nullptr, "New.tzdp"));

    // The label stays unmarked and no file is written.
    EXPECT_EQ (menu->getText(), "Init");
    EXPECT_EQ (filesOnDisk(), "Init.tzdp");
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
