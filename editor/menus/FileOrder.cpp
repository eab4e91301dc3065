/*
 * Sorts directory entries by comesBefore: a natural, case-blind comparison of the shown names,
 * with ties broken by the exact names.
 */
#include "FileOrder.h"

#include "FileNames.h"

#include <algorithm>

bool FileOrder::comesBefore (const juce::String& nameA, const juce::String& nameB)
{
    if (const int order = FileNames::readable (nameA).compareNatural (FileNames::readable (nameB), false); order != 0)
        return order < 0;

    // "Preset" and "preset" compare equal above; this exact comparison still orders them, so the
    // sort does not depend on the listing order.
    return nameA.compare (nameB) < 0;
}

void FileOrder::sortByName (std::vector<NativeFiles::Entry>& entries)
{
    std::sort (entries.begin(), entries.end(), [] (const auto& a, const auto& b) { return comesBefore (a.name, b.name); });
}
