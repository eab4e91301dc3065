/*
 * Loads one face of a font file through FreeType and serves it as a framework custom typeface
 * whose glyphs are built on demand. open takes the shared FreeType library, opens the face,
 * selects the Unicode character map or else the first map, and wraps the face in FaceTypeface.
 * Each requested glyph is loaded unscaled and unhinted. OutlinePath turns its outline into a path,
 * scaled so that ascender minus descender spans 1.0. Kerning is recorded against every glyph
 * loaded before it. The face is closed together with its typeface.
 */
#include "FontFileTypeface.h"

#include "FileNames.h"
#include "NativeFiles.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstring>
#include <utility>
#include <vector>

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
            // A failed initialisation leaves handle null. open checks for this, so no face is ever
            // opened with it.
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
            // Made on the first call. The static pointer holds one reference, and each face holds
            // another, so FT_Done_FreeType runs only after the last face is done.
            static const Ptr library (new Library());
            return library;
        }

        FT_Library handle = nullptr;

        JUCE_DECLARE_NON_COPYABLE (Library)
    };

    // A glyph's outline in font units as a path, scaled, with y downwards.
    class OutlinePath
    {
    public:
        explicit OutlinePath (float unitScale) : scale (unitScale) {}

        bool read (FT_Outline& outline)
        {
            // Shift and delta are 0, so points arrive in the units the glyph was loaded in, here
            // font units.
            static const FT_Outline_Funcs funcs { &moveTo, &lineTo, &conicTo, &cubicTo, 0, 0 };
            const bool read = FT_Outline_Decompose (&outline, &funcs, this) == 0;
            path.closeSubPath();
            // False when FreeType reports an error during decomposition; the last contour is
            // closed either way.
            return read;
        }

        juce::Path path;

    private:
        const float scale;

        float x (const FT_Vector* v) const { return (float) v->x * scale; }
        // Font units grow upwards, and negating gives the framework's downward y: with scale
        // 0.001, a point at y=700 becomes -0.7, above the baseline.
        float y (const FT_Vector* v) const { return (float) v->y * -scale; }

        static OutlinePath& of (void* user) { return *static_cast<OutlinePath*> (user); }

        static int moveTo (const FT_Vector* to, void* user)
        {
            auto& p = of (user);
            // FreeType marks where each contour starts but never closes one, so the previous
            // contour is closed here.
            p.path.closeSubPath();
            p.path.startNewSubPath (p.x (to), p.y (to));
            return 0;
        }

        static int lineTo (const FT_Vector* to, void* user)
        {
            auto& p = of (user);
            p.path.lineTo (p.x (to), p.y (to));
            return 0;
        }

        static int conicTo (const FT_Vector* control, const FT_Vector* to, void* user)
        {
            auto& p = of (user);
            // FreeType's conic segment is a quadratic Bézier with one control point.
            p.path.quadraticTo (p.x (control), p.y (control), p.x (to), p.y (to));
            return 0;
        }

        static int cubicTo (const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user)
        {
            auto& p = of (user);
            p.path.cubicTo (p.x (control1), p.y (control1), p.x (control2), p.y (control2), p.x (to), p.y (to));
            return 0;
        }
    };

    class FaceTypeface final : public juce::CustomTypeface
    {
    public:
        FaceTypeface (Library::Ptr library, FT_Face openFace) : ftLibrary (std::move (library)), face (openFace)
        {
            const auto height = (float) (face->ascender - face->descender);
            // The scale maps ascender minus descender to 1.0: ascender 800 and descender -200 give
            // 1/1000. A face without a positive height falls back to units per EM, at least 1, so
            // the divisor is never zero.
            scale = 1.0f / (height > 0.0f ? height : (float) juce::jmax ((FT_UShort) 1, face->units_per_EM));
            // The ascent is a fraction of that height, 0.8 in the example; ' ' is the default
            // character.
            setCharacteristics (nameOf (face->family_name), nameOf (face->style_name), (float) face->ascender * scale, ' ');
        }

        ~FaceTypeface() override { FT_Done_Face (face); }

    protected:
        bool loadGlyphIfPossible (juce::juce_wchar c) override
        {
            // Index 0 is FreeType's missing glyph, and returning false reports the character as
            // absent.
            const auto index = FT_Get_Char_Index (face, (FT_ULong) c);
            // NO_SCALE keeps font units, so one scale factor serves the outline, the advance and
            // the kerning alike.
            constexpr auto flags = FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP | FT_LOAD_IGNORE_TRANSFORM | FT_LOAD_NO_HINTING;

            if (index == 0 || FT_Load_Glyph (face, index, flags) != 0 || face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
                return false;

            OutlinePath outline (scale);
            if (! outline.read (face->glyph->outline))
                return false;

            // The advance is scaled as the outline is: 600 units at scale 1/1000 gives 0.6.
            addGlyph (c, outline.path, (float) face->glyph->metrics.horiAdvance * scale);
            addKerningWithLoadedGlyphs (c, index);
            return true;
        }

    private:
        // A font's own names are bytes of the font file, not always UTF-8.
        static juce::String nameOf (const char* name)
        {
            return name != nullptr ? FileNames::fromBytes (name, std::strlen (name)) : juce::String();
        }

        // Pairs in either order with every glyph loaded before, so that each
        // pair is looked up once, when its second glyph is loaded.
        void addKerningWithLoadedGlyphs (juce::juce_wchar c, FT_UInt index)
        {
            if (! FT_HAS_KERNING (face))
                return;

            // After A and V are loaded, loading W looks up A–W, W–A, V–W and W–V.
            for (const auto& [other, otherIndex] : loaded)
            {
                addKerningPair (c, other, kerning (index, otherIndex));
                addKerningPair (other, c, kerning (otherIndex, index));
            }

            loaded.emplace_back (c, index);
        }

        float kerning (FT_UInt left, FT_UInt right) const
        {
            FT_Vector amount {};
            // A failed lookup counts as no kerning; unscaled amounts are font units, like the
            // outline.
            return FT_Get_Kerning (face, left, right, FT_KERNING_UNSCALED, &amount) == 0 ? (float) amount.x * scale : 0.0f;
        }

        const Library::Ptr ftLibrary;
        const FT_Face face;
        float scale = 1.0f;
        std::vector<std::pair<juce::juce_wchar, FT_UInt>> loaded;

        JUCE_DECLARE_NON_COPYABLE (FaceTypeface)
    };
} // namespace

juce::Typeface::Ptr open (const juce::File& file, int faceIndex)
{
    auto library = Library::shared();
    FT_Face face = nullptr;

    // A null result means the file or the face index could not be opened.
    if (library->handle == nullptr || FT_New_Face (library->handle, NativeFiles::pathOf (file).c_str(), faceIndex, &face) != 0)
        return nullptr;

    // Fonts without a Unicode map (symbol fonts) are read through their
    // first, as the framework reads them.
    if (FT_Select_Charmap (face, FT_ENCODING_UNICODE) != 0 && face->num_charmaps > 0)
        FT_Set_Charmap (face, face->charmaps[0]);

    // The typeface takes over the face and a reference to the library; its destructor runs
    // FT_Done_Face.
    return new FaceTypeface (std::move (library), face);
}
} // namespace FontFileTypeface
