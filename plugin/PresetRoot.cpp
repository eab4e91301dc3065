#include "PresetRoot.h"

#include <cstdlib>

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
    if (relativePath.isEmpty() || relativePath.startsWithChar ('/') || relativePath.startsWithChar ('~')
        || relativePath.containsChar ('\\') || relativePath.containsChar ('\0'))
        return {};

    const auto parts = juce::StringArray::fromTokens (relativePath, "/", "");
    for (const auto& part : parts)
        if (part == ".." || part == ".")
            return {};

    const auto file = presetRoot().getChildFile (relativePath);
    return isInsidePresetRoot (file) ? file : juce::File();
}
