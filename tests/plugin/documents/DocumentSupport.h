/*
 * Shared fixtures and helpers for the document tests. ProcessorState copies every program's
 * channel, preset paths and values plus the live parameters, so a test can compare snapshots and
 * tell whether a read changed anything. HostListener collects the parameter notifications the
 * processor sends to a host. DocumentTest owns a processor with that listener attached in SetUp;
 * TearDown detaches it and stops the processor's timer. The free helpers build preset texts and
 * host chunks by hand, so tests can feed the readers exact or deliberately malformed input.
 */
#pragma once

#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <cstring>
#include <vector>

// Deprecation warnings are silenced for the whole header, whose helpers drive the processor
// through index-based setParameter; the matching end macro closes the region at the bottom.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace documents
{
// Everything a document reader may change, copied out exactly.
struct ProcessorState
{
    int currentProgram = 0;
    // One entry per program: which of the two channels is live.
    int activeChannel[12] {};
    juce::String presetPath[12][2];
    // Indexed as [program][channel][parameter], mirroring programs[i].values[c][v].
    float values[12][2][7] {};
    float live[7] {};

    // Each atomic is loaded separately, so the copy is coherent only while nothing else writes the
    // processor, as in these single-threaded tests.
    explicit ProcessorState (TavilonZD4819AudioProcessor& p)
    {
        currentProgram = p.currentProgram.load();
        for (int i = 0; i < 12; ++i)
        {
            activeChannel[i] = p.programs[i].activeChannel.load();
            for (int c = 0; c < 2; ++c)
            {
                presetPath[i][c] = p.programs[i].presetPath[c];
                for (int v = 0; v < 7; ++v)
                    values[i][c][v] = p.programs[i].values[c][v].load();
            }
        }
        for (int v = 0; v < 7; ++v)
            live[v] = p.liveParams[v].load();
    }

    bool operator== (const ProcessorState& o) const
    {
        // memcmp compares float bit patterns, so 0.0f and -0.0f count as different and two
        // identical NaNs count as equal, which is the exact-copy rule this snapshot wants.
        if (currentProgram != o.currentProgram || std::memcmp (live, o.live, sizeof (live)) != 0
            || std::memcmp (values, o.values, sizeof (values)) != 0
            || std::memcmp (activeChannel, o.activeChannel, sizeof (activeChannel)) != 0)
            return false;
        // Strings are compared one by one because a juce::String holds a pointer; memcmp would
        // compare addresses, not text.
        for (int i = 0; i < 12; ++i)
            for (int c = 0; c < 2; ++c)
                if (presetPath[i][c] != o.presetPath[i][c])
                    return false;
        return true;
    }
    bool operator!= (const ProcessorState& o) const { return ! (*this == o); }
};

// Records what the processor reports to the host.
struct HostListener final : juce::AudioProcessorListener
{
    // Pairs of parameter index and new value, in the order the processor reported them.
    std::vector<std::pair<int, float>> changes;
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.emplace_back (index, value); }
    // Whole-processor change notices are ignored; only parameter changes are counted.
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
};

class DocumentTest : public ::testing::Test
{
protected:
    TavilonZD4819AudioProcessor processor;
    HostListener host;

    void SetUp() override { processor.addListener (&host); }
    void TearDown() override
    {
        processor.removeListener (&host);
        // Stopping the timer here leaves no timer callback pending when the processor is
        // destroyed.
        processor.stopTimer();
    }

    // Program 7 live on channel B, with values on B that differ from A and a
    // level that sits exactly between two five-decimal texts (1/64).
    void makeProgram7LiveOnB()
    {
        processor.setCurrentProgram (7);
        processor.switchChannel (1);
        // Seven values in parameter order; 0.123456 must print as 0.12346, and 0.015625 is the
        // 1/64 tie.
        const float valuesB[] { 0.0f, 0.75f, 1.0f, 0.123456f, 0.015625f, 1.0f, 0.0f };
        for (int i = 0; i < 7; ++i)
            processor.setParameter (i, valuesB[i]);
        // The path holds &, quotes, < and > so writers must escape it.
        processor.setLivePresetPath ("Halls/Big & \"Bright\" <Hall>.tzdp");
        processor.programs[7].presetPath[0] = "Rooms/Booth.tzdp";
        // Touching another program makes the bank differ from a fresh one beyond the current
        // program.
        processor.programs[3].values[0][3] = 0.25f;
        processor.stopTimer();
    }

    juce::MemoryBlock bankChunk()
    {
        juce::MemoryBlock chunk;
        processor.getStateInformation (chunk);
        return chunk;
    }
};

inline std::unique_ptr<juce::XmlElement> parse (const juce::String& text) { return juce::parseXML (text); }

// A host chunk around any text: magic number, length, the text and one zero byte.
inline juce::MemoryBlock chunkAround (const juce::String& text)
{
    // JUCE's writeInt writes little-endian. For text "<a/>" the chunk is 4 + 4 + 4 + 1 = 13 bytes,
    // and its length field is 4, excluding the zero byte.
    juce::MemoryOutputStream out;
    out.writeInt (0x21324356);
    out.writeInt ((int) text.getNumBytesAsUTF8());
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8());
    out.writeByte (0);
    return out.getMemoryBlock();
}

inline juce::String valueElement (const juce::String& property, const juce::String& text)
{
    // Text and property are inserted unescaped, so callers can hand in malformed or unusual text.
    return "<Value property=\"" + property + "\" type=\"number\">" + text + "</Value>";
}

// A preset document around a run of Value elements.
inline juce::String presetDocument (const juce::String& values, const juce::String& product = productIdentifier,
                                    const juce::String& versionAttribute = " presetVersion=\"1.0\"")
{
    // versionAttribute carries its own leading space, so passing "" removes the presetVersion
    // attribute entirely.
    return "<dalvexPatch version=\"1.0\"><DeviceName>Tavilon ZD4819</DeviceName><Properties deviceProductID=\"" + product
           + "\" deviceVersion=\"1.0.0\"" + versionAttribute + ">" + values + "</Properties></dalvexPatch>";
}

// The seven Values of one set, as the writers write them.
inline juce::String sevenValues (const char* bypass, const char* type, const char* stereo, const char* level)
{
    // The level text fills all four level properties: reverb, tone, wetLevel and dryLevel.
    return "<Value property=\"onBypass\" type=\"boolean\">" + juce::String (bypass) + "</Value>" + valueElement ("reverbType", type)
           + "<Value property=\"stereoOn\" type=\"boolean\">" + juce::String (stereo) + "</Value>" + valueElement ("reverb", level)
           + valueElement ("tone", level) + valueElement ("wetLevel", level) + valueElement ("dryLevel", level);
}
} // namespace documents

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
