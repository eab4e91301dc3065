#include "FontFileTypeface.h"

#include "FileNames.h"
#include "NativeFiles.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>
#include <map>
#include <set>
#include <utility>

namespace FontFileTypeface
{
namespace
{
    // One FreeType library for the faces opened here; each face keeps it
    // alive, so that it goes with the last face.
    class Library final : public juce::ReferenceCountedObject
    {
    public:
        using Ptr = juce::ReferenceCountedObjectPtr<Library>;

        Library()
        {
            if (FT_Init_FreeType (&handle) != 0)
                handle = nullptr;
        }

        ~Library() override
        {
            if (handle != nullptr)
                FT_Done_FreeType (handle);
        }

        static Ptr shared()
        {
            static const Ptr library (new Library());
            return library;
        }

        FT_Library handle = nullptr;

        JUCE_DECLARE_NON_COPYABLE (Library)
    };

    // A glyph's outline in font units as a path, scaled, with y downwards,
    // read point by point in the framework's own way: a contour that starts
    // off the curve starts at its last point (or halfway to it), and the
    // on-curve point between two conic control points is their midpoint,
    // taken after scaling. Every element and coordinate of the path is then
    // the framework's, and so is every pixel drawn from it (FreeType's own
    // decomposition takes midpoints in whole font units and closes each
    // contour with a line, which moves edges by a fraction of a unit).
    // False for an outline that the framework rejects too (a cubic control
    // point without its partner and end point).
    bool readOutline (const FT_Outline& outline, float scale, juce::Path& path)
    {
        const auto xOf = [&] (int point) { return scale * (float) outline.points[point].x; };
        const auto yOf = [&] (int point) { return -scale * (float) outline.points[point].y; };
        const auto tagOf = [&] (int point) { return FT_CURVE_TAG (outline.tags[point]); };

        for (int contour = 0; contour < outline.n_contours; ++contour)
        {
            const int start = contour == 0 ? 0 : outline.contours[contour - 1] + 1;
            const int end = outline.contours[contour];

            for (int p = start; p <= end; ++p)
            {
                const auto x = xOf (p), y = yOf (p);

                if (p == start)
                {
                    if (tagOf (p) == FT_CURVE_TAG_CONIC)
                    {
                        auto startX = xOf (end), startY = yOf (end);
                        if (tagOf (end) != FT_CURVE_TAG_ON)
                        {
                            startX = (x + startX) * 0.5f;
                            startY = (y + startY) * 0.5f;
                        }
                        path.startNewSubPath (startX, startY);
                    }
                    else
                    {
                        path.startNewSubPath (x, y);
                    }
                }

                if (tagOf (p) == FT_CURVE_TAG_ON)
                {
                    if (p != start)
                        path.lineTo (x, y);
                }
                else if (tagOf (p) == FT_CURVE_TAG_CONIC)
                {
                    const int next = p == end ? start : p + 1;
                    auto toX = xOf (next), toY = yOf (next);

                    if (tagOf (next) == FT_CURVE_TAG_CONIC)
                    {
                        toX = (x + toX) * 0.5f;
                        toY = (y + toY) * 0.5f;
                    }
                    else
                    {
                        ++p;
                    }

                    path.quadraticTo (x, y, toX, toY);
                }
                else if (tagOf (p) == FT_CURVE_TAG_CUBIC)
                {
                    const int control2 = p + 1;
                    const int to = p == end - 1 ? start : p + 2;

                    if (p >= end || tagOf (control2) != FT_CURVE_TAG_CUBIC || tagOf (to) != FT_CURVE_TAG_ON)
                        return false;

                    path.cubicTo (x, y, xOf (control2), yOf (control2), xOf (to), yOf (to));
                    p += 2;
                }
            }

            path.closeSubPath();
        }

        return true;
    }

    class FaceTypeface final : public juce::CustomTypeface
    {
    public:
        FaceTypeface (Library::Ptr library, FT_Face openFace, const juce::String& family, const juce::String& style)
            : ftLibrary (std::move (library)), face (openFace)
        {
            // Ascent plus descent is the unit of every measure, as in the
            // framework's typefaces (a face that gives neither is measured in
            // its em instead).
            height = (float) (face->ascender - face->descender);
            if (height <= 0.0f)
                height = (float) juce::jmax ((FT_UShort) 1, face->units_per_EM);

            setCharacteristics (family, style, (float) face->ascender / height, ' ');
        }

        ~FaceTypeface() override { FT_Done_Face (face); }

        float getStringWidth (const juce::String& text) override
        {
            kernPairsOf (text);
            return CustomTypeface::getStringWidth (text);
        }

        void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
        {
            kernPairsOf (text);
            CustomTypeface::getGlyphPositions (text, glyphs, xOffsets);
        }

    protected:
        // A character the face lacks loads glyph 0, the face's missing-glyph
        // box, as in the framework's typefaces.
        bool loadGlyphIfPossible (juce::juce_wchar c) override
        {
            // Only a glyph that failed to load is asked for again.
            if (tried.count (c) != 0)
                return false;

            const bool loaded = loadGlyph (c);
            tried.emplace (c, loaded);
            return loaded;
        }

    private:
        bool loadGlyph (juce::juce_wchar c)
        {
            const auto index = FT_Get_Char_Index (face, (FT_ULong) c);
            constexpr auto flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING;

            if (FT_Load_Glyph (face, index, flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                return false;

            const auto scale = 1.0f / height;
            juce::Path outline;
            if (! readOutline (face->glyph->outline, scale, outline))
                return false;

            addGlyph (c, outline, (float) face->glyph->metrics.horiAdvance * scale);
            return true;
        }

        bool hasGlyph (juce::juce_wchar c)
        {
            const auto known = tried.find (c);
            return known != tried.end() ? known->second : loadGlyphIfPossible (c);
        }

        // Each pair of neighbours in text not measured before gets its
        // kerning, before the text is laid out: the framework's typefaces
        // kern a character against every character the face maps, the
        // missing-glyph box included on the left, none on the right.
        void kernPairsOf (const juce::String& text)
        {
            if (! FT_HAS_KERNING (face) || text.isEmpty())
                return;

            auto t = text.getCharPointer();
            for (auto left = t.getAndAdvance(); ! t.isEmpty(); left = t.getAndAdvance())
                kern (left, *t);
        }

        void kern (juce::juce_wchar left, juce::juce_wchar right)
        {
            if (! kerned.insert ({ left, right }).second)
                return;

            const auto rightIndex = FT_Get_Char_Index (face, (FT_ULong) right);
            if (rightIndex == 0 || ! hasGlyph (left))
                return;

            FT_Vector amount {};
            if (FT_Get_Kerning (face, FT_Get_Char_Index (face, (FT_ULong) left), rightIndex, FT_KERNING_UNSCALED, &amount) == 0
                && amount.x != 0)
                addKerningPair (left, right, (float) amount.x / height);
        }

        const Library::Ptr ftLibrary;
        const FT_Face face;
        float height = 1.0f;
        std::map<juce::juce_wchar, bool> tried;
        std::set<std::pair<juce::juce_wchar, juce::juce_wchar>> kerned;

        JUCE_DECLARE_NON_COPYABLE (FaceTypeface)
    };

    // A font's own names are bytes of the font file, not always UTF-8.
    juce::String nameOf (const char* name) { return name != nullptr ? FileNames::fromBytes (name, std::strlen (name)) : juce::String(); }

    FT_Face openFace (const Library& library, const juce::File& file, int faceIndex)
    {
        FT_Face face = nullptr;

        if (library.handle == nullptr || FT_New_Face (library.handle, NativeFiles::pathOf (file).c_str(), faceIndex, &face) != 0)
            return nullptr;

        // Fonts without a Unicode map (symbol fonts) are read through their
        // first, as the framework reads them.
        if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
            FT_Set_Charmap (face, face->charmaps[0]);

        return face;
    }
} // namespace

juce::Typeface::Ptr open (const juce::File& file, int faceIndex)
{
    auto library = Library::shared();
    const auto face = openFace (*library, file, faceIndex);
    return face != nullptr ? new FaceTypeface (std::move (library), face, nameOf (face->family_name), nameOf (face->style_name)) : nullptr;
}

juce::Typeface::Ptr open (const juce::File& file, int faceIndex, const juce::String& family, const juce::String& style)
{
    auto library = Library::shared();
    const auto face = openFace (*library, file, faceIndex);
    return face != nullptr ? new FaceTypeface (std::move (library), face, family, style) : nullptr;
}
} // namespace FontFileTypeface
