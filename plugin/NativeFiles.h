#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The file-system calls of the plug-in, made with the bytes that a path's
// text stands for (FileNames). A juce::File here holds its path in that text
// form, and the framework's own file calls would name other bytes (an
// escaped character instead of the byte it stands for), so preset files and
// folders are listed, tested, read and written through these functions only.
namespace NativeFiles
{
// The bytes of file's full path name.
std::string pathOf (const juce::File& file);

enum class Kind
{
    missing, // nothing there, or a link that leads nowhere
    file,    // a regular file
    folder,
    other // a device, a FIFO, a socket
};

// What lies at file, following symbolic links.
Kind kindOf (const juce::File& file);
bool isFile (const juce::File& file);
bool isFolder (const juce::File& file);
bool exists (const juce::File& file);

// Whether file's own entry is a symbolic link (wherever it leads).
bool isLink (const juce::File& file);

// Whether file's own entry exists (a dangling link counts).
bool entryExists (const juce::File& file);

// One entry of a folder, as the folder lists it.
struct Entry
{
    juce::String name;         // in the text form
    Kind kind = Kind::missing; // following a link
    bool isLink = false;
    juce::int64 size = 0;
    juce::Time modified;
    std::uint64_t device = 0, inode = 0; // of what the entry leads to
    juce::File in (const juce::File& folder) const;
};

// The entry called name (in the text form) in folder, taken literally:
// juce::File::getChildFile would read a name that starts with "~" as a home
// folder ("~" as the user's, "~root" as root's).
juce::File childOf (const juce::File& folder, const juce::String& name);

// Every entry of folder but "." and "..", in the order the file system lists
// them; none when it cannot be read.
std::vector<Entry> list (const juce::File& folder);

// The device and inode of what file leads to; false when it cannot be
// reached.
bool identityOf (const juce::File& file, std::uint64_t& device, std::uint64_t& inode);

// Makes the one folder file (its parent must exist); true when it was made.
bool createFolder (const juce::File& file);

// Makes folder with every missing parent; true when it is a folder then.
bool createFolders (const juce::File& folder);

// file with every symbolic link in its path followed, when it exists; file
// unchanged otherwise.
juce::File resolved (const juce::File& file);

// Reads the regular file at file (following a link) when it holds at least
// one and at most maxBytes bytes; false otherwise (a device or FIFO is never
// opened for reading).
bool readFile (const juce::File& file, std::size_t maxBytes, juce::MemoryBlock& content);

// Writes size bytes beside target under a short hidden name, checks that
// every byte arrived, then renames the new file over target, so that a
// failure at any point leaves the old file as it was and no reader ever
// sees a part of either. Makes missing parent folders. A target that is a
// folder is refused.
bool replaceFile (const juce::File& target, const void* data, std::size_t size);

// The longest file name, in bytes, of the file system that holds folder (or
// the nearest of its parents that exists); 255 when it cannot be asked.
int longestNameIn (const juce::File& folder);
} // namespace NativeFiles
