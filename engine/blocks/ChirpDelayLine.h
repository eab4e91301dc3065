#pragma once

#include "../base/DspBase.h"
#include "DoubleLanes.h"

#include <algorithm>
#include <cstdint>
#include <memory>

// The long delay of a spring loop. Every sample is written into a circular
// buffer; two scaled copies of older samples are added further back in the
// buffer (the echo and ripple taps), so that the read point later meets them
// ahead of the main signal; and the read distance wanders above its nominal
// length L, driven by smoothed noise from a table the owner shares between its
// lines and optionally by an LFO, with linear interpolation.
//
// The read distance must stay below the buffer: L + random + delayDepth + 1
// and l0 + l1 + l2 below 16384. Every index is masked, so a longer setting
// (a rate far above 192 kHz) reads wrapped history but never outside the
// buffer.
class ChirpDelayLine final : public ModuleBase
{
public:
    static constexpr int bufferSize = 16384;
    static constexpr uint32_t bufferMask = bufferSize - 1;
    static constexpr int noiseTableSize = 65536;

    ChirpDelayLine();

    // Stores L and derives the sub-lengths: echo l1 = nextPrime(round(L / 5)),
    // ripple l2 = nextPrime(round(2 K Nripple)) and main l0 =
    // nextPrime(L - l1 - l2), rounding halves up in single precision.
    void setL (int newL, float K);
    int getL() const noexcept { return L; }
    int getEchoLength() const noexcept { return echoLength; }
    int getRippleLength() const noexcept { return rippleLength; }
    int getMainLength() const noexcept { return mainLength; }

    // Plain setters: Nripple takes effect at the next setL().
    void setNripple (float v) noexcept { nripple = v; }
    void setGripple (float v) noexcept { gripple = static_cast<double> (v); }
    void setGecho (float v) noexcept { gecho = static_cast<double> (v); }
    void setRandom (float v) noexcept { random = v; }
    void setDelayDepth (float v) noexcept { delayDepth = v; }

    float getNripple() const noexcept { return nripple; }
    double getGripple() const noexcept { return gripple; }
    double getGecho() const noexcept { return gecho; }
    float getRandom() const noexcept { return random; }
    float getDelayDepth() const noexcept { return delayDepth; }

    // The owner's noise table (noiseTableSize values in 0..1, not owned; it
    // must outlive the line) and where this line starts reading it after
    // resetBuffer(). Without a table the line reads silence as its noise.
    void setNoiseTable (const float* table, int startIndex) noexcept;
    int getNoiseReadIndex() const noexcept { return noiseReadIndex; }

    // Clears both buffers, the write position and the noise smoother; the
    // noise restarts at the line's start index.
    void resetBuffer() override;

    // Gains, depths and Nripple back to their start values; L and the
    // sub-lengths stay.
    void resetCoeffs() override;

    inline void process (double& x) override { process (x, 0.0f); }
    inline void process (double& left, double& right) override { process (left, right, 0.0f); }

    // One sample; lfo (0..1) moves the read point back by up to delayDepth.
    inline void process (double& x, float lfo) noexcept
    {
        const uint32_t i = beginSample();
        double* const b = buffer.get();

        b[slot (i)] = x;
        addTaps (b, i, 0);

        Read r = readPosition (lfo);
        x = interpolate (b, i, r, 0);
        writeIndex = i + 1;
    }

    // Both channels with one set of positions, one noise step and one read distance.
    inline void process (double& left, double& right, float lfo) noexcept
    {
        const uint32_t i = beginSample();
        double* const b = buffer.get();

        b[slot (i)] = left;
        b[slot (i) + 1] = right;
        addTaps (b, i, 0);
        addTaps (b, i, 1);

        Read r = readPosition (lfo);
        left = interpolate (b, i, r, 0);
        right = interpolate (b, i, r, 1);
        writeIndex = i + 1;
    }

    // Sub-block form. The line's output at a sample never depends on the
    // inputs of the last longestReadAhead() samples: a sample's taps and reads
    // lie at least that far behind its write position. So the outputs of the
    // next n <= longestReadAhead() samples can be taken first (readAhead, with
    // the taps, noise steps and reads in their per-sample order) and the n
    // inputs written afterwards (writeBehind): the same values and the same
    // state as n calls of process(). 0 when no stretch is safe: a negative
    // random or delay depth, or a read distance that reaches round the buffer.
    // It assumes noise values and lfo in 0..1.
    int longestReadAhead() const noexcept
    {
        if (! (random >= 0.0f) || ! (delayDepth >= 0.0f))
            return 0;
        const double farthest = static_cast<double> (L) + static_cast<double> (random) + static_cast<double> (delayDepth) + 2.0;
        const int64_t tapSpan = static_cast<int64_t> (mainLength) + echoLength + rippleLength;
        if (! (farthest < static_cast<double> (bufferSize)) || tapSpan >= bufferSize || echoLength < 0 || rippleLength < 0)
            return 0;
        return std::max (0, std::min (mainLength, L));
    }

    // Outputs of the next n samples of one channel (the left state) into
    // out[0], out[stride], ...; lfo[k] is sample k's LFO value.
    inline void readAhead (double* out, int stride, const float* lfo, int n) noexcept
    {
        double* const b = buffer.get();
        const uint32_t w = writeIndex & bufferMask;
        for (int k = 0; k < n; ++k)
        {
            const uint32_t i = w + static_cast<uint32_t> (k);
            addTaps (b, i, 0);
            const Read r = readPosition (lfo[k]);
            out[k * stride] = interpolate (b, i, r, 0);
        }
    }

    // Both channels: sample k's left output at out[2k], its right at out[2k + 1].
    // The channels sit side by side in the buffer, so their taps and reads
    // run in the two lanes of DoubleLanes::Pair, each lane with the scalar
    // arithmetic of addTaps and interpolate.
    inline void readAhead (double* out, const float* lfo, int n) noexcept
    {
        using Pair = DoubleLanes::Pair;
        double* const b = buffer.get();
        const uint32_t w = writeIndex & bufferMask;
        const Pair::V echoGain = Pair::splat (gecho), rippleGain = Pair::splat (gripple);
        for (int k = 0; k < n; ++k)
        {
            const uint32_t i = w + static_cast<uint32_t> (k);
            const uint32_t e = i - static_cast<uint32_t> (mainLength);
            const uint32_t r = e - static_cast<uint32_t> (echoLength);
            const uint32_t t = r - static_cast<uint32_t> (rippleLength);
            const Pair::V echo = Pair::add (Pair::load (b + slot (r)), Pair::mul (echoGain, Pair::load (b + slot (e))));
            Pair::store (b + slot (r), echo);
            Pair::store (b + slot (t), Pair::add (Pair::load (b + slot (t)), Pair::mul (rippleGain, echo)));

            const Read rd = readPosition (lfo[k]);
            const uint32_t j = i - rd.k;
            const Pair::V y0 = Pair::load (b + slot (j));
            const Pair::V y1 = Pair::load (b + slot (j - 1u));
            Pair::store (out + 2 * k, Pair::add (y0, Pair::mul (Pair::sub (y1, y0), Pair::splat (rd.f))));
        }
    }

    // The inputs of the n samples read ahead, then the write position moves
    // on by n: one channel from in[0], in[stride], ...
    inline void writeBehind (const double* in, int stride, int n) noexcept
    {
        if (n <= 0)
            return;
        double* const b = buffer.get();
        const uint32_t w = writeIndex & bufferMask;
        for (int k = 0; k < n; ++k)
            b[slot (w + static_cast<uint32_t> (k))] = in[k * stride];
        writeIndex = ((w + static_cast<uint32_t> (n) - 1u) & bufferMask) + 1u;
    }

    // Both channels from in[2k] and in[2k + 1].
    inline void writeBehind (const double* in, int n) noexcept
    {
        if (n <= 0)
            return;
        double* const b = buffer.get();
        const uint32_t w = writeIndex & bufferMask;
        for (int k = 0; k < n; ++k)
        {
            const uint32_t s = slot (w + static_cast<uint32_t> (k));
            b[s] = in[2 * k];
            b[s + 1] = in[2 * k + 1];
        }
        writeIndex = ((w + static_cast<uint32_t> (n) - 1u) & bufferMask) + 1u;
    }

private:
    struct Read
    {
        uint32_t k; // whole samples back
        double f;   // fraction towards one sample further back
    };

    // Index of the left value of position p; the right value follows it.
    static inline uint32_t slot (uint32_t p) noexcept { return (p & bufferMask) * 2u; }

    inline uint32_t beginSample() noexcept
    {
        writeIndex &= bufferMask;
        return writeIndex;
    }

    // Echo: slot r gains gecho x slot e; ripple: slot t gains gripple x slot r
    // as just updated (e = i - l0, r = e - l1, t = r - l2).
    inline void addTaps (double* b, uint32_t i, uint32_t channel) const noexcept
    {
        const uint32_t e = i - static_cast<uint32_t> (mainLength);
        const uint32_t r = e - static_cast<uint32_t> (echoLength);
        const uint32_t t = r - static_cast<uint32_t> (rippleLength);
        double& echoSlot = b[slot (r) + channel];
        echoSlot += gecho * b[slot (e) + channel];
        b[slot (t) + channel] += gripple * echoSlot;
    }

    // Noise step (the index moves before the read), smoothing, and the read
    // distance d = s random + L + lfo delayDepth in single precision.
    inline Read readPosition (float lfo) noexcept
    {
        noiseReadIndex = (noiseReadIndex + 1) & (noiseTableSize - 1);
        const double u = static_cast<double> (noiseTable[noiseReadIndex]);
        smoothedNoise = (smoothedNoise - u) * noiseSmoothing + u;

        const float d = static_cast<float> (smoothedNoise) * random + static_cast<float> (L) + lfo * delayDepth;

        // floor(d) by truncation: a distance beyond any int (no setting in use
        // comes near) is held at the largest one, and the mask keeps the read
        // inside the buffer.
        constexpr float limit = 2147483520.0f; // the largest float below 2^31
        const float held = d < limit ? (d > -limit ? d : -limit) : limit;
        int k = static_cast<int> (held);
        if (static_cast<float> (k) > held)
            --k;
        return { static_cast<uint32_t> (k), static_cast<double> (held - static_cast<float> (k)) };
    }

    // y = b[j] + (b[j - 1] - b[j]) f with j = i - k.
    static inline double interpolate (const double* b, uint32_t i, Read r, uint32_t channel) noexcept
    {
        const uint32_t j = i - r.k;
        const double y0 = b[slot (j) + channel];
        const double y1 = b[slot (j - 1u) + channel];
        return y0 + (y1 - y0) * r.f;
    }

    int L = 0;
    int echoLength = 0;
    int rippleLength = 0;
    int mainLength = 0;
    float nripple = 0.5f;
    double gripple = 0.1;
    double gecho = 0.1;
    float random = 4.0f;
    // Left and right values of each position side by side: the stereo entry
    // reads and writes both channels at the same positions.
    std::unique_ptr<double[]> buffer;
    uint32_t writeIndex = 0;
    double smoothedNoise = 0.0;
    double noiseSmoothing = 0.93;
    const float* noiseTable;
    int noiseStartIndex = 0;
    int noiseReadIndex = 0;
    float delayDepth = 0.0f;
};
