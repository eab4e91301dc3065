#include "menus/MenuTestSupport.h"

#include "menus/DalvexPresetMenu.h"
#include "text/DefaultLookAndFeel.h"
#include "FileNames.h"
#include "FixtureFonts.h"
#include "text/FontFileTypeface.h"
#include "text/FontLenders.h"
#include "text/NameFont.h"
#include "NamePictures.h"
#include "PaintedInk.h"
#include "WindowLayout.h"

#include <memory>
#include <vector>

namespace namefonttest
{
// Pictures of text, and of what fonts draw for characters they lack.
struct NameFontPictures : NamePictures
{
    // text drawn in black on a transparent picture, left-aligned, anew: a
    // font with the fallback has its own font's names.
    static juce::Image drawn (const juce::Font& font, const juce::String& text, int width = 48)
    {
        return drawnAnew (font, text, width, 40, 4, 28);
    }

    // What the window's font and each family of the font configuration draw
    // for a character they lack (the font file's missing-glyph box), at
    // height.
    static std::vector<juce::Image> missingGlyphBoxes (float height)
    {
        const auto unmapped = juce::String::charToString ((juce::juce_wchar) 0x10ffff);
        std::vector<juce::Image> boxes { drawn (juce::Font (height), unmapped) };

        const std::unique_ptr<FcPattern, decltype (&FcPatternDestroy)> pattern (FcPatternCreate(), FcPatternDestroy);
        const std::unique_ptr<FcObjectSet, decltype (&FcObjectSetDestroy)> objects (FcObjectSetBuild (FC_FAMILY, nullptr),
                                                                                    FcObjectSetDestroy);
        const std::unique_ptr<FcFontSet, decltype (&FcFontSetDestroy)> families (FcFontList (nullptr, pattern.get(), objects.get()),
                                                                                 FcFontSetDestroy);
        for (int i = 0; families != nullptr && i < families->nfont; ++i)
        {
            FcChar8* family = nullptr;
            if (FcPatternGetString (families->fonts[i], FC_FAMILY, 0, &family) == FcResultMatch)
                boxes.push_back (drawn (
                    juce::Font (FileNames::fromBytes (reinterpret_cast<const char*> (family)), height, juce::Font::plain), unmapped));
        }

        return boxes;
    }
};

class NameFontTest : public ::testing::Test, protected NameFontPictures
{
protected:
    // Every typeface from the fixture's configuration, as the window takes
    // them.
    static void SetUpTestSuite() { DefaultLookAndFeel::install(); }

    const fixturefonts::FixtureFonts& fonts = fixturefonts::FixtureFonts::forThisProcess();

    // Lenders of the fixture fonts that have opened no face yet.
    FontLenders::Ptr newLenders() const
    {
        const auto config = fonts.configuration ({ "DejaVu Sans", fixturefonts::FixtureFonts::cjkFamily });
        return config != nullptr ? new FontLenders (config.get()) : nullptr;
    }
};

// A preset menu as the window places it, with a folder of names in CJK
// scripts, each beside the same characters in another order.
class NameFontMenuTest : public menutest::TemporaryHomeTest, protected NameFontPictures
{
protected:
    juce::Component window;
    std::unique_ptr<DalvexPresetMenu> menu;

    void SetUp() override
    {
        TemporaryHomeTest::SetUp();
        window.setSize (WindowLayout::width, WindowLayout::height);
        menu = std::make_unique<DalvexPresetMenu> ("presetMenu_");
        menu->setDirectoryPath (root.getFullPathName());
        menu->setFileExtension ("*.tzdp");
        window.addAndMakeVisible (menu.get());
        menu->setBounds (WindowLayout::presetMenu);
    }

    void TearDown() override
    {
        menu.reset();
        TemporaryHomeTest::TearDown();
    }

    juce::Image labelShowing (const juce::String& text)
    {
        menu->setText (text, juce::dontSendNotification);
        return paintedImage (*menu);
    }
};
} // namespace namefonttest

using namefonttest::NameFontMenuTest;
using namefonttest::NameFontTest;

TEST_F (NameFontTest, EveryCharacterOfACjkNameDrawsAGlyphOfItsOwn)
{
    // Mixed with Latin, the marker and the ellipsis, which the fallback
    // fonts lack.
    auto names = cjkNames();
    names.add (juce::String::fromUTF8 ("Hall 日本語 2…*"));

    for (const float height : { 14.0f, 15.0f, 17.0f })
    {
        const auto boxes = missingGlyphBoxes (height);
        const auto font = NameFont::withFallback (juce::Font (height));

        for (const auto& name : names)
            for (auto c : name)
            {
                if (c == ' ')
                    continue;

                SCOPED_TRACE (name + " at " + juce::String (height) + ": U+" + juce::String::toHexString ((int) c));
                const auto glyph = drawn (font, juce::String::charToString (c));
                EXPECT_TRUE (hasInk (glyph));
                for (const auto& box : boxes)
                    EXPECT_FALSE (samePixels (glyph, box));
            }
    }
}

TEST_F (NameFontTest, LatinGreekAndCyrillicTextDrawsExactlyAsInTheFontItself)
{
    const juce::StringArray names { "Hall Large (2)", juce::String::fromUTF8 ("Αίθουσα"), juce::String::fromUTF8 ("Большой зал"),
                                    juce::String::fromUTF8 ("Café Ünïcødé…*") };

    // The label's, the menus' and the text boxes' fonts.
    for (const auto& font : { juce::Font (15.0f), juce::Font (17.0f), juce::Font (14.0f), juce::Font (15.0f).boldened() })
    {
        const auto withFallback = NameFont::withFallback (font);
        EXPECT_EQ (withFallback.getHeight(), font.getHeight());

        for (const auto& name : names)
        {
            SCOPED_TRACE (name + " at " + juce::String (font.getHeight()) + " " + font.getTypefaceStyle());
            EXPECT_EQ (withFallback.getStringWidthFloat (name), font.getStringWidthFloat (name));
            EXPECT_TRUE (samePixels (drawn (withFallback, name, 160), drawn (font, name, 160)));
        }

        // The Latin start of a name that goes on in another script too.
        const auto mixed = drawn (withFallback, juce::String::fromUTF8 ("Hall 日本語"), 160);
        const auto latin = drawn (font, "Hall", 160);
        const int latinWidth = juce::roundToInt (font.getStringWidthFloat ("Hall")) + 4;
        EXPECT_TRUE (samePixels (mixed.getClippedImage ({ latinWidth, 40 }), latin.getClippedImage ({ latinWidth, 40 })));
    }
}

TEST_F (NameFontTest, ALentCharacterDrawsInTheCollectionsFaceOfTheTextsWeight)
{
    // The collection's faces: 0 Black, 1 Regular, 2 Bold.
    const auto japanese = juce::String::fromUTF8 ("日本");
    const auto inFace = [&] (int index, float height) {
        juce::Font font (FontFileTypeface::open (fonts.cjkCollection(), index));
        font.setHeight (height);
        return drawn (font, japanese);
    };

    for (const auto& [font, index] : { std::pair (juce::Font (15.0f), 1), std::pair (juce::Font (15.0f).boldened(), 2) })
    {
        SCOPED_TRACE (font.getTypefaceStyle());
        const auto lenders = newLenders();
        ASSERT_NE (lenders, nullptr);
        const auto name = drawn (NameFont::withFallback (font, lenders), japanese);
        EXPECT_TRUE (samePixels (name, inFace (index, 15.0f)));
        EXPECT_FALSE (samePixels (name, inFace (0, 15.0f)));
        EXPECT_EQ (lenders->facesOpened(), 1);
    }
}

TEST_F (NameFontTest, ACharacterNoFontHasDrawsAsTheOwnBoxAndOpensNoFont)
{
    const auto name = juce::String::fromUTF8 ("Guitar 🎸");

    for (const auto& font : { juce::Font (15.0f), juce::Font (15.0f).boldened() })
    {
        SCOPED_TRACE (font.getTypefaceStyle());
        const auto lenders = newLenders();
        ASSERT_NE (lenders, nullptr);
        const auto withFallback = NameFont::withFallback (font, lenders);
        EXPECT_EQ (withFallback.getStringWidthFloat (name), font.getStringWidthFloat (name));
        EXPECT_TRUE (samePixels (drawn (withFallback, name, 160), drawn (font, name, 160)));
        EXPECT_EQ (lenders->facesOpened(), 0);
    }
}

TEST_F (NameFontMenuTest, LabelDrawsNamesOfTheSameCharactersInAnotherOrderApart)
{
    for (const auto& name : cjkNames())
    {
        SCOPED_TRACE (name);
        EXPECT_FALSE (samePixels (labelShowing (name), labelShowing (reversed (name))));
        EXPECT_FALSE (samePixels (labelShowing (name + "*"), labelShowing (reversed (name) + "*")));
    }
}

TEST_F (NameFontMenuTest, MenuDrawsFolderAndPresetNamesOfTheSameCharactersInAnotherOrderApart)
{
    // Two folders, then two presets (sub-menus list first), each pair of the
    // same characters.
    const auto japanese = cjkNames()[0], korean = cjkNames()[2];
    addFile (korean + "/a.tzdp");
    addFile (reversed (korean) + "/b.tzdp");
    addFile (japanese + ".tzdp");
    addFile (reversed (japanese) + ".tzdp");

    // Each item as the menu's look-and-feel draws it (a menu window needs
    // a display).
    std::vector<juce::Image> items;
    const juce::PopupMenu::Options options;
    const auto popup = menu->createPopupMenu();
    for (juce::PopupMenu::MenuItemIterator it (popup); it.next();)
    {
        juce::Image image (juce::Image::ARGB, 300, 24, true);
        juce::Graphics g (image);
        DalvexOptionMenuTree::getMenuLookAndFeel().drawPopupMenuItemWithOptions (g, image.getBounds(), false, it.getItem(), options);
        items.push_back (image);
    }

    ASSERT_EQ (items.size(), 4u);
    EXPECT_FALSE (samePixels (items[0], items[1]));
    EXPECT_FALSE (samePixels (items[2], items[3]));
}
