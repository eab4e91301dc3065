#include "NameFont.h"

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace NameFont
{
namespace
{
    // A code point that no typeface maps (a noncharacter): a typeface draws
    // it with the glyph it draws for every character it lacks, the
    // missing-glyph box of the font file (glyph 0, ".notdef").
    constexpr juce::juce_wchar unmappedCharacter = 0x10ffff;

    // Control characters draw nothing of their own, and every typeface has
    // the space: they never ask for another typeface.
    bool needsGlyph (juce::juce_wchar c) { return c > 0x20 && ! (c >= 0x7f && c <= 0x9f); }

    // How a typeface draws one character on its own.
    struct GlyphShape
    {
        int glyph = -1;
        juce::Path outline;
        float advance = 0.0f;
    };

    GlyphShape shapeOf (juce::Typeface& typeface, juce::juce_wchar c)
    {
        juce::Array<int> glyphs;
        juce::Array<float> offsets;
        typeface.getGlyphPositions (juce::String::charToString (c), glyphs, offsets);

        GlyphShape shape;
        if (glyphs.isEmpty() || offsets.size() < 2)
            return shape;

        shape.glyph = glyphs.getFirst();
        shape.advance = offsets[1] - offsets[0];
        typeface.getOutlineForGlyph (shape.glyph, shape.outline);
        return shape;
    }

    // Which characters one typeface draws with a glyph of its own. The
    // framework maps a character that a font file lacks to the file's
    // missing-glyph box, so a character is lacking when it draws as the
    // unmapped character does: the same glyph number where glyph numbers are
    // the file's, else the same outline and advance. Each character is
    // looked at once. The typeface can be let go of, and is loaded again when
    // a new character is asked about; one that cannot be loaded has nothing.
    class Coverage
    {
    public:
        explicit Coverage (std::function<juce::Typeface::Ptr()> loadTypeface) : load (std::move (loadTypeface)) {}

        bool has (juce::juce_wchar c)
        {
            if (const auto known = characters.find (c); known != characters.end())
                return known->second;

            bool own = false;

            if (auto& face = typeface(); face != nullptr)
            {
                const auto shape = shapeOf (*face, c);
                own = shape.glyph != missing.glyph && ! (shape.advance == missing.advance && shape.outline == missing.outline);
            }

            characters.emplace (c, own);
            return own;
        }

        const juce::Typeface::Ptr& typeface()
        {
            if (loaded == nullptr && ! unloadable)
            {
                loaded = load();
                unloadable = loaded == nullptr;

                if (loaded != nullptr)
                    missing = shapeOf (*loaded, unmappedCharacter);
            }
            return loaded;
        }

        void unload() { loaded = nullptr; }

    private:
        std::function<juce::Typeface::Ptr()> load;
        juce::Typeface::Ptr loaded;
        bool unloadable = false;
        GlyphShape missing;
        std::map<juce::juce_wchar, bool> characters;
    };

    // Font collections (.ttc, .otc) in the usual font folders, in path order.
    // The framework lists the families of single font files only, but the
    // fonts for Chinese, Japanese and Korean often come as collections
    // (Noto Sans CJK, WenQuanYi); a collection lends the first font in it.
    juce::StringArray installedCollections()
    {
        juce::StringArray paths;

        for (const char* folder : { "/usr/share/fonts", "/usr/local/share/fonts", "~/.local/share/fonts", "~/.fonts" })
            for (const auto& entry : juce::RangedDirectoryIterator (juce::File (folder), true, "*.ttc;*.otc", juce::File::findFiles))
                paths.addIfNotAlreadyThere (entry.getFile().getFullPathName());

        paths.sort (false);
        return paths;
    }

    // A lender's name: a family name, or a collection's full path name,
    // which no family name starts with.
    bool isCollection (const juce::String& lender) { return lender.startsWithChar ('/'); }

    // The installed families that lend characters, and what each has.
    class InstalledFamilies final : public juce::DeletedAtShutdown
    {
    public:
        InstalledFamilies() = default;
        ~InstalledFamilies() override { clearSingletonInstance(); }

        // The typeface, in style, of an installed family other than
        // ownFamily that has c: the one that had the last character looked
        // up in c's range if it has c too, else the first in order; null
        // when none has it. A collection lends its first font, whatever the
        // style.
        juce::Typeface::Ptr find (juce::juce_wchar c, const juce::String& style, const juce::String& ownFamily)
        {
            const auto range = style + "\n" + juce::String ((int) (c >> 8));
            juce::String found;

            if (const auto last = lastOfRange.find (range); last != lastOfRange.end() && coverage (last->second, style).has (c))
                found = last->second;

            for (int i = 0; found.isEmpty() && i < families().size(); ++i)
                if (families()[i] != ownFamily && coverage (families()[i], style).has (c))
                    found = families()[i];

            juce::Typeface::Ptr typeface;

            if (found.isNotEmpty())
            {
                lastOfRange[range] = found;
                typeface = coverage (found, style).typeface();
                lending.insert (keyOf (found, style));
            }

            // Families that lend nothing do not keep their font files open.
            for (auto& [key, tried] : coverages)
                if (lending.count (key) == 0)
                    tried->unload();

            return typeface;
        }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (InstalledFamilies)

    private:
        static juce::String keyOf (const juce::String& lender, const juce::String& style)
        {
            return isCollection (lender) ? lender : lender + "\n" + style;
        }

        Coverage& coverage (const juce::String& lender, const juce::String& style)
        {
            const auto key = keyOf (lender, style);
            auto found = coverages.find (key);

            if (found == coverages.end())
            {
                // Outside the font cache, which keeps the fonts in use.
                std::function<juce::Typeface::Ptr()> load = [lender, style] {
                    return juce::Font::getDefaultTypefaceForFont (juce::Font (lender, style, 10.0f));
                };

                // The typeface keeps its own copy of the file's data.
                if (isCollection (lender))
                    load = [lender] {
                        juce::MemoryBlock data;
                        return juce::File (lender).loadFileAsData (data) && data.getSize() > 0
                                   ? juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize())
                                   : juce::Typeface::Ptr();
                    };

                found = coverages.emplace (key, std::make_unique<Coverage> (load)).first;
            }

            return *found->second;
        }

        // Sans-serif families first, as the window's text, each group in the
        // framework's order; then the collections.
        const juce::StringArray& families()
        {
            if (installed.isEmpty())
            {
                juce::StringArray others;
                for (const auto& family : juce::Font::findAllTypefaceNames())
                    (family.containsIgnoreCase ("Sans") ? installed : others).add (family);
                installed.addArray (others);
                installed.addArray (installedCollections());
            }
            return installed;
        }

        juce::StringArray installed;
        std::map<juce::String, std::unique_ptr<Coverage>> coverages;
        std::set<juce::String> lending;
        std::map<juce::String, juce::String> lastOfRange;

        JUCE_DECLARE_NON_COPYABLE (InstalledFamilies)
    };

    JUCE_IMPLEMENT_SINGLETON (InstalledFamilies)

    //==========================================================================
    // A typeface that draws each character with the first of a list of
    // typefaces that has it: the font's own, then the installed families
    // that lent one. Text is measured and laid out in runs of characters of
    // one typeface, by that typeface, so a run keeps its kerning, and text
    // that the own typeface has whole is laid out exactly as that typeface
    // lays it out. A glyph number carries the index of its typeface in the
    // bits above the typeface's own glyph number.
    class FallbackTypeface final : public juce::Typeface
    {
    public:
        explicit FallbackTypeface (const juce::Typeface::Ptr& ownTypeface)
            : juce::Typeface (ownTypeface->getName(), ownTypeface->getStyle()), own (ownTypeface),
              ownGlyphs ([ownTypeface] { return ownTypeface; })
        {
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
        // FreeType typefaces) takes the low bits, the index of the typeface
        // the bits above.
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

            if (needsGlyph (c) && ! ownGlyphs.has (c))
            {
                const bool indexLeft = sources.size() < (size_t) mostSources;

                if (auto lent = InstalledFamilies::getInstance()->find (c, getStyle(), getName()); lent != nullptr && indexLeft)
                    source = indexOf (lent);
            }

            sourceOfCharacter.emplace (c, source);
            return source;
        }

        int indexOf (const juce::Typeface::Ptr& typeface)
        {
            for (size_t i = 0; i < sources.size(); ++i)
                if (sources[i]->getName() == typeface->getName() && sources[i]->getStyle() == typeface->getStyle())
                    return (int) i;

            sources.push_back (typeface);
            return (int) sources.size() - 1;
        }

        const juce::Typeface::Ptr own;
        Coverage ownGlyphs;
        std::vector<juce::Typeface::Ptr> sources;
        std::map<juce::juce_wchar, int> sourceOfCharacter;
    };

    // One fallback typeface per typeface name and style, for the fonts in
    // use.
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
                found = typefaces.emplace (key, new FallbackTypeface (typeface)).first;

            return found->second;
        }

        JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (FallbackTypefaces)

    private:
        std::map<juce::String, juce::Typeface::Ptr> typefaces;

        JUCE_DECLARE_NON_COPYABLE (FallbackTypefaces)
    };

    JUCE_IMPLEMENT_SINGLETON (FallbackTypefaces)
} // namespace

juce::Font withFallback (const juce::Font& font)
{
    juce::Font withLent (FallbackTypefaces::getInstance()->forTypeface (font.getTypefacePtr()));
    withLent.setHeight (font.getHeight());
    withLent.setHorizontalScale (font.getHorizontalScale());
    withLent.setExtraKerningFactor (font.getExtraKerningFactor());
    withLent.setUnderline (font.isUnderlined());
    return withLent;
}

void applyTo (juce::TextEditor& box) { box.applyFontToAllText (withFallback (box.getFont())); }
} // namespace NameFont
