#include <gtest/gtest.h>

#include "PresetRoot.h"
#include "TemporaryHome.h"

#include <cstdlib>
#include <cstring>
#include <unistd.h>

// resolvePresetPath against a preset folder in a temporary home folder (the
// music folder is found through HOME), with symbolic links leading in and out.
class PresetPathTest : public ::testing::Test
{
protected:
    juce::File home, outside;
    juce::String previousHome;
    bool hadHome = false;

    void SetUp() override
    {
        home = uniqueTemporaryFolder ("tavilon-home");
        outside = uniqueTemporaryFolder ("tavilon-outside");
        ASSERT_NE (home, juce::File());
        ASSERT_NE (outside, juce::File());

        if (const char* h = std::getenv ("HOME"))
        {
            previousHome = h;
            hadHome = true;
        }
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        ::unsetenv ("XDG_CONFIG_HOME");

        ASSERT_TRUE (presetRoot().getChildFile ("Rooms").createDirectory());
        ASSERT_TRUE (presetRoot().getChildFile ("Rooms/Booth.tzdp").create());
        ASSERT_TRUE (outside.getChildFile ("secret.tzdp").create());
        ASSERT_EQ (::symlink (outside.getFullPathName().toRawUTF8(), presetRoot().getChildFile ("Out").getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (::symlink (presetRoot().getChildFile ("Rooms").getFullPathName().toRawUTF8(),
                              presetRoot().getChildFile ("In").getFullPathName().toRawUTF8()),
                   0);
    }

    void TearDown() override
    {
        if (hadHome)
            ::setenv ("HOME", previousHome.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
        home.deleteRecursively (false);
        outside.deleteRecursively();
    }
};

TEST_F (PresetPathTest, PresetRootLiesInTheMusicFolder)
{
    EXPECT_EQ (presetRoot(), home.getChildFile ("Music/Audio Music Apps/Dalvex/Presets/TavilonZD4819"));
    EXPECT_STREQ (presetExtension, ".tzdp");
}

TEST_F (PresetPathTest, PathsInsideTheFolderResolve)
{
    const auto root = presetRoot();
    EXPECT_EQ (resolvePresetPath ("Init.tzdp"), root.getChildFile ("Init.tzdp")); // need not exist
    EXPECT_EQ (resolvePresetPath ("Rooms/Booth.tzdp"), root.getChildFile ("Rooms/Booth.tzdp"));
    EXPECT_EQ (resolvePresetPath ("New Folder/Deep/Name with spaces.tzdp"), root.getChildFile ("New Folder/Deep/Name with spaces.tzdp"));
    EXPECT_EQ (resolvePresetPath ("a~b/..x.tzdp"), root.getChildFile ("a~b/..x.tzdp"));

    EXPECT_TRUE (isInsidePresetRoot (root.getChildFile ("Rooms/Booth.tzdp")));
    EXPECT_FALSE (isInsidePresetRoot (root));
    EXPECT_FALSE (isInsidePresetRoot (juce::File()));
    EXPECT_FALSE (isInsidePresetRoot (outside.getChildFile ("secret.tzdp")));
}

TEST_F (PresetPathTest, PathsThatCouldLeaveTheFolderResolveToNoFile)
{
    const char* paths[] {
        "",
        "/etc/passwd",
        "//etc/passwd",
        "~",
        "~/secret.tzdp",
        "~root/x.tzdp",
        "..",
        "../secret.tzdp",
        "Rooms/../../secret.tzdp",
        "Rooms/../Booth.tzdp",
        "Rooms/..",
        "./Init.tzdp",
        "Rooms/./Booth.tzdp",
        "..\\secret.tzdp",
        "Rooms\\Booth.tzdp",
        "Out/secret.tzdp",
        "Out",
        "Out/new.tzdp",
        "In/Booth.tzdp", // a linked folder, even one that stays inside: the preset menu does not list it
    };
    for (const auto* path : paths)
        EXPECT_EQ (resolvePresetPath (path), juce::File()) << "'" << path << "'";

    // The whole absolute path of a file inside the folder is refused too: preset paths are relative.
    EXPECT_EQ (resolvePresetPath (presetRoot().getChildFile ("Rooms/Booth.tzdp").getFullPathName()), juce::File());
}

// A preset folder that is itself a link (a music folder on another disk)
// still works.
TEST_F (PresetPathTest, PresetFolderBehindALink)
{
    const auto realMusic = outside.getChildFile ("RealMusic");
    ASSERT_TRUE (home.getChildFile ("Music").moveFileTo (realMusic));
    ASSERT_EQ (::symlink (realMusic.getFullPathName().toRawUTF8(), home.getChildFile ("Music").getFullPathName().toRawUTF8()), 0);

    EXPECT_EQ (resolvePresetPath ("Rooms/Booth.tzdp"), presetRoot().getChildFile ("Rooms/Booth.tzdp"));
    EXPECT_EQ (resolvePresetPath ("Out/secret.tzdp"), juce::File());
}

// The name a preset file shows under, whatever bytes its path holds: each
// sequence that is no UTF-8 shows as U+FFFD, and only the extension goes.
TEST (PresetNameTest, NameShowsEveryByteAndLosesOnlyTheExtension)
{
    const auto replacement = juce::String::charToString ((juce::juce_wchar) 0xfffd);
    const auto bytesOf = [] (const char* bytes) { return FileNames::fromBytes (bytes); };

    struct Case
    {
        const char* path;
        juce::String name;
    };

    const Case cases[] {
        { "Rooms/Booth.tzdp", "Booth" },
        { "Caf\xe9 Latin1.tzdp", "Caf" + replacement + " Latin1" },
        { "Gr\xfc\xdf/Caf\xe9.tzdp", "Caf" + replacement },
        { "/home/u/Gr\xfc\xdf"
          "e/x.y.tzdp",
          "x.y" },
        { "Cut \xe6\x97.tzdp", "Cut " + replacement }, // a truncated sequence
        { "\xc1\xbf\xe0\x80 \xed\xa0\x80.tzdp",
          juce::String::repeatedString (replacement, 4) + " " + juce::String::repeatedString (replacement, 3) }, // overlong, surrogate
        { "\xf4\x90\x80\x80.tzdp", juce::String::repeatedString (replacement, 4) },                              // above U+10FFFF
        { "\xe6\x97\xa5\xe6\x9c\xac.tzdp", juce::CharPointer_UTF8 ("\xe6\x97\xa5\xe6\x9c\xac") },                // valid UTF-8
        { ".hidden", ".hidden" },
        { "No extension", "No extension" },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (presetNameOf (bytesOf (c.path)).toStdString(), c.name.toStdString()) << c.path;
        EXPECT_TRUE (readableFileName (bytesOf (c.path)).startsWith (c.name)) << c.path;
    }

    EXPECT_EQ (readableFileName (bytesOf ("Sub/Caf\xe9.tzdp")), "Caf" + replacement + ".tzdp");
}
