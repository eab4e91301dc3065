/*
 * Compares files by their names alone, ignoring their folders, so sortByName interleaves files
 * from different folders; it sorts the array in place.
 */
#include "FileOrder.h"

#include <algorithm>

bool FileOrder::comesBefore (const juce::File& a, const juce::File& b) { return comesBefore (a.getFileName(), b.getFileName()); }

bool FileOrder::comesBefore (const juce::String& nameA, const juce::String& nameB)
{
    if (const int order = nameA.compareNatural (nameB, false); order != 0)
        return order < 0;

    // Tie-break by code point: "a" and "A" compare equal above, and here "A" (65) comes before "a"
    // (97).
    return nameA.compare (nameB) < 0;
}

void FileOrder::sortByName (juce::Array<juce::File>& files)
{
    std::sort (files.begin(), files.end(), [] (const juce::File& a, const juce::File& b) { return comesBefore (a, b); });
}
