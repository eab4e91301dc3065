#pragma once

#include "FileNames.h"
#include "NativeFiles.h"

#include <juce_core/juce_core.h>

#include <memory>

// The preset folder: "Audio Music Apps/Dalvex/Presets/TavilonZD4819" inside
// the user's music folder (on Linux the XDG music folder, or ~/Music).
juce::File presetRoot();

// Extension of preset files, with its dot.
extern const char* const presetExtension;

// The file a preset path names: a '/'-separated path relative to the preset
// folder. Preset paths come from host state and preset documents, so a path
// that could reach outside the folder (absolute, "~", "..", a backslash, or
// a symbolic link among its folders) resolves to no file: juce::File(). The
// file itself may be a symbolic link to a file, as the preset menu lists it:
// it is read through the link, and a save replaces the link in the folder,
// never the file it leads to. A link to a folder or a device names no file.
juce::File resolvePresetPath (const juce::String& relativePath);

// The name a preset file shows under, in the preset menu, its label and the
// host's program list: the last part of path (a full path name or a preset
// path, in the text form of FileNames) without its extension (from its last
// dot, unless that dot starts the name). A name whose bytes are no UTF-8
// shows as FileNames::readable shows it (U+FFFD for each stray sequence), so
// that the cut at the last dot never keeps part of the extension. For
// showing only: the file is still named by its own bytes.
juce::String presetNameOf (const juce::String& path);

// The last part of path as presetNameOf shows it, extension included.
juce::String readableFileName (const juce::String& path);

// True when file's entry lies inside the preset folder as resolvePresetPath
// takes it: no linked folder on the way, the file itself possibly a link.
bool isInsidePresetRoot (const juce::File& file);

// Reading documents safely. JUCE 7.0.5's XML parser loops forever on some
// malformed texts (a processing instruction followed by text inside an
// element), rescans the rest of the text for each open element when a
// comment, instruction or entity is left open, recurses once per nested
// element, and parses a text cut after a "</" as if every open element were
// closed there. Preset files and host chunks come from outside, so they are
// parsed only once isDocumentText accepts their text: the shape every text
// our writers make has.

// True when text (UTF-8, length bytes, optionally ending in white space and
// zero bytes) is valid UTF-8 without zero bytes, ends with a '>', has no DTD,
// comment, CDATA section, or instruction after the first element began,
// starts each '&' with an entity closed within 12 bytes, and holds at most
// 1024 elements.
bool isDocumentText (const char* text, size_t length);

// Parses a document text (a leading UTF-8 byte-order mark is skipped);
// nullptr unless isDocumentText accepts it and it parses.
std::unique_ptr<juce::XmlElement> parseDocumentText (const char* text, size_t length);

// Reads and parses a preset file from its own bytes (so that nothing in it
// can make the parser open another file), refusing empty files, devices and
// FIFOs, and files above 1 MB; nullptr when it cannot be read or is not a
// document of our shape.
std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file);
