#include "ConcertHallReverb.h"

#include "../base/DelayScaling.h"
#include "../base/GraphPass.h"
#include "../base/ModelMath.h"
#include "../blocks/PairGuard.h"

#include <algorithm>
#include <initializer_list>
#include <utility>

namespace
{
using namespace GraphPass;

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
int scaledLength (int base, float ratio) noexcept { return DelayScaling::nextPrime (DelayScaling::scaleLength (base, ratio)); }

constexpr int subBlockLength = SubBlock::maxLength;

// wet[k] = scale (near a + far b - near c - end d), summed in that order, two
// samples at a time.
inline void formulaRun (const double* a, const double* b, const double* c, const double* d, double* wet, int n) noexcept
{
    int k = 0;
#if TAVILON_SUBBLOCK_SSE2
    const __m128d near = _mm_set1_pd (tapGainNear), far = _mm_set1_pd (tapGainFar), end = _mm_set1_pd (tapGainEnd);
    const __m128d scale = _mm_set1_pd (wetScale);
    for (; k + 2 <= n; k += 2)
    {
        __m128d sum = _mm_add_pd (_mm_mul_pd (near, _mm_loadu_pd (a + k)), _mm_mul_pd (far, _mm_loadu_pd (b + k)));
        sum = _mm_sub_pd (sum, _mm_mul_pd (near, _mm_loadu_pd (c + k)));
        sum = _mm_sub_pd (sum, _mm_mul_pd (end, _mm_loadu_pd (d + k)));
        _mm_storeu_pd (wet + k, _mm_mul_pd (scale, sum));
    }
#endif
    for (; k < n; ++k)
        wet[k] = wetScale * (tapGainNear * a[k] + tapGainFar * b[k] - tapGainNear * c[k] - tapGainEnd * d[k]);
}

template <int C, class Block>
inline void allpassRun (Block& block, double (&x)[2][subBlockLength], int n) noexcept
{
    for (int c = 0; c < C; ++c)
        SubBlock::allpass (block, x[c], n, c);
    SubBlock::advance (block, n);
}

// x = decay[k] x + u, then the modulated allpass, on C channels; two
// channels run side by side.
template <int C>
inline void modulatedRun (ModDelayingAllpassFilterS& block, double (&x)[2][subBlockLength], const double (&u)[2][subBlockLength],
                          const double* decay, const float* m, SubBlock::ModulatedReads& position, int n) noexcept
{
    SubBlock::readPositions (block, m, position, n);
    if constexpr (C == 1)
        SubBlock::fedModulatedAllpass<true> (block, x[0], u[0], decay, x[0], position, n, 0);
    else
        SubBlock::fedModulatedAllpass2<true> (block, { x[0], x[1] }, { u[0], u[1] }, decay, { x[0], x[1] }, position, n);
    SubBlock::advance (block, n);
}

// One channel of one half's input filters: the input u through the half's
// high-pass (in place), what comes round the loop (feed) through its damping
// lowpass, and x = dampedPart damped + directPart feed + u through its tone
// lowpass.
struct HalfLane
{
    OnePole* highPass;
    OnePole* damping;
    OnePole* tone;
    double* u;
    const double* feed;
    double* x;
    int channel;
};

// The input filters of P pairs of lanes side by side, two lanes per SSE2
// register, each lane with the arithmetic of the per-sample calls. The
// filters' states stay in registers from construction to finish(); step (k)
// runs sample k of every lane, so another loop can drive it and hide the
// filters' latency behind its own work.
template <int P>
class HalfInputs
{
public:
    explicit HalfInputs (const HalfLane (&laneList)[2 * P]) noexcept : lanes (laneList)
    {
#if TAVILON_SUBBLOCK_SSE2
        for (int p = 0; p < P; ++p)
        {
            const HalfLane& l = lanes[2 * p];
            const HalfLane& r = lanes[2 * p + 1];
            hb0[p] = _mm_setr_pd (l.highPass->getB0(), r.highPass->getB0());
            ha1[p] = _mm_setr_pd (l.highPass->getA1(), r.highPass->getA1());
            db0[p] = _mm_setr_pd (l.damping->getB0(), r.damping->getB0());
            da1[p] = _mm_setr_pd (l.damping->getA1(), r.damping->getA1());
            tb0[p] = _mm_setr_pd (l.tone->getB0(), r.tone->getB0());
            ta1[p] = _mm_setr_pd (l.tone->getA1(), r.tone->getA1());
            sh[p] = _mm_setr_pd (l.highPass->state (l.channel), r.highPass->state (r.channel));
            sd[p] = _mm_setr_pd (l.damping->state (l.channel), r.damping->state (r.channel));
            st[p] = _mm_setr_pd (l.tone->state (l.channel), r.tone->state (r.channel));
        }
#endif
    }

    inline void step (int k) noexcept
    {
#if TAVILON_SUBBLOCK_SSE2
        const __m128d tiny = _mm_set1_pd (1.0e-30);
        const auto flush = [&] (__m128d v) { return flushBelow (v, tiny); };
        const __m128d damped = _mm_set1_pd (dampedPart), direct = _mm_set1_pd (directPart);
        for (int p = 0; p < P; ++p)
        {
            const HalfLane& l = lanes[2 * p];
            const HalfLane& r = lanes[2 * p + 1];
            const __m128d in = _mm_loadh_pd (_mm_load_sd (l.u + k), r.u + k);
            sh[p] = flush (_mm_sub_pd (_mm_mul_pd (hb0[p], in), _mm_mul_pd (ha1[p], sh[p])));
            const __m128d u = _mm_sub_pd (in, sh[p]);
            _mm_store_sd (l.u + k, u);
            _mm_storeh_pd (r.u + k, u);

            const __m128d feed = _mm_loadh_pd (_mm_load_sd (l.feed + k), r.feed + k);
            sd[p] = flush (_mm_sub_pd (_mm_mul_pd (db0[p], feed), _mm_mul_pd (da1[p], sd[p])));
            const __m128d x = _mm_add_pd (_mm_add_pd (_mm_mul_pd (damped, sd[p]), _mm_mul_pd (direct, feed)), u);
            st[p] = flush (_mm_sub_pd (_mm_mul_pd (tb0[p], x), _mm_mul_pd (ta1[p], st[p])));
            _mm_store_sd (l.x + k, st[p]);
            _mm_storeh_pd (r.x + k, st[p]);
        }
#else
        for (const HalfLane& lane : lanes)
        {
            double& sh = lane.highPass->state (lane.channel);
            double& sd = lane.damping->state (lane.channel);
            double& st = lane.tone->state (lane.channel);
            sh = flushTinyToZero (lane.highPass->getB0() * lane.u[k] - lane.highPass->getA1() * sh);
            lane.u[k] -= sh;
            sd = flushTinyToZero (lane.damping->getB0() * lane.feed[k] - lane.damping->getA1() * sd);
            st = flushTinyToZero (lane.tone->getB0() * (dampedPart * sd + directPart * lane.feed[k] + lane.u[k]) - lane.tone->getA1() * st);
            lane.x[k] = st;
        }
#endif
    }

    // Stores the states back into the filters.
    void finish() noexcept
    {
#if TAVILON_SUBBLOCK_SSE2
        for (int p = 0; p < P; ++p)
        {
            const HalfLane& l = lanes[2 * p];
            const HalfLane& r = lanes[2 * p + 1];
            _mm_store_sd (&l.highPass->state (l.channel), sh[p]);
            _mm_storeh_pd (&r.highPass->state (r.channel), sh[p]);
            _mm_store_sd (&l.damping->state (l.channel), sd[p]);
            _mm_storeh_pd (&r.damping->state (r.channel), sd[p]);
            _mm_store_sd (&l.tone->state (l.channel), st[p]);
            _mm_storeh_pd (&r.tone->state (r.channel), st[p]);
        }
#endif
    }

private:
    const HalfLane (&lanes)[2 * P];
#if TAVILON_SUBBLOCK_SSE2
    __m128d hb0[P], ha1[P], db0[P], da1[P], tb0[P], ta1[P], sh[P], sd[P], st[P];
#endif
};

} // namespace

ConcertHallReverb::ConcertHallReverb() : ReverbModel ("ConcertHallReverb")
{
    // Until the first setSampleRate the smoothed decay follows its target at once.
    smoothingCoeff = 0.0f;
    smoothedDecay = 0.0f;
    constructModel();
}

void ConcertHallReverb::setSampleRate (float fs)
{
    setSharedSampleRate (fs);

    for (DspBase* block :
         std::initializer_list<DspBase*> { &highPassA,       &highPassB,     &toneLowpassA,   &toneLowpassB,  &dampingLowpassA,
                                           &dampingLowpassB, &allpass239,    &allpass392,     &allpass1944,   &allpass816,
                                           &allpass1333,     &allpass205,    &allpass329,     &allpass2032,   &allpass688,
                                           &allpass1457,     &modAllpass612, &modAllpass1264, &modAllpass368, &modAllpass1340,
                                           &line1055,        &line344,       &line1572A,      &line625,       &line500,
                                           &line1572B,       &lfo1,          &lfo2,           &lfo3,          &lfo4 })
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
        { &modAllpass612, 612 },
        { &modAllpass1264, 1264 },
        { &modAllpass368, 368 },
        { &modAllpass1340, 1340 },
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
             &highPassA,   &highPassB,  &toneLowpassA, &toneLowpassB, &dampingLowpassA, &dampingLowpassB, &allpass239, &allpass392,
             &allpass1944, &allpass816, &allpass1333,  &allpass205,   &allpass329,      &allpass2032,     &allpass688, &allpass1457,
             &line1055,    &line344,    &line1572A,    &line625,      &line500,         &line1572B })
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
    tailCleared = true;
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

    for (auto* block : { &allpass239, &allpass392, &allpass1944, &allpass816, &allpass1333, &allpass205, &allpass329, &allpass2032,
                         &allpass688, &allpass1457 })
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

void ConcertHallReverb::setToneValue (float v) { tone = v; }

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
            leftFormulaRun (0, n);
            for (int k = 0; k < n; ++k)
                io[k] = static_cast<float> (mix (static_cast<double> (io[k]), scratch.wet[0][k]));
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
    if (! delaysSized)
        return;

    if (subBlockLength > 0)
    {
        for (int start = 0; start < numSamples; start += subBlockLength)
        {
            const int n = std::min (subBlockLength, numSamples - start);
            float* const l = left + start;
            float* const r = right + start;
            if (wideStereoSeen)
            {
                loopSubBlock<1> (&l, &r, n, true);
                leftFormulaRun (0, n);
                formulaRun (scratch.right[0], scratch.right[1], scratch.right[2], scratch.right[3], scratch.wet[1], n);
                for (int k = 0; k < n; ++k)
                {
                    double outLeft = l[k], outRight = r[k];
                    mix (outLeft, outRight, scratch.wet[0][k], scratch.wet[1][k]);
                    l[k] = static_cast<float> (outLeft);
                    r[k] = static_cast<float> (outRight);
                }
            }
            else
            {
                const float* const io[2] { l, r };
                loopSubBlock<2> (io, io, n, false);
                leftFormulaRun (0, n);
                leftFormulaRun (1, n);
                for (int k = 0; k < n; ++k)
                {
                    double outLeft = l[k], outRight = r[k];
                    mix (outLeft, outRight, scratch.wet[0][k], scratch.wet[1][k]);
                    l[k] = static_cast<float> (outLeft);
                    r[k] = static_cast<float> (outRight);
                }
            }
        }
        return;
    }

    if (wideStereoSeen)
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

void ConcertHallReverb::leftFormulaRun (int c, int n) noexcept
{
    const auto& t = scratch.left;
    formulaRun (t[0][c], t[1][c], t[2][c], t[3][c], scratch.wet[c], n);
}

template <int C>
void ConcertHallReverb::loopSubBlock (const float* const* inA, const float* const* inB, int n, bool rightTaps) noexcept
{
    if (n <= 0)
        return;

    auto& sc = scratch;
    auto& xA = sc.x[0];
    auto& xB = sc.x[1];
    auto& uA = sc.u[0];
    auto& uB = sc.u[1];

    // The decay smoothing and each oscillator have their own state, so each
    // can run over the whole sub-block in turn.
    // Once the smoothing has reached its target, t + (s - t) c is t again for
    // every sample: no need to run the recursion.
    if (smoothedDecay == decayGain)
    {
        std::fill (sc.decay, sc.decay + n, static_cast<double> (decayGain));
    }
    else
    {
        for (int j = 0; j < n; ++j)
        {
            smoothedDecay = decayGain + (smoothedDecay - decayGain) * smoothingCoeff;
            sc.decay[j] = static_cast<double> (smoothedDecay);
        }
    }

    // What comes round the loop into each half: into half A the decayed
    // output of line 1572 B one sample before, into half B the decayed output
    // of line 1572 A. Both lines' outputs over the sub-block are already in
    // their memory, so the two halves' filters run side by side first.
    for (int c = 0; c < C; ++c)
    {
        double* const feedA = sc.feed[0][c];
        double* const feedB = sc.feed[1][c];
        SubBlock::output (line1572B, sc.lineOut[c], n, c);
        feedA[0] = loopValue[c];
        for (int j = 1; j < n; ++j)
            feedA[j] = sc.decay[j - 1] * sc.lineOut[c][j - 1];
        loopValue[c] = sc.decay[n - 1] * sc.lineOut[c][n - 1];

        SubBlock::output (line1572A, feedB, n, c);
        for (int j = 0; j < n; ++j)
        {
            feedB[j] *= sc.decay[j];
            uA[c][j] = static_cast<double> (inA[c][j]);
            uB[c][j] = static_cast<double> (inB[c][j]);
        }
    }

    const auto lane = [&] (int half, int c) {
        return half == 0 ? HalfLane { &highPassA, &dampingLowpassA, &toneLowpassA, uA[c], sc.feed[0][c], xA[c], c }
                         : HalfLane { &highPassB, &dampingLowpassB, &toneLowpassB, uB[c], sc.feed[1][c], xB[c], c };
    };
    // With one loop copy the oscillators drive the filters' loop: their work
    // hides the filters' latency. With two, the filters' own loop has enough
    // independent work.
    if constexpr (C == 1)
    {
        const HalfLane lanes[] { lane (0, 0), lane (1, 0) };
        HalfInputs<1> inputs (lanes);
        WavetableOsc::getOscSignals ({ &lfo1, &lfo2, &lfo3, &lfo4 }, { sc.lfo[0], sc.lfo[1], sc.lfo[2], sc.lfo[3] }, n,
                                     [&] (int k) { inputs.step (k); });
        inputs.finish();
    }
    else
    {
        WavetableOsc::getOscSignals ({ &lfo1, &lfo2, &lfo3, &lfo4 }, { sc.lfo[0], sc.lfo[1], sc.lfo[2], sc.lfo[3] }, n);
        const HalfLane lanes[] { lane (0, 0), lane (0, 1), lane (1, 0), lane (1, 1) };
        HalfInputs<2> inputs (lanes);
        for (int k = 0; k < n; ++k)
            inputs.step (k);
        inputs.finish();
    }

    // Half A.
    allpassRun<C> (allpass239, xA, n);
    allpassRun<C> (allpass392, xA, n);
    for (int c = 0; c < C; ++c)
    {
        if (rightTaps)
            SubBlock::tap (line1055, xA[c], taps[5], sc.right[1], n, c);
        SubBlock::line (line1055, xA[c], n, c);
    }
    SubBlock::advance (line1055, n);

    modulatedRun<C> (modAllpass612, xA, uA, sc.decay, sc.lfo[0], sc.position, n);
    allpassRun<C> (allpass1944, xA, n);
    for (int c = 0; c < C; ++c)
    {
        SubBlock::tap (line344, xA[c], taps[2], sc.left[2][c], n, c);
        if (rightTaps)
            SubBlock::tap (line344, xA[c], taps[4], sc.right[0], n, c);
        SubBlock::line (line344, xA[c], n, c);
    }
    SubBlock::advance (line344, n);

    modulatedRun<C> (modAllpass1264, xA, uA, sc.decay, sc.lfo[1], sc.position, n);
    allpassRun<C> (allpass816, xA, n);
    allpassRun<C> (allpass1333, xA, n);
    for (int c = 0; c < C; ++c)
        SubBlock::store (line1572A, xA[c], n, c);
    SubBlock::advance (line1572A, n);

    // Half B.
    allpassRun<C> (allpass205, xB, n);
    allpassRun<C> (allpass329, xB, n);
    for (int c = 0; c < C; ++c)
    {
        SubBlock::tap (line625, xB[c], taps[1], sc.left[1][c], n, c);
        SubBlock::line (line625, xB[c], n, c);
    }
    SubBlock::advance (line625, n);

    modulatedRun<C> (modAllpass368, xB, uB, sc.decay, sc.lfo[2], sc.position, n);
    allpassRun<C> (allpass2032, xB, n);
    for (int c = 0; c < C; ++c)
    {
        SubBlock::tap (line500, xB[c], taps[0], sc.left[0][c], n, c);
        if (rightTaps)
            SubBlock::tap (line500, xB[c], taps[6], sc.right[2], n, c);
        SubBlock::line (line500, xB[c], n, c);
    }
    SubBlock::advance (line500, n);

    modulatedRun<C> (modAllpass1340, xB, uB, sc.decay, sc.lfo[3], sc.position, n);
    allpassRun<C> (allpass688, xB, n);
    allpassRun<C> (allpass1457, xB, n);
    for (int c = 0; c < C; ++c)
    {
        SubBlock::tap (line1572B, xB[c], taps[3], sc.left[3][c], n, c);
        if (rightTaps)
            SubBlock::tap (line1572B, xB[c], taps[7], sc.right[3], n, c);
        SubBlock::store (line1572B, xB[c], n, c);
    }
    SubBlock::advance (line1572B, n);
}
