#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

typedef struct _FcConfig FcConfig;
typedef struct _FcCharSet FcCharSet;
typedef struct _FcFontSet FcFontSet;

// The installed fonts that lend characters to text whose typeface lacks
// them, as the system's font configuration (fontconfig, which every Linux
// desktop uses) chooses them.
//
// The face that lends a character is the first font, in fontconfig's order
// of preference for a sans-serif face in the weight and slant of the text,
// whose record of characters has it and that has outlines (the window draws
// outlines; colour-bitmap fonts lend nothing). That order honours the user's
// preferences (aliases, preferred families, the language) as every other
// program does, and picks the face of a collection whose weight is nearest
// the text's. Which font has a character comes from fontconfig's records
// (its cache): no font file is read to learn it, so a character that no font
// has costs a look-up, and only the faces that lend are opened, each once.
//
// The order for a weight and slant is found once and kept, and so are the
// faces opened, for the life of the object (fonts installed meanwhile are not
// seen). Message thread only.
class FontLenders final : public juce::ReferenceCountedObject
{
public:
    using Ptr = juce::ReferenceCountedObjectPtr<FontLenders>;

    // Lenders of config, or of the current configuration (the user's, as
    // every program of the session reads it) when config is null.
    explicit FontLenders (FcConfig* config = nullptr);
    ~FontLenders() override;

    // The characters an installed font has, by fontconfig's record. A font
    // that fontconfig does not know is taken to have every character, so
    // that its text draws as the framework alone draws it.
    class Characters
    {
    public:
        bool has (juce::juce_wchar c) const;

    private:
        friend class FontLenders;
        std::shared_ptr<FcCharSet> record;
    };

    // The characters of the installed font of family and style (a style
    // name, as the framework's typefaces have it; the family's first font
    // when none has that style).
    Characters charactersOf (const juce::String& family, const juce::String& style);

    // A face of a font file: the file and the face's index in it, as
    // fontconfig numbers them.
    struct Face
    {
        juce::File file;
        int index = 0;

        bool operator== (const Face& other) const { return file == other.file && index == other.index; }
    };

    // The face that lends c to text of the weight (bold or regular) and
    // slant (italic or upright) given; none when no font has c.
    std::optional<Face> faceFor (juce::juce_wchar c, bool bold, bool italic);

    // faceFor's face as a typeface, opened the first time a character asks
    // for it and kept; null when no font has c or the face cannot be opened.
    juce::Typeface::Ptr typefaceFor (juce::juce_wchar c, bool bold, bool italic);

    // How many faces have been opened, each once: the only font files that
    // the lenders read.
    int facesOpened() const { return opened; }

private:
    // Every font in fontconfig's order of preference for one weight and
    // slant, and every character any of them has.
    struct Order
    {
        std::shared_ptr<FcFontSet> fonts;
        std::shared_ptr<FcCharSet> characters;
    };

    const Order& orderFor (bool bold, bool italic);

    std::shared_ptr<FcConfig> config;
    std::map<std::pair<bool, bool>, Order> orders;
    std::map<std::pair<juce::String, int>, juce::Typeface::Ptr> faces;
    int opened = 0;

    JUCE_DECLARE_NON_COPYABLE (FontLenders)
};
