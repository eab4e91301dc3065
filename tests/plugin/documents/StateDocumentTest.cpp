#include "DocumentSupport.h"

#include "PresetRoot.h"

#include <cmath>

using namespace documents;

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// What a stored value becomes after a save and a restore: booleans on/off,
// the type index exactly (as k / 4.000001), levels to five decimals.
float afterRoundTrip (int index, float v)
{
    if (index == paramOnBypass || index == paramStereoOn)
        return v > 0.0f ? 1.0f : 0.0f;
    if (index == paramReverbType)
        return std::ceil (v * 4.0f) / 4.000001f;
    return juce::String (v, 5).getFloatValue();
}

// A processor whose every field differs from both a fresh one and
// makeProgram7LiveOnB, so that a restore that leaves anything out shows.
void scramble (TavilonZD4819AudioProcessor& p)
{
    for (int i = 0; i < 12; ++i)
    {
        p.programs[i].activeChannel = 1 - (i % 2);
        for (int c = 0; c < 2; ++c)
        {
            p.programs[i].presetPath[c] = "Old/" + juce::String (i) + juce::String (c) + ".tzdp";
            for (int v = 0; v < 7; ++v)
                p.programs[i].values[c][v] = 0.01f * (float) (i + c + v + 1);
        }
    }
    p.setCurrentProgram (2);
    p.stopTimer();
}

juce::String bankText (TavilonZD4819AudioProcessor& p)
{
    return p.writePreset (false).toString (juce::XmlElement::TextFormat().singleLine().withoutHeader());
}
} // namespace

TEST_F (DocumentTest, BankRoundTripRestoresEveryProgramBothSetsAndTheLiveChannel)
{
    makeProgram7LiveOnB();
    const auto chunk = bankChunk();
    const ProcessorState saved (processor);

    TavilonZD4819AudioProcessor restored;
    scramble (restored);
    HostListener listener;
    restored.addListener (&listener);
    restored.parametersChangedFlag = restored.programChangedFlag = restored.abChangedFlag = 0;
    restored.setStateInformation (chunk.getData(), (int) chunk.getSize());
    restored.stopTimer();
    restored.removeListener (&listener);

    EXPECT_EQ (restored.getCurrentProgram(), 7);
    EXPECT_EQ (restored.getLiveChannel(), 1);
    for (int p = 0; p < 12; ++p)
    {
        EXPECT_EQ (restored.programs[p].activeChannel.load(), saved.activeChannel[p]) << p;
        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (restored.programs[p].presetPath[c], saved.presetPath[p][c]) << p << c;
            for (int v = 0; v < 7; ++v)
                EXPECT_EQ (restored.programs[p].values[c][v].load(), afterRoundTrip (v, saved.values[p][c][v])) << p << c << v;
        }
    }
    EXPECT_EQ (restored.getProgramName (7), "Big & \"Bright\" <Hall>");

    // The live set reaches liveParams and the host, and the window hears of it.
    ASSERT_EQ (listener.changes.size(), 7u);
    for (int v = 0; v < 7; ++v)
    {
        EXPECT_EQ (restored.liveParams[v].load(), afterRoundTrip (v, saved.values[7][1][v])) << v;
        EXPECT_EQ (listener.changes[(size_t) v].first, v);
    }
    EXPECT_EQ (restored.parametersChangedFlag.load(), 1);
    EXPECT_EQ (restored.programChangedFlag.load(), 1);
    EXPECT_EQ (restored.abChangedFlag.load(), 1);

    // Saving again gives the same chunk, byte for byte.
    juce::MemoryBlock again;
    restored.getStateInformation (again);
    EXPECT_TRUE (again == chunk);
}

TEST_F (DocumentTest, ProgramChunkRestoresBothSetsIntoTheCurrentProgram)
{
    makeProgram7LiveOnB();
    juce::MemoryBlock chunk;
    processor.getCurrentProgramStateInformation (chunk);

    TavilonZD4819AudioProcessor restored;
    scramble (restored);
    const ProcessorState before (restored);
    restored.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
    restored.stopTimer();

    EXPECT_EQ (restored.getCurrentProgram(), 2);
    EXPECT_EQ (restored.programs[2].activeChannel.load(), 1);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ (restored.programs[2].presetPath[c], processor.programs[7].presetPath[c]);
        for (int v = 0; v < 7; ++v)
            EXPECT_EQ (restored.programs[2].values[c][v].load(), afterRoundTrip (v, processor.programs[7].values[c][v].load()));
    }
    for (int v = 0; v < 7; ++v)
        EXPECT_EQ (restored.liveParams[v].load(), restored.programs[2].values[1][v].load());

    // The other programs are untouched.
    const ProcessorState after (restored);
    for (int p = 0; p < 12; ++p)
    {
        if (p != 2)
        {
            EXPECT_EQ (std::memcmp (after.values[p], before.values[p], sizeof (before.values[p])), 0) << p;
        }
    }
}

// Bank documents with numbers that would index outside the arrays, or values
// that are not numbers: each is read as far as it is valid, and nothing is
// ever stored outside 12 programs, 2 channels and the values 0 and 1 for
// activeChannel.
TEST_F (DocumentTest, HostileBankDocuments)
{
    TavilonZD4819AudioProcessor source;
    source.setCurrentProgram (5);
    source.stopTimer();
    const auto good = bankText (source); // program 5 current, every program on channel A

    struct Case
    {
        const char* what;
        juce::String text;
        int program;    // current program afterwards
        int channel;    // its live channel
        int channelOf4; // program 4's activeChannel afterwards (scramble gives 1, the document 0)
    };
    const auto withPreset4Channel = [&] (const char* value) {
        return good.replace ("<Preset preset=\"4\" activeChannel=\"0\">",
                             "<Preset preset=\"4\" activeChannel=\"" + juce::String (value) + "\">");
    };
    const auto thirteenth = "<Preset preset=\"12\" activeChannel=\"1\">" + juce::String ("<Channel channel=\"0\" presetPath=\"x\">")
                            + sevenValues ("true", "4", "true", "0.9") + "</Channel></Preset>";
    const auto thirdChannel =
        "<Channel channel=\"2\" presetPath=\"Third.tzdp\">" + sevenValues ("false", "1", "true", "0.1") + "</Channel>";

    const Case cases[] {
        { "good", good, 5, 0, 0 },
        { "activeChannel 7", withPreset4Channel ("7"), 5, 0, 1 },
        { "activeChannel -1", withPreset4Channel ("-1"), 5, 0, 1 },
        { "activeChannel -2147483648", withPreset4Channel ("-2147483648"), 5, 0, 1 },
        { "activeChannel 4294967296", withPreset4Channel ("4294967296"), 5, 0, 1 },
        { "activePreset 20", good.replace ("activePreset=\"5\"", "activePreset=\"20\""), 0, 0, 0 },
        { "activePreset -2147483648", good.replace ("activePreset=\"5\"", "activePreset=\"-2147483648\""), 0, 0, 0 },
        { "thirteenth Preset", good.replace ("</Properties>", thirteenth + "</Properties>"), 5, 0, 0 },
        { "third Channel", good.replace ("</Channel></Preset>", "</Channel>" + thirdChannel + "</Preset>"), 5, 0, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TavilonZD4819AudioProcessor target;
        scramble (target);
        const auto chunk = chunkAround (c.text);
        target.setStateInformation (chunk.getData(), (int) chunk.getSize());
        target.stopTimer();

        EXPECT_EQ (target.getCurrentProgram(), c.program);
        EXPECT_EQ (target.getLiveChannel(), c.channel);
        EXPECT_EQ (target.programs[4].activeChannel.load(), c.channelOf4);
        for (int p = 0; p < 12; ++p)
        {
            const int channel = target.programs[p].activeChannel.load();
            EXPECT_TRUE (channel == 0 || channel == 1) << p;
            for (int ch = 0; ch < 2; ++ch)
            {
                EXPECT_EQ (target.programs[p].presetPath[ch], "Init.tzdp") << p;
                for (int v = 0; v < 7; ++v)
                    EXPECT_EQ (target.programs[p].values[ch][v].load(), source.programs[p].values[ch][v].load()) << p << ch << v;
            }
        }
    }
}

TEST_F (DocumentTest, BankValuesThatAreNotNumbersKeepTheOldValue)
{
    scramble (processor);
    const ProcessorState before (processor);
    const auto values = "<Value property=\"onBypass\">true</Value>" + valueElement ("reverbType", "nan")
                        + "<Value property=\"stereoOn\">false</Value>" + valueElement ("reverb", "inf") + valueElement ("tone", "-inf")
                        + valueElement ("wetLevel", "1e99999999999") + valueElement ("dryLevel", "1e39");
    const auto text = "<dalvexPatch><Properties a=\"\" b=\"\" c=\"\" activePreset=\"0\"><Preset preset=\"0\" activeChannel=\"0\">"
                      "<Channel channel=\"0\" presetPath=\"P.tzdp\">"
                      + values + "</Channel></Preset></Properties></dalvexPatch>";
    const auto chunk = chunkAround (text);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    processor.stopTimer();

    EXPECT_EQ (processor.programs[0].values[0][paramOnBypass].load(), 1.0f);
    EXPECT_EQ (processor.programs[0].values[0][paramStereoOn].load(), 0.0f);
    for (int v : { (int) paramReverbType, (int) paramReverb, (int) paramTone, (int) paramWetLevel, (int) paramDryLevel })
        EXPECT_EQ (processor.programs[0].values[0][v].load(), before.values[0][0][v]) << v;
    EXPECT_EQ (processor.programs[0].presetPath[0], "P.tzdp");
    for (int v = 0; v < 7; ++v)
        EXPECT_TRUE (std::isfinite (processor.liveParams[v].load()));
}

// A presetPath from host state is kept exactly, but none of these reaches a
// file: each resolves to no file, and naming the program touches no file.
TEST_F (DocumentTest, HostilePresetPathsAreKeptAsTextButResolveToNoFile)
{
    const char* paths[] {
        "/etc/passwd", "../../../../etc/passwd", "~/.ssh/id_rsa", "Rooms/../../../x.tzdp", "..\\..\\x.tzdp", "Rooms/./x.tzdp", "..", "", "~"
    };
    for (const auto* path : paths)
    {
        SCOPED_TRACE (path);
        TavilonZD4819AudioProcessor target;
        auto bank = target.writePreset (false);
        bank.getChildByName ("Properties")->getChildElement (0)->getChildElement (0)->setAttribute ("presetPath", path);
        juce::MemoryBlock chunk;
        juce::AudioProcessor::copyXmlToBinary (bank, chunk);
        target.setStateInformation (chunk.getData(), (int) chunk.getSize());
        target.stopTimer();

        EXPECT_EQ (target.programs[0].presetPath[0], path);
        EXPECT_EQ (resolvePresetPath (target.programs[0].presetPath[0]), juce::File());
        (void) target.getProgramName (0);

        juce::MemoryBlock again;
        target.getStateInformation (again);
        EXPECT_TRUE (again == chunk);
    }
}

TEST_F (DocumentTest, DocumentsThatApplyNothingChangeNothingAndSaySo)
{
    scramble (processor);
    const ProcessorState before (processor);
    host.changes.clear();

    for (const char* text : { "<dalvexPatch/>", "<dalvexPatch version=\"1.0\"><DeviceName>Tavilon ZD4819</DeviceName></dalvexPatch>",
                              "<dalvexPatch><Other/></dalvexPatch>", "<DalvexPatch><Properties/></DalvexPatch>" })
    {
        SCOPED_TRACE (text);
        const auto chunk = chunkAround (text);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        processor.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_EQ (processor.readPreset (parse (text), false), presetBankForm);
        EXPECT_FALSE (processor.readCurrentProgram (parse (text)));
    }
    EXPECT_TRUE (ProcessorState (processor) == before);
    EXPECT_TRUE (host.changes.empty());
    EXPECT_FALSE (processor.readCurrentProgram (nullptr));
}

TEST_F (DocumentTest, ProgramDocumentChannelsAndActiveChannel)
{
    scramble (processor); // program 2 current, live on channel B
    const auto channel = [] (const char* path, const char* level) {
        return "<Channel channel=\"x\" presetPath=\"" + juce::String (path) + "\">" + sevenValues ("true", "2", "true", level)
               + "</Channel>";
    };
    const auto properties = [] (const char* activeChannel, const juce::String& channels) {
        return "<Properties a=\"\" b=\"\" c=\"\" activeChannel=\"" + juce::String (activeChannel) + "\">" + channels + "</Properties>";
    };

    // Channels count on across Properties; a third one is not stored; an
    // activeChannel other than 0 or 1 is ignored.
    const auto text = "<dalvexPatch>" + properties ("0", channel ("A.tzdp", "0.1"))
                      + properties ("9", channel ("B.tzdp", "0.2") + channel ("C.tzdp", "0.3")) + "</dalvexPatch>";
    EXPECT_TRUE (processor.readCurrentProgram (parse (text)));
    processor.stopTimer();

    EXPECT_EQ (processor.getCurrentProgram(), 2);
    EXPECT_EQ (processor.programs[2].activeChannel.load(), 0);
    EXPECT_EQ (processor.programs[2].presetPath[0], "A.tzdp");
    EXPECT_EQ (processor.programs[2].presetPath[1], "B.tzdp");
    EXPECT_EQ (processor.programs[2].values[0][paramTone].load(), 0.1f);
    EXPECT_EQ (processor.programs[2].values[1][paramTone].load(), 0.2f);
    EXPECT_EQ (processor.liveParams[paramTone].load(), 0.1f);
    EXPECT_EQ (processor.liveParams[paramReverbType].load(), 0.49999988f);
}

// A bank "reverbType" of 5 is stored unclamped (1.2499998) and clamped only
// when it goes live.
TEST_F (DocumentTest, BankStoresValuesUnclampedAndClampsTheLiveSet)
{
    const auto text = "<dalvexPatch><Properties a=\"\" b=\"\" c=\"\" activePreset=\"1\">"
                      "<Preset preset=\"0\" activeChannel=\"0\"><Channel channel=\"0\" presetPath=\"A.tzdp\">"
                      + sevenValues ("true", "5", "false", "1.5")
                      + "</Channel></Preset>"
                        "<Preset preset=\"1\" activeChannel=\"0\"><Channel channel=\"0\" presetPath=\"B.tzdp\">"
                      + sevenValues ("true", "5", "false", "1.5") + "</Channel></Preset></Properties></dalvexPatch>";
    EXPECT_EQ (processor.readPreset (parse (text), false), presetBankForm);
    processor.stopTimer();

    EXPECT_EQ (processor.getCurrentProgram(), 1);
    EXPECT_EQ (processor.programs[0].values[0][paramReverbType].load(), 5.0f / 4.000001f);
    EXPECT_EQ (processor.programs[0].values[0][paramTone].load(), 1.5f);
    EXPECT_EQ (processor.liveParams[paramReverbType].load(), 1.0f);
    EXPECT_EQ (processor.liveParams[paramTone].load(), 1.0f);

    // Written back as stored: type index 5, level 1.50000.
    const auto bank = processor.writePreset (false);
    const auto* set = bank.getChildByName ("Properties")->getChildElement (0)->getChildElement (0);
    EXPECT_EQ (set->getChildElement (paramReverbType)->getAllSubText(), "5");
    EXPECT_EQ (set->getChildElement (paramTone)->getAllSubText(), "1.50000");
}

// A restore from every cut of a real chunk, and from random bytes, either
// leaves the processor exactly as it was or (when only the closing zero byte
// is missing) restores the whole bank.
TEST_F (DocumentTest, TruncatedAndGarbageChunksChangeNothing)
{
    makeProgram7LiveOnB();
    processor.programs[9].presetPath[1] = juce::String::fromUTF8 ("R\xc3\xa4ume/Kammer \xe2\x9c\x93\xf0\x9f\x8e\xb9.tzdp");
    juce::MemoryBlock bank, program;
    processor.getStateInformation (bank);
    processor.getCurrentProgramStateInformation (program);

    TavilonZD4819AudioProcessor full;
    full.setStateInformation (bank.getData(), (int) bank.getSize());
    full.stopTimer();
    const ProcessorState whole (full);

    TavilonZD4819AudioProcessor target;
    scramble (target);
    const ProcessorState before (target);

    for (size_t cut = 0; cut + 1 < bank.getSize(); ++cut)
    {
        // An exact-size copy, so that AddressSanitizer sees any read past the end.
        juce::HeapBlock<char> copy (juce::jmax ((size_t) 1, cut));
        std::memcpy (copy.get(), bank.getData(), cut);
        target.setStateInformation (copy.get(), (int) cut);
        ASSERT_TRUE (ProcessorState (target) == before) << "cut at " << cut;
    }
    for (size_t cut = 0; cut + 1 < program.getSize(); ++cut)
    {
        juce::HeapBlock<char> copy (juce::jmax ((size_t) 1, cut));
        std::memcpy (copy.get(), program.getData(), cut);
        target.setCurrentProgramStateInformation (copy.get(), (int) cut);
        ASSERT_TRUE (ProcessorState (target) == before) << "cut at " << cut;
    }

    juce::Random random (4819);
    for (int round = 0; round < 2000; ++round)
    {
        const int size = random.nextInt (600);
        juce::HeapBlock<juce::uint8> bytes (juce::jmax (1, size));
        for (int i = 0; i < size; ++i)
            bytes[i] = (juce::uint8) random.nextInt (256);
        if (size >= 8 && round % 2 == 0)
        {
            // A valid header in front of garbage, half of the time.
            const juce::uint32 header[] { juce::ByteOrder::swapIfBigEndian ((juce::uint32) 0x21324356),
                                          juce::ByteOrder::swapIfBigEndian (
                                              (juce::uint32) (random.nextBool() ? size - 8 : random.nextInt())) };
            std::memcpy (bytes.get(), header, 8);
        }
        target.setStateInformation (bytes.get(), size);
        target.setCurrentProgramStateInformation (bytes.get(), size);
        ASSERT_TRUE (ProcessorState (target) == before) << "round " << round;
    }
    target.setStateInformation (nullptr, 100);
    target.setStateInformation (bank.getData(), -5);
    EXPECT_TRUE (ProcessorState (target) == before);

    // Without only the closing zero byte the text is whole: the bank is restored.
    target.setStateInformation (bank.getData(), (int) bank.getSize() - 1);
    target.stopTimer();
    EXPECT_TRUE (ProcessorState (target) == whole);
}

// Chunks that are not ours in shape are refused before parsing: a DTD, a
// comment or an instruction, a bare '&', far more elements than a bank
// holds, or elements nested thousands deep. (The framework's parser would
// rescan the text for every open element, or recurse past any stack.)
TEST_F (DocumentTest, ChunksShapedUnlikeOursAreRefused)
{
    scramble (processor);
    const ProcessorState before (processor);
    const auto good = bankText (processor).replace ("activePreset=\"2\"", "activePreset=\"4\"");

    juce::String deep, many;
    for (int i = 0; i < 20000; ++i)
        deep << "<a>";
    for (int i = 0; i < 1100; ++i)
        many << "<b/>";

    const juce::String texts[] {
        "<!DOCTYPE dalvexPatch SYSTEM \"/etc/passwd\">" + good,
        "<!DOCTYPE d [<!ENTITY x \"<a/>\">]>" + good,
        good.replace ("<DeviceName>", "<!-- a comment --><DeviceName>"),
        good.replace ("<DeviceName>", "<?instruction?><DeviceName>"),
        good.replace ("Old/", "Old & "),
        good.replace ("</dalvexPatch>", deep + "</dalvexPatch>"),
        good.replace ("</dalvexPatch>", many + "</dalvexPatch>"),
    };
    for (const auto& text : texts)
    {
        const auto chunk = chunkAround (text);
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_TRUE (ProcessorState (processor) == before) << text.substring (0, 60);
    }

    // A zero byte after a "</" would end the parser's text there, and the
    // parser would close every open element: part of a bank. Invalid UTF-8
    // is not ours either.
    for (const auto& [at, byte] : { std::pair (good.indexOf ("</Preset>") + 2, '\0'), std::pair (good.indexOf ("Old/"), '\xff') })
    {
        auto chunk = chunkAround (good);
        static_cast<char*> (chunk.getData())[8 + at] = byte;
        processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        EXPECT_TRUE (ProcessorState (processor) == before) << (int) byte;
    }

    // The same bank without the additions is restored.
    const auto chunk = chunkAround (good);
    processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
    processor.stopTimer();
    EXPECT_EQ (processor.getCurrentProgram(), 4);
}

// Preset paths of any bytes come back from a saved project exactly: a path
// that is UTF-8 is written as its text alone (any version reads it), one that
// is not shows readably in "presetPath" and keeps its bytes beside it.
TEST_F (DocumentTest, PresetPathsOfAnyBytesSurviveASaveAndRestore)
{
    const std::string hostile[] {
        "Caf\xe9/Na\xefve \xe0 la.tzdp",
        std::string ("\xf0\x80\x80\x80") + std::string (200, 'a') + ".tzdp",
        "Dir\xe9/Sub\xc3/\xed\xa0\x80 \xf4\x90\x80\x80.tzdp",
        "100% \x93Quote\x94.tzdp",
    };
    const juce::String plain[] { juce::CharPointer_UTF8 ("R\xc3\xa4ume/Kammer \xe2\x9c\x93.tzdp"),
                                 FileNames::fromBytes ("Own \xf4\x8f\xbe\x80.tzdp") };

    int p = 0;
    for (const auto& bytes : hostile)
        processor.programs[p++].presetPath[1] = FileNames::fromBytes (bytes);
    for (const auto& path : plain)
        processor.programs[p++].presetPath[1] = path;
    processor.programs[3].activeChannel = 1;
    processor.setCurrentProgram (3);
    processor.stopTimer();

    juce::MemoryBlock bank, program;
    processor.getStateInformation (bank);
    processor.getCurrentProgramStateInformation (program);

    TavilonZD4819AudioProcessor restored;
    restored.setStateInformation (bank.getData(), (int) bank.getSize());
    restored.stopTimer();
    for (int i = 0; i < p; ++i)
    {
        EXPECT_EQ (FileNames::toBytes (restored.programs[i].presetPath[1]), FileNames::toBytes (processor.programs[i].presetPath[1])) << i;
        EXPECT_EQ (restored.programs[i].presetPath[0], "Init.tzdp");
    }
    const auto replacement = juce::String::charToString ((juce::juce_wchar) 0xfffd);
    EXPECT_EQ (restored.getProgramName (3), "100% " + replacement + "Quote" + replacement);

    TavilonZD4819AudioProcessor single;
    single.setCurrentProgramStateInformation (program.getData(), (int) program.getSize());
    single.stopTimer();
    EXPECT_EQ (FileNames::toBytes (single.programs[0].presetPath[1]), hostile[3]);

    // The document: plain paths as text alone, the others readably with
    // their bytes percent-encoded in a third attribute.
    const auto document = processor.writePreset (false);
    const auto* properties = document.getChildByName ("Properties");
    const auto channelB = [&] (int i) { return properties->getChildElement (i)->getChildElement (1); };
    EXPECT_EQ (channelB (0)->getNumAttributes(), 3);
    EXPECT_EQ (channelB (0)->getAttributeName (2), "presetPathBytes");
    EXPECT_EQ (channelB (0)->getAttributeValue (2), "Caf%E9/Na%EFve %E0 la.tzdp");
    EXPECT_EQ (channelB (3)->getAttributeValue (2), "100%25 %93Quote%94.tzdp");
    EXPECT_EQ (channelB (4)->getNumAttributes(), 2);
    EXPECT_EQ (channelB (4)->getAttributeValue (1), plain[0]);
    EXPECT_EQ (channelB (5)->getAttributeValue (1), juce::CharPointer_UTF8 ("Own \xf4\x8f\xbe\x80.tzdp"));
}

// A path's bytes count only while "presetPath" reads as they show and they
// are well formed: otherwise the text of "presetPath" is the path (a state
// written before, or a path edited by hand).
TEST_F (DocumentTest, PresetPathBytesYieldToTheirText)
{
    struct Case
    {
        const char* text;
        const char* bytes;
        std::string expected;
    };

    const Case cases[] {
        { "Edited.tzdp", "Caf%E9.tzdp", "Edited.tzdp" },
        { "Caf\xef\xbf\xbd.tzdp", "Caf%E9.tzdp", "Caf\xe9.tzdp" },
        { "Caf\xef\xbf\xbd.tzdp", "Caf%E.tzdp", "Caf\xef\xbf\xbd.tzdp" },
        { "Caf\xef\xbf\xbd.tzdp", "Caf%", "Caf\xef\xbf\xbd.tzdp" },
        { "Caf\xef\xbf\xbd.tzdp", "Caf\xc3\xa9.tzdp", "Caf\xef\xbf\xbd.tzdp" },
        { "Old.tzdp", nullptr, "Old.tzdp" },
    };

    for (const auto& c : cases)
    {
        juce::XmlElement root ("dalvexPatch");
        auto* properties = root.createNewChildElement ("Properties");
        properties->setAttribute ("deviceProductID", productIdentifier);
        properties->setAttribute ("deviceVersion", "1.0.0");
        properties->setAttribute ("presetVersion", "1.0");
        properties->setAttribute ("activeChannel", 0);
        auto* channel = properties->createNewChildElement ("Channel");
        channel->setAttribute ("channel", 0);
        channel->setAttribute ("presetPath", juce::CharPointer_UTF8 (c.text));
        if (c.bytes != nullptr)
            channel->setAttribute ("presetPathBytes", juce::CharPointer_UTF8 (c.bytes));

        const auto chunk = chunkAround (root.toString (juce::XmlElement::TextFormat().singleLine().withoutHeader()));
        processor.setCurrentProgramStateInformation (chunk.getData(), (int) chunk.getSize());
        processor.stopTimer();
        EXPECT_EQ (FileNames::toBytes (processor.programs[0].presetPath[0]), c.expected) << c.text << " " << (c.bytes ? c.bytes : "");
    }
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
