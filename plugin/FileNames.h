#pragma once

#include <juce_core/juce_core.h>

#include <cstddef>
#include <string>

// File and folder names are bytes, and not every sequence of bytes is UTF-8:
// a name made on another system or unpacked from an archive can hold Latin-1
// bytes, truncated sequences or overlong forms. The framework's strings must
// only ever hold valid UTF-8 (JUCE 7.0.5 sizes a string made from a
// zero-terminated pointer by decoding it and then copies the raw bytes, so
// an overlong form overflows the heap, and it counts and cuts invalid bytes
// inconsistently). So bytes from outside enter a juce::String here and
// nowhere else, and come back out as the same bytes wherever a file is
// opened, listed or written (NativeFiles).
//
// The text form keeps valid UTF-8 as it is. Each byte of a sequence that is
// no UTF-8 becomes a character of its own, U+10FF00 + the byte (U+10FF80 to
// U+10FFFF, private-use characters that no script uses), in the manner of
// Python's surrogateescape; a name whose own characters lie in that range
// has their bytes escaped the same way, so that every name maps to one text
// and back. Such text is for paths only: it is shown through readable().
namespace FileNames
{
// The text form of length bytes. A zero byte, which no name holds, becomes
// U+FFFD.
juce::String fromBytes (const char* bytes, std::size_t length);
juce::String fromBytes (const std::string& bytes);

// A name or path typed by the user or read from a document (plain text, in
// which every character stands for itself) in the text form.
juce::String fromText (const juce::String& text);

// The bytes that text in the text form stands for.
std::string toBytes (const juce::String& text);

// Whether the bytes of text in the text form are valid UTF-8, so that the
// name reads the same as plain text anywhere.
bool isPlainText (const juce::String& text);

// text in the text form as it is shown: each sequence of its bytes that is
// no UTF-8 (a stray or truncated sequence, an overlong form, a surrogate, a
// value above U+10FFFF) becomes one U+FFFD for each of its longest parts
// that could start a valid sequence, the usual way of showing such bytes.
juce::String readable (const juce::String& text);
} // namespace FileNames
