#include <gtest/gtest.h>

#include "FixtureFonts.h"
#include "text/FontFileTypeface.h"
#include "FontFolders.h"
#include "text/NameFont.h"
#include "NativeFiles.h"
#include "PaintedInk.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "TemporaryHome.h"

#include <cstdio>
#include <cstdlib>

namespace frameworkfontlisttest
{
using fontfolders::FontFolder;

// Where a font file or name is hostile.
enum class Hostile
{
    fileInTheConfigurationsFolder, // the window's face, named in bytes that are no UTF-8
    filesInTheHomeFontFolders,     // ~/.local/share/fonts and ~/.fonts, which the framework would list
    fontNamesInTheConfiguration    // the sans-serif's family and style, in Latin-1 bytes
};

inline const char* const hostileNames[] { "a file in the configuration's folder", "files in the home font folders",
                                          "font names in the configuration" };

inline juce::Image drawn (const juce::Font& font, const juce::String& text) { return drawnAnew (font, text, 200, 32, 2, 22); }

inline int failed (int code, const char* what)
{
    std::fprintf (stderr, "%s\n", what);
    return code;
}

// In a process of its own, in which no text was drawn yet and fontconfig is
// not yet read: the plug-in window opened under a home whose font folders
// (which the framework lists when it makes its own list of fonts) are
// watched, and the fonts of a configuration with the hostile file or names
// given. 0 when the window's text and a name in another script drew, the
// default font with the face the configuration gives it, and nothing opened
// or listed a home font folder.
inline int drawWindowAndNames (Hostile hostile)
{
    const auto& fixture = fixturefonts::FixtureFonts::forThisProcess();
    // Should the framework make its own list of fonts, it lists the folders
    // that /etc/fonts/fonts.conf names, the home's among them, as in a host.
    const TemporaryHome home ("tavilon-font-home");
    ::unsetenv ("XDG_DATA_HOME");
    ::unsetenv ("JUCE_FONT_PATH");
    const std::vector<juce::File> homeFontFolders { home.getFolder().getChildFile (".local/share/fonts"),
                                                    home.getFolder().getChildFile (".fonts") };

    // Deleted by their own bytes before the home is deleted (by the
    // framework's own listing), on every return.
    struct DeletedFirst
    {
        const std::vector<juce::File>& folders;
        ~DeletedFirst()
        {
            for (const auto& f : folders)
                fontfolders::removeTree (f);
        }
    } const deletedFirst { homeFontFolders };

    FontFolder folder;
    bool ready = home.isReady();
    for (const auto& f : homeFontFolders)
    {
        ready = ready && NativeFiles::createFolders (f);
        if (hostile == Hostile::filesInTheHomeFontFolders)
        {
            juce::MemoryBlock data;
            ready = ready && NativeFiles::readFile (fontfolders::dejaVuFile ("DejaVuSans.ttf"), 1 << 26, data)
                    && NativeFiles::replaceFile (f.getChildFile (fontfolders::hostileFontName()), data.getData(), data.getSize());
        }
    }

    // The file of the face that the window's default font is to draw with.
    juce::File expected = fontfolders::dejaVuFile ("DejaVuSans.ttf");

    if (hostile == Hostile::fileInTheConfigurationsFolder)
    {
        expected = folder.copy (expected, fontfolders::hostileFontName());
        folder.link (fontfolders::dejaVuFile ("DejaVuSans-Bold.ttf"), "DejaVuSans-Bold.ttf");
    }
    else if (hostile == Hostile::fontNamesInTheConfiguration)
    {
        juce::String printable;
        for (juce::juce_wchar c = 0x20; c < 0x7f; ++c)
            printable += juce::String::charToString (c);
        fixturefonts::Face face { juce::String::fromUTF8 ("Sans Café"), juce::String::fromUTF8 ("Régulier"), 400, false, printable,
                                  fixturefonts::Spacing::proportional };
        face.latin1Names = true;
        expected = folder.write ("SansCafe.ttf", { face });
    }

    if (hostile != Hostile::filesInTheHomeFontFolders)
    {
        folder.link (fixture.cjkCollection(), "FixtureSansCJK.ttc");
        ::setenv ("FONTCONFIG_FILE", NativeFiles::pathOf (folder.configurationFile()).c_str(), 1);
    }

    if (! ready || ! folder.isReady())
        return failed (4, "the folders could not be made");

    int result = 0;
    {
        const fontfolders::FolderAccessWatch watch (homeFontFolders);
        if (! watch.isWatching())
            return failed (4, "the home font folders could not be watched");

        TavilonZD4819AudioProcessor processor;
        TavilonZD4819AudioProcessorEditor editor (&processor);
        editor.stopTimer();
        paintedImage (editor);

        juce::Label* label = nullptr;
        for (auto* c : editor.getChildren())
            if (c->getName() == "presetMenu_")
                label = dynamic_cast<juce::Label*> (c);
        if (label != nullptr)
            label->setText ("Hall Large", juce::dontSendNotification);

        const auto japanese = juce::String::fromUTF8 ("日本 Hall");
        juce::Font expectedFont (FontFileTypeface::open (expected, 0));
        expectedFont.setHeight (15.0f);

        if (label == nullptr || ! hasInk (paintedImage (*label)))
            result = failed (2, "the preset label drew nothing");
        else if (! samePixels (drawn (juce::Font (15.0f), "Hall Large 2"), drawn (expectedFont, "Hall Large 2")))
            result = failed (3, "the default font drew with another face");
        else if (samePixels (drawn (NameFont::withFallback (juce::Font (15.0f)), japanese),
                             drawn (NameFont::withFallback (juce::Font (15.0f)), juce::String::fromUTF8 ("本日 Hall"))))
            result = failed (5, "a name in another script drew as boxes");

        if (watch.anyAccessed())
            result = failed (1, "a home font folder was opened or listed");
    }

    return result;
}
} // namespace frameworkfontlisttest

using frameworkfontlisttest::drawWindowAndNames;
using frameworkfontlisttest::Hostile;
using frameworkfontlisttest::hostileNames;

TEST (FrameworkFontListTest, WindowAndNamesDrawWithoutTheFrameworkListingAFontFolder)
{
    // Each case in a child process: the framework's list of fonts, once
    // made, stays for the life of the process.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (const auto hostile :
         { Hostile::fileInTheConfigurationsFolder, Hostile::filesInTheHomeFontFolders, Hostile::fontNamesInTheConfiguration })
    {
        SCOPED_TRACE (hostileNames[(int) hostile]);
        EXPECT_EXIT (fontfolders::exitChild (drawWindowAndNames (hostile)), ::testing::ExitedWithCode (0), "");
    }
}
