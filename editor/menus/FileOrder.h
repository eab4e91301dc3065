#pragma once

#include "NativeFiles.h"

#include <juce_core/juce_core.h>

#include <vector>

// The order in which folders and files are listed to the user: by name as it
// is shown (FileNames::readable), without regard to letter case, with runs of
// digits compared as numbers ("Preset 2" before "Preset 10"). It is the order
// of the framework's file browser, so the preset menu, the previous/next
// buttons and the save browser agree; names that show alike (equal but for
// letter case, or for bytes that show as U+FFFD) keep a fixed order. The
// file system's own listing order is unsorted (hash order on Linux) and
// changes as files are added.
namespace FileOrder
{
// Names in the text form of FileNames.
bool comesBefore (const juce::String& nameA, const juce::String& nameB);

void sortByName (std::vector<NativeFiles::Entry>& entries);
} // namespace FileOrder
