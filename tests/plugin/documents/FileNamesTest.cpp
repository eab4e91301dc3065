#include "FileNames.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace
{
const auto replacement = juce::String::charToString ((juce::juce_wchar) 0xfffd);

juce::String repeated (const juce::String& text, int times) { return juce::String::repeatedString (text, times); }

bool isValidUtf8 (const juce::String& text)
{
    return juce::CharPointer_UTF8::isValidString (text.toRawUTF8(), (int) text.getNumBytesAsUTF8() + 1);
}

// Every name maps to valid text and back to its own bytes, and shows as the
// usual replacement of the bytes that are no UTF-8.
TEST (FileNamesTest, EveryNameKeepsItsBytesAndShowsReadably)
{
    struct Case
    {
        std::string bytes;
        juce::String shown;
        bool plain;
    };

    const std::string longName = std::string ("\xf0\x80\x80\x80") + std::string (200, 'a') + ".tzdp";
    const std::string name249 (249, 'b');

    const Case cases[] {
        { "Booth.tzdp", "Booth.tzdp", true },
        { "R\xc3\xa4ume \xe2\x9c\x93\xf0\x9f\x8e\xb9", juce::CharPointer_UTF8 ("R\xc3\xa4ume \xe2\x9c\x93\xf0\x9f\x8e\xb9"), true },
        { "Caf\xe9 Latin1.tzdp", "Caf" + replacement + " Latin1.tzdp", false },
        { "\x93Quote\x94.tzdp", replacement + "Quote" + replacement + ".tzdp", false }, // Windows-1252
        { "\xc0\xaf", repeated (replacement, 2), false },                               // overlong '/'
        { "\xc1\xbf", repeated (replacement, 2), false },
        { "\xe0\x80\xaf", repeated (replacement, 3), false },
        { longName, repeated (replacement, 4) + juce::String (std::string (200, 'a')) + ".tzdp", false },
        { "Cut \xe6\x97.tzdp", "Cut " + replacement + ".tzdp", false }, // truncated
        { "End\xc3", "End" + replacement, false },                      // a lone lead byte at the end
        { "Dot\xc3.tzdp", "Dot" + replacement + ".tzdp", false },       // and just before the dot
        { "\xed\xa0\x80", repeated (replacement, 3), false },           // a surrogate
        { "\xf4\x90\x80\x80", repeated (replacement, 4), false },       // above U+10FFFF
        // A character of the escape range itself is valid UTF-8: it shows as
        // itself, and its bytes are kept apart from the escapes.
        { "Own \xf4\x8f\xbe\x80", juce::String ("Own ") + juce::String::charToString ((juce::juce_wchar) 0x10ff80), false },
        { name249 + "\xe9.tzdp", juce::String (name249) + replacement + ".tzdp", false }, // 255 bytes
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.shown);
        const auto text = FileNames::fromBytes (c.bytes);
        EXPECT_TRUE (isValidUtf8 (text));
        EXPECT_EQ (FileNames::toBytes (text), c.bytes);
        EXPECT_EQ (FileNames::readable (text), c.shown);
        EXPECT_EQ (FileNames::isPlainText (text), c.plain);
        // Typed or read as plain text, the shown name names the same bytes
        // again only when it was plain text to start with.
        EXPECT_EQ (FileNames::toBytes (FileNames::fromText (c.shown)) == c.bytes,
                   c.plain || c.bytes.find ("\xf4\x8f") != std::string::npos);
    }

    // A zero byte, which no name holds, shows and maps as U+FFFD.
    const std::string withZero ("a\0b", 3);
    EXPECT_EQ (FileNames::fromBytes (withZero), "a" + replacement + "b");
}

// Plain text is its own text form, and text typed with a character of the
// escape range names that character's bytes.
TEST (FileNamesTest, TypedTextNamesItsOwnUtf8Bytes)
{
    const juce::String typed = juce::CharPointer_UTF8 ("Hall \xe2\x80\x94 Gro\xc3\x9f");
    EXPECT_EQ (FileNames::fromText (typed), typed);
    EXPECT_EQ (FileNames::toBytes (FileNames::fromText (typed)), typed.toStdString());

    const auto escapeCharacter = juce::String::charToString ((juce::juce_wchar) 0x10ffe9);
    EXPECT_EQ (FileNames::toBytes (FileNames::fromText ("x" + escapeCharacter)), "x\xf4\x8f\xbf\xa9");
    EXPECT_EQ (FileNames::toBytes ("x" + escapeCharacter), "x\xe9");
}

// Random byte strings (a fixed seed) all map to valid text and back.
TEST (FileNamesTest, RandomBytesRoundTrip)
{
    std::mt19937 random (4819);
    for (int i = 0; i < 20000; ++i)
    {
        std::string bytes ((size_t) (random() % 24), '\0');
        for (auto& b : bytes)
        {
            // Mostly bytes of UTF-8's interesting ranges, never a zero.
            const auto r = random() % 8;
            b = (char) (r < 2 ? 'a' + random() % 26 : r < 5 ? 0x80 + random() % 0x40 : 0xc0 + random() % 0x40);
        }

        const auto text = FileNames::fromBytes (bytes);
        ASSERT_TRUE (isValidUtf8 (text));
        ASSERT_EQ (FileNames::toBytes (text), bytes);
        ASSERT_TRUE (isValidUtf8 (FileNames::readable (text)));
    }
}
} // namespace
