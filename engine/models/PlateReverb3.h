#pragma once

#include "../base/ReverbModel.h"
#include "../blocks/ChirpFractionalDelay.h"
#include "../blocks/ChirpHighDS.h"
#include "../blocks/DelayLineS.h"
#include "../blocks/DelayingAllpassFilterS.h"
#include "../blocks/ModDelayingAllpassFilterS.h"
#include "../blocks/OnePoleV2.h"
#include "../blocks/PairedBandFilter.h"
#include "../blocks/PairedChirpCascade.h"
#include "../blocks/SubBlock.h"
#include "../blocks/TankKernels.h"
#include "../blocks/WavetableCosOsc.h"
#include "../blocks/WavetableSineOsc.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Reverb type 2, the plate.
//
// Before any reverberation the input gets the dispersion of a metal plate: it
// is split at 10 kHz; the band below runs through a 100-section allpass
// cascade on every 2nd, 4th or 8th sample of a zero-stuffed signal (by rate),
// which delays low frequencies more than high ones; the band above is delayed
// to line up with the cascade at 10 kHz. The sum is high-passed at 50 Hz and
// diffused by four allpass sections. The diffused signal feeds a loop of four
// tank stages in series, each: decayed output of the stage before plus the
// diffused input, a modulated allpass, two allpasses, a 1 kHz lowpass that
// Tone crossfades away, and a delay line. The wet signal is a weighted sum of
// one tap on each tank line.
//
// Wide mode sums the inputs, runs one graph and reads the right output from
// other taps with other weights; narrow mode runs a copy of the graph per
// channel (sharing the LFOs and the chirp's decimation), both with the left
// output's taps; mono is the graph for one channel.
//
// The object holds the fractional delay's 256 KiB: keep it off the stack.
class PlateReverb3 final : public ReverbModel<PlateReverb3>
{
public:
    static constexpr float referenceRate = 46000.0f;
    static constexpr int numDiffusers = 4;
    static constexpr int numStages = 4;
    static constexpr int numTaps = 8;

    // The 100-section chirp cascade of ChirpHighDS, in the form that runs
    // blocks of calls two to an SSE2 register on one channel too.
    using DispersionCascade = PairedChirpCascade<ChirpHighDS::maxSections>;

    PlateReverb3();
    ~PlateReverb3() override;

    void setSampleRate (float fs) override;
    void resetBuffer() override;
    void resetCoeffs() override;
    void calc() override;
    void forceCalcParams() override;

    // Hooks of ReverbModel.
    void setReverbValue (float v);
    void setToneValue (float v);
    void calcTone() {}
    void processReverb (float* buffer, int numSamples);
    void processReverb (float* left, float* right, int numSamples);

    // Observers for tests: lengths at the current rate, in the order of the
    // base-length tables (tank allpasses: the four second blocks, then the
    // four third blocks of stages 1..4), taps, and the chirp settings.
    int getDiffuserLength (int i) const noexcept { return diffusers[static_cast<size_t> (i)].getLength(); }
    int getModAllpassLength (int i) const noexcept { return modAllpasses[static_cast<size_t> (i)].getLength(); }
    int getTankAllpassLength (int i) const noexcept
    {
        return (i < numStages ? firstTankAllpasses : secondTankAllpasses)[static_cast<size_t> (i % numStages)].getLength();
    }
    int getLineLength (int i) const noexcept { return lines[static_cast<size_t> (i)].getLength(); }
    int getExcursion() const noexcept { return modAllpasses[0].getExcursion(); }
    int getTap (int i) const noexcept { return taps[static_cast<size_t> (i)]; }
    int getChirpStretch() const noexcept { return chirpStretch; }
    int getChirpMask() const noexcept { return chirpMask; }
    const DispersionCascade& getDispersionCascade() const noexcept { return dispersion; }
    const ChirpFractionalDelay& getHighBandDelay() const noexcept { return highBandDelay; }

    // Where the machine has AVX, every mode runs its tank with AVX kernels
    // and narrow mode its band filters four to an AVX register; tests switch
    // that off to compare with the SSE2 form.
    void useAvxForms (bool use) noexcept { avxForms = use && avxTankKernelsAvailable(); }
    bool usesAvxForms() const noexcept { return avxForms; }

private:
    // Everything before the tank depends on the input alone, so it runs over
    // a chunk of samples at once, block by block (the chirp cascade's calls
    // overlap in the CPU); the diffusers and the tank then run over
    // sub-blocks of the chunk, stage by stage, or sample by sample where a
    // sub-block would be too short.
    static constexpr int chunkSize = 256;

    // First pass over a chunk on C = 1 (the blocks' left state: mono and wide
    // mode) or C = 2 (both copies of the narrow graph): the first band
    // lowpass, gathered for the samples the cascade runs on, and the first
    // band highpass; then the cascade on the gathered values. The LFO values
    // of the chunk are made in the same loop.
    template <size_t C>
    void runBands (int numSamples, uint32_t mask) noexcept;

    // Second pass: the cascade's output (or a zero) through the second band
    // lowpass, plus the first highpass's output through the second highpass
    // and the high band's delay, high-passed into chunkInput: the diffusers'
    // input.
    template <size_t C>
    void runTankInput (int numSamples, double stretch) noexcept;

    // Narrow mode's band passes, LFOs and cascade, where avxForms: each
    // pass with both copies' two filters in one AVX register
    // (PlateReverb3Avx.cpp), the same values and state as runBands<2> and
    // runTankInput<2>. The chunk runs in pieces of bandPiece samples, the
    // first pass over one piece beside the second pass over the piece before.
    static constexpr int bandPiece = 64;
    void runBandPassesAvx (int numSamples, uint32_t mask, double stretch) noexcept;

    // The diffusers, the tank and the mix over a chunk of n samples whose
    // diffuser inputs are in chunkInput: C = 1 for mono (right null) and wide
    // mode, C = 2 for narrow mode.
    template <size_t C, bool Wide>
    void runTankAndMix (float* left, float* right, int n, double g) noexcept;

    // Smoothed tone of the next n samples into the scratch.
    void runTone (int n) noexcept;

    // The diffusers and the tank over samples start .. start + n - 1 of the
    // chunk, n <= subBlockLength, stage by stage; the taps of numFormulas wet
    // formulas (left, then right) into the scratch. Kernels: the set of tank
    // kernels it runs (TankKernels.h); the code is in PlateReverb3Tank.inl.
    template <size_t C, class Kernels>
    void runTankSubBlock (int start, int n, int numFormulas, double g) noexcept;

    // The same with the AVX kernels (PlateReverb3Avx.cpp), where avxForms.
    template <size_t C>
    void runTankSubBlockAvx (int start, int n, int numFormulas, double g) noexcept;

    // The same for sample start + k alone (k: its place in the scratch), when
    // sub-blocks would be too short.
    template <size_t C>
    void runTankSample (int start, int k, int numFormulas, double g) noexcept;

    // Stage k's tank lowpass on channel c's value, crossfaded back to its
    // input by the tone.
    inline double tankLowpass (int k, int c, double v, double tone) noexcept;

    OnePoleV2 inputHighPass;
    std::array<DelayingAllpassFilterS, numDiffusers> diffusers;

    // Tank stage k: modAllpasses[k], firstTankAllpasses[k],
    // secondTankAllpasses[k], tankLowpasses[k], lines[k].
    std::array<ModDelayingAllpassFilterS, numStages> modAllpasses;
    std::array<DelayingAllpassFilterS, numStages> firstTankAllpasses;
    std::array<DelayingAllpassFilterS, numStages> secondTankAllpasses;
    std::array<DelayLineS, numStages> lines;
    std::array<OnePoleV2, numStages> tankLowpasses;

    // LFO 1 and 3 (cosine) and LFO 2 and 4 (sine) sweep the modulated
    // allpasses of stages 1..4.
    WavetableCosOsc lfo1;
    WavetableSineOsc lfo2;
    WavetableCosOsc lfo3;
    WavetableSineOsc lfo4;

    // Dispersion of the band below 10 kHz, and the band above it.
    DispersionCascade dispersion;
    // Order-4 Butterworth lowpasses and highpasses, -3 dB at 10 kHz (the
    // coefficients of CrossLow10k and CrossHigh10k).
    PairedBandFilter bandLowpass1 { BandFilterSets::crossLow10k }, bandLowpass2 { BandFilterSets::crossLow10k };
    PairedBandFilter bandHighPass1 { BandFilterSets::crossHigh10k }, bandHighPass2 { BandFilterSets::crossHigh10k };
    ChirpFractionalDelay highBandDelay;
    bool avxForms = avxTankKernelsAvailable();

    // The cascade runs where (counter AND mask) is 0, its output scaled by
    // the stretch; (2, 1) until the first setSampleRate sets them by band.
    int32_t chirpStretch = 2;
    int32_t chirpMask = 1;
    uint32_t chirpCounter = 0;

    // A chunk's graph inputs per channel (then the diffusers' inputs), the
    // band above 10 kHz after the first highpass, the cascade's inputs and
    // outputs, per sample the index of its cascade value (-1: a zero-stuffed
    // one), and the LFO values per stage.
    double chunkInput[2][chunkSize] {};
    double highBand[2][chunkSize] {};
    double chirpValues[2][chunkSize] {};
    int chirpIndex[chunkSize] {};
    float chunkLfo[numStages][chunkSize] {};

    // Longest sub-block every delay of the diffusers and the tank allows; 0
    // runs them sample by sample.
    int subBlockLength = 0;

    // Scratch of one sub-block: the smoothed tone per sample, the tank lines'
    // outputs (the last one's one sample late, in loopFeed) and the stages'
    // values per stage and channel, the modulated allpasses' read positions,
    // the wet taps and the wet sums.
    struct SubBlockScratch
    {
        double tone[SubBlock::maxLength];
        double lineOutput[numStages][2][SubBlock::maxLength];
        double loopFeed[2][SubBlock::maxLength + 1];
        double stage[numStages][2][SubBlock::maxLength];
        SubBlock::ModulatedReads reads;
        double tapValues[numTaps][2][SubBlock::maxLength];
        double wet[2][SubBlock::maxLength];
    };
    SubBlockScratch scratch {};

    float smoothedTone = 0.0f;
    float toneTarget = 0.0f;
    std::array<int, numTaps> taps {};

    // The last tank stage's output of the previous sample, per channel; the
    // right one is used in narrow mode only.
    double loopValue[2] {};

    // The tank lowpasses' states per stage and channel (the filters supply
    // the coefficients), so that the sub-block and per-sample paths share them.
    double lowpassState[numStages][2] {};

    // The lines and allpasses have no memory until the first setSampleRate.
    bool blocksSized = false;
};
