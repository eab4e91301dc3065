/*
 * Checks which fixture face FontLenders lends for a character. The lenders are built from a
 * fontconfig configuration whose sans-serif preference order the test chooses. The tests cover
 * choice by weight and slant, choice by preference among fonts that have the character, faces
 * opened only on demand and once each (counted by facesOpened), the coverage reported by
 * charactersOf, and the system configuration covering the CJK names. Expected faces are compared
 * as optionals because faceFor yields nullopt when no font has the character.
 */
#include <gtest/gtest.h>

#include "FixtureFonts.h"
#include "text/FontLenders.h"

#include <optional>

namespace fontlenderstest
{
class FontLendersTest : public ::testing::Test
{
protected:
    using FixtureFonts = fixturefonts::FixtureFonts;

    static constexpr juce::juce_wchar han = 0x65e5;     // 日, in the CJK fixture only
    static constexpr juce::juce_wchar kana = 0x30ea;    // リ, in both fixtures
    static constexpr juce::juce_wchar hangul = 0xd55c;  // 한, in the Hangul fixture only
    static constexpr juce::juce_wchar guitar = 0x1f3b8; // in no font

    // Orders of preference for sans-serif.
    const juce::StringArray cjkFirst { "DejaVu Sans", FixtureFonts::cjkFamily, FixtureFonts::hangulFamily };
    // Same families as cjkFirst with the two fixtures swapped, so only characters in both fixtures
    // can change their lender.
    const juce::StringArray hangulFirst { "DejaVu Sans", FixtureFonts::hangulFamily, FixtureFonts::cjkFamily };

    const FixtureFonts& fonts = FixtureFonts::forThisProcess();

    // Lenders of the fixture folder, whose sans-serif prefers the families
    // given in that order.
    FontLenders::Ptr lendersPreferring (const juce::StringArray& sansSerif) const
    {
        // A null configuration yields null lenders, which each test asserts against before use.
        const auto config = fonts.configuration (sansSerif);
        return config != nullptr ? new FontLenders (config.get()) : nullptr;
    }

    std::optional<FontLenders::Face> collectionFace (int index) const { return FontLenders::Face { fonts.cjkCollection(), index }; }
    // The Hangul fixture is a single face, so its index is always 0.
    std::optional<FontLenders::Face> hangulFace() const { return FontLenders::Face { fonts.hangulFont(), 0 }; }
};
} // namespace fontlenderstest

using fontlenderstest::FontLendersTest;

TEST_F (FontLendersTest, TheTextsWeightAndSlantChooseTheFace)
{
    // The collection's heaviest face comes first in it; the Hangul fixture
    // has its Regular face alone, which then lends to every weight.
    struct Case
    {
        juce::juce_wchar c;
        bool bold, italic;
        int collectionIndex; // -1: the Hangul fixture
        const char* style;
    };
    // kana is in both fixtures, but cjkFirst makes the collection lend its Bold face; hangul asked
    // bold still gets the Hangul fixture's only face, Regular.
    const Case cases[] { { han, false, false, 1, "Regular" },
                         { han, true, false, 2, "Bold" },
                         { han, false, true, 3, "Italic" },
                         { kana, true, false, 2, "Bold" },
                         { hangul, true, false, -1, "Regular" } };

    const auto lenders = lendersPreferring (cjkFirst);
    ASSERT_NE (lenders, nullptr);

    for (const auto& each : cases)
    {
        SCOPED_TRACE (juce::String::toHexString ((int) each.c) + (each.bold ? " bold" : "") + (each.italic ? " italic" : ""));
        const auto expected = each.collectionIndex >= 0 ? collectionFace (each.collectionIndex) : hangulFace();
        EXPECT_EQ (lenders->faceFor (each.c, each.bold, each.italic), expected);

        // The typeface's name must be the lending family and its style the chosen face's style.
        const auto typeface = lenders->typefaceFor (each.c, each.bold, each.italic);
        ASSERT_NE (typeface, nullptr);
        EXPECT_EQ (typeface->getName(), each.collectionIndex >= 0 ? FixtureFonts::cjkFamily : FixtureFonts::hangulFamily);
        EXPECT_EQ (typeface->getStyle(), each.style);
    }
}

TEST_F (FontLendersTest, TheConfigurationsPreferenceChoosesAmongTheFontsThatHaveTheCharacter)
{
    struct Case
    {
        const juce::StringArray* sansSerif;
        juce::juce_wchar c;
        bool fromCollection;
    };
    // han and hangul each live in one fixture, so both orders give the same lender; only kana, in
    // both, follows the order.
    const Case cases[] { { &cjkFirst, kana, true },   { &hangulFirst, kana, false }, { &cjkFirst, han, true },
                         { &hangulFirst, han, true }, { &cjkFirst, hangul, false },  { &hangulFirst, hangul, false } };

    for (const auto& each : cases)
    {
        SCOPED_TRACE (each.sansSerif->joinIntoString (", ") + ": U+" + juce::String::toHexString ((int) each.c));
        const auto lenders = lendersPreferring (*each.sansSerif);
        ASSERT_NE (lenders, nullptr);
        // Plain weight and upright slant, so a collection lender is its Regular face at index 1.
        EXPECT_EQ (lenders->faceFor (each.c, false, false), each.fromCollection ? collectionFace (1) : hangulFace());
    }
}

TEST_F (FontLendersTest, OnlyTheFacesThatLendAreOpenedEachOnce)
{
    const auto lenders = lendersPreferring (cjkFirst);
    ASSERT_NE (lenders, nullptr);

    // A character that no font has, nor the own typeface's font.
    for (const bool bold : { false, true })
    {
        EXPECT_EQ (lenders->faceFor (guitar, bold, false), std::nullopt);
        EXPECT_EQ (lenders->typefaceFor (guitar, bold, false), nullptr);
    }
    // Asking for a character no font has, in either weight, opens no face.
    EXPECT_EQ (lenders->facesOpened(), 0);

    const auto lent = lenders->typefaceFor (han, false, false);
    // han and kana both come from the collection's Regular face, so the second request reuses the
    // typeface already opened.
    EXPECT_EQ (lenders->typefaceFor (kana, false, false), lent);
    EXPECT_EQ (lenders->facesOpened(), 1);
    // hangul needs the Hangul fixture, the second face opened.
    EXPECT_NE (lenders->typefaceFor (hangul, false, false), lent);
    EXPECT_EQ (lenders->facesOpened(), 2);
}

TEST_F (FontLendersTest, AFontsCharactersAreThoseOfItsRecord)
{
    const auto lenders = lendersPreferring (cjkFirst);
    ASSERT_NE (lenders, nullptr);

    // The lowercase "bold" must report the same coverage as "Bold".
    for (const char* style : { "Book", "Bold", "bold" })
    {
        SCOPED_TRACE (style);
        const auto dejaVu = lenders->charactersOf ("DejaVu Sans", style);
        for (auto c : juce::String::fromUTF8 ("AzΩЖ…"))
            EXPECT_TRUE (dejaVu.has (c));
        for (auto c : { han, kana, hangul, guitar })
            EXPECT_FALSE (dejaVu.has (c));
    }

    // Of a style the family lacks: the family's first font; of a family
    // fontconfig does not know: every character.
    EXPECT_FALSE (lenders->charactersOf (FixtureFonts::hangulFamily, "Bold").has (han));
    // The Hangul family has no Bold, so its first font answers and has hangul.
    EXPECT_TRUE (lenders->charactersOf (FixtureFonts::hangulFamily, "Bold").has (hangul));
    // An unknown family claims every character, even one no font has.
    EXPECT_TRUE (lenders->charactersOf ("No Such Family", "Regular").has (guitar));
}

TEST_F (FontLendersTest, TheInstallLinesFontsLendEveryCharacterOfTheCjkNames)
{
    // The system's own configuration, with the fonts of the README's install
    // line (fonts-droid-fallback, fonts-wqy-microhei).
    const std::shared_ptr<FcConfig> system (FcConfigCreate(), FcConfigDestroy);
    // Loads /etc/fonts/fonts.conf, so the result depends on the fonts installed on the machine
    // running the test.
    ASSERT_TRUE (FcConfigParseAndLoad (system.get(), reinterpret_cast<const FcChar8*> ("/etc/fonts/fonts.conf"), FcTrue));
    ASSERT_TRUE (FcConfigBuildFonts (system.get()));
    // Declared after system, so the lenders are destroyed before the configuration they were built
    // from.
    const FontLenders::Ptr lenders (new FontLenders (system.get()));

    // Every character of every CJK name, spaces included, must get a lent typeface.
    for (const auto& name : NamePictures::cjkNames())
        for (auto c : name)
        {
            SCOPED_TRACE (name + ": U+" + juce::String::toHexString ((int) c));
            EXPECT_NE (lenders->typefaceFor (c, false, false), nullptr);
        }
}
