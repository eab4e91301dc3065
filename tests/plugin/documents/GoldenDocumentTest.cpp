#include "DocumentSupport.h"

#include <cstdlib>

// Byte-exact documents. The golden files in tests/plugin/golden/ are written
// anew only when TAVILON_REGENERATE_GOLDEN=1; otherwise every byte must match.

using namespace documents;

namespace
{
juce::File goldenFolder()
{
    if (const char* source = std::getenv ("TAVILON_SOURCE_DIR"))
        return juce::File (source).getChildFile ("tests/plugin/golden");
    return juce::File (__FILE__).getParentDirectory().getSiblingFile ("golden");
}

void expectMatchesGolden (const juce::MemoryBlock& actual, const char* name)
{
    const auto file = goldenFolder().getChildFile (name);
    const char* regenerate = std::getenv ("TAVILON_REGENERATE_GOLDEN");
    if (regenerate != nullptr && juce::String (regenerate) == "1")
    {
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithData (actual.getData(), actual.getSize()));
        return;
    }

    juce::MemoryBlock expected;
    ASSERT_TRUE (file.loadFileAsData (expected)) << "missing golden file " << file.getFullPathName();
    EXPECT_TRUE (actual == expected) << name << " differs from its golden file; got:\n" << actual.toString();
}

// A preset file as the preset menu writes it: declaration, indented text.
juce::MemoryBlock presetFileBytes (const juce::XmlElement& document)
{
    juce::MemoryOutputStream out;
    document.writeTo (out);
    return out.getMemoryBlock();
}

juce::MemoryBlock programChunk (TavilonZD4819AudioProcessor& processor)
{
    juce::MemoryBlock chunk;
    processor.getCurrentProgramStateInformation (chunk);
    return chunk;
}
} // namespace

TEST_F (DocumentTest, FreshProcessorDocumentsMatchGoldenFiles)
{
    expectMatchesGolden (bankChunk(), "fresh-bank.chunk");
    expectMatchesGolden (programChunk (processor), "fresh-program.chunk");
    expectMatchesGolden (presetFileBytes (processor.writePreset (true)), "fresh-preset.tzdp");
}

TEST_F (DocumentTest, Program7OnChannelBDocumentsMatchGoldenFiles)
{
    makeProgram7LiveOnB();
    expectMatchesGolden (bankChunk(), "program7B-bank.chunk");
    expectMatchesGolden (programChunk (processor), "program7B-program.chunk");
    expectMatchesGolden (presetFileBytes (processor.writePreset (true)), "program7B-preset.tzdp");
}

// The framework's chunk: magic 0x21324356, the text length (chunk size - 9),
// the text on one line and a zero byte. JUCE 7.0.5 puts an XML declaration
// and a space before the document.
TEST_F (DocumentTest, ChunkFramingOfJuce705)
{
    const auto chunk = bankChunk();
    ASSERT_GT (chunk.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (chunk.getData()), 0x21324356u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (chunk.getData(), 4)), (juce::uint32) chunk.getSize() - 9);
    EXPECT_EQ (static_cast<const char*> (chunk.getData())[chunk.getSize() - 1], 0);

    const auto text = juce::String::fromUTF8 (static_cast<const char*> (chunk.getData()) + 8, (int) chunk.getSize() - 9);
    EXPECT_TRUE (text.startsWith (
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?> <dalvexPatch version=\"1.0\"><DeviceName>Tavilon ZD4819</DeviceName>"));
    EXPECT_FALSE (text.containsAnyOf ("\r\n"));
}

// What a reader sees in a fresh processor's bank: 12 Presets on channel A,
// both Channels "Init.tzdp" with the default texts, "activePreset" 0.
TEST_F (DocumentTest, FreshBankContent)
{
    const auto bank = processor.writePreset (false);
    const auto* properties = bank.getChildByName ("Properties");
    ASSERT_NE (properties, nullptr);
    EXPECT_EQ (properties->getStringAttribute ("activePreset"), "0");
    ASSERT_EQ (properties->getNumChildElements(), 12);

    const char* texts[] { "true", "0", "false", "0.50000", "0.50000", "0.50000", "0.50000" };
    for (int p = 0; p < 12; ++p)
    {
        const auto* preset = properties->getChildElement (p);
        EXPECT_EQ (preset->getStringAttribute ("preset"), juce::String (p));
        EXPECT_EQ (preset->getStringAttribute ("activeChannel"), "0");
        ASSERT_EQ (preset->getNumChildElements(), 2);
        for (int c = 0; c < 2; ++c)
        {
            const auto* channel = preset->getChildElement (c);
            EXPECT_EQ (channel->getStringAttribute ("presetPath"), "Init.tzdp");
            ASSERT_EQ (channel->getNumChildElements(), 7);
            for (int i = 0; i < 7; ++i)
                EXPECT_EQ (channel->getChildElement (i)->getAllSubText(), texts[i]) << p << " " << c << " " << i;
        }
    }
}

// Level texts are juce::String (float, 5). JUCE 7.0.5 prints them through a
// stream, so an exact binary tie rounds to even: 1/64 = 0.015625 reads
// 0.01562, 3/64 = 0.046875 reads 0.04688; other values round to nearest.
TEST_F (DocumentTest, LevelTextsUseFiveDecimalsWithTiesToEven)
{
    const std::pair<float, const char*> cases[] {
        { 0.015625f, "0.01562" }, { 0.046875f, "0.04688" }, { 0.123456f, "0.12346" },
        { 1.0f, "1.00000" },      { 0.0f, "0.00000" },      { 0.5f, "0.50000" },
    };
    for (const auto& [value, text] : cases)
    {
        processor.setParameter (paramTone, value);
        const auto preset = processor.writePreset (true);
        EXPECT_EQ (preset.getChildByName ("Properties")->getChildElement (paramTone)->getAllSubText(), text) << value;
    }
}
