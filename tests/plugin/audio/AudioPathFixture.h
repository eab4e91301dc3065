#pragma once

#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <cmath>
#include <memory>
#include <vector>

// Channel configurations the processor accepts.
struct ChannelLayout
{
    int inputs;
    int outputs;
    const char* name;
};

inline const ChannelLayout stereoLayout { 2, 2, "stereo" };
inline const ChannelLayout monoToStereoLayout { 1, 2, "mono to stereo" };
inline const ChannelLayout monoLayout { 1, 1, "mono" };
inline const ChannelLayout allLayouts[] { stereoLayout, monoToStereoLayout, monoLayout };

// Drives one processor directly, as a host does: layout, preparation, blocks.
class AudioPathTest : public ::testing::Test
{
protected:
    std::unique_ptr<TavilonZD4819AudioProcessor> processor = std::make_unique<TavilonZD4819AudioProcessor>();
    ChannelLayout layout = stereoLayout;

    void fresh (const ChannelLayout& channels)
    {
        processor = std::make_unique<TavilonZD4819AudioProcessor>();
        layout = channels;
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (channelSet (channels.inputs));
        buses.outputBuses.add (channelSet (channels.outputs));
        ASSERT_TRUE (processor->setBusesLayout (buses)) << channels.name;
    }

    void setValue (int index, float value)
    {
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        processor->setParameter (index, value);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }

    // The processor's timer, driven on a clock of the test's own so that a
    // type switch happens exactly where the test says. runTypeTimer is the
    // timer as it runs after a change of type: the tick that sees the change,
    // then the tick once the delay has passed.
    double timerClockMs = 0.0;

    void tickTimer()
    {
        timerClockMs += TavilonZD4819AudioProcessor::timerIntervalMs;
        processor->onTimerTick (timerClockMs);
    }

    void runTypeTimer()
    {
        processor->onTimerTick (timerClockMs);
        timerClockMs += TavilonZD4819AudioProcessor::typeChangeDelayMs;
        processor->onTimerTick (timerClockMs);
    }

    // Wet 0: every model, silent stand-in or real reverb, then gives exactly
    // its input times 2 x Dry, so the processor's own mixing can be checked
    // sample by sample.
    void useDryOnly (float dry)
    {
        setValue (paramWetLevel, 0.0f);
        setValue (paramDryLevel, dry);
    }

    // A model whose own on-switch is off passes its input unchanged once the
    // timer has prepared it; with Dry 1 and Wet 0 a model that is on doubles
    // it. That makes the outgoing and incoming models of a switch audible apart.
    void setModelOwnSwitch (int type, bool on) { processor->modelOfType (type)->setParameter (0, on ? 1.0f : 0.0f); }

    // The test signal: never zero, different on each channel. On a mono input
    // the host's second channel holds garbage, which must never reach the output.
    static float signal (int channel, int index)
    {
        const double k = static_cast<double> (index);
        return channel == 0 ? static_cast<float> (0.25 + 0.5 * std::sin (0.05 * k))
                            : static_cast<float> (-0.3 + 0.4 * std::cos (0.031 * k));
    }

    float inputOf (int channel, int index) const { return signal (layout.inputs == 1 ? 0 : channel, index); }

    int numBufferChannels() const { return std::max (layout.inputs, layout.outputs); }

    // Output of the signal's samples [start, start + numSamples) fed in host blocks of blockSize.
    std::vector<std::vector<float>> play (int start, int numSamples, int blockSize)
    {
        std::vector<std::vector<float>> out (static_cast<size_t> (layout.outputs));
        juce::MidiBuffer midi;
        for (int done = 0; done < numSamples;)
        {
            const int n = std::min (blockSize, numSamples - done);
            juce::AudioBuffer<float> buffer (numBufferChannels(), n);
            for (int k = 0; k < n; ++k)
            {
                buffer.setSample (0, k, signal (0, start + done + k));
                if (buffer.getNumChannels() > 1)
                    buffer.setSample (1, k, layout.inputs == 1 ? 99.0f : signal (1, start + done + k));
            }
            processor->processBlock (buffer, midi);
            for (int c = 0; c < layout.outputs; ++c)
            {
                auto& channel = out[static_cast<size_t> (c)];
                channel.insert (channel.end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + n);
            }
            done += n;
        }
        return out;
    }

    static juce::AudioChannelSet channelSet (int channels)
    {
        return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    }
};

// What an active model gives at Wet 0: the input times 2 x Dry, in double precision.
inline float dryOnlyOutput (float input, float dry)
{
    return static_cast<float> (static_cast<double> (input) * static_cast<double> (2.0f * dry));
}

// The processor's mixes, in the single precision it computes them in.
inline float rampMix (float gain, float processed, float dry) { return gain * processed + (1.0f - gain) * dry; }

inline float crossfadeMix (float outgoingWeight, float incoming, float outgoing)
{
    return (1.0f - outgoingWeight) * incoming + outgoingWeight * outgoing;
}
