#pragma once

#include "../base/ReverbModel.h"
#include "../blocks/DelayLineS.h"
#include "../blocks/DelayingAllpassFilterS.h"
#include "../blocks/DopplerPitchShifter.h"
#include "../blocks/ModDelayingAllpassFilterS.h"
#include "../blocks/SubBlock.h"
#include "../blocks/TankKernels.h"
#include "../blocks/ToneFilterBank.h"
#include "../blocks/WavetableCosOsc.h"
#include "../blocks/WavetableSineOsc.h"

#include <array>
#include <cstddef>

// Reverb type 4, the shimmer: a long, bright tank fed with the input plus a
// copy of it shifted up an octave. The pitch shifter (with its own filtered
// feedback, so the shift climbs on itself) makes the copy; input plus copy is
// diffused by four allpasses and feeds a loop of four tank stages in series.
// Each stage adds the diffused input to the decayed output of the stage
// before it (the first takes the last stage's output of the previous sample)
// and runs a modulated allpass, an allpass, a 4 kHz lowpass and a 70 Hz
// high-pass that Tone crossfades away, and a delay line. The wet signal is a
// weighted sum of one tap per tank line.
//
// Wide mode (StereoOn) sums the inputs and runs one graph, the right output
// reading other taps. Narrow mode runs a copy of the whole graph per channel,
// pitch shifter included, both with the left output's taps; mono is the narrow
// graph for one channel.
//
// Delay lengths scale with 2 fs / 46000 and round down to primes.
class ShimmerReverb final : public ReverbModel<ShimmerReverb>
{
public:
    static constexpr int numDiffusers = 4;
    static constexpr int numStages = 4;
    static constexpr int numTaps = 8;

    // Base lengths (samples at 23 kHz): the diffusion chain, then per tank
    // stage its modulated allpass, allpass and line.
    static constexpr std::array<int, numDiffusers> diffuserBase { 156, 223, 332, 448 };
    static constexpr std::array<int, numStages> modAllpassBase { 1251, 1443, 1582, 1274 };
    static constexpr std::array<int, numStages> tankAllpassBase { 1751, 1343, 1981, 1382 };
    static constexpr std::array<int, numStages> tankLineBase { 3559, 2945, 3976, 4445 };
    static constexpr int excursionBase = 50;

    // Tap offsets of the wet sums, one per tank line: 0..3 for the left
    // output, 4..7 for the right one of wide mode. Taps 0 and 4 stay 0 and
    // read the oldest sample line 1 holds.
    static constexpr std::array<int, numTaps> tapBase { 0, 1876, 2093, 2793, 0, 923, 1234, 2267 };

    ShimmerReverb();

    void setSampleRate (float fs) override;
    void resetBuffer() override;
    void resetCoeffs() override;
    void calc() override;
    void forceCalcParams() override;

    // Hooks of the shared parameter handling.
    void setReverbValue (float v);
    void setToneValue (float v);
    void calcTone() {}

    void processReverb (float* buffer, int numSamples);
    void processReverb (float* left, float* right, int numSamples);

    // Observers for tests.
    int getTap (int index) const noexcept { return taps[static_cast<size_t> (index)]; }
    int getDiffuserLength (int i) const noexcept { return diffusers[static_cast<size_t> (i)].getLength(); }
    int getModAllpassLength (int i) const noexcept { return modAllpasses[static_cast<size_t> (i)].getLength(); }
    int getTankAllpassLength (int i) const noexcept { return tankAllpasses[static_cast<size_t> (i)].getLength(); }
    int getTankLineLength (int i) const noexcept { return tankLines[static_cast<size_t> (i)].getLength(); }
    int getExcursion() const noexcept { return modAllpasses[0].getExcursion(); }
    float getToneTarget() const noexcept { return toneTarget; }
    float getSmoothedTone() const noexcept { return smoothedTone; }
    const DopplerPitchShifter& getPitchShifter() const noexcept { return pitchShifter; }

    // Every mode runs its allpasses with AVX kernels where the machine has
    // AVX; tests switch that off to compare with the SSE2 form.
    void useAvxForms (bool use) noexcept { avxForms = use && avxTankKernelsAvailable(); }
    bool usesAvxForms() const noexcept { return avxForms; }

private:
    // One sample of the smoothed tone and the four LFO values.
    struct SampleControls
    {
        double tone;
        std::array<float, numStages> m;
    };
    SampleControls nextControls() noexcept;

    // Sends one sample per channel through shifter, diffusion and tank: C = 1
    // on the blocks' left state (mono and wide mode), C = 2 for the two copies
    // of narrow mode side by side on the blocks' two-channel state.
    template <size_t C>
    void runGraph (const double (&x)[C], double g, const SampleControls& s) noexcept;

    // Wet sum over taps first..first + 3, read after the lines took this sample.
    template <size_t C>
    void wetSum (size_t first, double (&wet)[C]) const noexcept;

    // Stage-by-stage processing of a sub-block of n samples, sample for sample
    // equal to runGraph: scratch.input through the graph on C channels, the
    // wet sums of numFormulas tap sets (set f reads taps 4 f .. 4 f + 3) into
    // scratch.wet[f][c].
    // Kernels: the set of tank kernels it runs (TankKernels.h).
    template <size_t C, class Kernels>
    void graphSubBlock (int n, double g, int numFormulas) noexcept;

    // graphSubBlock with the AVX kernels (ShimmerReverbAvx.cpp) where
    // avxForms, with the SSE2 ones otherwise.
    template <size_t C>
    void graphSubBlockAvx (int n, double g, int numFormulas) noexcept;
    template <size_t C>
    void runSubBlock (int n, double g, int numFormulas) noexcept;

    // scratch.wet[f][c] for the sub-block, from the lines and scratch.stage.
    void wetSubBlock (size_t f, int c, int n) noexcept;

    // scratch.tone for n samples: the tone smoothing stepped n times.
    void smoothTone (int n) noexcept;

    // Longest sub-block for this block: 0 when some delay is too short and
    // the per-sample graph runs instead.
    int currentSubBlockLength() const noexcept;

    std::array<DelayingAllpassFilterS, numDiffusers> diffusers;
    std::array<ModDelayingAllpassFilterS, numStages> modAllpasses;
    std::array<DelayingAllpassFilterS, numStages> tankAllpasses;
    std::array<DelayLineS, numStages> tankLines;
    ToneFilterBank<numStages> tankFilters;
    DopplerPitchShifter pitchShifter;

    // LFO 1 and 3 (cosine) and LFO 2 and 4 (sine) sweep the modulated allpass
    // of stages 1, 3, 2 and 4.
    WavetableCosOsc lfo1;
    WavetableSineOsc lfo2;
    WavetableCosOsc lfo3;
    WavetableSineOsc lfo4;

    float smoothedTone = 0.0f;
    float toneTarget = 0.5f;
    std::array<int, numTaps> taps {};

    // The last tank stage's output of the previous sample, per channel; the
    // right one is used in narrow mode only.
    double loopValue[2] {};

    // The lines, allpasses and the shifter have memory only after setSampleRate.
    bool blocksSized = false;

    bool avxForms = avxTankKernelsAvailable();

    // Longest sub-block the lines and allpasses allow (the shifter's own limit
    // follows its delay setting).
    int linesSubBlockLength = 0;

    // Working memory of one sub-block.
    struct Scratch
    {
        static constexpr int L = SubBlock::maxLength;
        double tone[L];
        float lfo[numStages][L];
        SubBlock::ModulatedReads position;
        double input[2][L];            // the graph's input, per channel
        double diffused[2][L];         // shifted and diffused, per channel
        double stage[numStages][2][L]; // signal through each tank stage
        double taps[numStages][L];     // one tap per line, for one wet sum
        double wet[2][2][L];           // wet sums per formula and channel
    };
    Scratch scratch;
};
