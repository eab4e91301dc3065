/*
 * Finds, through fontconfig, an installed font file whose face can draw a given character, and
 * opens that face with FontFileTypeface. orderFor builds fontconfig's sorted sans-serif list and
 * the union of its characters, once per bold and italic pair. faceFor walks that list for the
 * first outline font holding the character. typefaceFor caches each opened face by path and face
 * index, null results included. charactersOf reports, separately, the characters of a named
 * family's style.
 */
#include "FontLenders.h"

#include "FileNames.h"
#include "FontFileTypeface.h"

#include <cstring>

#include <fontconfig/fontconfig.h>

namespace
{
// Shares one of fontconfig's objects, destroyed with its last holder.
template <typename Object>
std::shared_ptr<Object> owned (Object* object, void (*destroy) (Object*))
{
    // A shared_ptr built from null with a deleter still calls that deleter, so the destroy
    // function is only handed non-null objects.
    return { object, [destroy] (Object* o) {
                if (o != nullptr)
                    destroy (o);
            } };
}

// Names and paths go to fontconfig as the bytes they stand for, and come back
// through the one conversion from bytes to text (a font's file name need not
// be UTF-8).
void addString (FcPattern* pattern, const char* object, const juce::String& text)
{
    const auto bytes = FileNames::toBytes (text);
    FcPatternAddString (pattern, object, reinterpret_cast<const FcChar8*> (bytes.c_str()));
}

juce::String stringOf (const FcPattern* font, const char* object)
{
    FcChar8* value = nullptr;
    // Both a missing object and a null value give an empty string.
    if (FcPatternGetString (font, object, 0, &value) != FcResultMatch || value == nullptr)
        return {};
    const auto* text = reinterpret_cast<const char*> (value);
    return FileNames::fromBytes (text, std::strlen (text));
}

FcCharSet* charactersOfFont (const FcPattern* font)
{
    FcCharSet* characters = nullptr;
    return FcPatternGetCharSet (font, FC_CHARSET, 0, &characters) == FcResultMatch ? characters : nullptr;
}
} // namespace

// With no record (no configuration, or no listed font of the family with a character set), every
// character counts as present.
bool FontLenders::Characters::has (juce::juce_wchar c) const { return record == nullptr || FcCharSetHasChar (record.get(), (FcChar32) c); }

// Takes a reference of its own, released by FcConfigDestroy with the last holder.
FontLenders::FontLenders (FcConfig* configuration) : config (owned (FcConfigReference (configuration), FcConfigDestroy)) {}

FontLenders::~FontLenders() = default;

FontLenders::Characters FontLenders::charactersOf (const juce::String& family, const juce::String& style)
{
    Characters result;
    if (config == nullptr)
        return result;

    const auto pattern = owned (FcPatternCreate(), FcPatternDestroy);
    addString (pattern.get(), FC_FAMILY, family);
    const auto objects = owned (FcObjectSetBuild (FC_STYLE, FC_CHARSET, nullptr), FcObjectSetDestroy);
    const auto fonts = owned (FcFontList (config.get(), pattern.get(), objects.get()), FcFontSetDestroy);

    FcCharSet* first = nullptr;
    FcCharSet* ofStyle = nullptr;
    // A font whose style matches case-insensitively wins over the first listed, e.g. style "bold"
    // picks a family's Bold set over its Regular; with no match, the first font's set is used.
    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i)
        if (auto* characters = charactersOfFont (fonts->fonts[i]))
        {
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
    // An order whose sort failed is stored too, so the sort is not tried again.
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
            // Configuration rules and then defaults fill in the pattern, as fontconfig expects
            // before it sorts.
            FcConfigSubstitute (config.get(), pattern.get(), FcMatchPattern);
            FcDefaultSubstitute (pattern.get());

            // Untrimmed: a font that adds no character to those before it
            // still lends where those before it have no outlines.
            FcCharSet* characters = nullptr;
            FcResult result = FcResultNoMatch;
            order.fonts = owned (FcFontSort (config.get(), pattern.get(), FcFalse, &characters, &result), FcFontSetDestroy);
            order.characters = owned (characters, FcCharSetDestroy);
        }

        found = orders.emplace (std::make_pair (bold, italic), std::move (order)).first;
    }

    return found->second;
}

std::optional<FontLenders::Face> FontLenders::faceFor (juce::juce_wchar c, bool bold, bool italic)
{
    const auto& order = orderFor (bold, italic);

    // The union of all sorted fonts' characters rules out, without a walk, a character that no
    // font has.
    if (order.fonts == nullptr || order.characters == nullptr || ! FcCharSetHasChar (order.characters.get(), (FcChar32) c))
        return std::nullopt;

    for (int i = 0; i < order.fonts->nfont; ++i)
    {
        const auto* font = order.fonts->fonts[i];
        const auto* characters = charactersOfFont (font);
        FcBool outline = FcFalse;

        // Fonts without outlines (bitmap-only) and fonts with no file path are skipped; the walk
        // goes on to the next.
        if (characters != nullptr && FcCharSetHasChar (characters, (FcChar32) c)
            && FcPatternGetBool (font, FC_OUTLINE, 0, &outline) == FcResultMatch && outline)
            if (const auto file = stringOf (font, FC_FILE); file.isNotEmpty())
            {
                int index = 0;
                // When the font has no index, 0 stays, the file's first face; otherwise
                // fontconfig's number passes on to FontFileTypeface::open as it is.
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

    const auto key = std::make_pair (face->file.getFullPathName(), face->index);
    auto found = faces.find (key);

    // A face that cannot be opened is remembered as such, not tried again.
    if (found == faces.end())
    {
        // Counts each face tried, including those that fail to open.
        ++opened;
        found = faces.emplace (key, FontFileTypeface::open (face->file, face->index)).first;
    }

    return found->second;
}
