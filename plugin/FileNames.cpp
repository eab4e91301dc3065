/*
 * Converts raw name bytes to and from juce::String text in which valid UTF-8 stands for itself and
 * every other byte becomes its own escape character, U+10FF00 plus the byte. decode reads one
 * strict UTF-8 step. fromBytes keeps valid characters that lie outside the escape range and
 * escapes the bytes of everything else, and toBytes reverses this one character at a time.
 * fromText re-encodes only text that already holds escape-range characters. readable turns text
 * back into bytes and decodes them again, showing each invalid part as U+FFFD.
 */
#include "FileNames.h"

#include <cstring>
#include <vector>

namespace
{
constexpr juce::juce_wchar escapeBase = 0x10ff00;
// Escapes start at the base plus 0x80 because a byte below 0x80 always decodes as a valid one-byte
// step and is never escaped, so escapes use only U+10FF80 to U+10FFFF.
constexpr juce::juce_wchar firstEscape = escapeBase + 0x80;
constexpr juce::juce_wchar replacement = 0xfffd;

// True for exactly the 128 characters that an escaped byte from 0x80 to 0xff produces.
bool isEscape (juce::juce_wchar c) noexcept { return c >= firstEscape && c <= escapeBase + 0xff; }

// One step of strict UTF-8 decoding at bytes[0] (of length bytes left):
// either a valid character and its length, or the length of the longest
// part of an invalid sequence that could start a valid one (at least 1).
struct Step
{
    juce::juce_wchar character = 0;
    std::size_t length = 1;
    bool valid = false;
};

// Needs length of at least 1, since bytes[0] is read unconditionally. A lead byte from 0x80 to
// 0xc1 or from 0xf5 to 0xff leaves following at 0, so the loop never runs and the result is an
// invalid step of length 1.
Step decode (const unsigned char* bytes, std::size_t length) noexcept
{
    const auto lead = bytes[0];
    if (lead < 0x80)
        return { lead, 1, true };

    // The number of bytes that follow a lead byte, and its payload.
    std::size_t following = 0;
    juce::juce_wchar c = 0;
    if (lead >= 0xc2 && lead <= 0xdf)
    {
        following = 1;
        c = lead & 0x1f;
    }
    else if (lead >= 0xe0 && lead <= 0xef)
    {
        following = 2;
        c = lead & 0x0f;
    }
    else if (lead >= 0xf0 && lead <= 0xf4)
    {
        following = 3;
        c = lead & 0x07;
    }

    std::size_t used = 1;
    // Stops at the first byte outside the allowed range or at the end of the input, so used counts
    // the lead plus the accepted continuation bytes. Example: for E2 82 41, E2 asks for 2 more
    // bytes, 82 is accepted (used 2), and 41 fails, so the step is invalid with length 2 and 41
    // starts the next step.
    for (; following > 0 && used <= following && used < length; ++used)
    {
        // The second byte's range rules out overlong forms, surrogates and
        // values above U+10FFFF.
        unsigned char low = 0x80, high = 0xbf;
        if (used == 1)
        {
            // Example: E0 80 would begin an overlong form, and low 0xa0 rejects 80 at once, giving
            // an invalid step of length 1. Likewise ED A0 (a surrogate) fails against high 0x9f.
            if (lead == 0xe0)
                low = 0xa0;
            else if (lead == 0xed)
                high = 0x9f;
            else if (lead == 0xf0)
                low = 0x90;
            else if (lead == 0xf4)
                high = 0x8f;
        }

        const auto next = bytes[used];
        if (next < low || next > high)
            break;
        c = (c << 6) | (next & 0x3f);
    }

    // A sequence cut short by the end of the input also has used below following + 1, so it is
    // invalid.
    const bool valid = following > 0 && used == following + 1;
    return { valid ? c : replacement, used, valid };
}

juce::String fromCharacters (std::vector<juce::juce_wchar>& characters)
{
    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}
} // namespace

// A null pointer or a zero length gives an empty string.
juce::String FileNames::fromBytes (const char* text, std::size_t length)
{
    if (text == nullptr || length == 0)
        return {};

    const auto* bytes = reinterpret_cast<const unsigned char*> (text);
    std::vector<juce::juce_wchar> characters;
    characters.reserve (length + 1);

    for (std::size_t i = 0; i < length;)
    {
        const auto step = decode (bytes + i, length - i);

        // A valid character that falls in the escape range has its bytes escaped instead, so
        // toBytes gives back its own UTF-8 and no two byte sequences share a text. Example: a lone
        // byte 0xE9 is an invalid step and becomes U+10FFE9.
        if (step.valid && ! isEscape (step.character))
            characters.push_back (step.character == 0 ? replacement : step.character);
        else
            for (std::size_t b = 0; b < step.length; ++b)
                characters.push_back (escapeBase + bytes[i + b]);

        i += step.length;
    }

    return fromCharacters (characters);
}

juce::String FileNames::fromBytes (const std::string& bytes) { return fromBytes (bytes.data(), bytes.size()); }

// Text with no escape-range character is returned unchanged. Otherwise, its UTF-8 bytes go through
// fromBytes, which escapes those characters so that toBytes yields the same UTF-8 again.
juce::String FileNames::fromText (const juce::String& text)
{
    // Valid text only needs a look for characters of the escape range.
    for (auto c : text)
        if (isEscape (c))
            return fromBytes (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return text;
}

// Each escape character becomes the single byte c - escapeBase, from 0x80 to 0xff. Every other
// character is written as its UTF-8 encoding of at most four bytes. The reserve is an upper bound,
// because an escape takes four bytes as UTF-8 but produces one here.
std::string FileNames::toBytes (const juce::String& text)
{
    std::string bytes;
    bytes.reserve (text.getNumBytesAsUTF8());

    for (auto c : text)
    {
        if (isEscape (c))
        {
            bytes.push_back ((char) (unsigned char) (c - escapeBase));
            continue;
        }

        char encoded[4];
        const auto n = juce::CharPointer_UTF8 (encoded).getBytesRequiredFor (c);
        juce::CharPointer_UTF8 writer (encoded);
        writer.write (c);
        bytes.append (encoded, n);
    }

    return bytes;
}

bool FileNames::isPlainText (const juce::String& text)
{
    for (auto c : text)
        if (isEscape (c))
            return false;
    return true;
}

// Rebuilds the bytes and decodes them with the same strict decode, so each invalid step, whatever
// its length, becomes exactly one U+FFFD, and valid characters come back as themselves.
juce::String FileNames::readable (const juce::String& text)
{
    if (isPlainText (text))
        return text;

    const auto bytes = toBytes (text);
    const auto* data = reinterpret_cast<const unsigned char*> (bytes.data());
    std::vector<juce::juce_wchar> characters;
    characters.reserve (bytes.size() + 1);

    for (std::size_t i = 0; i < bytes.size();)
    {
        const auto step = decode (data + i, bytes.size() - i);
        characters.push_back (step.valid ? step.character : replacement);
        i += step.length;
    }

    return fromCharacters (characters);
}
