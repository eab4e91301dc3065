/*
 * Holds fontconfig configurations by their own reference and passes pattern strings to fontconfig
 * and back as raw bytes through FileNames.
 */
#include "FontConfig.h"

#include "FileNames.h"

#include <cstring>

namespace FontConfig
{
// The added reference is the one FcConfigDestroy drops with the last holder.
std::shared_ptr<FcConfig> held (FcConfig* config) { return owned (FcConfigReference (config), FcConfigDestroy); }

void addString (FcPattern* pattern, const char* object, const juce::String& text)
{
    const auto bytes = FileNames::toBytes (text);
    FcPatternAddString (pattern, object, reinterpret_cast<const FcChar8*> (bytes.c_str()));
}

juce::String stringOf (const FcPattern* font, const char* object)
{
    FcChar8* value = nullptr;
    // A missing object, a value that is no string, or a null value all give empty text.
    if (FcPatternGetString (font, object, 0, &value) != FcResultMatch || value == nullptr)
        return {};
    const auto* text = reinterpret_cast<const char*> (value);
    return FileNames::fromBytes (text, std::strlen (text));
}
} // namespace FontConfig
