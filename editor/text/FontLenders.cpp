/*
 * Answers, through fontconfig, which installed face lends a character for a weight and slant, and
 * which characters a named font has. typefaceFor asks faceFor for a face, and faceFor asks
 * orderFor for the sorted fonts of that weight and slant, built on first use and kept in orders.
 * It then scans them for the first font that has the character and has outlines. typefaceFor opens
 * that face once, keyed by file path and index in faces, and counts each attempt in opened.
 * charactersOf stands apart: it lists a family's fonts afresh on every call.
 */
#include "FontLenders.h"

#include "FontConfig.h"
#include "FontFileTypeface.h"

namespace
{
using FontConfig::addString;
using FontConfig::owned;
using FontConfig::stringOf;

// The set belongs to the font's pattern and lives only as long as the listed fonts do; null when
// the pattern records no characters.
FcCharSet* charactersOfFont (const FcPattern* font)
{
    FcCharSet* characters = nullptr;
    return FcPatternGetCharSet (font, FC_CHARSET, 0, &characters) == FcResultMatch ? characters : nullptr;
}
} // namespace

// With no record, every character counts as present.
bool FontLenders::Characters::has (juce::juce_wchar c) const { return record == nullptr || FcCharSetHasChar (record.get(), (FcChar32) c); }

FontLenders::FontLenders (FcConfig* configuration) : config (FontConfig::held (configuration)) {}

FontLenders::~FontLenders() = default;

FontLenders::Characters FontLenders::charactersOf (const juce::String& family, const juce::String& style)
{
    Characters result;
    // A null configuration leaves the record empty, so has() answers yes for every character.
    if (config == nullptr)
        return result;

    const auto pattern = owned (FcPatternCreate(), FcPatternDestroy);
    addString (pattern.get(), FC_FAMILY, family);
    const auto objects = owned (FcObjectSetBuild (FC_STYLE, FC_CHARSET, nullptr), FcObjectSetDestroy);
    // The pattern holds only the family, so every font of that family is listed, whatever its
    // style, with just its style and characters.
    const auto fonts = owned (FcFontList (config.get(), pattern.get(), objects.get()), FcFontSetDestroy);

    FcCharSet* first = nullptr;
    FcCharSet* ofStyle = nullptr;
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i)
        if (auto* characters = charactersOfFont (fonts->fonts[i]))
        {
            // The first font that has a record is kept, for when no font has the asked style.
            first = first != nullptr ? first : characters;
            if (ofStyle == nullptr && stringOf (fonts->fonts[i], FC_STYLE).equalsIgnoreCase (style))
                ofStyle = characters;
        }

    if (auto* found = ofStyle != nullptr ? ofStyle : first)
        result.record = owned (FcCharSetCopy (found), FcCharSetDestroy);

    return result;
}

const FontLenders::Order& FontLenders::orderFor (bool bold, bool italic)
{
    // Keyed by (bold, italic), so there are at most four orders.
    auto found = orders.find ({ bold, italic });

    if (found == orders.end())
    {
        Order order;

        if (config != nullptr)
        {
            const auto pattern = owned (FcPatternCreate(), FcPatternDestroy);
            addString (pattern.get(), FC_FAMILY, "sans-serif");
            FcPatternAddInteger (pattern.get(), FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
            FcPatternAddInteger (pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
            // Applies the configuration's rules and then the defaults before sorting, so that the
            // order is the one fontconfig gives any program for this request.
            FcConfigSubstitute (config.get(), pattern.get(), FcMatchPattern);
            FcDefaultSubstitute (pattern.get());

            // Untrimmed: a font that adds no character to those before it
            // still lends where those before it have no outlines.
            FcCharSet* characters = nullptr;
            FcResult result = FcResultNoMatch;
            order.fonts = owned (FcFontSort (config.get(), pattern.get(), FcFalse, &characters, &result), FcFontSetDestroy);
            // The union of all sorted fonts' characters, which lets faceFor reject a character
            // that no font has with one look-up instead of a scan.
            order.characters = owned (characters, FcCharSetDestroy);
        }

        // An empty Order is kept too, when the configuration is null or the sort fails, so the
        // sort is never retried.
        found = orders.emplace (std::make_pair (bold, italic), std::move (order)).first;
    }

    return found->second;
}

std::optional<FontLenders::Face> FontLenders::faceFor (juce::juce_wchar c, bool bold, bool italic)
{
    const auto& order = orderFor (bold, italic);

    if (order.fonts == nullptr || order.characters == nullptr || ! FcCharSetHasChar (order.characters.get(), (FcChar32) c))
        return std::nullopt;

    for (int i = 0; i < order.fonts->nfont; ++i)
    {
        const auto* font = order.fonts->fonts[i];
        const auto* characters = charactersOfFont (font);
        FcBool outline = FcFalse;

        // A font counts only when it records FC_OUTLINE and it is true; a font with no such value
        // is skipped.
        if (characters != nullptr && FcCharSetHasChar (characters, (FcChar32) c)
            && FcPatternGetBool (font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline)
            if (const auto file = stringOf (font, FC_FILE); file.isNotEmpty())
            {
                int index = 0;
                // The index stays 0 when the font records none.
                FcPatternGetInteger (font, FC_INDEX, 0, &index);
                return Face { juce::File (file), index };
            }
    }

    return std::nullopt;
}

juce::Typeface::Ptr FontLenders::typefaceFor (juce::juce_wchar c, bool bold, bool italic)
{
    const auto face = faceFor (c, bold, italic);
    if (! face.has_value())
        return nullptr;

    // Path plus index, so two faces of one collection file are cached apart.
    const auto key = std::make_pair (face->file.getFullPathName(), face->index);
    auto found = faces.find (key);

    // A face that cannot be opened is remembered as such, not tried again.
    if (found == faces.end())
    {
        // Counts attempts, so a face that failed to open is counted too.
        ++opened;
        found = faces.emplace (key, FontFileTypeface::open (face->file, face->index)).first;
    }

    return found->second;
}
