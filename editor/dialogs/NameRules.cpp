/*
 * Blank names disregard dots and surrounding white space.
 */
#include "NameRules.h"

bool NameRules::isBlank (const juce::String& name) { return name.removeCharacters (".").trim().isEmpty(); }

juce::String NameRules::trimmed (const juce::String& name) { return name.trim(); }
