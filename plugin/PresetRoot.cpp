#include "PresetRoot.h"

#include "FileNames.h"
#include "NativeFiles.h"

#include <cstring>
#include <limits>

const char* const presetExtension = ".tzdp";

juce::File presetRoot()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Audio Music Apps")
        .getChildFile ("Dalvex")
        .getChildFile ("Presets")
        .getChildFile ("TavilonZD4819");
}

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
        base = NativeFiles::resolved (root);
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
        folder = NativeFiles::childOf (folder, parts[i]);
        if (! NativeFiles::entryExists (folder))
            break;
        if (NativeFiles::isLink (folder))
            return {};
        if (! NativeFiles::isFolder (folder))
            break;
    }

    // The file itself may be a link to a file, wherever that lies: reading
    // through it is harmless, and a save replaces the link inside the folder
    // (a rename over it), never the file it leads to. A link to a folder or
    // a device names no file; a dangling one names its own entry.
    const auto file = root.getChildFile (relativePath);
    if (NativeFiles::isLink (file) && NativeFiles::exists (file) && ! NativeFiles::isFile (file))
        return {};
    return file;
}

//==============================================================================

juce::String readableFileName (const juce::String& path) { return FileNames::readable (path).fromLastOccurrenceOf ("/", false, false); }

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

constexpr size_t maxPresetFileSize = 1 << 20;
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
    juce::MemoryBlock data;
    if (! NativeFiles::readFile (file, maxPresetFileSize, data))
        return {};
    return parseDocumentText (static_cast<const char*> (data.getData()), data.getSize());
}
