#pragma once

#include <juce_core/juce_core.h>

// The preset folder: "Audio Music Apps/Dalvex/Presets/TavilonZD4819" inside
// the user's music folder (on Linux the XDG music folder, or ~/Music).
juce::File presetRoot();

// Extension of preset files, with its dot.
extern const char* const presetExtension;

// The file a preset path names: a '/'-separated path relative to the preset
// folder. Preset paths come from host state and preset documents, so a path
// that could reach outside the folder (absolute, "~", "..", a backslash, or
// a symbolic link leading out) resolves to no file: juce::File().
juce::File resolvePresetPath (const juce::String& relativePath);

// True when file lies inside the preset folder (symbolic links resolved).
bool isInsidePresetRoot (const juce::File& file);
