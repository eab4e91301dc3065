/*
 * Tests the guarded text entry points. parseDocumentText must accept the processor's own written
 * preset and bank texts, including a byte-order mark, trailing white space or zero bytes and
 * character references. It must refuse truncated, malformed, non-UTF-8, commented, CDATA, DTD and
 * over-large element trees. parsePresetFile is tested on real files: it reads a good preset, and
 * returns null for an oversized file, a missing path, a folder, an endless device and a FIFO.
 */
#include "DocumentSupport.h"

#include "PresetRoot.h"
#include "TemporaryHome.h"

#include <sys/stat.h>

// Texts reach JUCE's XML parser only when they have the shape of ours.

using namespace documents;

namespace
{
std::unique_ptr<juce::XmlElement> parseBytes (const std::string& bytes)
{
    // An exact-size heap copy, so that AddressSanitizer sees any read past the end.
    std::unique_ptr<char[]> copy (new char[bytes.size() + 1]);
    std::memcpy (copy.get(), bytes.data(), bytes.size());
    // The byte count is passed explicitly, so texts with embedded zero bytes reach the parser
    // whole.
    return parseDocumentText (copy.get(), bytes.size());
}

// writeTo uses the default format, with declaration and indentation, matching a preset file on
// disk.
std::string presetFileText (const juce::XmlElement& document)
{
    juce::MemoryOutputStream out;
    document.writeTo (out);
    return out.toString().toStdString();
}
} // namespace

TEST_F (DocumentTest, DocumentTextsOfOurShapeParse)
{
    const auto preset = presetFileText (processor.writePreset (true));
    // The bank is written on a single line, the form host chunks carry.
    const auto bank = processor.writePreset (false).toString (juce::XmlElement::TextFormat().singleLine()).toStdString();
    const std::string accepted[] {
        preset,
        bank,
        "\xef\xbb\xbf" + preset,
        preset + "\r\n  \n",
        preset + std::string (3, '\0'),
        "<dalvexPatch><Properties p=\"R\xc3\xa4ume &amp; &#10;&#1114111;\"/></dalvexPatch>",
    };
    for (const auto& text : accepted)
    {
        auto document = parseBytes (text);
        ASSERT_NE (document, nullptr) << text.substr (0, 80);
        EXPECT_EQ (document->getTagName(), "dalvexPatch");
    }
    // An accepted text must also be usable: the parsed preset reads back with presetLoaded.
    EXPECT_EQ (processor.readPreset (parseBytes (preset), true), presetLoaded);
}

TEST_F (DocumentTest, DocumentTextsOfOtherShapesAreRefused)
{
    const auto preset = presetFileText (processor.writePreset (true));
    // rfind finds the start of "</Properties>", and +2 keeps only "</" at the end of the text.
    const auto cut = preset.substr (0, preset.rfind ("</Properties>") + 2); // the parser would close everything here
    std::string many = "<a>";
    // Together with the opening <a>, the 1024 <b/> elements make 1025. Dropping the last 8
    // characters ("<b/></a>") and closing again gives the 1024 that must still parse.
    for (int i = 0; i < 1024; ++i)
        many += "<b/>";
    many += "</a>";

    struct Case
    {
        const char* what;
        std::string text;
    };
    const Case refused[] {
        { "empty", "" },
        { "white space", " \r\n" },
        { "cut after </", cut },
        { "cut in a tag", preset.substr (0, preset.rfind ('>')) },
        { "zero byte inside", cut + std::string (1, '\0') + "Properties></dalvexPatch>" },
        { "invalid UTF-8", "<dalvexPatch p=\"\xff\"/>" },
        { "cut UTF-8 sequence", "<dalvexPatch p=\"\xe2\x9c\"/>" },
        { "instruction inside an element, then text", "<dalvexPatch><Properties><?pi?>x<Value/></Properties></dalvexPatch>" },
        { "DTD", "<!DOCTYPE d SYSTEM \"/etc/passwd\"><dalvexPatch/>" },
        { "comment", "<dalvexPatch><!-- c --></dalvexPatch>" },
        { "CDATA", "<dalvexPatch><![CDATA[x]]></dalvexPatch>" },
        { "bare ampersand", "<dalvexPatch p=\"a & b\"/>" },
        { "long entity", "<dalvexPatch p=\"&#000000000065;\"/>" },
        { "1025 elements", many },
        { "not XML", "this is not a document>" },
    };
    for (const auto& c : refused)
        EXPECT_EQ (parseBytes (c.text), nullptr) << c.what;
    // A null pointer yields null even with a nonzero length.
    EXPECT_EQ (parseDocumentText (nullptr, 10), nullptr);

    // One element fewer is within the limit.
    EXPECT_NE (parseBytes (many.substr (0, many.size() - 8) + "</a>"), nullptr);
}

TEST_F (DocumentTest, PresetFilesAreReadWithinALimit)
{
    const auto folder = uniqueTemporaryFolder ("tavilon-files");
    // An empty File means the temporary folder could not be made.
    ASSERT_NE (folder, juce::File());

    const auto good = folder.getChildFile ("Good.tzdp");
    ASSERT_TRUE (good.replaceWithText (presetFileText (processor.writePreset (true))));
    EXPECT_EQ (processor.readPreset (parsePresetFile (good), true), presetLoaded);

    const auto large = folder.getChildFile ("Large.tzdp");
    juce::String padding;
    // Adding 1<<20 = 1048576 spaces puts the file past the reader's size limit, although its XML
    // is still well formed.
    padding = padding.paddedRight (' ', 1 << 20);
    ASSERT_TRUE (large.replaceWithText (presetFileText (processor.writePreset (true)) + padding.toStdString()));
    EXPECT_EQ (parsePresetFile (large), nullptr);

    EXPECT_EQ (parsePresetFile (folder.getChildFile ("Missing.tzdp")), nullptr);
    EXPECT_EQ (parsePresetFile (folder), nullptr);
    // /dev/zero never ends, so it must be refused, not read to a limit.
    EXPECT_EQ (parsePresetFile (juce::File ("/dev/zero")), nullptr);

    // A FIFO is never opened: opening it would wait for a writer.
    const auto fifo = folder.getChildFile ("Fifo.tzdp");
    ASSERT_EQ (::mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (parsePresetFile (fifo), nullptr);
    // Cleanup runs only if every ASSERT above passed.
    folder.deleteRecursively();
}
