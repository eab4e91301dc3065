#include "PresetRoot.h"

#include <cstdlib>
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

namespace
{
// Follows symbolic links in every component of an existing path, so that a
// link inside the folder that points elsewhere is seen for what it is.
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
    return canonical (file).isAChildOf (canonical (presetRoot()));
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

    const auto file = presetRoot().getChildFile (relativePath);
    return isInsidePresetRoot (file) ? file : juce::File();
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
