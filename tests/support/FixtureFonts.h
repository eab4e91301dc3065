#pragma once

#include "NamePictures.h"
#include "TemporaryHome.h"

#include <fontconfig/fontconfig.h>
#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

// Small TrueType fonts written for the tests into a temporary folder, and
// fontconfig configurations that name that folder alone, so that which font
// lends a character does not depend on the fonts of the machine:
// - "Fixture Sans CJK" (a collection), four faces, the heaviest first: Black,
//   Regular, Bold, Italic; the Han and kana characters of NamePictures'
//   names;
// - "Fixture Sans Hangul" (a single font), one Regular face; the Hangul of
//   the names, and their kana too;
// - DejaVu Sans and DejaVu Sans Bold, the window's own typefaces (links to
//   the files of fonts-dejavu-core), whose records tell what they have.
// No font has U+1F3B8 (a guitar). A glyph is a grid of squares, one for each
// set bit of its character's low 16 bits, the larger the heavier its face and
// slanted in the italic face, so that characters and faces draw apart.
//
// The editor tests' main writes the fonts before any test runs and points
// FONTCONFIG_FILE at a configuration that prefers, for sans-serif, DejaVu
// Sans, then the CJK fixture, then the Hangul fixture; fontconfig reads it
// when the name fonts first initialise it. It points JUCE_FONT_PATH at the
// same folder, so that the framework's own list of fonts, which a test may
// make, lists that folder alone.
namespace fixturefonts
{
// How wide a face's glyphs are.
enum class Spacing
{
    fullWidth,    // every glyph one em wide, as in CJK fonts
    proportional, // glyphs of four widths
    monospaced    // every glyph 0.6 em wide, and the font says it is of fixed pitch
};

struct Face
{
    juce::String family, style;
    int weight = 400; // as OS/2 gives it: 400 regular, 700 bold, 900 black
    bool italic = false;
    juce::String characters; // in any order, repeated or not
    Spacing spacing = Spacing::fullWidth;
    // The names' characters as Latin-1 bytes (below U+0100 only), as a tool
    // that read the names as bytes would write them: in the Macintosh
    // records, the bytes themselves; in the Windows records (UTF-16), each
    // byte that is no ASCII as a lone low surrogate, U+DC00 + the byte (as
    // Python's surrogateescape decodes undecodable bytes). fontconfig turns
    // such a surrogate into bytes that are no UTF-8, and FreeType reads the
    // names as ASCII with '?' for every other byte.
    bool latin1Names = false;
};

// A TrueType font file: one face, or a collection (.ttc) of several.
class FontWriter
{
public:
    static juce::MemoryBlock fontFile (const std::vector<Face>& faces)
    {
        std::vector<std::vector<Table>> fonts;
        for (const auto& face : faces)
            fonts.push_back (tablesOf (face));

        const bool collection = fonts.size() > 1;
        auto offset = (juce::uint32) (collection ? 12 + 4 * fonts.size() : 0);
        std::vector<juce::uint32> directoryOffsets;
        for (const auto& tables : fonts)
        {
            directoryOffsets.push_back (offset);
            offset += (juce::uint32) (12 + 16 * tables.size());
        }

        juce::MemoryOutputStream out;
        if (collection)
        {
            out.write ("ttcf", 4);
            out.writeIntBigEndian (0x00010000);
            out.writeIntBigEndian ((int) fonts.size());
            for (auto directory : directoryOffsets)
                out.writeIntBigEndian ((int) directory);
        }

        // Table directories (each font's tables sorted by tag), then the
        // tables, each at a multiple of four bytes.
        for (const auto& tables : fonts)
        {
            const int count = (int) tables.size();
            int power = 1, log = 0;
            while (power * 2 <= count)
                power *= 2, ++log;

            out.writeIntBigEndian (0x00010000);
            for (int value : { count, power * 16, log, count * 16 - power * 16 })
                out.writeShortBigEndian ((short) value);

            for (const auto& [tag, data] : tables)
            {
                out.write (tag, 4);
                out.writeIntBigEndian ((int) checksum (data));
                out.writeIntBigEndian ((int) offset);
                out.writeIntBigEndian ((int) data.getSize());
                offset += (juce::uint32) padded (data.getSize());
            }
        }

        for (const auto& tables : fonts)
            for (const auto& table : tables)
            {
                out << table.second;
                out.writeRepeatedByte (0, padded (table.second.getSize()) - table.second.getSize());
            }

        return out.getMemoryBlock();
    }

private:
    using Table = std::pair<const char*, juce::MemoryBlock>;
    using Contour = std::array<juce::Point<int>, 4>;

    // text's characters in ascending order, each once, as a font's map of
    // characters must list them.
    static juce::String sortedCharacters (const juce::String& text)
    {
        std::vector<juce::juce_wchar> characters;
        for (auto c : text)
            characters.push_back (c);
        std::sort (characters.begin(), characters.end());
        characters.erase (std::unique (characters.begin(), characters.end()), characters.end());
        juce::String sorted;
        for (auto c : characters)
            sorted += juce::String::charToString (c);
        return sorted;
    }

    static constexpr int unitsPerEm = 1000, ascender = 800, descender = -200;

    static size_t padded (size_t size) { return (size + 3) & ~(size_t) 3; }

    static juce::uint32 checksum (const juce::MemoryBlock& data)
    {
        juce::uint32 sum = 0;
        for (size_t i = 0; i < data.getSize(); ++i)
            sum += (juce::uint32) (juce::uint8) data[i] << (24 - 8 * (i % 4));
        return sum;
    }

    // A rectangle, clockwise as TrueType draws filled areas (counter-clockwise
    // for a hole), slanted by shear.
    static Contour rectangle (int x0, int y0, int x1, int y1, bool hole, bool italic)
    {
        Contour c { { { x0, y0 }, { x0, y1 }, { x1, y1 }, { x1, y0 } } };
        if (hole)
            std::swap (c[1], c[3]);
        for (auto& p : c)
            p.x += italic ? p.y / 5 : 0;
        return c;
    }

    // Glyph 0, the box drawn for characters the font lacks, then one glyph
    // per character.
    static std::vector<std::vector<Contour>> glyphsOf (const Face& face)
    {
        std::vector<std::vector<Contour>> glyphs { { rectangle (100, 0, 900, 800, false, false),
                                                     rectangle (200, 100, 800, 700, true, false) } };
        const int inset = (1000 - face.weight) / 10;

        for (auto c : face.characters)
        {
            glyphs.emplace_back();
            for (int bit = 0; bit < 16; ++bit)
                if ((c >> bit) & 1)
                {
                    const int x = 100 + (bit % 4) * 200, y = (bit / 4) * 200;
                    glyphs.back().push_back (rectangle (x + inset, y + inset, x + 200 - inset, y + 200 - inset, false, face.italic));
                }
        }
        return glyphs;
    }

    static juce::Rectangle<int> boundsOf (const std::vector<Contour>& glyph)
    {
        juce::Rectangle<int> bounds;
        for (const auto& contour : glyph)
            for (const auto& p : contour)
                bounds = bounds.isEmpty() ? juce::Rectangle<int> (p.x, p.y, 1, 1) : bounds.getUnion ({ p.x, p.y, 1, 1 });
        return bounds.withTrimmedRight (1).withTrimmedBottom (1);
    }

    static juce::MemoryBlock glyphData (const std::vector<Contour>& glyph)
    {
        juce::MemoryOutputStream out;
        const auto bounds = boundsOf (glyph);
        out.writeShortBigEndian ((short) glyph.size());
        for (int value : { bounds.getX(), bounds.getY(), bounds.getRight(), bounds.getBottom() })
            out.writeShortBigEndian ((short) value);
        for (size_t i = 0; i < glyph.size(); ++i)
            out.writeShortBigEndian ((short) (4 * i + 3));
        out.writeShortBigEndian (0);                 // no instructions
        out.writeRepeatedByte (1, 4 * glyph.size()); // on-curve points, coordinates as 16-bit deltas

        for (const bool xs : { true, false })
        {
            juce::Point<int> last;
            for (const auto& contour : glyph)
                for (const auto& p : contour)
                {
                    out.writeShortBigEndian ((short) (xs ? p.x - last.x : p.y - last.y));
                    last = p;
                }
        }
        out.writeRepeatedByte (0, padded (out.getDataSize()) - out.getDataSize());
        return out.getMemoryBlock();
    }

    template <typename Write>
    static juce::MemoryBlock table (Write&& write)
    {
        juce::MemoryOutputStream out;
        write (out);
        return out.getMemoryBlock();
    }

    static void shorts (juce::MemoryOutputStream& out, std::initializer_list<int> values)
    {
        for (int value : values)
            out.writeShortBigEndian ((short) value);
    }

    static std::vector<Table> tablesOf (const Face& unsorted)
    {
        auto face = unsorted;
        face.characters = sortedCharacters (unsorted.characters);
        const auto glyphs = glyphsOf (face);
        const int count = (int) glyphs.size();
        juce::Rectangle<int> bounds;
        size_t mostContours = 0;
        juce::MemoryOutputStream glyf, loca, hmtx;

        int widest = 0;
        for (size_t i = 0; i < glyphs.size(); ++i)
        {
            const auto& glyph = glyphs[i];
            loca.writeIntBigEndian ((int) glyf.getDataSize());
            glyf << glyphData (glyph);
            bounds = bounds.getUnion (boundsOf (glyph));
            mostContours = std::max (mostContours, glyph.size());
            const int advance = face.spacing == Spacing::fullWidth    ? unitsPerEm
                                : face.spacing == Spacing::monospaced ? 600
                                                                      : 600 + 100 * (int) (i % 4);
            widest = std::max (widest, advance);
            shorts (hmtx, { advance, boundsOf (glyph).getX() });
        }
        loca.writeIntBigEndian ((int) glyf.getDataSize());

        const int macStyle = (face.weight >= 700 ? 1 : 0) | (face.italic ? 2 : 0);
        const int selection = face.italic ? 0x01 : face.weight >= 700 ? 0x20 : 0x40;
        const int first = face.characters.isEmpty() ? 0 : (int) face.characters[0];

        return {
            { "OS/2", table ([&] (auto& out) {
                  shorts (out, { 4, unitsPerEm, face.weight, 5, 0, 650, 600, 0, 75, 650, 600, 0, 350, 50, 300, 0 });
                  out.writeRepeatedByte (0, 10 + 16); // PANOSE, Unicode ranges
                  out.write ("TVLN", 4);
                  shorts (out, { selection, juce::jmin (first, 0xffff), 0xffff, ascender, descender, 0, ascender, -descender });
                  out.writeRepeatedByte (0, 8); // code page ranges
                  shorts (out, { 500, 700, 0, 32, 0 });
              }) },
            { "cmap", table ([&] (auto& out) {
                  shorts (out, { 0, 1, 3, 10 });
                  out.writeIntBigEndian (12);
                  shorts (out, { 12, 0 });
                  out.writeIntBigEndian (16 + 12 * face.characters.length());
                  out.writeIntBigEndian (0);
                  out.writeIntBigEndian (face.characters.length());
                  int glyph = 1;
                  for (auto c : face.characters)
                  {
                      out.writeIntBigEndian ((int) c);
                      out.writeIntBigEndian ((int) c);
                      out.writeIntBigEndian (glyph++);
                  }
              }) },
            { "glyf", glyf.getMemoryBlock() },
            { "head", table ([&] (auto& out) {
                  out.writeIntBigEndian (0x00010000);
                  out.writeIntBigEndian (0x00010000);
                  out.writeIntBigEndian (0);
                  out.writeIntBigEndian (0x5f0f3cf5);
                  shorts (out, { 3, unitsPerEm });
                  out.writeRepeatedByte (0, 16); // created, modified
                  shorts (out, { bounds.getX(), bounds.getY(), bounds.getRight(), bounds.getBottom(), macStyle, 8, 2, 1, 0 });
              }) },
            { "hhea", table ([&] (auto& out) {
                  out.writeIntBigEndian (0x00010000);
                  shorts (out, { ascender, descender, 0, widest, 0, 0, bounds.getRight(), 1, 0, 0, 0, 0, 0, 0, 0, count });
              }) },
            { "hmtx", hmtx.getMemoryBlock() },
            { "loca", loca.getMemoryBlock() },
            { "maxp", table ([&] (auto& out) {
                  out.writeIntBigEndian (0x00010000);
                  shorts (out, { count, (int) mostContours * 4, (int) mostContours, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0 });
              }) },
            { "name", nameTable (face) },
            { "post", table ([&] (auto& out) {
                  out.writeIntBigEndian (0x00030000);
                  out.writeIntBigEndian (face.italic ? -12 * 65536 : 0);
                  shorts (out, { -100, 50 });
                  out.writeIntBigEndian (face.spacing == Spacing::monospaced ? 1 : 0);
                  out.writeRepeatedByte (0, 16);
              }) },
        };
    }

    // The family, style, full and PostScript names: Windows records in
    // UTF-16, and for Latin-1 names Macintosh records of their bytes before
    // them (records are sorted by platform).
    static juce::MemoryBlock nameTable (const Face& face)
    {
        const juce::StringArray names { face.family, face.style, face.family + " " + face.style,
                                        (face.family + "-" + face.style).removeCharacters (" ") };
        const int ids[] = { 1, 2, 4, 6 };

        struct Record
        {
            int platform, encoding, language, id;
            juce::MemoryBlock text;
        };
        std::vector<Record> records;

        for (int i = 0; face.latin1Names && i < names.size(); ++i)
        {
            juce::MemoryOutputStream bytes;
            for (auto c : names[i])
                bytes.writeByte ((char) (juce::uint8) c);
            records.push_back ({ 1, 0, 0, ids[i], bytes.getMemoryBlock() });
        }

        for (int i = 0; i < names.size(); ++i)
        {
            juce::MemoryOutputStream units;
            for (auto c : names[i])
                units.writeShortBigEndian ((short) (face.latin1Names && c >= 0x80 ? 0xdc00 + (int) c : (int) c));
            records.push_back ({ 3, 1, 0x409, ids[i], units.getMemoryBlock() });
        }

        return table ([&] (auto& out) {
            shorts (out, { 0, (int) records.size(), 6 + 12 * (int) records.size() });
            int stringOffset = 0;
            for (const auto& r : records)
            {
                shorts (out, { r.platform, r.encoding, r.language, r.id, (int) r.text.getSize(), stringOffset });
                stringOffset += (int) r.text.getSize();
            }
            for (const auto& r : records)
                out << r.text;
        });
    }
};

// The fonts above in a temporary folder, deleted with the object.
class FixtureFonts
{
public:
    FixtureFonts() : folder (uniqueTemporaryFolder ("tavilon-fonts"))
    {
        juce::String han, kana, hangul;
        for (const auto& name : NamePictures::cjkNames())
            for (auto c : name)
                (c >= 0xac00 && c < 0xd7b0 ? hangul : c >= 0x3040 && c < 0x3100 ? kana : han) += juce::String::charToString (c);

        const auto cjk = han + kana;
        const std::vector<Face> cjkFaces { { cjkFamily, "Black", 900, false, cjk },
                                           { cjkFamily, "Regular", 400, false, cjk },
                                           { cjkFamily, "Bold", 700, false, cjk },
                                           { cjkFamily, "Italic", 400, true, cjk } };
        const std::vector<Face> hangulFaces { { hangulFamily, "Regular", 400, false, hangul + kana } };

        const auto cjkData = FontWriter::fontFile (cjkFaces);
        const auto hangulData = FontWriter::fontFile (hangulFaces);
        ready = folder != juce::File() && cjkCollection().replaceWithData (cjkData.getData(), cjkData.getSize())
                && hangulFont().replaceWithData (hangulData.getData(), hangulData.getSize())
                && configurationFile().replaceWithText (configurationText ({ "DejaVu Sans", cjkFamily, hangulFamily }));

        for (const char* own : { "DejaVuSans.ttf", "DejaVuSans-Bold.ttf" })
            ready =
                ready
                && juce::File ("/usr/share/fonts/truetype/dejavu").getChildFile (own).createSymbolicLink (folder.getChildFile (own), true);
    }

    ~FixtureFonts() { folder.deleteRecursively(); }

    // The fixture of this process: the editor tests' main makes it and points
    // FONTCONFIG_FILE at its configuration before any test runs.
    static const FixtureFonts& forThisProcess()
    {
        static const FixtureFonts fonts;
        return fonts;
    }

    bool isReady() const { return ready; }
    const juce::File& getFolder() const { return folder; }
    juce::File cjkCollection() const { return folder.getChildFile ("FixtureSansCJK.ttc"); }
    juce::File hangulFont() const { return folder.getChildFile ("FixtureSansHangul.ttf"); }
    juce::File configurationFile() const { return folder.getChildFile ("fonts.conf"); }

    // A configuration of the folder alone whose sans-serif prefers the
    // families given, in that order.
    juce::String configurationText (const juce::StringArray& sansSerif) const { return configurationOf (folder, sansSerif); }

    // A configuration of fontFolder alone (its path plain text), the same.
    static juce::String configurationOf (const juce::File& fontFolder, const juce::StringArray& sansSerif)
    {
        juce::String families;
        for (const auto& family : sansSerif)
            families << "<family>" << family << "</family>";
        // fontconfig keeps its record of the fonts in a cache folder of the
        // fixture's own.
        return "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n<fontconfig><dir>"
               + fontFolder.getFullPathName() + "</dir><cachedir>" + fontFolder.getChildFile ("cache").getFullPathName()
               + "</cachedir><alias><family>sans-serif</family><prefer>" + families + "</prefer></alias></fontconfig>\n";
    }

    // The same as a configuration object, with its fonts read.
    std::shared_ptr<FcConfig> configuration (const juce::StringArray& sansSerif) const { return loaded (configurationText (sansSerif)); }

    // A configuration object of text, with its fonts read; null when it
    // cannot be read.
    static std::shared_ptr<FcConfig> loaded (const juce::String& text)
    {
        std::shared_ptr<FcConfig> config (FcConfigCreate(), FcConfigDestroy);
        if (! FcConfigParseAndLoadFromMemory (config.get(), reinterpret_cast<const FcChar8*> (text.toRawUTF8()), FcTrue)
            || ! FcConfigBuildFonts (config.get()))
            return nullptr;
        return config;
    }

    static constexpr const char* cjkFamily = "Fixture Sans CJK";
    static constexpr const char* hangulFamily = "Fixture Sans Hangul";

private:
    juce::File folder;
    bool ready = false;
};
} // namespace fixturefonts
