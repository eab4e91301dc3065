#pragma once

#include <juce_graphics/juce_graphics.h>

// One face of a font file as a typeface, drawn through FreeType. The file is
// opened, not read: FreeType maps it and reads what a glyph needs when the
// glyph is first drawn, so a face of a large collection costs little more
// than the glyphs it draws. A face after the first of a collection (.ttc,
// .otc) is reached by its index, which the framework's typefaces cannot do
// (they list single font files, and take the first face of data in memory).
//
// Glyphs are numbered by their characters, as in the framework's own
// FreeType typefaces, outlines are unhinted and scaled so that ascent plus
// descent is 1, and kerning pairs come from the face's kerning table.
// Message thread only.
namespace FontFileTypeface
{
// The face faceIndex of file (a collection's face, and for a variable font a
// named instance in the upper 16 bits, as fontconfig numbers them), or null
// when FreeType cannot open it. Its name and style are the face's own.
juce::Typeface::Ptr open (const juce::File& file, int faceIndex);
} // namespace FontFileTypeface
