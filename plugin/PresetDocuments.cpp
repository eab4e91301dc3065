#include "PluginProcessor.h"

// Preset and state documents.

const char* const productIdentifier = "com.dalvex.TavilonZD4819";

void TavilonZD4819AudioProcessor::getStateInformation (juce::MemoryBlock&) {}
void TavilonZD4819AudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock&) {}
void TavilonZD4819AudioProcessor::setStateInformation (const void*, int) {}
void TavilonZD4819AudioProcessor::setCurrentProgramStateInformation (const void*, int) {}

juce::XmlElement TavilonZD4819AudioProcessor::writePreset (bool) { return juce::XmlElement ("dalvexPatch"); }
juce::XmlElement TavilonZD4819AudioProcessor::writeCurrentProgram() { return juce::XmlElement ("dalvexPatch"); }
int TavilonZD4819AudioProcessor::readPreset (std::unique_ptr<juce::XmlElement>, bool) { return presetNotADocument; }
bool TavilonZD4819AudioProcessor::readCurrentProgram (std::unique_ptr<juce::XmlElement>) { return false; }
void TavilonZD4819AudioProcessor::readPresetElement (juce::XmlElement*) {}
void TavilonZD4819AudioProcessor::storePresetElement (juce::XmlElement*, int, int) {}
bool TavilonZD4819AudioProcessor::comparePreset (std::unique_ptr<juce::XmlElement>) { return false; }
