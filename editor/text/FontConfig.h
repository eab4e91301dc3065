#pragma once

#include <juce_core/juce_core.h>

#include <fontconfig/fontconfig.h>

#include <memory>

// What the code that reads the system's font configuration (fontconfig)
// shares: ownership of its objects, and its strings as text. Names and paths
// go to fontconfig as the bytes they stand for and come back through the one
// conversion from bytes to text (FileNames): a font's file name, and even its
// family or style name, need not be UTF-8.
namespace FontConfig
{
// Shares one of fontconfig's objects, destroyed with its last holder.
template <typename Object>
std::shared_ptr<Object> owned (Object* object, void (*destroy) (Object*))
{
    return { object, [destroy] (Object* o) {
                if (o != nullptr)
                    destroy (o);
            } };
}

// config, or the current configuration (the user's, as every program of the
// session reads it) when config is null, held; null when fontconfig cannot
// be initialised.
std::shared_ptr<FcConfig> held (FcConfig* config);

// Adds text to pattern's object as the bytes it stands for.
void addString (FcPattern* pattern, const char* object, const juce::String& text);

// The string value of font's object (its first, the preferred one, for a
// name given in several languages) as text; empty when there is none.
juce::String stringOf (const FcPattern* font, const char* object);
} // namespace FontConfig
