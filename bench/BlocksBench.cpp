// Cost of the engine's signal blocks per sample, so that a model's cost can be
// read against the blocks it is built from. Each run processes one block of
// samples in place; "time/sample" is the time per sample (per sample pair in
// the stereo runs), shown in ns.

#include <benchmark/benchmark.h>

#include "blocks/BiquadFilter.h"
#include "blocks/DelayLineS.h"
#include "blocks/DelayingAllpassFilterS.h"
#include "blocks/ModDelayingAllpassFilterS.h"
#include "blocks/OnePoleV2.h"
#include "blocks/PairedChirpCascade.h"
#include "blocks/WavetableCosOsc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace
{
constexpr int blockSize = 512;

std::vector<double> noiseBlock()
{
    std::vector<double> v (blockSize);
    uint32_t state = 1u;
    for (auto& x : v)
    {
        state = state * 1664525u + 1013904223u;
        x = static_cast<double> (state >> 8) / static_cast<double> (1u << 23) - 1.0;
    }
    return v;
}

void reportPerSample (benchmark::State& state)
{
    const auto samples = static_cast<int64_t> (state.iterations()) * blockSize;
    state.SetItemsProcessed (samples);
    state.counters["time/sample"] =
        benchmark::Counter (static_cast<double> (samples), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Runs process(left, right) over a stereo block per iteration.
template <typename Process>
void runStereo (benchmark::State& state, Process&& process)
{
    auto left = noiseBlock(), right = noiseBlock();
    for (auto _ : state)
    {
        for (int k = 0; k < blockSize; ++k)
            process (left[static_cast<size_t> (k)], right[static_cast<size_t> (k)]);
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

template <typename Process>
void runMono (benchmark::State& state, Process&& process)
{
    auto buffer = noiseBlock();
    for (auto _ : state)
    {
        for (auto& x : buffer)
            process (x);
        benchmark::DoNotOptimize (buffer.data());
        benchmark::ClobberMemory();
    }
    reportPerSample (state);
}

// A tank line of the room model at 48 kHz (2859 x 48000 / 44100, prime),
// with two tap reads per sample as the models take their outputs.
void BM_DelayLineS_Stereo (benchmark::State& state)
{
    DelayLineS line;
    line.setDelay (3119);
    runStereo (state, [&] (double& l, double& r) {
        line.process (l, r);
        double tl = 0.0, tr = 0.0, ul = 0.0, ur = 0.0;
        line.getSample (353, tl, tr);
        line.getSample (1517, ul, ur);
        l += tl + ul;
        r += tr + ur;
    });
}
BENCHMARK (BM_DelayLineS_Stereo);

void BM_DelayLineS_Mono (benchmark::State& state)
{
    DelayLineS line;
    line.setDelay (3119);
    runMono (state, [&] (double& x) { line.process (x); });
}
BENCHMARK (BM_DelayLineS_Mono);

void BM_BiquadFilter_Stereo (benchmark::State& state)
{
    BiquadFilter shelf;
    shelf.setSampleRate (48000.0f);
    shelf.setCoeffs (biquadHighShelf, 1000.0f, 0.49497f, -3.0f);
    shelf.calc();
    runStereo (state, [&] (double& l, double& r) { shelf.process (l, r); });
}
BENCHMARK (BM_BiquadFilter_Stereo);

void BM_BiquadFilter_Mono (benchmark::State& state)
{
    BiquadFilter shelf;
    shelf.setSampleRate (48000.0f);
    shelf.setCoeffs (biquadHighShelf, 1000.0f, 0.49497f, -3.0f);
    shelf.calc();
    runMono (state, [&] (double& x) { shelf.process (x); });
}
BENCHMARK (BM_BiquadFilter_Mono);

void BM_OnePoleV2_Stereo (benchmark::State& state)
{
    OnePoleV2 lowpass;
    lowpass.setSampleRate (48000.0f);
    lowpass.setFrequency (6000.0f);
    lowpass.calc();
    runStereo (state, [&] (double& l, double& r) { lowpass.processLP (l, r); });
}
BENCHMARK (BM_OnePoleV2_Stereo);

void BM_DelayingAllpassFilterS_Stereo (benchmark::State& state)
{
    DelayingAllpassFilterS allpass;
    allpass.setDelay (1693);
    allpass.setFeedback (0.5f);
    runStereo (state, [&] (double& l, double& r) { allpass.process (l, r); });
}
BENCHMARK (BM_DelayingAllpassFilterS_Stereo);

// Modulated allpass driven by its LFO, as in the tank stages.
void BM_ModDelayingAllpassFilterS_Stereo (benchmark::State& state)
{
    ModDelayingAllpassFilterS allpass;
    allpass.setDelay (1361, 43);
    allpass.setFeedback (0.6f);
    WavetableCosOsc lfo;
    lfo.setSampleRate (48000.0f);
    lfo.setFrequency (0.4f);
    lfo.calc();
    lfo.forceCalcParams();
    runStereo (state, [&] (double& l, double& r) {
        const float m = lfo.getOscSignal();
        allpass.process (l, r, m, 1.0f - m);
    });
}
BENCHMARK (BM_ModDelayingAllpassFilterS_Stereo);

// The plate's dispersion cascade (100 sections, a = -0.85) over blocks of
// "calls" calls on one channel or on two, as the plate runs it, in the
// registers of one tier (0 SSE2, 1 AVX, 2 AVX-512; a tier the machine lacks
// runs as its widest); "time/sample" here is the time per call (per pair of
// calls on two channels).
void BM_DispersionCascade (benchmark::State& state)
{
    auto cascade = std::make_unique<PairedChirpCascade<100>>();
    cascade->setM (100.0f);
    cascade->setA (-0.85f);
    cascade->limitTier (static_cast<ChirpWavefrontWide::Tier> (state.range (2)));
    const auto calls = static_cast<size_t> (state.range (0));
    const bool stereo = state.range (1) == 2;
    const auto source = noiseBlock();
    std::vector<double> left (calls), right (calls);
    for (auto _ : state)
    {
        std::copy (source.begin(), source.begin() + static_cast<std::ptrdiff_t> (calls), left.begin());
        std::copy (source.rbegin(), source.rbegin() + static_cast<std::ptrdiff_t> (calls), right.begin());
        if (stereo)
            cascade->processBlock (left.data(), right.data(), static_cast<int> (calls));
        else
            cascade->processBlock (left.data(), static_cast<int> (calls));
        benchmark::DoNotOptimize (left.data());
        benchmark::DoNotOptimize (right.data());
        benchmark::ClobberMemory();
    }
    const auto done = static_cast<int64_t> (state.iterations()) * static_cast<int64_t> (calls);
    state.counters["time/sample"] =
        benchmark::Counter (static_cast<double> (done), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_DispersionCascade)->ArgNames ({ "calls", "channels", "tier" })->ArgsProduct ({ { 16, 24, 128 }, { 1, 2 }, { 0, 1, 2 } });
} // namespace
