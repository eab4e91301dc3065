#pragma once

#include "../base/ReverbModel.h"
#include "../blocks/DelayLineS.h"
#include "../blocks/DelayingAllpassFilterS.h"
#include "../blocks/ModDelayingAllpassFilterS.h"
#include "../blocks/OnePoleV2.h"
#include "../blocks/SubBlock.h"
#include "../blocks/WavetableCosOsc.h"
#include "../blocks/WavetableSineOsc.h"

#include <cstddef>

// Reverb type 1, the hall: one closed feedback loop of two halves, A and B.
// Each half high-passes its input, mixes it into the signal coming round the
// loop (damped), tone-filters the sum and sends it through allpass sections,
// modulated allpass sections and delay lines, re-injecting the input after
// each of its first two lines; the decay gain scales the signal after every
// line. Half A feeds half B, and half B feeds half A on the next sample. The
// wet signal is a weighted sum of four taps on the lines.
//
// Wide mode runs one loop with the left input in half A and the right input
// in half B; narrow mode runs an independent copy of the loop per channel.
//
// Its parameters follow hallModelLayout, with an inert parameter at index 1.
class ConcertHallReverb final : public ReverbModel<ConcertHallReverb>
{
public:
    static constexpr ModelParameterLayout parameterLayout = hallModelLayout;
    static constexpr float referenceRate = 34125.0f;
    static constexpr int numTaps = 8;

    ConcertHallReverb();

    void setSampleRate (float fs) override;
    void resetBuffer() override;
    void resetCoeffs() override;
    void calc() override;
    void forceCalcParams() override;

    // Hooks of the shared parameter handling.
    void setReverbValue (float v);
    void setToneValue (float v);
    void calcTone();

    void processReverb (float* buffer, int numSamples);
    void processReverb (float* left, float* right, int numSamples);

    // Observers for tests: the decay gain the loop used on the last sample,
    // and the tap offsets of the wet sums.
    float getSmoothedDecay() const noexcept { return smoothedDecay; }
    int getTap (int index) const noexcept { return taps[index]; }

private:
    // One sample of the smoothed decay and the four LFO values.
    struct SampleControls
    {
        double decay;
        float m1, m2, m3, m4;
    };
    SampleControls nextControls() noexcept;

    // Sends one sample per channel once round the loop: C = 1 runs the loop on
    // the blocks' left state (mono and wide mode), C = 2 runs the two copies
    // of narrow mode side by side on the blocks' two-channel state.
    template <size_t C>
    void runLoop (const double (&inA)[C], const double (&inB)[C], const SampleControls& s) noexcept;

    // Wet sums over the taps, read after the lines have taken this sample.
    template <size_t C>
    void leftFormula (double (&wet)[C]) noexcept;
    double rightFormula() noexcept;

    // Stage-by-stage processing of a sub-block of n <= subBlockLength samples,
    // sample for sample equal to the per-sample loop: C loop copies (C = 1
    // for mono and wide mode, 2 for narrow mode), half A fed from inA, half B
    // from inB; the right formula's taps are read when rightTaps is set.
    // The left formula over the taps of channel c gathered for a sub-block,
    // into scratch.wet[c].
    void leftFormulaRun (int c, int n) noexcept;

    template <int C>
    void loopSubBlock (const float* const* inA, const float* const* inB, int n, bool rightTaps) noexcept;

    OnePoleV2 highPassA, highPassB;
    OnePoleV2 toneLowpassA, toneLowpassB;
    OnePoleV2 dampingLowpassA, dampingLowpassB;

    DelayingAllpassFilterS allpass239;
    DelayLineS line1055;
    DelayingAllpassFilterS allpass392;
    DelayLineS line344;
    ModDelayingAllpassFilterS modAllpass612;
    DelayingAllpassFilterS allpass1944;
    DelayLineS line1572A;
    ModDelayingAllpassFilterS modAllpass1264;
    DelayingAllpassFilterS allpass816, allpass1333;

    DelayingAllpassFilterS allpass205;
    DelayLineS line625;
    DelayingAllpassFilterS allpass329;
    DelayLineS line500;
    ModDelayingAllpassFilterS modAllpass368;
    DelayingAllpassFilterS allpass2032;
    DelayLineS line1572B;
    ModDelayingAllpassFilterS modAllpass1340;
    DelayingAllpassFilterS allpass688, allpass1457;

    WavetableCosOsc lfo1;
    WavetableSineOsc lfo2;
    WavetableCosOsc lfo3;
    WavetableSineOsc lfo4;

    float smoothedDecay = 0.0f;
    float tone = 0.5f;
    double loopValue[2] {}; // end of half B on the previous sample, per loop copy
    int taps[numTaps] {};
    bool delaysSized = false; // the lines have memory only after setSampleRate

    // Longest sub-block the current lengths allow (every delay of the loop at
    // least that long), 0 when the lines are too short and the per-sample
    // loop runs instead.
    int subBlockLength = 0;

    // Working memory of one sub-block.
    struct Scratch
    {
        static constexpr int L = SubBlock::maxLength;
        double decay[L];
        float lfo[4][L];
        SubBlock::ModulatedReads position;
        double x[2][2][L];    // signal through half A and half B, per channel
        double u[2][2][L];    // each half's filtered input, per channel
        double feed[2][2][L]; // what comes round the loop into each half
        double lineOut[2][L]; // line 1572 B's output, read ahead
        double left[4][2][L]; // left formula's taps, per channel
        double right[4][L];   // right formula's taps (wide mode)
        double wet[2][L];     // wet sum per output
    };
    Scratch scratch;
};
