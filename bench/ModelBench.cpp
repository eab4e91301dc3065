// Cost of the reverb models alone, driven through the model interface as the
// processor drives them, per stereo mode, beside juce::dsp::Reverb in the same
// binary. Block 512; "time_per_frame" is the time per frame (per sample pair
// in the stereo modes), shown in ns. Measured while noise plays and in the
// silent tail after it.
//
// Arguments: model (0 Room, 1 Hall, 2 Plate, 3 Spring, 4 Shimmer,
// -1 juce::dsp::Reverb), mode (0 mono,
// 1 narrow, 2 wide), sample rate in Hz.

#include <benchmark/benchmark.h>

#include "models/ConcertHallReverb.h"
#include "models/PlateReverb3.h"
#include "models/RoomReverb.h"
#include "models/ShimmerReverb.h"
#include "models/SpringReverb.h"

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int blockSize = 512;
// The warm-up plays exactly this many blocks, so it uses up the noise once. For example, 64 × 512
// = 32768 frames per channel.
constexpr int noiseBlocks = 64;

enum class Phase
{
    noise,
    tail
};

// Holds two buffers, one per channel, each built once with its own fixed seed. Channel must be 0
// or 1. Each value lies in [-0.25, 0.25), since nextFloat's [0, 1) is shifted by 0.5 and halved.
const std::vector<float>& noise (int channel)
{
    static const std::vector<float> buffers[2] = { [] {
                                                      std::vector<float> v (blockSize * noiseBlocks);
                                                      juce::Random random (4819);
                                                      for (auto& x : v)
                                                          x = (random.nextFloat() - 0.5f) * 0.5f;
                                                      return v;
                                                  }(),
                                                   [] {
                                                       std::vector<float> v (blockSize * noiseBlocks);
                                                       juce::Random random (9184);
                                                       for (auto& x : v)
                                                           x = (random.nextFloat() - 0.5f) * 0.5f;
                                                       return v;
                                                   }() };
    return buffers[channel];
}

void fill (float* left, float* right, Phase phase, int index)
{
    // The noise wraps round, so index 65 reads block 65 % 64 = 1, at offset 512. In the tail phase
    // zeros are written, whatever the index.
    const size_t offset = static_cast<size_t> (index % noiseBlocks) * blockSize;
    for (int k = 0; k < blockSize; ++k)
    {
        left[k] = phase == Phase::noise ? noise (0)[offset + static_cast<size_t> (k)] : 0.0f;
        right[k] = phase == Phase::noise ? noise (1)[offset + static_cast<size_t> (k)] : 0.0f;
    }
}

void reportPerFrame (benchmark::State& state)
{
    // The counter is blockSize times the iterations, divided by the elapsed time and then
    // inverted, which gives seconds per frame.
    state.counters["time_per_frame"] =
        benchmark::Counter (static_cast<double> (blockSize), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Rooms 0, 2, 3 and 4 map to their own models. Any other value, 1 included, builds the hall.
std::unique_ptr<ModuleModel> makeModel (int which, int mode, float rate)
{
    std::unique_ptr<ModuleModel> model;
    ModelParameterLayout layout = standardModelLayout;
    if (which == 0)
    {
        model = std::make_unique<RoomReverb>();
    }
    else if (which == 2)
    {
        model = std::make_unique<PlateReverb3>();
    }
    else if (which == 3)
    {
        model = std::make_unique<SpringReverb>();
    }
    else if (which == 4)
    {
        model = std::make_unique<ShimmerReverb>();
    }
    else
    {
        model = std::make_unique<ConcertHallReverb>();
        // The hall takes its parameter indices from its own layout; the other models use the
        // standard one.
        layout = ConcertHallReverb::parameterLayout;
    }
    model->setSampleRate (rate);
    model->setExpectedSampleFrame (16384);
    model->setParameter (layout.indexOf (ModelParameter::bypass), 1.0f);
    // Only mode 2 turns stereo on. Modes 0 and 1 both set 0, and mode 0 differs only in being
    // processed as one channel.
    model->setParameter (layout.indexOf (ModelParameter::stereoOn), mode == 2 ? 1.0f : 0.0f);
    model->setParameter (layout.indexOf (ModelParameter::reverb), 0.8f);
    model->forceCalcParams();
    return model;
}

template <Phase phase>
void modelPerMode (benchmark::State& state)
{
    const int which = static_cast<int> (state.range (0));
    const int mode = static_cast<int> (state.range (1));
    const auto rate = static_cast<float> (state.range (2));

    std::vector<float> left (blockSize), right (blockSize);
    int index = 0;
    std::unique_ptr<ModuleModel> model;
    juce::dsp::Reverb juceReverb;

    // A null model means the juce::dsp::Reverb baseline (model -1). In mono, for both paths, only
    // the left buffer is processed.
    const auto run = [&] {
        if (model == nullptr)
        {
            float* channels[] { left.data(), right.data() };
            juce::dsp::AudioBlock<float> audio (channels, mode == 0 ? 1 : 2, static_cast<size_t> (blockSize));
            juceReverb.process (juce::dsp::ProcessContextReplacing<float> (audio));
        }
        else if (mode == 0)
        {
            model->process (left.data(), blockSize);
        }
        else
        {
            model->process (left.data(), right.data(), blockSize);
        }
    };

    // The baseline is prepared with the same rate and block size as the models, and with one
    // channel in mono.
    if (which >= 0)
        model = makeModel (which, mode, rate);
    else
        juceReverb.prepare ({ static_cast<double> (rate), static_cast<juce::uint32> (blockSize), mode == 0 ? 1u : 2u });

    // This leaves index at 64, so the timed runs go on with the noise, wrapping back to its first
    // block.
    for (; index < noiseBlocks; ++index)
    {
        fill (left.data(), right.data(), Phase::noise, index);
        run();
    }
    // For the tail, 64 silent blocks play out before timing, so the runs measure the decaying
    // tail. The phase is fixed per instantiation.
    for (int k = 0; phase == Phase::tail && k < 64; ++k)
    {
        fill (left.data(), right.data(), Phase::tail, 0);
        run();
    }

    for (auto _ : state)
    {
        // Index keeps rising through the timed runs; fill wraps it for noise and ignores it for
        // silence.
        fill (left.data(), right.data(), phase, index++);
        run();
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
    }
    reportPerFrame (state);
}

void perModelAndMode (benchmark::internal::Benchmark* b)
{
    b->ArgNames ({ "model", "mode", "rate" });
    // This gives 2 rates × 6 models × 3 modes = 36 argument sets, which both phases register.
    for (int rate : { 48000, 44100 })
        for (int which : { -1, 0, 1, 2, 3, 4 })
            for (int mode : { 2, 1, 0 })
                b->Args ({ which, mode, rate });
}
} // namespace

// The two families share the argument sets and differ only in the phase that is timed.
BENCHMARK_TEMPLATE (modelPerMode, Phase::noise)->Name ("Model/noise")->Apply (perModelAndMode);
BENCHMARK_TEMPLATE (modelPerMode, Phase::tail)->Name ("Model/tail")->Apply (perModelAndMode);
