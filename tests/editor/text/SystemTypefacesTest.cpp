#include <gtest/gtest.h>

#include "FileNames.h"
#include "FixtureFonts.h"
#include "text/FontFileTypeface.h"
#include "FontFolders.h"
#include "text/FontLenders.h"
#include "text/NameFont.h"
#include "NativeFiles.h"
#include "PaintedInk.h"
#include "text/SystemTypefaces.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace systemtypefacestest
{
using fixturefonts::Face;
using fixturefonts::Spacing;
// Typefaces of fonts written for the test into folders of their own, and
// of the fixture fonts of the editor tests' configuration.
class SystemTypefacesTest : public ::testing::Test
{
protected:
    using FontFolder = fontfolders::FontFolder;

    const fixturefonts::FixtureFonts& fonts = fixturefonts::FixtureFonts::forThisProcess();

    // A family's faces, each in a file of its own named after the family and
    // its place in the list.
    struct Family
    {
        const char* name;
        std::vector<const char*> styles;
        Spacing spacing = Spacing::proportional;
    };

    // Text that draws each fixture face apart: their glyphs' squares are the
    // smaller the lighter the face, and slanted in an italic face.
    static juce::Image drawn (const juce::Typeface::Ptr& typeface, const juce::String& text = "Hall 2 AV")
    {
        return drawnAnew (juce::Font (typeface).withHeight (16.0f), text, 160, 32, 2, 22);
    }

    // A face of the fixture: its weight and slant from its style, so that
    // faces draw apart. Two faces of a family with the same style (two
    // files) differ in weight.
    static Face faceOf (const Family& family, const char* style, int copy)
    {
        const juce::String s (style);
        const int weight = s.containsIgnoreCase ("Bold")     ? 700
                           : s.containsIgnoreCase ("Light")  ? 300
                           : s.containsIgnoreCase ("Medium") ? 500
                                                             : 400;
        return { family.name, style, weight + 50 * copy, s.containsIgnoreCase ("Italic"), "Hal2AV ", family.spacing };
    }

    // Writes families into folder; false when a font could not be written.
    static bool install (FontFolder& folder, const std::vector<Family>& families)
    {
        for (const auto& family : families)
            for (size_t i = 0; i < family.styles.size(); ++i)
            {
                int copy = 0;
                for (size_t j = 0; j < i; ++j)
                    copy += juce::String (family.styles[j]) == family.styles[i] ? 1 : 0;
                folder.write (juce::String (family.name).removeCharacters (" ") + "-" + juce::String ((int) i) + ".ttf",
                              { faceOf (family, family.styles[i], copy) });
            }
        return folder.isReady();
    }
};

// Sets of installed families, each of which tries the framework's choices:
// the preferred families of each kind by exact name, by the start of a name,
// by a part of one; the order of a family's styles; two files of one face.
class SystemTypefacesChoiceTest : public SystemTypefacesTest
{
protected:
    static const std::vector<std::vector<Family>>& installedSets()
    {
        static const std::vector<std::vector<Family>> sets {
            {
                // Liberation Sans comes before DejaVu Sans among the preferred
                // families; Nimbus Roman exactly before Times New Roman by its
                // start.
                { "DejaVu Sans", { "Bold", "Book", "Book" } },
                { "Liberation Sans", { "Bold Italic", "Italic", "Bold", "Regular" } },
                { "Grotesk Sans", { "Light", "Medium", "Bold" } },
                { "Times New Roman", { "Regular", "Italic" } },
                { "Nimbus Roman", { "Regular", "Bold" } },
                { "Courier Prime", { "Regular" }, Spacing::monospaced },
                { "Liberation Mono", { "Regular", "Bold" }, Spacing::monospaced },
            },
            {
                { "Noto Sans", { "Regular", "Bold" } },
                { "Liberation Sans Narrow", { "Bold", "Regular" } },
                { "DejaVu Sans Condensed", { "Book", "Bold" } },
                { "Old Style", { "Italic", "Book", "Roman" } },
                { "Times New Roman", { "Regular", "Italic" } },
                { "Fira Mono", { "Regular" }, Spacing::monospaced },
                { "Ubuntu Mono", { "Regular", "Bold" }, Spacing::monospaced },
            },
            {
                { "Open Sans", { "Regular", "Semibold" } },
                { "Noto Sans", { "Light", "Regular" } },
                { "Sansita", { "Regular" } },
                { "Gentium Book Serif", { "Regular" } },
                { "Noto Sans Mono", { "Regular" }, Spacing::monospaced },
            },
            {
                { "Open Sans", { "Regular", "Bold" } },
                { "Noto Sans", { "Regular", "Bold", "Italic" } },
                { "Source Serif", { "Regular" } },
                { "Terminal Mono", { "Regular" }, Spacing::monospaced },
            },
        };
        return sets;
    }

    static bool failed (const char* what)
    {
        std::fprintf (stderr, "%s\n", what);
        return false;
    }

    // In a process of its own, with the framework's list of fonts made of
    // one installed set's folder alone (JUCE_FONT_PATH): whether a font of
    // every installed family and placeholder, in every style the set has and
    // the usual ones, draws with the same face and under the same name as
    // the framework's own typeface for it; each difference is written to
    // stderr.
    static bool choicesAreTheFrameworks (size_t set)
    {
        FontFolder folder;
        if (! install (folder, installedSets()[set]))
            return failed ("the fonts could not be written");

        ::setenv ("JUCE_FONT_PATH", NativeFiles::pathOf (folder.getFolder()).c_str(), 1);
        const auto config = folder.configuration();
        if (config == nullptr)
            return failed ("the configuration could not be read");
        SystemTypefaces ours (config.get());

        juce::StringArray names { juce::Font::getDefaultSansSerifFontName(), juce::Font::getDefaultSerifFontName(),
                                  juce::Font::getDefaultMonospacedFontName(), "No Such Family", "liberation sans" };
        juce::StringArray styles { "Regular", "Bold", "Italic", "Bold Italic" };
        for (const auto& family : installedSets()[set])
        {
            names.addIfNotAlreadyThere (family.name);
            for (const char* style : family.styles)
                styles.addIfNotAlreadyThere (style);
        }

        bool same = true;
        for (const auto& name : names)
            for (const auto& style : styles)
            {
                const auto framework = juce::Font::getDefaultTypefaceForFont (juce::Font (name, style, 15.0f));
                const auto typeface = ours.typefaceFor (name, style);

                if (typeface->getName() != framework->getName() || typeface->getStyle() != framework->getStyle()
                    || ! samePixels (drawn (typeface), drawn (framework)))
                {
                    same = false;
                    std::fprintf (stderr, "%s, %s: %s %s, the framework's %s %s\n", name.toRawUTF8(), style.toRawUTF8(),
                                  typeface->getName().toRawUTF8(), typeface->getStyle().toRawUTF8(), framework->getName().toRawUTF8(),
                                  framework->getStyle().toRawUTF8());
                }
            }

        return same;
    }
};
} // namespace systemtypefacestest

using systemtypefacestest::SystemTypefacesChoiceTest;
using systemtypefacestest::SystemTypefacesTest;

TEST_F (SystemTypefacesChoiceTest, EachFontDrawsWithTheFaceTheFrameworkChooses)
{
    // Each set in a child process: the framework makes its list of fonts
    // once per process.
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    for (size_t set = 0; set < installedSets().size(); ++set)
    {
        SCOPED_TRACE ("set " + juce::String ((int) set));
        EXPECT_EXIT (fontfolders::exitChild (choicesAreTheFrameworks (set) ? 0 : 1), ::testing::ExitedWithCode (0), "");
    }
}

TEST_F (SystemTypefacesChoiceTest, WithoutAPreferredFamilyAPlaceholderIsFontconfigsChoice)
{
    // Neither family's name says it is sans-serif; the configuration
    // prefers the second for sans-serif.
    FontFolder folder;
    ASSERT_TRUE (install (folder, { { "Alpha Grotesk", { "Regular" } }, { "Zeta Grotesk", { "Regular", "Bold" } } }));
    const auto config = folder.configuration ({ "Zeta Grotesk" });
    ASSERT_NE (config, nullptr);
    SystemTypefaces typefaces (config.get());

    EXPECT_EQ (typefaces.familyFor (juce::Font::getDefaultSansSerifFontName()), "Zeta Grotesk");
    EXPECT_EQ (typefaces.typefaceFor (juce::Font::getDefaultSansSerifFontName(), "Bold")->getStyle(), "Bold");
}

TEST_F (SystemTypefacesChoiceTest, AStyleInAnyLetterCaseChoosesItsFace)
{
    FontFolder folder;
    ASSERT_TRUE (install (folder, { { "Liberation Sans", { "Regular", "Bold", "Bold Italic" } } }));
    const auto config = folder.configuration();
    ASSERT_NE (config, nullptr);
    SystemTypefaces typefaces (config.get());

    struct Case
    {
        const char* name;
        const char* style;
        const char* chosen;
    };
    const Case cases[] { { "Liberation Sans", "bold", "Bold" },
                         { "Liberation Sans", "BOLD ITALIC", "Bold Italic" },
                         { "<Sans-Serif>", "bold", "Bold" },
                         { "Liberation Sans", "Oblique", "Regular" } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.name) + ", " + c.style);
        EXPECT_EQ (typefaces.typefaceFor (c.name, c.style)->getStyle(), c.chosen);
    }
}

TEST_F (SystemTypefacesTest, EachFaceIsOpenedOnceWhateverNamesItGoesBy)
{
    const auto config = fonts.configuration ({ "DejaVu Sans" });
    ASSERT_NE (config, nullptr);
    SystemTypefaces typefaces (config.get());

    const auto regular = typefaces.typefaceFor (juce::Font::getDefaultSansSerifFontName(), "Regular");
    EXPECT_EQ (regular->getName(), "DejaVu Sans");
    EXPECT_EQ (regular->getStyle(), "Book");
    for (const auto& [name, style] : { std::pair ("DejaVu Sans", "Book"), std::pair ("DejaVu Sans", "Oblique"),
                                       std::pair ("<Sans-Serif>", "Italic"), std::pair ("<Sans-Serif>", "Regular") })
        EXPECT_EQ (typefaces.typefaceFor (name, style), regular) << name << ", " << style;
    EXPECT_EQ (typefaces.facesOpened(), 1);

    const auto bold = typefaces.typefaceFor (juce::Font::getDefaultSansSerifFontName(), "Bold");
    EXPECT_NE (bold, regular);
    EXPECT_EQ (typefaces.typefaceFor ("DejaVu Sans", "Bold"), bold);
    EXPECT_EQ (typefaces.facesOpened(), 2);

    // A family that is not installed has no face, and opens nothing.
    EXPECT_NE (typefaces.typefaceFor ("No Such Family", "Regular"), nullptr);
    EXPECT_EQ (typefaces.faceFor ("No Such Family", "Regular"), std::nullopt);
    EXPECT_EQ (typefaces.facesOpened(), 2);
}

TEST_F (SystemTypefacesTest, AFontFileNamedInBytesThatAreNoUtf8IsOpenedByItsBytes)
{
    // The window's face under that name alone, beside its bold face.
    FontFolder folder;
    const auto hostile = folder.copy (fontfolders::dejaVuFile ("DejaVuSans.ttf"), fontfolders::hostileFontName());
    folder.link (fontfolders::dejaVuFile ("DejaVuSans-Bold.ttf"), "DejaVuSans-Bold.ttf");
    ASSERT_TRUE (folder.isReady());
    const auto config = folder.configuration();
    ASSERT_NE (config, nullptr);
    SystemTypefaces typefaces (config.get());

    const auto face = typefaces.faceFor (juce::Font::getDefaultSansSerifFontName(), "Regular");
    ASSERT_TRUE (face.has_value());
    EXPECT_EQ (NativeFiles::pathOf (face->file),
               NativeFiles::pathOf (folder.getFolder()) + "/\xf0\x80\x80\x80" + std::string (200, 'a') + ".ttf");
    EXPECT_EQ (face->file, hostile);

    const auto text = juce::String::fromUTF8 ("Hall Αίθουσα Зал");
    const auto expected = drawn (FontFileTypeface::open (fontfolders::dejaVuFile ("DejaVuSans.ttf"), 0), text);
    EXPECT_TRUE (hasInk (expected));
    EXPECT_TRUE (samePixels (drawn (typefaces.typefaceFor (juce::Font::getDefaultSansSerifFontName(), "Regular"), text), expected));
}

TEST_F (SystemTypefacesTest, AFontWhoseNamesAreNoUtf8DrawsUnderThem)
{
    // Latin-1 names, which fontconfig gives back as bytes that are no UTF-8;
    // the family's name makes it the sans-serif.
    FontFolder folder;
    fixturefonts::Face face { juce::String::fromUTF8 ("Sans Café"), juce::String::fromUTF8 ("Régulier"), 400, false, "Hal2AV ",
                              fixturefonts::Spacing::proportional };
    face.latin1Names = true;
    const auto file = folder.write ("SansCafe.ttf", { face });
    folder.link (fonts.cjkCollection(), "FixtureSansCJK.ttc");
    ASSERT_TRUE (folder.isReady());
    const auto config = folder.configuration();
    ASSERT_NE (config, nullptr);
    SystemTypefaces typefaces (config.get());

    const auto family = typefaces.familyFor (juce::Font::getDefaultSansSerifFontName());
    EXPECT_FALSE (FileNames::isPlainText (family));
    EXPECT_TRUE (FileNames::readable (family).startsWith ("Sans Caf"));

    const auto typeface = typefaces.typefaceFor (juce::Font::getDefaultSansSerifFontName(), "Regular");
    EXPECT_EQ (typeface->getName(), family);
    EXPECT_FALSE (FileNames::isPlainText (typeface->getStyle()));
    EXPECT_EQ (typefaces.typefaceFor (family, typeface->getStyle()), typeface);

    const auto expected = drawn (FontFileTypeface::open (file, 0));
    EXPECT_TRUE (hasInk (expected));
    EXPECT_TRUE (samePixels (drawn (typeface), expected));

    // A name in another script borrows from the CJK fixture, by the
    // record of the font under its own names: in another order, its
    // characters draw apart.
    const auto withFallback =
        NameFont::withFallback (juce::Font (typeface).withHeight (16.0f), new FontLenders (config.get())).getTypefacePtr();
    EXPECT_FALSE (samePixels (drawn (withFallback, juce::String::fromUTF8 ("Hall 日本")),
                              drawn (withFallback, juce::String::fromUTF8 ("Hall 本日"))));
}
