#pragma once

#include "base/DspBase.h"

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

// What the model tests drive a reverb model with: a model prepared as the
// processor prepares it, an impulse, noise or silence, run through the mono
// or the stereo path in blocks, and the few measures the tests read.

// Long runs are cut short in builds without optimisation or under a
// sanitizer, where they would take minutes.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MODEL_TEST_SHORT_RUNS 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || ! defined(NDEBUG)
#define MODEL_TEST_SHORT_RUNS 1
#endif

namespace ModelHarness
{
#ifdef MODEL_TEST_SHORT_RUNS
constexpr bool shortRuns = true;
#else
constexpr bool shortRuns = false;
#endif

// The nominal rate of every sample-rate band.
constexpr float bandRates[] { 22050.0f, 24000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f };

struct Setting
{
    int index;
    float value;
};

// Prepares a model as the processor does: rate and frame, cleared, switched
// on, the given values over those it holds, full recalculation.
inline void prepare (ModuleModel& model, float fs, std::initializer_list<Setting> settings = {})
{
    model.setSampleRate (fs);
    model.setExpectedSampleFrame (16384);
    model.resetBuffer();
    model.resetCoeffs();
    model.setParameter (0, 1.0f);
    for (const auto& s : settings)
        model.setParameter (s.index, s.value);
    model.forceCalcParams();
}

// A new model, prepared. Some models are large, so it lives on the heap.
template <class Model>
std::unique_ptr<Model> prepared (float fs, std::initializer_list<Setting> settings = {})
{
    auto model = std::make_unique<Model>();
    prepare (*model, fs, settings);
    return model;
}

//==============================================================================
// Deterministic white noise, amplitude x (2u - 1) with u from juce::Random, so
// that a failing comparison replays the same input.
class Noise
{
public:
    explicit Noise (juce::int64 seed) : random (seed) {}

    float next (float amplitude = 0.5f) noexcept { return amplitude * (2.0f * random.nextFloat() - 1.0f); }

private:
    juce::Random random;
};

inline std::vector<float> noise (size_t length, juce::int64 seed, float amplitude = 0.5f)
{
    Noise source (seed);
    std::vector<float> x (length);
    for (auto& v : x)
        v = source.next (amplitude);
    return x;
}

inline std::vector<float> impulse (size_t length)
{
    std::vector<float> x (length, 0.0f);
    x[0] = 1.0f;
    return x;
}

// The three forms a model's graph runs in. Mono runs the left channel alone;
// narrow and wide both run the stereo path, in the form the model's StereoOn
// sets.
enum class Path
{
    mono,
    narrow,
    wide
};

inline const char* pathName (Path path) { return path == Path::mono ? "mono" : (path == Path::narrow ? "narrow" : "wide"); }

struct Stereo
{
    std::vector<float> left, right;
};

inline Stereo silence (size_t length) { return { std::vector<float> (length, 0.0f), std::vector<float> (length, 0.0f) }; }

// Left and right take turns, sample by sample, from one generator.
inline Stereo stereoNoise (size_t length, Noise& source, float amplitude = 0.5f)
{
    Stereo s { std::vector<float> (length), std::vector<float> (length) };
    for (size_t i = 0; i < length; ++i)
    {
        s.left[i] = source.next (amplitude);
        s.right[i] = source.next (amplitude);
    }
    return s;
}

inline Stereo stereoNoise (size_t length, juce::int64 seed)
{
    Noise source (seed);
    return stereoNoise (length, source);
}

//==============================================================================
// Block lengths, taken in turn: one length or a cycle of lengths (0 is an
// empty block; at least one must be longer).
struct Blocks
{
    Blocks (int length) : lengths { length } {}
    Blocks (std::initializer_list<int> cycle) : lengths (cycle) {}

    std::vector<int> lengths;
};

// Runs `length` samples in place through the path, in blocks; the right
// channel takes no part in the mono path (and may be null there).
inline void run (ModuleModel& model, Path path, float* left, float* right, size_t length, const Blocks& blocks = 512)
{
    size_t start = 0;
    for (size_t b = 0; start < length; ++b)
    {
        const auto wanted = static_cast<size_t> (blocks.lengths[b % blocks.lengths.size()]);
        const int n = static_cast<int> (std::min (length - start, wanted));
        if (path == Path::mono)
            model.process (left + start, n);
        else
            model.process (left + start, right + start, n);
        start += static_cast<size_t> (n);
    }
}

inline void run (ModuleModel& model, Path path, Stereo& s, const Blocks& blocks = 512)
{
    run (model, path, s.left.data(), s.right.data(), s.left.size(), blocks);
}

// The mono path's output for x.
inline std::vector<float> runMono (ModuleModel& model, std::vector<float> x, const Blocks& blocks = 512)
{
    run (model, Path::mono, x.data(), nullptr, x.size(), blocks);
    return x;
}

// The stereo path (narrow or wide, as the model is set), in place.
inline void runStereo (ModuleModel& model, std::vector<float>& left, std::vector<float>& right, const Blocks& blocks = 512)
{
    run (model, Path::narrow, left.data(), right.data(), left.size(), blocks);
}

//==============================================================================
// Index of the first sample that is not zero, or -1.
inline int firstNonZero (const std::vector<float>& x)
{
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0f)
            return static_cast<int> (i);
    return -1;
}

// Energy of samples [from, to).
inline double energy (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    double sum = 0.0;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        sum += static_cast<double> (x[i]) * static_cast<double> (x[i]);
    return sum;
}

// Largest magnitude in samples [from, to).
inline float peakOf (const std::vector<float>& x, size_t from = 0, size_t to = SIZE_MAX)
{
    float m = 0.0f;
    for (size_t i = from; i < std::min (to, x.size()); ++i)
        m = std::max (m, std::abs (x[i]));
    return m;
}

inline bool allFinite (const std::vector<float>& x)
{
    return std::all_of (x.begin(), x.end(), [] (float v) { return std::isfinite (v); });
}

inline float maxDifference (const std::vector<float>& a, const std::vector<float>& b)
{
    float m = 0.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        m = std::max (m, std::abs (a[i] - b[i]));
    return m;
}

// High-frequency content: the energy of the first difference.
inline double roughness (const std::vector<float>& x)
{
    double sum = 0.0;
    for (size_t i = 1; i < x.size(); ++i)
        sum += static_cast<double> (x[i] - x[i - 1]) * static_cast<double> (x[i] - x[i - 1]);
    return sum;
}

//==============================================================================
// Whether a long noise run's output stayed finite, and its peak.
struct NoiseRun
{
    bool finite;
    float peak;
};

// Stereo noise for `seconds` at fs, in blocks of 4096, then `silentBlocks`
// blocks of silence (the generator at amplitude 0). The run stops after the
// first block whose output is not finite.
inline NoiseRun runLongNoise (ModuleModel& model, Path path, float fs, double seconds, juce::int64 seed, int silentBlocks = 0)
{
    constexpr int blockSize = 4096;
    const int numBlocks = static_cast<int> (seconds * fs / blockSize);
    Noise source (seed);
    NoiseRun result { true, 0.0f };
    for (int b = 0; b < numBlocks + silentBlocks && result.finite; ++b)
    {
        Stereo s = stereoNoise (blockSize, source, b < numBlocks ? 0.5f : 0.0f);
        run (model, path, s, blockSize);
        result.finite = allFinite (s.left) && allFinite (s.right);
        result.peak = std::max ({ result.peak, peakOf (s.left), peakOf (s.right) });
    }
    return result;
}
} // namespace ModelHarness
