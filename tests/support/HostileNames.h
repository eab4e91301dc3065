#pragma once

#include "FileNames.h"
#include "NativeFiles.h"

#include <juce_core/juce_core.h>

#include <string>
#include <vector>

// File and folder names whose bytes are no UTF-8, or that reach the limits
// of a name: overlong forms, truncated sequences, lone lead bytes, a
// surrogate, a value above U+10FFFF, Latin-1 and Windows-1252 names, and
// 255-byte names. Names as an archive or another system leaves them.
namespace hostilenames
{
// The bytes of each name, without extension; every one differs from the
// others as it shows (FileNames::readable), so that each can be told apart
// in a list.
inline std::vector<std::string> stems()
{
    return {
        "A \xc0\xaf overlong slash",
        "B \xc1\xbf overlong",
        "C \xe0\x80\xaf overlong",
        std::string ("D \xf0\x80\x80\x80") + std::string (200, 'd'), // decodes to a zero in a lax decoder
        "E cut \xe6\x97",                                            // a truncated sequence
        "F lead\xc3",                                                // a lone lead byte just before the dot
        "G \xed\xa0\x80 surrogate",
        "H \xf4\x90\x80\x80 above",
        "I Caf\xe9 Latin1",
        "J Na\xefve \xe0 la",
        "K \x93Quote\x94 1252",
        std::string ("L ") + std::string (247, 'l') + "\xe9", // with ".tzdp", 255 bytes
    };
}

// A folder name that ends in a lone lead byte, and one of 255 bytes.
inline std::vector<std::string> folderStems()
{
    auto names = stems();
    names.push_back ("M end\xc3");
    names.push_back (std::string ("N ") + std::string (252, 'n') + "\xe9"); // 255 bytes
    return names;
}

// The text form of a name's bytes.
inline juce::String text (const std::string& bytes) { return FileNames::fromBytes (bytes); }

// The bytes of every entry in folder and below, files and folders, as paths
// relative to folder: what is on disk, for comparing before and after.
inline std::vector<std::string> tree (const juce::File& folder, const std::string& prefix = {})
{
    std::vector<std::string> paths;
    for (const auto& entry : NativeFiles::list (folder))
    {
        const auto path = prefix + FileNames::toBytes (entry.name);
        paths.push_back (path);
        if (entry.kind == NativeFiles::Kind::folder && ! entry.isLink)
            for (auto& inner : tree (entry.in (folder), path + "/"))
                paths.push_back (std::move (inner));
    }
    return paths;
}
} // namespace hostilenames
