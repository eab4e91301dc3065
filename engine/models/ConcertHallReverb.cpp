#include "ConcertHallReverb.h"

#include "../base/DelayScaling.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace
{
// Mixing constants: single-precision values used in double arithmetic.
constexpr double dampedPart = static_cast<double> (0.688f);
constexpr double directPart = static_cast<double> (0.322f);
constexpr double tapGainNear = static_cast<double> (0.438f);
constexpr double tapGainFar = static_cast<double> (0.938f);
constexpr double tapGainEnd = static_cast<double> (0.225f);
constexpr double wetScale = static_cast<double> (0.575f);

constexpr float allpassFeedback = 0.75f;
constexpr float highPassFrequency = 40.0f;
constexpr float dampingFrequency = 7500.0f;
constexpr float lfoFrequency = 0.3f;
constexpr int excursionBase = 37;

// Below this many samples per sub-block (lines only a few samples long, at
// rates far below audio) the per-sample loop runs instead.
constexpr int minimumSubBlock = 16;

// Base offsets at 34125 Hz of the eight taps: 0..3 for the left sum, 4..7
// for the right one.
constexpr int tapBases[ConcertHallReverb::numTaps] { 468, 625, 312, 8, 40, 0, 192, 1572 };

// A rate that is not positive, or beyond any host's, is held inside
// (0, 10 MHz] for the lengths, so that every scaled length stays a defined,
// allocatable int.
constexpr float highestLengthRate = 1.0e7f;

float lengthRatio (float fs) noexcept
{
    if (! (fs > 0.0f))
        return 0.0f;
    return std::min (fs, highestLengthRate) / ConcertHallReverb::referenceRate;
}

// Length of a block or tap at the scaled rate, rounded up to a prime. (Below
// about 600 Hz the shortest bases scale to no slot at all; the delay blocks
// then keep one slot, which still holds every tap.)
int scaledLength (int base, float ratio) noexcept
{
    return DelayScaling::nextPrime (DelayScaling::scaleLength (base, ratio));
}

// One block call on one loop copy (C = 1, the blocks' left state) or on the
// two copies of narrow mode (C = 2, the blocks' two-channel state).
template <size_t C, class Block>
inline void pass (Block& block, double (&x)[C]) noexcept
{
    if constexpr (C == 1)
        block.process (x[0]);
    else
        block.process (x[0], x[1]);
}

template <size_t C>
inline void passHighPass (OnePoleV2& filter, double (&x)[C]) noexcept
{
    if constexpr (C == 1)
        filter.processHP (x[0]);
    else
        filter.processHP (x[0], x[1]);
}

// Both copies of a modulated section get the same LFO value.
template <size_t C>
inline void passModulated (ModDelayingAllpassFilterS& block, double (&x)[C], float m) noexcept
{
    if constexpr (C == 1)
        block.process (x[0], m);
    else
        block.process (x[0], x[1], m, m);
}

constexpr int subBlockLength = SubBlock::maxLength;

// The two wet formulas over taps gathered for a sub-block, summed in the order
// of the per-sample formulas.
inline double leftFormulaAt (const double (&t)[4][2][subBlockLength], int c, int k) noexcept
{
    return wetScale * (tapGainNear * t[0][c][k] + tapGainFar * t[1][c][k] - tapGainNear * t[2][c][k] - tapGainEnd * t[3][c][k]);
}

inline double rightFormulaAt (const double (&t)[4][subBlockLength], int k) noexcept
{
    return wetScale * (tapGainNear * t[0][k] + tapGainFar * t[1][k] - tapGainNear * t[2][k] - tapGainEnd * t[3][k]);
}

template <int C, class Block>
inline void allpassRun (Block& block, double (&x)[2][subBlockLength], int n) noexcept
{
    for (int c = 0; c < C; ++c)
        SubBlock::allpass (block, x[c], n, c);
    SubBlock::advance (block, n);
}

template <int C>
inline void modulatedRun (ModDelayingAllpassFilterS& block, double (&x)[2][subBlockLength], const float* m, SubBlock::ModulatedReads& position, int n) noexcept
{
    SubBlock::readPositions (block, m, position, n);
    for (int c = 0; c < C; ++c)
        SubBlock::modulatedAllpass (block, x[c], position, n, c);
    SubBlock::advance (block, n);
}

// One-pole runs on C channels; two channels run side by side.
template <int C>
inline void lowPassRun (OnePole& filter, double (&x)[2][subBlockLength], int n) noexcept
{
    if constexpr (C == 1)
        filter.processLPRun (x[0], n, 0);
    else
        OnePole::processLPRun2 (filter, x[0], x[1], n);
}

// A high-pass on u and an independent lowpass on x: on one channel the two
// run side by side, on two channels each runs on both.
template <int C>
inline void highPassAndLowPassRun (OnePole& hp, double (&u)[2][subBlockLength], OnePole& lp, double (&x)[2][subBlockLength],
                                   int n) noexcept
{
    if constexpr (C == 1)
    {
        OnePole::processHPAndLPRun (hp, u[0], 0, lp, x[0], 0, n);
    }
    else
    {
        OnePole::processHPRun2 (hp, u[0], u[1], n);
        OnePole::processLPRun2 (lp, x[0], x[1], n);
    }
}

// x = k x + u, per sample.
template <int C>
inline void reinject (double (&x)[2][subBlockLength], const double (&u)[2][subBlockLength], const double* k, int n) noexcept
{
    for (int c = 0; c < C; ++c)
        for (int j = 0; j < n; ++j)
            x[c][j] = k[j] * x[c][j] + u[c][j];
}

template <size_t C>
inline void readTap (DelayLineS& line, int tap, double (&out)[C]) noexcept
{
    if constexpr (C == 1)
        line.getSample (tap, out[0]);
    else
        line.getSample (tap, out[0], out[1]);
}
} // namespace

ConcertHallReverb::ConcertHallReverb()
    : ReverbModel ("ConcertHallReverb", parameterTable, 7, ModelParameterLayout { 2, 3, 4, 5, 6 })
{
    // Until the first setSampleRate the smoothed decay follows its target at once.
    smoothingCoeff = 0.0f;
    smoothedDecay = 0.0f;
    constructModel();
}

void ConcertHallReverb::setSampleRate (float fs)
{
    setSharedSampleRate (fs);

    for (DspBase* block : std::initializer_list<DspBase*> {
             &highPassA, &highPassB, &toneLowpassA, &toneLowpassB, &dampingLowpassA, &dampingLowpassB,
             &allpass239, &allpass392, &allpass1944, &allpass816, &allpass1333,
             &allpass205, &allpass329, &allpass2032, &allpass688, &allpass1457,
             &modAllpass612, &modAllpass1264, &modAllpass368, &modAllpass1340,
             &line1055, &line344, &line1572A, &line625, &line500, &line1572B,
             &lfo1, &lfo2, &lfo3, &lfo4 })
        block->setSampleRate (fs);

    const float r = lengthRatio (fs);

    const std::pair<DelayingAllpassFilterS*, int> allpasses[] {
        { &allpass239, 239 }, { &allpass392, 392 }, { &allpass1944, 1944 }, { &allpass816, 816 }, { &allpass1333, 1333 },
        { &allpass205, 205 }, { &allpass329, 329 }, { &allpass2032, 2032 }, { &allpass688, 688 }, { &allpass1457, 1457 },
    };
    for (const auto& [block, base] : allpasses)
        block->setDelay (scaledLength (base, r));

    const std::pair<DelayLineS*, int> lines[] {
        { &line1055, 1055 }, { &line344, 344 }, { &line1572A, 1572 }, { &line625, 625 }, { &line500, 500 }, { &line1572B, 1572 },
    };
    for (const auto& [block, base] : lines)
        block->setDelay (scaledLength (base, r));

    // Excursions scale like the lengths but are not rounded to a prime.
    const int excursion = DelayScaling::scaleLength (excursionBase, r);
    const std::pair<ModDelayingAllpassFilterS*, int> modulated[] {
        { &modAllpass612, 612 }, { &modAllpass1264, 1264 }, { &modAllpass368, 368 }, { &modAllpass1340, 1340 },
    };
    for (const auto& [block, base] : modulated)
        block->setDelay (scaledLength (base, r), excursion);

    // Each tap base is at most its line's base, so each tap stays within its line.
    for (int i = 0; i < numTaps; ++i)
        taps[i] = scaledLength (tapBases[i], r);

    int longest = SubBlock::maxLength;
    for (const auto& [block, base] : allpasses)
        longest = std::min (longest, SubBlock::longestStretch (*block));
    for (const auto& [block, base] : lines)
        longest = std::min (longest, SubBlock::longestStretch (*block));
    for (const auto& [block, base] : modulated)
        longest = std::min (longest, SubBlock::longestStretch (*block));
    subBlockLength = longest >= minimumSubBlock ? longest : 0;

    delaysSized = true;
}

void ConcertHallReverb::resetBuffer()
{
    for (ModuleBase* block : std::initializer_list<ModuleBase*> {
             &highPassA, &highPassB, &toneLowpassA, &toneLowpassB, &dampingLowpassA, &dampingLowpassB,
             &allpass239, &allpass392, &allpass1944, &allpass816, &allpass1333,
             &allpass205, &allpass329, &allpass2032, &allpass688, &allpass1457,
             &line1055, &line344, &line1572A, &line625, &line500, &line1572B })
        block->resetBuffer();

    for (auto* block : { &modAllpass612, &modAllpass1264, &modAllpass368, &modAllpass1340 })
        block->resetBuffer();

    dryVolume.resetBuffer();
    wetVolume.resetBuffer();

    for (OscBaseClass* lfo : std::initializer_list<OscBaseClass*> { &lfo1, &lfo2, &lfo3, &lfo4 })
        lfo->resetBuffer();

    smoothedDecay = 0.0f;
    loopValue[0] = 0.0;
    loopValue[1] = 0.0;
}

void ConcertHallReverb::resetCoeffs()
{
    for (auto* filter : { &highPassA, &highPassB, &toneLowpassA, &toneLowpassB, &dampingLowpassA, &dampingLowpassB })
        filter->resetCoeffs();

    resetLevelCoeffs();

    // The LFOs return to frequency 0 until forceCalcParams sets them again.
    for (OscBaseClass* lfo : std::initializer_list<OscBaseClass*> { &lfo1, &lfo2, &lfo3, &lfo4 })
        lfo->resetCoeffs();
}

void ConcertHallReverb::calc()
{
    for (auto* filter : { &highPassA, &highPassB, &dampingLowpassA, &dampingLowpassB })
        filter->calc();

    calcLevels();

    for (OscBaseClass* lfo : std::initializer_list<OscBaseClass*> { &lfo1, &lfo2, &lfo3, &lfo4 })
        lfo->calc();

    calcTone();

    // Unlike the other models, a full recalculation also acts on a pending
    // change of the on switch.
    triggerFade();
}

void ConcertHallReverb::forceCalcParams()
{
    resetBuffer();
    forceFadeFromModelOn();

    for (auto* block : { &allpass239, &allpass392, &allpass1944, &allpass816, &allpass1333,
                         &allpass205, &allpass329, &allpass2032, &allpass688, &allpass1457 })
        block->setFeedback (allpassFeedback);

    for (auto* block : { &modAllpass612, &modAllpass1264, &modAllpass368, &modAllpass1340 })
        block->setFeedback (allpassFeedback);

    dampingLowpassA.setFrequency (dampingFrequency);
    dampingLowpassB.setFrequency (dampingFrequency);
    highPassA.setFrequency (highPassFrequency);
    highPassB.setFrequency (highPassFrequency);

    for (OscBaseClass* lfo : std::initializer_list<OscBaseClass*> { &lfo1, &lfo2, &lfo3, &lfo4 })
        lfo->setFrequency (lfoFrequency);

    announceArrangement();
    smoothedDecay = decayGain;
    setLevelsFromParameters();
    wideStereoSeen = wideStereo;
    calc();
}

void ConcertHallReverb::setReverbValue (float v)
{
    // The loop reads the target through the per-sample smoothing.
    decayGain = ModelMath::decayGainOf (v);
}

void ConcertHallReverb::setToneValue (float v)
{
    tone = v;
}

void ConcertHallReverb::calcTone()
{
    const float f = 1000.0f + 6500.0f * tone;
    toneLowpassA.setFrequency (f);
    toneLowpassA.calc();
    toneLowpassB.setFrequency (f);
    toneLowpassB.calc();
}

ConcertHallReverb::SampleControls ConcertHallReverb::nextControls() noexcept
{
    smoothedDecay = decayGain + (smoothedDecay - decayGain) * smoothingCoeff;

    SampleControls s;
    s.decay = static_cast<double> (smoothedDecay);
    s.m1 = lfo1.getOscSignal();
    s.m2 = lfo2.getOscSignal();
    s.m3 = lfo3.getOscSignal();
    s.m4 = lfo4.getOscSignal();
    return s;
}

template <size_t C>
void ConcertHallReverb::runLoop (const double (&inA)[C], const double (&inB)[C], const SampleControls& s) noexcept
{
    const double k = s.decay;
    double u[C], x[C], damped[C];

    // Half A: its input mixed into the damped signal coming back from half B.
    for (size_t c = 0; c < C; ++c)
    {
        u[c] = inA[c];
        damped[c] = loopValue[c];
    }
    passHighPass<C> (highPassA, u);
    pass<C> (dampingLowpassA, damped);

    for (size_t c = 0; c < C; ++c)
        x[c] = dampedPart * damped[c] + directPart * loopValue[c] + u[c];

    pass<C> (toneLowpassA, x);
    pass<C> (allpass239, x);
    pass<C> (allpass392, x);
    pass<C> (line1055, x);

    for (size_t c = 0; c < C; ++c)
        x[c] = k * x[c] + u[c];

    passModulated<C> (modAllpass612, x, s.m1);
    pass<C> (allpass1944, x);
    pass<C> (line344, x);

    for (size_t c = 0; c < C; ++c)
        x[c] = k * x[c] + u[c];

    passModulated<C> (modAllpass1264, x, s.m2);
    pass<C> (allpass816, x);
    pass<C> (allpass1333, x);
    pass<C> (line1572A, x);

    // Half B: its input mixed into the damped output of half A.
    for (size_t c = 0; c < C; ++c)
    {
        x[c] *= k;
        u[c] = inB[c];
        damped[c] = x[c];
    }
    passHighPass<C> (highPassB, u);
    pass<C> (dampingLowpassB, damped);

    for (size_t c = 0; c < C; ++c)
        x[c] = dampedPart * damped[c] + directPart * x[c] + u[c];

    pass<C> (toneLowpassB, x);
    pass<C> (allpass205, x);
    pass<C> (allpass329, x);
    pass<C> (line625, x);

    for (size_t c = 0; c < C; ++c)
        x[c] = k * x[c] + u[c];

    passModulated<C> (modAllpass368, x, s.m3);
    pass<C> (allpass2032, x);
    pass<C> (line500, x);

    for (size_t c = 0; c < C; ++c)
        x[c] = k * x[c] + u[c];

    passModulated<C> (modAllpass1340, x, s.m4);
    pass<C> (allpass688, x);
    pass<C> (allpass1457, x);
    pass<C> (line1572B, x);

    for (size_t c = 0; c < C; ++c)
        loopValue[c] = k * x[c];
}

template <size_t C>
void ConcertHallReverb::leftFormula (double (&wet)[C]) noexcept
{
    double a[C], b[C], c[C], d[C];
    readTap<C> (line500, taps[0], a);
    readTap<C> (line625, taps[1], b);
    readTap<C> (line344, taps[2], c);
    readTap<C> (line1572B, taps[3], d);

    for (size_t ch = 0; ch < C; ++ch)
        wet[ch] = wetScale * (tapGainNear * a[ch] + tapGainFar * b[ch] - tapGainNear * c[ch] - tapGainEnd * d[ch]);
}

double ConcertHallReverb::rightFormula() noexcept
{
    double a, b, c, d;
    line344.getSample (taps[4], a);
    line1055.getSample (taps[5], b);
    line500.getSample (taps[6], c);
    line1572B.getSample (taps[7], d);

    return wetScale * (tapGainNear * a + tapGainFar * b - tapGainNear * c - tapGainEnd * d);
}

void ConcertHallReverb::processReverb (float* buffer, int numSamples)
{
    if (! delaysSized)
        return;

    if (subBlockLength > 0)
    {
        for (int start = 0; start < numSamples; start += subBlockLength)
        {
            const int n = std::min (subBlockLength, numSamples - start);
            float* const io = buffer + start;
            loopSubBlock<1> (&io, &io, n, false);
            for (int k = 0; k < n; ++k)
                io[k] = static_cast<float> (mix (static_cast<double> (io[k]), leftFormulaAt (scratch.left, 0, k)));
        }
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        const SampleControls s = nextControls();
        const double in[1] { static_cast<double> (buffer[i]) };
        runLoop<1> (in, in, s);

        double wet[1];
        leftFormula<1> (wet);
        buffer[i] = static_cast<float> (mix (in[0], wet[0]));
    }
}

void ConcertHallReverb::processReverb (float* left, float* right, int numSamples)
{
    checkStereoModeChange();

    if (! delaysSized)
        return;

    if (subBlockLength > 0)
    {
        for (int start = 0; start < numSamples; start += subBlockLength)
        {
            const int n = std::min (subBlockLength, numSamples - start);
            float* const l = left + start;
            float* const r = right + start;
            if (wideStereo)
            {
                loopSubBlock<1> (&l, &r, n, true);
                for (int k = 0; k < n; ++k)
                {
                    double outLeft = l[k], outRight = r[k];
                    mix (outLeft, outRight, leftFormulaAt (scratch.left, 0, k), rightFormulaAt (scratch.right, k));
                    l[k] = static_cast<float> (outLeft);
                    r[k] = static_cast<float> (outRight);
                }
            }
            else
            {
                const float* const io[2] { l, r };
                loopSubBlock<2> (io, io, n, false);
                for (int k = 0; k < n; ++k)
                {
                    double outLeft = l[k], outRight = r[k];
                    mix (outLeft, outRight, leftFormulaAt (scratch.left, 0, k), leftFormulaAt (scratch.left, 1, k));
                    l[k] = static_cast<float> (outLeft);
                    r[k] = static_cast<float> (outRight);
                }
            }
        }
        return;
    }

    if (wideStereo)
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const SampleControls s = nextControls();
            const double inA[1] { static_cast<double> (left[i]) };
            const double inB[1] { static_cast<double> (right[i]) };
            runLoop<1> (inA, inB, s);

            double wetLeft[1];
            leftFormula<1> (wetLeft);
            const double wetRight = rightFormula();

            double l = inA[0], r = inB[0];
            mix (l, r, wetLeft[0], wetRight);
            left[i] = static_cast<float> (l);
            right[i] = static_cast<float> (r);
        }
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
        {
            const SampleControls s = nextControls();
            const double in[2] { static_cast<double> (left[i]), static_cast<double> (right[i]) };
            runLoop<2> (in, in, s);

            double wet[2];
            leftFormula<2> (wet);

            double l = in[0], r = in[1];
            mix (l, r, wet[0], wet[1]);
            left[i] = static_cast<float> (l);
            right[i] = static_cast<float> (r);
        }
    }
}

//==============================================================================
// Sub-block processing. Every delay of the loop is at least subBlockLength
// samples long, so within a sub-block no sample reads a value that another
// sample of the same sub-block writes, and the loop closes only through line
// 1572 B, whose output for the whole sub-block is in its memory before the
// sub-block starts. The loop therefore runs stage by stage over the whole
// sub-block (SubBlock.h), with the same arithmetic per sample as runLoop();
// only the one-pole filters, the decay smoothing and the LFOs stay serial.

template <int C>
void ConcertHallReverb::loopSubBlock (const float* const* inA, const float* const* inB, int n, bool rightTaps) noexcept
{
    if (n <= 0)
        return;

    auto& sc = scratch;
    auto& x = sc.x;
    auto& u = sc.u;

    // The decay smoothing and each oscillator have their own state, so each
    // can run over the whole sub-block in turn.
    for (int j = 0; j < n; ++j)
    {
        smoothedDecay = decayGain + (smoothedDecay - decayGain) * smoothingCoeff;
        sc.decay[j] = static_cast<double> (smoothedDecay);
    }
    WavetableOsc::getOscSignals ({ &lfo1, &lfo2, &lfo3, &lfo4 }, { sc.lfo[0], sc.lfo[1], sc.lfo[2], sc.lfo[3] }, n);

    // The loop value of each sample: the decayed output of line 1572 B one
    // sample before.
    for (int c = 0; c < C; ++c)
    {
        SubBlock::output (line1572B, sc.damped[c], n, c);
        sc.feed[c][0] = loopValue[c];
        for (int j = 1; j < n; ++j)
            sc.feed[c][j] = sc.decay[j - 1] * sc.damped[c][j - 1];
        loopValue[c] = sc.decay[n - 1] * sc.damped[c][n - 1];
    }

    // Half A.
    for (int c = 0; c < C; ++c)
    {
        for (int j = 0; j < n; ++j)
            u[c][j] = static_cast<double> (inA[c][j]);
        std::copy (sc.feed[c], sc.feed[c] + n, sc.damped[c]);
    }
    highPassAndLowPassRun<C> (highPassA, u, dampingLowpassA, sc.damped, n);
    for (int c = 0; c < C; ++c)
        for (int j = 0; j < n; ++j)
            x[c][j] = dampedPart * sc.damped[c][j] + directPart * sc.feed[c][j] + u[c][j];
    lowPassRun<C> (toneLowpassA, x, n);

    allpassRun<C> (allpass239, x, n);
    allpassRun<C> (allpass392, x, n);
    for (int c = 0; c < C; ++c)
    {
        if (rightTaps)
            SubBlock::tap (line1055, x[c], taps[5], sc.right[1], n, c);
        SubBlock::line (line1055, x[c], n, c);
    }
    SubBlock::advance (line1055, n);

    reinject<C> (x, u, sc.decay, n);
    modulatedRun<C> (modAllpass612, x, sc.lfo[0], sc.position, n);
    allpassRun<C> (allpass1944, x, n);
    for (int c = 0; c < C; ++c)
    {
        SubBlock::tap (line344, x[c], taps[2], sc.left[2][c], n, c);
        if (rightTaps)
            SubBlock::tap (line344, x[c], taps[4], sc.right[0], n, c);
        SubBlock::line (line344, x[c], n, c);
    }
    SubBlock::advance (line344, n);

    reinject<C> (x, u, sc.decay, n);
    modulatedRun<C> (modAllpass1264, x, sc.lfo[1], sc.position, n);
    allpassRun<C> (allpass816, x, n);
    allpassRun<C> (allpass1333, x, n);
    for (int c = 0; c < C; ++c)
        SubBlock::line (line1572A, x[c], n, c);
    SubBlock::advance (line1572A, n);

    // Half B.
    for (int c = 0; c < C; ++c)
    {
        for (int j = 0; j < n; ++j)
        {
            x[c][j] *= sc.decay[j];
            u[c][j] = static_cast<double> (inB[c][j]);
        }
        std::copy (x[c], x[c] + n, sc.damped[c]);
    }
    highPassAndLowPassRun<C> (highPassB, u, dampingLowpassB, sc.damped, n);
    for (int c = 0; c < C; ++c)
        for (int j = 0; j < n; ++j)
            x[c][j] = dampedPart * sc.damped[c][j] + directPart * x[c][j] + u[c][j];
    lowPassRun<C> (toneLowpassB, x, n);

    allpassRun<C> (allpass205, x, n);
    allpassRun<C> (allpass329, x, n);
    for (int c = 0; c < C; ++c)
    {
        SubBlock::tap (line625, x[c], taps[1], sc.left[1][c], n, c);
        SubBlock::line (line625, x[c], n, c);
    }
    SubBlock::advance (line625, n);

    reinject<C> (x, u, sc.decay, n);
    modulatedRun<C> (modAllpass368, x, sc.lfo[2], sc.position, n);
    allpassRun<C> (allpass2032, x, n);
    for (int c = 0; c < C; ++c)
    {
        SubBlock::tap (line500, x[c], taps[0], sc.left[0][c], n, c);
        if (rightTaps)
            SubBlock::tap (line500, x[c], taps[6], sc.right[2], n, c);
        SubBlock::line (line500, x[c], n, c);
    }
    SubBlock::advance (line500, n);

    reinject<C> (x, u, sc.decay, n);
    modulatedRun<C> (modAllpass1340, x, sc.lfo[3], sc.position, n);
    allpassRun<C> (allpass688, x, n);
    allpassRun<C> (allpass1457, x, n);
    for (int c = 0; c < C; ++c)
    {
        SubBlock::tap (line1572B, x[c], taps[3], sc.left[3][c], n, c);
        if (rightTaps)
            SubBlock::tap (line1572B, x[c], taps[7], sc.right[3], n, c);
        SubBlock::line (line1572B, x[c], n, c);
    }
    SubBlock::advance (line1572B, n);
}
