#pragma once

#include "../base/ReverbModel.h"
#include "../blocks/DelayLineS.h"
#include "../blocks/DelayingAllpassFilterS.h"
#include "../blocks/ModDelayingAllpassFilterS.h"
#include "../blocks/OnePoleV2.h"
#include "../blocks/SubBlock.h"
#include "../blocks/TankKernels.h"
#include "../blocks/WavetableCosOsc.h"
#include "../blocks/WavetableSineOsc.h"

namespace OnePoleLanes
{
struct Extra;
}

// Reverb type 0, the room.
//
// The input is band-limited (100 Hz high-pass, 6 kHz lowpass) and diffused by
// four Schroeder allpasses; between the second and the third an early-
// reflection line takes the diffused signal. The diffused signal then feeds a
// loop of four tank stages in series, each: decayed output of the stage before
// plus the diffused input, a modulated allpass, a plain allpass, a 40 Hz
// high-pass and a 1 kHz lowpass that Tone crossfades away, and a delay line.
// The wet signal is a weighted sum of four early taps and one tap per tank line.
//
// Wide mode (StereoOn) sums the inputs and runs a second diffusion chain B with
// its own early line; the tank stages take chain A, B, A, B and the right
// output reads other taps. Narrow mode runs chain A and the tank once per
// channel (dual mono) with the left output's taps; mono is the narrow graph for
// one channel.
class RoomReverb final : public ReverbModel<RoomReverb>
{
public:
    RoomReverb();
    ~RoomReverb() override;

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

    static constexpr int numTaps = 16;
    static constexpr int numStages = 4;

    // Observer for tests: tap offset i (0..15) at the current sample rate.
    int getTap (int index) const noexcept { return taps[index]; }

    // Every mode runs its allpasses and tank filters with AVX kernels where
    // the machine has AVX; tests switch that off to compare with the SSE2 form.
    void useAvxForms (bool use) noexcept { avxForms = use && avxTankKernelsAvailable(); }
    bool usesAvxForms() const noexcept { return avxForms; }

private:
    double tankStage (int index, double feed, double input, double g, double s, float m);
    void tankStage (int index, double& feedLeft, double& feedRight, double inputLeft, double inputRight, double g, double s, float m);
    double wetSum (DelayLineS& earlyLine, int firstEarlyTap, int firstTankTap);
    void wetSum (double& left, double& right);
    double nextSmoothedTone() noexcept;
    void readLfos (float* m);

    // Stage-by-stage processing of a sub-block of n <= subBlockLength samples,
    // sample for sample equal to the per-sample graph: the narrow graph on C
    // channels (C = 1 is the mono routine), and the wide graph.
    //
    // `next` samples (0 when none) follow the sub-block in the same buffers:
    // their input filtering runs in the tank filters' loop, so that the two
    // latency chains overlap, and the next sub-block starts from it.
    //
    // Kernels: the set of tank kernels they run (TankKernels.h); where
    // avxForms they run the AVX set (the ...Avx forms, RoomReverbAvx.cpp).
    template <int C, class Kernels>
    void narrowSubBlock (float* const* io, int n, int next, double g);
    template <class Kernels>
    void wideSubBlock (float* left, float* right, int n, int next, double g);
    template <int C>
    void narrowSubBlockAvx (float* const* io, int n, int next, double g);
    void wideSubBlockAvx (float* left, float* right, int n, int next, double g);
    void subBlockControls (int n);
    template <int C, class Kernels, class LoadNext>
    void tankSubBlock (int numFormulas, int n, double g, const OnePoleLanes::Extra& next, LoadNext&& loadNext);

    // Input path.
    OnePoleV2 inputHighPass, inputLowPass;

    // Diffusion chain A and, in wide mode only, chain B.
    DelayingAllpassFilterS allpass156, allpass223, allpass332, allpass548;
    DelayingAllpassFilterS allpass186, allpass253, allpass302, allpass498;

    // Tank stages 1..4: modulated allpasses 1251, 943, 1282, 1174 and plain
    // allpasses 1551, 1343, 1381, 1382.
    ModDelayingAllpassFilterS modAllpass[numStages];
    DelayingAllpassFilterS tankAllpass[numStages];

    DelayLineS earlyLineA, earlyLineB;

    // Lines 2859, 3145, 2476, 3568, the last block of each tank stage.
    DelayLineS tankLine[numStages];

    OnePoleV2 tankLowPass[numStages];
    OnePoleV2 tankHighPass[numStages];

    // LFO 1 and 3 (cosine) and LFO 2 and 4 (sine) sweep the modulated allpass
    // of stages 1, 3, 2 and 4.
    WavetableCosOsc lfo1;
    WavetableSineOsc lfo2;
    WavetableCosOsc lfo3;
    WavetableSineOsc lfo4;

    float smoothedTone = 0.0f;
    float toneTarget = 0.0f;
    int taps[numTaps] {};

    // The last tank stage's output of the previous sample, per channel; the
    // right one is used in narrow mode only.
    double loopLeft = 0.0;
    double loopRight = 0.0;

    // The lines and allpasses have no memory until the first setSampleRate.
    bool blocksSized = false;

    // Longest sub-block the current lengths allow (every delay of the graph at
    // least that long), 0 when the lines are too short and the per-sample
    // graph runs instead.
    int subBlockLength = 0;

    // Samples of the next sub-block whose filtered input scratch.chain
    // already holds (0 at the start of every process call).
    int filteredAhead = 0;

    bool avxForms = avxTankKernelsAvailable();

    // Working memory of one sub-block.
    struct Scratch
    {
        static constexpr int L = SubBlock::maxLength;
        double tone[L];
        float lfo[numStages][L];
        SubBlock::ModulatedReads position;
        double chain[2][L];              // chain A (or the two channels) and chain B
        double stage[numStages][2][L];   // signal through each tank stage, per channel
        double lineOut[numStages][2][L]; // each tank line's output, read ahead
        double first[2][L];              // the first stage's feed
        double wet[2][L];                // wet sum per output
        double early[2][4][L];           // early taps, per formula (or channel)
        double tank[2][2][4][L];         // tank taps, per formula, channel and stage
        const double* stageInput[numStages][2];
    };
    Scratch scratch;
};
