#include <benchmark/benchmark.h>

#include "PluginProcessor.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <vector>

// The whole processor per reverb type, stereo, block 512, reported as time per
// stereo frame ("time_per_frame", shown in ns), beside JUCE's own juce::dsp::Reverb in the
// same binary as a baseline. Each is measured while noise plays and in the
// silent tail after the noise has stopped, where decaying feedback loops can
// fall into denormals.
//
// Arguments: reverb type (0 Room, 1 Hall, 2 Plate, 3 Spring, 4 Shimmer), sample rate in Hz.

namespace
{
constexpr int blockSize = 512;
constexpr int noiseBlocks = 256;

enum class Phase
{
    noise,
    tail
};

// Some seconds of stereo noise, played round and round.
const juce::AudioBuffer<float>& noise()
{
    static const juce::AudioBuffer<float> buffer = [] {
        juce::AudioBuffer<float> b (2, blockSize * noiseBlocks);
        juce::Random random (4819);
        for (int c = 0; c < 2; ++c)
            for (int k = 0; k < b.getNumSamples(); ++k)
                b.setSample (c, k, (random.nextFloat() - 0.5f) * 0.5f);
        return b;
    }();
    return buffer;
}

void fillBlock (juce::AudioBuffer<float>& block, Phase phase, int index)
{
    if (phase == Phase::tail)
    {
        block.clear();
        return;
    }
    const int offset = (index % noiseBlocks) * blockSize;
    for (int c = 0; c < 2; ++c)
        block.copyFrom (c, 0, noise(), c, offset, blockSize);
}

void reportPerFrame (benchmark::State& state)
{
    // Seconds per stereo frame (frames per second, inverted); the console
    // shows it with an SI prefix, e.g. "time_per_frame=42.1ns".
    state.counters["time_per_frame"] =
        benchmark::Counter (static_cast<double> (blockSize), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

template <Phase phase>
void processorPerType (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const int type = static_cast<int> (state.range (0));
    const double rate = static_cast<double> (state.range (1));

    auto processor = std::make_unique<TavilonZD4819AudioProcessor>();
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    processor->setParameter (paramReverbType, static_cast<float> (type) / 4.0f);
    processor->setParameter (paramStereoOn, 1.0f);
    processor->setParameter (paramReverb, 0.8f);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    processor->stopTimer();
    processor->prepareToPlay (rate, blockSize);

    juce::AudioBuffer<float> block (2, blockSize);
    juce::MidiBuffer midi;
    int index = 0;

    // Let the reverb fill up (and, for the tail, play out a while) before measuring.
    for (; index < noiseBlocks; ++index)
    {
        fillBlock (block, Phase::noise, index);
        processor->processBlock (block, midi);
    }
    for (int k = 0; phase == Phase::tail && k < 64; ++k)
    {
        block.clear();
        processor->processBlock (block, midi);
    }

    for (auto _ : state)
    {
        fillBlock (block, phase, index++);
        processor->processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    reportPerFrame (state);
}

template <Phase phase>
void juceReverbBaseline (benchmark::State& state)
{
    const double rate = static_cast<double> (state.range (1));
    juce::dsp::Reverb reverb;
    reverb.prepare ({ rate, static_cast<juce::uint32> (blockSize), 2 });

    juce::AudioBuffer<float> block (2, blockSize);
    int index = 0;
    const auto run = [&] {
        juce::dsp::AudioBlock<float> audio (block);
        reverb.process (juce::dsp::ProcessContextReplacing<float> (audio));
    };

    for (; index < noiseBlocks; ++index)
    {
        fillBlock (block, Phase::noise, index);
        run();
    }
    for (int k = 0; phase == Phase::tail && k < 64; ++k)
    {
        block.clear();
        run();
    }

    for (auto _ : state)
    {
        fillBlock (block, phase, index++);
        run();
        benchmark::DoNotOptimize (block.getReadPointer (0));
    }
    reportPerFrame (state);
}

void perTypeAndRate (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "type", "rate" });
    for (int rate : { 44100, 48000, 96000 })
        for (int type = 0; type < numReverbTypes; ++type)
            b->Args ({ type, rate });
}

void perRate (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "type", "rate" });
    for (int rate : { 44100, 48000, 96000 })
        b->Args ({ -1, rate });
}
} // namespace

BENCHMARK_TEMPLATE (processorPerType, Phase::noise)->Name ("Processor/noise")->Apply (perTypeAndRate);
BENCHMARK_TEMPLATE (processorPerType, Phase::tail)->Name ("Processor/tail")->Apply (perTypeAndRate);
BENCHMARK_TEMPLATE (juceReverbBaseline, Phase::noise)->Name ("JuceDspReverb/noise")->Apply (perRate);
BENCHMARK_TEMPLATE (juceReverbBaseline, Phase::tail)->Name ("JuceDspReverb/tail")->Apply (perRate);
