#pragma once

#include <juce_core/juce_core.h>

// Rules for the names a user types for a preset or a folder.
namespace NameRules
{
// A name that shows as nothing: empty, or only spaces and dots (a file
// "   .tzdp" would show as an empty preset name, "..." as a row of dots).
bool isBlank (const juce::String& name);

// The name without the white space before and after it.
juce::String trimmed (const juce::String& name);
} // namespace NameRules
