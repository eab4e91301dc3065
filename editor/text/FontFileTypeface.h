#pragma once

#include <juce_graphics/juce_graphics.h>

// One face of a font file as a typeface, drawn through FreeType. The file is
// opened, not read: FreeType maps it and reads what a glyph needs when the
// glyph is first drawn, so a face of a large collection costs little more
// than the glyphs it draws. A face after the first of a collection (.ttc,
// .otc) is reached by its index, which the framework's typefaces cannot do
// (they list single font files, and take the first face of data in memory).
//
// Glyphs, metrics and kerning are those of the framework's own FreeType
// typefaces for the same face, so that text draws pixel for pixel as the
// framework draws it: glyphs are numbered by their characters, a character
// the face lacks draws as the face's missing-glyph box, outlines are
// unhinted, read point by point as the framework reads them and scaled so
// that ascent plus descent is 1, and a pair of characters is kerned by the
// face's kerning table. The kerning of a pair is looked up the first time
// the pair is measured, rather than against every character of the face
// whenever a glyph is loaded.
// Message thread only.
namespace FontFileTypeface
{
// The face faceIndex of file (a collection's face, and for a variable font a
// named instance in the upper 16 bits, as fontconfig numbers them), or null
// when FreeType cannot open it. Its name and style are the face's own.
juce::Typeface::Ptr open (const juce::File& file, int faceIndex);

// The same, named family and style (the names under which the face was
// found, for a face whose own names FreeType reads differently).
juce::Typeface::Ptr open (const juce::File& file, int faceIndex, const juce::String& family, const juce::String& style);
} // namespace FontFileTypeface
