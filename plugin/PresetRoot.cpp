#include "PresetRoot.h"

#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <sys/stat.h>

const char* const presetExtension = ".tzdp";

juce::File presetRoot()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Audio Music Apps")
        .getChildFile ("Dalvex")
        .getChildFile ("Presets")
        .getChildFile ("TavilonZD4819");
}

namespace
{
// Follows symbolic links in every component of an existing path.
juce::File canonical (const juce::File& file)
{
    if (! file.exists())
    {
        const auto parent = file.getParentDirectory();
        if (parent == file)
            return file;
        return canonical (parent).getChildFile (file.getFileName());
    }
    char* resolved = ::realpath (file.getFullPathName().toRawUTF8(), nullptr);
    if (resolved == nullptr)
        return file;
    juce::File result (juce::String::fromUTF8 (resolved));
    ::free (resolved);
    return result;
}
} // namespace

bool isInsidePresetRoot (const juce::File& file)
{
    if (file == juce::File())
        return false;

    // The folder may be reached through a link of its own (a music folder on
    // another disk): a path that names it by its real place counts too.
    const auto root = presetRoot();
    auto base = root;
    if (! file.isAChildOf (base))
    {
        base = canonical (root);
        if (base == root || ! file.isAChildOf (base))
            return false;
    }
    return resolvePresetPath (file.getRelativePathFrom (base)) != juce::File();
}

juce::File resolvePresetPath (const juce::String& relativePath)
{
    if (relativePath.isEmpty() || relativePath.startsWithChar ('/') || relativePath.startsWithChar ('~') || relativePath.containsChar ('\\')
        || relativePath.containsChar ('\0'))
        return {};

    const auto parts = juce::StringArray::fromTokens (relativePath, "/", "");
    for (const auto& part : parts)
        if (part == ".." || part == ".")
            return {};

    // No folder on the way may be a symbolic link: a link could lead
    // anywhere, and the menu does not list what lies behind one. The check
    // ends where the path stops naming real folders (a part that does not
    // exist yet, which a save makes as a real folder, or a file in the way,
    // where a save fails and says so).
    const auto root = presetRoot();
    auto folder = root;
    for (int i = 0; i < parts.size() - 1; ++i)
    {
        folder = folder.getChildFile (parts[i]);
        struct stat info;
        if (::lstat (folder.getFullPathName().toRawUTF8(), &info) != 0)
            break;
        if (S_ISLNK (info.st_mode))
            return {};
        if (! S_ISDIR (info.st_mode))
            break;
    }

    // The file itself may be a link to a file, wherever that lies: reading
    // through it is harmless, and a save replaces the link inside the folder
    // (a rename over it), never the file it leads to. A link to a folder or
    // a device names no file; a dangling one names its own entry.
    const auto file = root.getChildFile (relativePath);
    struct stat info;
    const auto path = file.getFullPathName();
    if (::lstat (path.toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode) && ::stat (path.toRawUTF8(), &info) == 0
        && ! S_ISREG (info.st_mode))
        return {};
    return file;
}

//==============================================================================

// text's bytes as characters: each sequence that is no UTF-8 (a stray or
// truncated sequence, an overlong form, a surrogate, a value above U+10FFFF)
// becomes one U+FFFD for each of its longest parts that could start a valid
// sequence, the usual way of showing such bytes. Valid text is returned as it
// is.
juce::String readableText (const juce::String& text)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (text.toRawUTF8());
    std::vector<juce::juce_wchar> characters;
    bool replaced = false;

    for (size_t i = 0; bytes[i] != 0;)
    {
        const auto lead = bytes[i];
        if (lead < 0x80)
        {
            characters.push_back (lead);
            ++i;
            continue;
        }

        // The number of bytes that follow a lead byte, and its payload.
        int following = 0;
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

        size_t length = 1;
        for (; following > 0 && length <= (size_t) following; ++length)
        {
            // The second byte's range rules out overlong forms, surrogates and
            // values above U+10FFFF.
            juce::uint8 low = 0x80, high = 0xbf;
            if (length == 1)
            {
                if (lead == 0xe0)
                    low = 0xa0;
                else if (lead == 0xed)
                    high = 0x9f;
                else if (lead == 0xf0)
                    low = 0x90;
                else if (lead == 0xf4)
                    high = 0x8f;
            }

            const auto next = bytes[i + length];
            if (next < low || next > high)
                break;
            c = (c << 6) | (next & 0x3f);
        }

        const bool valid = following > 0 && length == (size_t) following + 1;
        characters.push_back (valid ? c : (juce::juce_wchar) 0xfffd);
        replaced = replaced || ! valid;
        i += length;
    }

    if (! replaced)
        return text;

    characters.push_back (0);
    return juce::String (juce::CharPointer_UTF32 (characters.data()));
}

juce::String readableFileName (const juce::String& path) { return readableText (path).fromLastOccurrenceOf ("/", false, false); }

juce::String presetNameOf (const juce::String& path)
{
    const auto name = readableFileName (path);
    const int dot = name.lastIndexOfChar ('.');
    return dot > 0 ? name.substring (0, dot) : name;
}

//==============================================================================

namespace
{
// A bank holds some 220 elements and a preset file 10.
constexpr int maxDocumentElements = 1024;

// The longest entity the writers produce, "&#1114111;", and the named ones fit.
constexpr size_t maxEntityLength = 12;

constexpr juce::int64 maxPresetFileSize = 1 << 20;
} // namespace

bool isDocumentText (const char* text, size_t length)
{
    if (text == nullptr || length > (size_t) std::numeric_limits<int>::max())
        return false;

    while (length > 0 && (text[length - 1] == 0 || juce::CharacterFunctions::isWhitespace (text[length - 1])))
        --length;
    if (length == 0 || text[length - 1] != '>' || std::memchr (text, 0, length) != nullptr)
        return false;

    if (! juce::CharPointer_UTF8::isValidString (text, (int) length))
        return false;

    int elements = 0;
    for (size_t i = 0; i < length; ++i)
    {
        if (text[i] == '&')
        {
            if (std::memchr (text + i, ';', juce::jmin (maxEntityLength, length - i)) == nullptr)
                return false;
            continue;
        }
        if (text[i] != '<' || i + 1 == length)
            continue;

        const char next = text[i + 1];
        if (next == '!' || (next == '?' && elements > 0))
            return false;
        if (next != '/' && next != '?' && ++elements > maxDocumentElements)
            return false;
    }
    return true;
}

std::unique_ptr<juce::XmlElement> parseDocumentText (const char* text, size_t length)
{
    if (text != nullptr && length >= 3 && juce::CharPointer_UTF8::isByteOrderMark (text))
    {
        text += 3;
        length -= 3;
    }
    if (! isDocumentText (text, length))
        return {};
    return juce::parseXML (juce::String::fromUTF8 (text, (int) length));
}

std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file)
{
    // A FIFO or device reads as size 0 and is never opened: opening or
    // reading it could block or never end.
    const auto size = file.getSize();
    if (! file.existsAsFile() || size <= 0 || size > maxPresetFileSize)
        return {};

    // Reads one byte more than allowed, so that a file that grew meanwhile is
    // refused without being read whole.
    juce::FileInputStream in (file);
    juce::MemoryBlock data;
    if (! in.openedOk() || (juce::int64) in.readIntoMemoryBlock (data, maxPresetFileSize + 1) > maxPresetFileSize)
        return {};
    return parseDocumentText (static_cast<const char*> (data.getData()), data.getSize());
}
