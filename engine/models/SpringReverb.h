#pragma once

#include "../base/ReverbModel.h"
#include "../blocks/BiquadFilter.h"
#include "../blocks/ChirpDelayLine.h"
#include "../blocks/ChirpDownSampleFilter.h"
#include "../blocks/ChirpEq.h"
#include "../blocks/ChirpFractionalDelay.h"
#include "../blocks/ChirpHighDS.h"
#include "../blocks/ChirpLowDS.h"
#include "../blocks/CrossHigh10k.h"
#include "../blocks/CrossLow10k.h"
#include "../blocks/LP4k2_6P.h"
#include "../blocks/OnePole.h"
#include "../blocks/SpringLowpassFilter.h"
#include "../blocks/WavetableCosOsc.h"
#include "../blocks/WavetableSineOsc.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

// Reverb type 3, the spring tank: two springs, A and B, per channel, each with
// two recirculating loops.
//
// The low-frequency loop band-limits its signal to 4.2 kHz (below 34050 Hz,
// where it keeps every third sample, to a sixth of the rate), runs it through
// a decimated 100-section allpass cascade (the chirp: low frequencies arrive
// first), interpolates it back up and sends it through a long modulated line
// whose output, shaped by the Tone shelf, is fed back. The high-frequency loop
// takes the band above 4.2 kHz, splits it at 10 kHz, sends the lower band
// through its own decimated cascade and the upper band through a delay that
// matches the cascade's delay at 10 kHz, recombines them and feeds them back
// through a shorter line; a little of it also enters the low loop of its
// spring.
//
// The input is high-passed at 135 Hz, inverted and written into an input
// delay that every loop reads at its own distance. The wet signal is the sum
// of the low loops, equalised by a stretched resonator and a steep 4.2 kHz
// lowpass, plus a thousandth of the high loops.
//
// Wide mode feeds each loop from its channel's input at its own distance with
// its own feedback polarity; narrow mode runs two identical, independent
// reverbs; mono is the narrow graph for one channel. From 46000 Hz up to
// 68000 Hz the low loops' band-limiting and cascades run at twice the rate.
//
// Unlike the other models the spring smooths no parameter, clears nothing on a
// change of stereo mode, and maps Reverb logarithmically to its loop gains.
class SpringReverb final : public ReverbModel<SpringReverb>
{
public:
    static constexpr int numSprings = 2; // index 0 is spring A, 1 spring B
    static constexpr int numTaps = 8;
    static constexpr int bufferSize = 16384; // input delay slots
    static constexpr int noiseTableSize = ChirpDelayLine::noiseTableSize;
    static constexpr uint32_t noiseSeed = 5778;
    static constexpr int maxSubBlock = 128;
    static constexpr int minimumSubBlock = 16;
    static constexpr int historySlots = 10; // the longest band-filter history
    static constexpr bool restartsOnStereoChange = false;

    SpringReverb();
    ~SpringReverb() override;

    void setSampleRate (float fs) override;
    void resetBuffer() override;
    void resetCoeffs() override;
    void calc() override;
    void forceCalcParams() override;

    // Hooks of the shared parameter handling.
    void setReverbValue (float v);
    void setToneValue (float v);
    void calcTone();

    // Runs the graph of the current rate: the oversampled form from 46000 Hz
    // up to 68000 Hz, the plain one elsewhere.
    void processReverb (float* buffer, int numSamples);
    void processReverb (float* left, float* right, int numSamples);

    // The two forms of the graph, in place.
    void processReverbPlain (float* buffer, int numSamples);
    void processReverbPlain (float* left, float* right, int numSamples);
    void processReverb48kHz (float* buffer, int numSamples);
    void processReverb48kHz (float* left, float* right, int numSamples);

    // Lengths of spring A's lines and the setting of its fractional delay
    // (setL2 the same for spring B).
    void setL (float T, float fc, float a, int M);
    void setL2 (float T, float fc, float a, int M);
    // Input taps of spring A (0, 2, 4, 6) and spring B (1, 3, 5, 7).
    void setDelayBasedOnL();
    void setDelayBasedOnL2();

    // Observers for tests.
    int getTap (int index) const noexcept { return inputTap[static_cast<size_t> (index)]; }
    int getLowLength (int spring) const noexcept { return lineLow[static_cast<size_t> (spring)].getL(); }
    int getHighLength (int spring) const noexcept { return lineHigh[static_cast<size_t> (spring)].getL(); }
    float getLoopGain (int loop) const noexcept { return loopGain[static_cast<size_t> (loop)]; }
    float getToneValue() const noexcept { return toneValue; }
    float getShelfGainDb() const noexcept { return toneShelf[0].getGainDb(); }
    int getLowStretch() const noexcept { return lowStretch; }
    int getLowStretchLast() const noexcept { return lowStretchLast; }
    int getHighStretch() const noexcept { return highStretch; }
    int getHighMask() const noexcept { return highMask; }
    bool usesOversampledPath() const noexcept { return use48kHzPath; }
    const ChirpEq& getSpringEq() const noexcept { return springEq; }
    const ChirpDelayLine& getLowLine (int spring) const noexcept { return lineLow[static_cast<size_t> (spring)]; }
    const ChirpDelayLine& getHighLine (int spring) const noexcept { return lineHigh[static_cast<size_t> (spring)]; }
    const ChirpFractionalDelay& getFracDelay (int spring) const noexcept { return heavy->fracDelay[static_cast<size_t> (spring)]; }
    const float* getNoiseTable() const noexcept { return heavy->noiseTable; }
    int getNoiseStart (int line) const noexcept { return noiseStart[static_cast<size_t> (line)]; }

private:
    // Which tap each loop reads and the polarity of its feedback, per spring
    // and channel.
    struct Route
    {
        int tap;
        double sign;
    };
    struct Routing
    {
        Route low[numSprings][2];
        Route high[numSprings][2];
    };
    static const Routing wideRouting;
    static const Routing narrowRouting;

    // The graph over a block with C channels (1: mono, 2: stereo) and either
    // form of the low loops' band-limiting.
    template <size_t C, bool oversampled>
    void runGraph (float* const (&io)[C], int numSamples, const Routing& routing);

    // The same graph stage by stage over sub-blocks of at most
    // subBlockLength() samples, when that is at least minimumSubBlock;
    // otherwise sample by sample (runGraph).
    template <size_t C, bool oversampled>
    void runBlocks (float* const (&io)[C], int numSamples, const Routing& routing);
    template <size_t C, bool oversampled>
    void runSubBlock (float* const (&io)[C], int n, const Routing& routing);
    int subBlockLength() const noexcept;

    // The decimated cascades over the steps of a sub-block: x[s][c][i] is
    // step i's value; steps whose counter is not 0 become 0, the others go
    // through the cascade and are scaled.
    template <size_t C>
    void lowCascadeSteps (double* const (&x)[C], int steps) noexcept;
    template <size_t C>
    void highCascadeSteps (double* const (&x)[C], int steps) noexcept;
    template <size_t C, class Cascade>
    void cascadeSteps (std::array<Cascade, numSprings>& cascade, double* const (&x)[C], const int* runs, int m, int steps,
                       double stretch) noexcept;

    // The low loops' decimated cascades for one (half-)step, in place.
    template <size_t C>
    void lowDecimator (double (&u)[numSprings][C], double stretch, int last) noexcept;

    void fillNoiseTable();
    void setSpringLengths (int spring, float T, float fc, float a, int M);
    void setSpringTaps (int spring);

    // Blocks with large fixed memory, kept on the heap: the model, and the
    // processor holding it, stay small enough to live on a stack.
    struct HeavyParts
    {
        std::array<ChirpFractionalDelay, numSprings> fracDelay; // delay of the high loops' band above 10 kHz
        double inputDelay[bufferSize][2] {};                    // left and right of each slot side by side
        float noiseTable[noiseTableSize] {};                    // shared by the four lines

        // Sub-block signals in the lane layout of DoubleLanes: per pair of
        // lanes (stereo: pair = spring, lane = channel; mono: one pair, lane =
        // spring), with room for a band filter's history before element 0.
        template <int N>
        struct LaneSignal
        {
            alignas (16) double data[2][static_cast<size_t> (2 * (historySlots + N))];
            double* operator[] (size_t pair) noexcept { return data[pair] + 2 * historySlots; }
        };
        struct SubBlockScratch
        {
            float lfo[numSprings][maxSubBlock];
            alignas (16) double dry[2 * maxSubBlock];  // the input, in the channels' lane layout
            LaneSignal<maxSubBlock> lowRead, highRead; // the lines' outputs
            LaneSignal<maxSubBlock> highIn, bandIn, high, band1, band2In, band2, band;
            LaneSignal<maxSubBlock> highPost, highSum;
            LaneSignal<maxSubBlock> lowIn, low, postIn, lowPost;
            LaneSignal<2 * maxSubBlock> half, halfPre, halfPost;         // the oversampled steps
            alignas (16) double eqOut[2 * (historySlots + maxSubBlock)]; // the output sum, channels' lane layout
            alignas (16) double sumOut[2 * (historySlots + maxSubBlock)];
            double gathered[2][2][2 * maxSubBlock]; // cascade steps that run
            int runs[2 * maxSubBlock];
        } scratch;
    };

    std::array<int, numTaps> inputTap {};          // low A, low B, high A, high B, then the offset taps in that order
    std::array<float, numSprings * 2> loopGain {}; // low A, low B, high A, high B
    std::array<ChirpLowDS, numSprings> chirpLow;
    std::array<ChirpHighDS, numSprings> chirpHigh;
    WavetableSineOsc lfoSine; // spring A's lines
    WavetableCosOsc lfoCos;   // spring B's lines
    std::array<ChirpDelayLine, numSprings> lineLow, lineHigh;
    std::array<CrossHigh10k, numSprings> highBand1, highBand2;
    std::array<CrossLow10k, numSprings> lowBandPre, lowBandPost;

    // Loop memory, per spring and channel: last sample's loop outputs (after
    // the line, and for the low loops the shelf) and high-loop sums.
    double lowFeedback[numSprings][2] {};
    double highFeedback[numSprings][2] {};
    int lowCounter = 0, highCounter = 0;
    double highSum[numSprings][2] {};
    int inputIndex = 0;

    std::array<BiquadFilter, numSprings> toneShelf;
    OnePole inputHighpass;
    std::array<OnePole, numSprings> lowHighpass, highHighpass;
    ChirpEq springEq;
    SpringLowpassFilter lowOutputFilter;
    std::array<ChirpDownSampleFilter, numSprings> downFilterPre, downFilterPost;

    // Decimation by rate band: the low cascades run every lowStretch-th
    // sample, the high ones every (highMask + 1)-th, scaled by highStretch.
    int lowStretch = 5, lowStretchLast = 4, highStretch = 2, highMask = 1;
    bool use48kHzPath = false;
    std::array<LP4k2_6P, numSprings> resamplePre, resamplePost, resample2xPre, resample2xPost;

    std::unique_ptr<HeavyParts> heavy;
    std::array<int, 4> noiseStart {}; // lineLow A, lineLow B, lineHigh A, lineHigh B
    float toneValue = 0.0f;
};
