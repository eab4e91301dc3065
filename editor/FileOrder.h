#pragma once

#include <juce_core/juce_core.h>

// The order in which folders and files are listed to the user: by name,
// without regard to letter case, with runs of digits compared as numbers
// ("Preset 2" before "Preset 10"). It is the order of the framework's file
// browser, so the preset menu, the previous/next buttons and the save
// browser agree; names equal but for letter case keep a fixed order. The
// file system's own listing order is unsorted (hash order on Linux) and
// changes as files are added.
namespace FileOrder
{
bool comesBefore (const juce::File& a, const juce::File& b);

// The same order for two names.
bool comesBefore (const juce::String& nameA, const juce::String& nameB);

void sortByName (juce::Array<juce::File>& files);
} // namespace FileOrder
