#include "HostFixture.h"

#include <cmath>
#include <vector>

// Audio through the hosted VST3 plug-in: every channel configuration, the
// on/off ramp and the crossfade of a reverb-type change.

namespace
{
struct HostLayout
{
    int inputs;
    int outputs;
    const char* name;
};

const HostLayout hostLayouts[] { { 2, 2, "stereo" }, { 1, 2, "mono to stereo" }, { 1, 1, "mono" } };

constexpr double sampleRate = 44100.0;
constexpr int blockSize = 512;
constexpr int rampLengthAt44100 = 2048;

bool useLayout (juce::AudioPluginInstance& plugin, const HostLayout& layout)
{
    const auto set = [] (int channels) { return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo(); };
    juce::AudioProcessor::BusesLayout buses;
    buses.inputBuses.add (set (layout.inputs));
    buses.outputBuses.add (set (layout.outputs));
    return plugin.setBusesLayout (buses);
}

void setValue (juce::AudioPluginInstance& plugin, int index, float value) { plugin.getParameters()[index]->setValueNotifyingHost (value); }

juce::AudioBuffer<float> noiseBlock (juce::Random& random)
{
    juce::AudioBuffer<float> buffer (2, blockSize);
    for (int c = 0; c < 2; ++c)
        for (int k = 0; k < blockSize; ++k)
            buffer.setSample (c, k, random.nextFloat() - 0.5f);
    return buffer;
}

juce::AudioBuffer<float> process (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float> buffer)
{
    juce::MidiBuffer midi;
    plugin.processBlock (buffer, midi);
    return buffer;
}

bool allFinite (const juce::AudioBuffer<float>& buffer)
{
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int k = 0; k < buffer.getNumSamples(); ++k)
            if (! std::isfinite (buffer.getSample (c, k)))
                return false;
    return true;
}

float rampMix (float gain, float processed, float dry) { return gain * processed + (1.0f - gain) * dry; }
} // namespace

TEST_F (HostedPlugin, ImpulseComesOutFiniteInEveryChannelConfiguration)
{
    for (const auto& layout : hostLayouts)
    {
        SCOPED_TRACE (layout.name);
        auto plugin = load (sampleRate, blockSize);
        ASSERT_NE (plugin, nullptr);
        ASSERT_TRUE (useLayout (*plugin, layout));
        plugin->prepareToPlay (sampleRate, blockSize);
        ASSERT_EQ (plugin->getTotalNumInputChannels(), layout.inputs);
        ASSERT_EQ (plugin->getTotalNumOutputChannels(), layout.outputs);

        const int channels = std::max (layout.inputs, layout.outputs);
        for (int block = 0; block < 16; ++block)
        {
            juce::AudioBuffer<float> buffer (channels, blockSize);
            buffer.clear();
            if (block == 0)
                for (int c = 0; c < layout.inputs; ++c)
                    buffer.setSample (c, 0, 1.0f);

            const auto out = process (*plugin, buffer);
            ASSERT_TRUE (allFinite (out)) << "block " << block;
            if (block == 0)
                for (int c = 0; c < layout.outputs; ++c)
                    EXPECT_GT (out.getMagnitude (c, 0, blockSize), 0.1f) << "channel " << c;
        }
        plugin->releaseResources();
    }
}

TEST_F (HostedPlugin, SwitchingOnBypassRampsBetweenProcessedAndDry)
{
    auto plugin = load (sampleRate, blockSize);
    ASSERT_NE (plugin, nullptr);

    // Wet 0 and Dry 1: the processed signal is exactly twice the input.
    setValue (*plugin, 5, 0.0f);
    setValue (*plugin, 6, 1.0f);
    plugin->prepareToPlay (sampleRate, blockSize);

    juce::AudioBuffer<float> constant (2, blockSize);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (constant.getWritePointer (c), 0.25f, blockSize);

    for (int block = 0; block < 4; ++block)
        EXPECT_EQ (process (*plugin, constant).getSample (1, blockSize - 1), 0.5f);

    const struct
    {
        float onBypass, from, to;
    } switches[] { { 0.0f, 1.0f, 0.0f }, { 1.0f, 0.0f, 1.0f } };

    for (const auto& s : switches)
    {
        SCOPED_TRACE (s.onBypass);
        setValue (*plugin, 0, s.onBypass);
        for (int block = 0; block < 6; ++block)
        {
            const auto out = process (*plugin, constant);
            for (int k = 0; k < blockSize; ++k)
            {
                const int n = block * blockSize + k + 1;
                const float gain = n >= rampLengthAt44100 ? s.to : s.from + (s.to - s.from) * static_cast<float> (n) / rampLengthAt44100;
                for (int c = 0; c < 2; ++c)
                    ASSERT_FLOAT_EQ (out.getSample (c, k), rampMix (gain, 0.5f, 0.25f)) << "sample " << n - 1;
            }
        }
    }
}

// A reference instance stays on the room model and another starts on the
// unused hall model at the moment of the switch: during the crossfade the
// switched instance gives the blend of the two, and the hall's output after it.
TEST_F (HostedPlugin, ReverbTypeChangeCrossfadesFromTheOldModelToTheNew)
{
    auto switched = load (sampleRate, blockSize);
    auto room = load (sampleRate, blockSize);
    auto hall = load (sampleRate, blockSize);
    ASSERT_TRUE (switched != nullptr && room != nullptr && hall != nullptr);

    // The parameters keep their defaults (wet and dry 0.5): a hosted plug-in
    // takes parameter changes with its blocks, and a change that arrives after
    // preparation would ramp in one instance and not in another. The hall
    // instance takes its type with an empty block, and a fresh preparation
    // then starts all three alike with their models unused: a model's output
    // depends slightly on the positions of its delay lines.
    setValue (*hall, 1, 0.25f);
    hall->prepareToPlay (sampleRate, blockSize);
    process (*hall, juce::AudioBuffer<float> (2, 0));
    for (auto* plugin : { switched.get(), room.get(), hall.get() })
        plugin->prepareToPlay (sampleRate, blockSize);

    juce::Random random (19);
    for (int block = 0; block < 8; ++block)
    {
        const auto input = noiseBlock (random);
        process (*switched, input);
        process (*room, input);
    }

    // The change reaches the plug-in through the dispatch loop; its type timer
    // fires 50 ms later on the plug-in's message thread.
    setValue (*switched, 1, 0.25f);
    juce::MessageManager::getInstance()->runDispatchLoopUntil (500);

    for (int block = 0; block < 6; ++block)
    {
        const auto input = noiseBlock (random);
        const auto out = process (*switched, input);
        const auto roomOut = process (*room, input);
        const auto hallOut = process (*hall, input);
        ASSERT_TRUE (allFinite (out));

        for (int k = 0; k < blockSize; ++k)
        {
            const int n = block * blockSize + k + 1;
            const float weight = n >= rampLengthAt44100 ? 0.0f : 1.0f - static_cast<float> (n) / rampLengthAt44100;
            for (int c = 0; c < 2; ++c)
            {
                const float expected = (1.0f - weight) * hallOut.getSample (c, k) + weight * roomOut.getSample (c, k);
                ASSERT_NEAR (out.getSample (c, k), expected, 1e-6f) << "channel " << c << " sample " << n - 1;
            }
        }
    }
}
