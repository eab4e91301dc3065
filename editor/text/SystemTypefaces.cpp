/*
 * Lists fontconfig's scalable, non-variable faces once into a sorted vector and picks one for a
 * typeface name and style, as the framework's Linux rules would. Placeholder names map to a family
 * chosen once per kind. find then takes the face of that family whose style matches, or else the
 * family's first face. typefaceFor opens that face and caches it by path and index, and hands back
 * the shared empty noFace when there is no face or it fails to open. Every public method holds the
 * one lock. find calls familyFor, which takes the lock again; juce::CriticalSection allows this
 * because it is re-entrant.
 */
#include "SystemTypefaces.h"

#include "FontConfig.h"
#include "FontFileTypeface.h"

#include <algorithm>
#include <tuple>

namespace
{
using FontConfig::owned;
using FontConfig::stringOf;

// Where a style comes among its family's faces in the framework's order:
// the regular styles first, then the bold, then the italic.
int normalcyOf (const juce::String& style)
{
    // The first three compare exactly, letter case included, so "regular" falls through to 5.
    if (style == "Regular")
        return 0;
    if (style == "Roman")
        return 1;
    if (style == "Book")
        return 2;
    // A style with both words counts as bold: "Bold Italic" gives 3.
    if (style.containsIgnoreCase ("Bold"))
        return 3;
    if (style.containsIgnoreCase ("Italic"))
        return 4;
    return 5;
}

// The framework's test of a sans-serif family: by its name alone.
bool isSansSerifName (const juce::String& family)
{
    // A substring in any case: "Noto Sans CJK" and "Ubuntu Mono" are both sans-serif.
    for (const char* sans : { "Sans", "Verdana", "Arial", "Ubuntu" })
        if (family.containsIgnoreCase (sans))
            return true;
    return false;
}

// The first installed family that the framework prefers for a kind, by the
// framework's rules: each preferred name exactly, then the first family that
// starts with one, then the first that contains one; empty when none does.
juce::String preferredAmong (const juce::StringArray& families, std::initializer_list<const char*> preferred)
{
    // The preferred name is the outer loop, so an earlier name wins over an earlier family. With
    // families {"DejaVu Sans Mono", "Noto Sans"}, no exact sans-serif name matches, but "DejaVu
    // Sans" starts "DejaVu Sans Mono" and is found first.
    for (const char* name : preferred)
        if (const int index = families.indexOf (name, true); index >= 0)
            return families[index];

    for (const char* name : preferred)
        for (const auto& family : families)
            if (family.startsWithIgnoreCase (name))
                return family;

    for (const char* name : preferred)
        for (const auto& family : families)
            if (family.containsIgnoreCase (name))
                return family;

    return {};
}
} // namespace

// noFace is an empty custom typeface, shared by every look-up that finds nothing.
SystemTypefaces::SystemTypefaces (FcConfig* configuration) : config (FontConfig::held (configuration)), noFace (new juce::CustomTypeface())
{
}

SystemTypefaces::~SystemTypefaces() = default;

const std::vector<SystemTypefaces::Known>& SystemTypefaces::known()
{
    if (faces.has_value())
        return *faces;

    // Emplaced before listing, so a null configuration or a failed listing gives an empty list for
    // good, never retried.
    faces.emplace();
    if (config == nullptr)
        return *faces;

    // An empty pattern matches every installed font.
    const auto pattern = owned (FcPatternCreate(), FcPatternDestroy);
    const auto objects = owned (FcObjectSetBuild (FC_FAMILY, FC_STYLE, FC_FILE, FC_INDEX, FC_SPACING, FC_SCALABLE, FC_VARIABLE, nullptr),
                                FcObjectSetDestroy);
    const auto fonts = owned (FcFontList (config.get(), pattern.get(), objects.get()), FcFontSetDestroy);

    for (int i = 0; fonts != nullptr && i < fonts->nfont; ++i)
    {
        const auto* font = fonts->fonts[i];
        FcBool scalable = FcFalse, variable = FcFalse;
        // Defaults stand when the font records no index or spacing: face 0, proportional.
        int index = 0, spacing = FC_PROPORTIONAL;

        // Outline faces only, as the framework draws outlines; a variable
        // font is listed once more for each of its named instances, which
        // are the faces.
        if (FcPatternGetBool (font, FC_SCALABLE, 0, &scalable) != FcResultMatch || ! scalable
            || (FcPatternGetBool (font, FC_VARIABLE, 0, &variable) == FcResultMatch && variable))
            continue;

        const auto file = stringOf (font, FC_FILE);
        const auto family = stringOf (font, FC_FAMILY);
        // Only absolute paths with a family name are kept.
        if (! file.startsWithChar ('/') || family.isEmpty())
            continue;

        FcPatternGetInteger (font, FC_INDEX, 0, &index);
        FcPatternGetInteger (font, FC_SPACING, 0, &spacing);
        faces->push_back ({ family,
                            stringOf (font, FC_STYLE),
                            { juce::File (file), index },
                            isSansSerifName (family),
                            spacing == FC_MONO || spacing == FC_CHARCELL });
    }

    // The framework's order, to the file and index of two faces of the same
    // names.
    std::sort (faces->begin(), faces->end(), [] (const Known& a, const Known& b) {
        // The order: family, then normalcy, then style name. For example "Regular" (0) comes
        // before "Bold" (3), which comes before "Italic" (4). Faces of the same family and style
        // are then ordered by index and file.
        const auto tie = [] (const Known& k) {
            return std::make_tuple (std::cref (k.family), normalcyOf (k.style), std::cref (k.style), k.sansSerif, k.monospaced,
                                    k.face.index, std::cref (k.face.file));
        };
        return tie (a) < tie (b);
    });

    return *faces;
}

juce::String SystemTypefaces::chosenFamily (Kind kind)
{
    // Each kind is chosen once, an empty result included.
    if (const auto found = chosen.find (kind); found != chosen.end())
        return found->second;

    juce::StringArray families;
    for (const auto& k : known())
        if (kind == Kind::sansSerif ? k.sansSerif : kind == Kind::monospaced ? k.monospaced : ! (k.sansSerif || k.monospaced))
            families.addIfNotAlreadyThere (k.family);

    auto family =
        kind == Kind::sansSerif
            ? preferredAmong (families, { "Verdana", "Bitstream Vera Sans", "Luxi Sans", "Liberation Sans", "DejaVu Sans", "Sans" })
        : kind == Kind::serif
            ? preferredAmong (families, { "Bitstream Vera Serif", "Times", "Nimbus Roman", "Liberation Serif", "DejaVu Serif", "Serif" })
            : preferredAmong (families, { "DejaVu Sans Mono", "Bitstream Vera Sans Mono", "Sans Mono", "Liberation Mono", "Courier",
                                          "DejaVu Mono", "Mono" });

    // None of them: the family fontconfig chooses for the kind.
    if (family.isEmpty() && config != nullptr)
    {
        const auto pattern = owned (FcPatternCreate(), FcPatternDestroy);
        FontConfig::addString (pattern.get(), FC_FAMILY,
                               kind == Kind::sansSerif ? "sans-serif"
                               : kind == Kind::serif   ? "serif"
                                                       : "monospace");
        FcConfigSubstitute (config.get(), pattern.get(), FcMatchPattern);
        FcDefaultSubstitute (pattern.get());
        FcResult result = FcResultNoMatch;
        // FcFontMatch may give no match; the family then stays empty and is cached so.
        if (const auto match = owned (FcFontMatch (config.get(), pattern.get(), &result), FcPatternDestroy))
            family = stringOf (match.get(), FC_FAMILY);
    }

    chosen.emplace (kind, family);
    return family;
}

juce::String SystemTypefaces::familyFor (const juce::String& typefaceName)
{
    const juce::ScopedLock sl (lock);

    // Placeholders are matched exactly; any other name passes through unchanged.
    if (typefaceName == juce::Font::getDefaultSansSerifFontName())
        return chosenFamily (Kind::sansSerif);
    if (typefaceName == juce::Font::getDefaultSerifFontName())
        return chosenFamily (Kind::serif);
    if (typefaceName == juce::Font::getDefaultMonospacedFontName())
        return chosenFamily (Kind::monospaced);
    return typefaceName;
}

const SystemTypefaces::Known* SystemTypefaces::find (const juce::String& typefaceName, const juce::String& style)
{
    const auto family = familyFor (typefaceName);
    const Known* first = nullptr;

    for (const auto& k : known())
        if (k.family == family)
        {
            if (k.style.equalsIgnoreCase (style))
                return &k;
            if (first == nullptr)
                first = &k;
        }

    return first;
}

std::optional<SystemTypefaces::Face> SystemTypefaces::faceFor (const juce::String& typefaceName, const juce::String& style)
{
    const juce::ScopedLock sl (lock);

    if (const auto* k = find (typefaceName, style))
        return k->face;
    return std::nullopt;
}

juce::Typeface::Ptr SystemTypefaces::typefaceFor (const juce::String& typefaceName, const juce::String& style)
{
    const juce::ScopedLock sl (lock);

    const auto* k = find (typefaceName, style);
    if (k == nullptr)
        return noFace;

    // A face that cannot be opened is remembered as such, not tried again.
    const auto key = std::make_pair (k->face.file.getFullPathName(), k->face.index);
    auto found = opened.find (key);
    if (found == opened.end())
        found = opened.emplace (key, FontFileTypeface::open (k->face.file, k->face.index, k->family, k->style)).first;

    return found->second != nullptr ? found->second : noFace;
}

int SystemTypefaces::facesOpened() const
{
    const juce::ScopedLock sl (lock);
    // Counts cache entries, faces that failed to open included.
    return (int) opened.size();
}
