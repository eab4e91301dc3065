#include <gtest/gtest.h>

#include "text/FontFileTypeface.h"
#include "FontFolders.h"
#include "NativeFiles.h"
#include "PaintedInk.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace fontfiletypefacetest
{
// Our typeface of a font file beside the framework's own typeface made from
// the same file's data (which builds the framework's list of installed
// fonts: done in this test only).
class FontFileTypefaceTest : public ::testing::Test
{
protected:
    struct Pair
    {
        juce::Typeface::Ptr ours, framework;
    };

    // Both typefaces of file, new: nothing measured or loaded yet.
    static Pair typefacesOf (const juce::File& file)
    {
        juce::MemoryBlock data;
        if (! NativeFiles::readFile (file, 1 << 26, data))
            return {};
        return { FontFileTypeface::open (file, 0), juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize()) };
    }

    static juce::Font fontOf (const juce::Typeface::Ptr& typeface, float height)
    {
        juce::Font font (typeface);
        font.setHeight (height);
        return font;
    }

    static juce::Image drawn (const juce::Font& font, const juce::String& text) { return drawnAnew (font, text, 760, 48, 3, 34); }

    // Latin, Greek and Cyrillic with pairs that the fonts kern (AV, Ta, Vo,
    // Ty, ΤΑ, ГА), punctuation, and a character no font has, which draws as
    // the font's missing-glyph box.
    const juce::String line = juce::String::fromUTF8 ("AVATAR Tavilon «Vote», Typ: ΤΑΥ Αίθουσα ΓΑΛΑ Большой зал 7/8 \xf4\x8f\xbf\xbf end.");

    struct FontFile
    {
        juce::File file;
        bool kerned; // the face has a kerning table
    };

    // DejaVu Sans in two weights (TrueType's quadratic outlines, kerning
    // tables), which the editor tests need; and a font of cubic outlines
    // (CFF) when one is installed.
    static std::vector<FontFile> fontFiles()
    {
        std::vector<FontFile> files { { fontfolders::dejaVuFile ("DejaVuSans.ttf"), true },
                                      { fontfolders::dejaVuFile ("DejaVuSans-Bold.ttf"), true } };
        if (const juce::File cubic ("/usr/share/fonts/opentype/urw-base35/NimbusSans-Regular.otf"); cubic.existsAsFile())
            files.push_back ({ cubic, false });
        return files;
    }
};
} // namespace fontfiletypefacetest

using fontfiletypefacetest::FontFileTypefaceTest;

TEST_F (FontFileTypefaceTest, GlyphsMetricsAndKerningAreTheFrameworksOwn)
{
    for (const auto& [file, kerned] : fontFiles())
    {
        SCOPED_TRACE (file.getFullPathName());
        const auto [ours, framework] = typefacesOf (file);
        ASSERT_NE (ours, nullptr);
        ASSERT_NE (framework, nullptr);

        EXPECT_EQ (ours->getName(), framework->getName());
        EXPECT_EQ (ours->getStyle(), framework->getStyle());
        EXPECT_EQ (ours->getAscent(), framework->getAscent());
        EXPECT_EQ (ours->getDescent(), framework->getDescent());

        // Measured first, before any glyph is loaded: a pair is kerned the
        // first time it is measured.
        EXPECT_EQ (ours->getStringWidth (line), framework->getStringWidth (line));

        juce::Array<int> ourGlyphs, frameworkGlyphs;
        juce::Array<float> ourOffsets, frameworkOffsets;
        ours->getGlyphPositions (line, ourGlyphs, ourOffsets);
        framework->getGlyphPositions (line, frameworkGlyphs, frameworkOffsets);
        EXPECT_EQ (ourGlyphs, frameworkGlyphs);
        EXPECT_EQ (ourOffsets, frameworkOffsets);

        for (auto c : line)
        {
            SCOPED_TRACE ("U+" + juce::String::toHexString ((int) c));
            juce::Path ourOutline, frameworkOutline;
            EXPECT_TRUE (ours->getOutlineForGlyph ((int) c, ourOutline));
            EXPECT_TRUE (framework->getOutlineForGlyph ((int) c, frameworkOutline));
            EXPECT_TRUE (ourOutline == frameworkOutline);
        }

        // The line holds pairs that the kerning table moves together.
        if (kerned)
        {
            EXPECT_LT (ours->getStringWidth ("AV"), ours->getStringWidth ("A") + ours->getStringWidth ("V"));
        }
    }
}

TEST_F (FontFileTypefaceTest, TextDrawsPixelForPixelAsTheFrameworkDrawsIt)
{
    for (const auto& each : fontFiles())
    {
        const auto [ours, framework] = typefacesOf (each.file);
        ASSERT_NE (ours, nullptr);
        ASSERT_NE (framework, nullptr);

        for (const float height : { 11.0f, 14.0f, 15.0f, 17.0f, 24.5f })
        {
            SCOPED_TRACE (each.file.getFullPathName() + " at " + juce::String (height));
            const auto ourLine = drawn (fontOf (ours, height), line);
            EXPECT_TRUE (samePixels (ourLine, drawn (fontOf (framework, height), line)));
            EXPECT_TRUE (hasInk (ourLine));
        }
    }
}
