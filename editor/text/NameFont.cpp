#include "NameFont.h"

#include "FontLenders.h"

#include <map>
#include <vector>

namespace NameFont
{
namespace
{
    // Control characters draw nothing of their own, and every typeface has
    // the space: they never ask for another typeface.
    bool needsGlyph (juce::juce_wchar c) { return c > 0x20 && ! (c >= 0x7f && c <= 0x9f); }

    //==========================================================================
    // A typeface that draws each character with the first of a list of
    // typefaces that has it: the font's own, then the faces that lent one.
    // Text is measured and laid out in runs of characters of one typeface, by
    // that typeface, so a run keeps its kerning, and text that the own
    // typeface has whole is laid out exactly as that typeface lays it out. A
    // glyph number carries the index of its typeface in the bits above the
    // typeface's own glyph number.
    class FallbackTypeface final : public juce::Typeface
    {
    public:
        FallbackTypeface (const juce::Typeface::Ptr& ownTypeface, FontLenders::Ptr fontLenders)
            : juce::Typeface (ownTypeface->getName(), ownTypeface->getStyle()), own (ownTypeface), lenders (std::move (fontLenders)),
              ownCharacters (lenders->charactersOf (getName(), getStyle()))
        {
            // Bold and italic as the framework reads them from the style.
            const juce::Font ownFont (getName(), getStyle(), 1.0f);
            bold = ownFont.isBold();
            italic = ownFont.isItalic();
            sources.push_back (own);
        }

        float getAscent() const override { return own->getAscent(); }
        float getDescent() const override { return own->getDescent(); }
        float getHeightToPointsFactor() const override { return own->getHeightToPointsFactor(); }
        bool isHinted() const override { return own->isHinted(); }

        float getStringWidth (const juce::String& text) override
        {
            float width = 0.0f;
            forEachRun (text, [&] (int source, const juce::String& run) { width += sources[(size_t) source]->getStringWidth (run); });
            return width;
        }

        void getGlyphPositions (const juce::String& text, juce::Array<int>& glyphs, juce::Array<float>& xOffsets) override
        {
            float x = 0.0f;
            xOffsets.add (x);

            forEachRun (text, [&] (int source, const juce::String& run) {
                juce::Array<int> runGlyphs;
                juce::Array<float> runOffsets;
                sources[(size_t) source]->getGlyphPositions (run, runGlyphs, runOffsets);

                for (int i = 0; i < runGlyphs.size(); ++i)
                {
                    glyphs.add (glyphNumber (source, runGlyphs[i]));
                    xOffsets.add (x + runOffsets[i + 1]);
                }

                x += runOffsets.isEmpty() ? 0.0f : runOffsets.getLast();
            });
        }

        bool getOutlineForGlyph (int glyph, juce::Path& path) override
        {
            const int source = glyph >> glyphBits;
            return isSourceIndex (source) && sources[(size_t) source]->getOutlineForGlyph (glyph & glyphMask, path);
        }

        juce::EdgeTable* getEdgeTableForGlyph (int glyph, const juce::AffineTransform& transform, float fontHeight) override
        {
            const int source = glyph >> glyphBits;
            return isSourceIndex (source) ? sources[(size_t) source]->getEdgeTableForGlyph (glyph & glyphMask, transform, fontHeight)
                                          : nullptr;
        }

    private:
        // A typeface's own glyph number (a Unicode value in the framework's
        // FreeType typefaces and in the lent faces) takes the low bits, the
        // index of the typeface the bits above.
        static constexpr int glyphBits = 21;
        static constexpr int glyphMask = (1 << glyphBits) - 1;
        static constexpr int mostSources = 1 << (31 - glyphBits);

        bool isSourceIndex (int index) const { return index >= 0 && (size_t) index < sources.size(); }
        static int glyphNumber (int source, int glyph) { return (source << glyphBits) | (glyph & glyphMask); }

        template <typename Callback>
        void forEachRun (const juce::String& text, Callback&& callback)
        {
            for (auto t = text.getCharPointer(); ! t.isEmpty();)
            {
                const auto start = t;
                const int source = sourceOf (*t);

                while (! t.isEmpty() && sourceOf (*t) == source)
                    ++t;

                callback (source, juce::String (start, t));
            }
        }

        // Where c is drawn from: a character that no typeface has draws as
        // the own typeface's box.
        int sourceOf (juce::juce_wchar c)
        {
            if (const auto known = sourceOfCharacter.find (c); known != sourceOfCharacter.end())
                return known->second;

            int source = 0;

            if (needsGlyph (c) && ! ownCharacters.has (c))
                if (auto lent = lenders->typefaceFor (c, bold, italic); lent != nullptr)
                    source = indexOf (lent);

            sourceOfCharacter.emplace (c, source);
            return source;
        }

        // The lenders give one typeface per face, so a face is known by its
        // typeface; past the glyph numbers' room for typefaces, the own box.
        int indexOf (const juce::Typeface::Ptr& typeface)
        {
            for (size_t i = 0; i < sources.size(); ++i)
                if (sources[i] == typeface)
                    return (int) i;

            if (sources.size() >= (size_t) mostSources)
                return 0;

            sources.push_back (typeface);
            return (int) sources.size() - 1;
        }

        const juce::Typeface::Ptr own;
        const FontLenders::Ptr lenders;
        const FontLenders::Characters ownCharacters;
        bool bold = false, italic = false;
        std::vector<juce::Typeface::Ptr> sources;
        std::map<juce::juce_wchar, int> sourceOfCharacter;
    };

    // One fallback typeface per typeface name and style, for the fonts in
    // use, with the lenders of the current font configuration.
    class FallbackTypefaces final : public juce::DeletedAtShutdown
    {
    public:
        FallbackTypefaces() = default;
        ~FallbackTypefaces() override { clearSingletonInstance(); }

        juce::Typeface::Ptr forTypeface (const juce::Typeface::Ptr& typeface)
        {
            const auto key = typeface->getName() + "\n" + typeface->getStyle();
            auto found = typefaces.find (key);

            if (found == typefaces.end())
                found = typefaces.emplace (key, new FallbackTypeface (typeface, lenders)).first;

            return found->second;
        }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (FallbackTypefaces)

    private:
        const FontLenders::Ptr lenders { new FontLenders() };
        std::map<juce::String, juce::Typeface::Ptr> typefaces;

        JUCE_DECLARE_NON_COPYABLE (FallbackTypefaces)
    };

    JUCE_IMPLEMENT_SINGLETON (FallbackTypefaces)

    // font with its typeface replaced.
    juce::Font withTypeface (const juce::Font& font, const juce::Typeface::Ptr& typeface)
    {
        juce::Font result (typeface);
        result.setHeight (font.getHeight());
        result.setHorizontalScale (font.getHorizontalScale());
        result.setExtraKerningFactor (font.getExtraKerningFactor());
        result.setUnderline (font.isUnderlined());
        return result;
    }
} // namespace

juce::Font withFallback (const juce::Font& font)
{
    return withTypeface (font, FallbackTypefaces::getInstance()->forTypeface (font.getTypefacePtr()));
}

juce::Font withFallback (const juce::Font& font, const juce::ReferenceCountedObjectPtr<FontLenders>& lenders)
{
    return withTypeface (font, new FallbackTypeface (font.getTypefacePtr(), lenders));
}

void applyTo (juce::TextEditor& box) { box.applyFontToAllText (withFallback (box.getFont())); }
} // namespace NameFont
