#include "ShimmerReverb.h"

#include "../base/DelayScaling.h"
#include "../base/GraphPass.h"
#include "../base/ModelMath.h"
#include "../blocks/TankKernels.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace
{
using namespace GraphPass;

constexpr float diffuserFeedback = 0.5f;
constexpr float tankFeedback = 0.6f;
constexpr float tankHighPassHz = 70.0f;
constexpr float tankLowPassHz = 4000.0f;
constexpr float slowLfoHz = 0.4f;
constexpr float fastLfoHz = 0.5f;

// The shifter: an octave up (12 semitones, fine centred), 75 ms behind the
// input, a quarter of its filtered output fed back.
constexpr float shiftSemitones = 12.0f;
constexpr float shiftFine = 0.5f;
constexpr float shiftDelaySeconds = 0.075f;
constexpr float shiftFeedback = 0.25f;

// Wet sum gains per tank line, and its scale: the single-precision 0.27
// applied in double.
constexpr double tapGain[ShimmerReverb::numStages] { 0.8, 1.5, 1.1, 1.0 };
constexpr double wetScale = static_cast<double> (0.27f);

// Shorter sub-blocks (very low rates) cost more than the per-sample graph.
constexpr int minimumSubBlock = 16;

// Lengths follow a rate held inside (0, 10 MHz]: a rate that is not a
// positive number counts as 44100 Hz, and a larger one keeps every scaled
// length a defined, allocatable int.
constexpr float highestLengthRate = 1.0e7f;

float usableRate (float fs) noexcept { return std::min (ModelMath::usableSampleRate (fs), highestLengthRate); }

// previousPrime (trunc (base x factor)), the product in single precision.
int scaledPrime (int base, float factor) noexcept { return DelayScaling::previousPrime (DelayScaling::scaleLength (base, factor)); }

} // namespace

#include "ShimmerReverbSubBlock.inl"

ShimmerReverb::ShimmerReverb() : ReverbModel ("ShimmerReverb")
{
    // Until the first setSampleRate the tone follows its target at once.
    smoothingCoeff = 0.0f;
    constructModel();
}

void ShimmerReverb::setSampleRate (float fs)
{
    fs = usableRate (fs);
    setSharedSampleRate (fs);

    tankFilters.setSampleRate (fs);
    for (auto* group : { &diffusers, &tankAllpasses })
        for (auto& allpass : *group)
            allpass.setSampleRate (fs);
    for (auto& allpass : modAllpasses)
        allpass.setSampleRate (fs);
    for (auto& line : tankLines)
        line.setSampleRate (fs);
    for (OscBaseClass* lfo : std::initializer_list<OscBaseClass*> { &lfo1, &lfo2, &lfo3, &lfo4 })
        lfo->setSampleRate (fs);

    pitchShifter.setSampleRate (fs);

    // 2 fs / 46000: 1.9173913 at 44.1 kHz. Lengths and taps round down to a
    // prime; the excursion is not rounded.
    const float factor = (fs + fs) / 46000.0f;

    for (size_t i = 0; i < numDiffusers; ++i)
        diffusers[i].setDelay (scaledPrime (diffuserBase[i], factor));

    const int excursion = DelayScaling::scaleLength (excursionBase, factor);
    for (size_t i = 0; i < numStages; ++i)
    {
        modAllpasses[i].setDelay (scaledPrime (modAllpassBase[i], factor), excursion);
        tankAllpasses[i].setDelay (scaledPrime (tankAllpassBase[i], factor));
        tankLines[i].setDelay (scaledPrime (tankLineBase[i], factor));
    }

    // Each tap base lies below its line's base and rounds by the same
    // (monotonic) rule, so every tap stays within its line.
    for (size_t i = 0; i < numTaps; ++i)
        taps[i] = scaledPrime (tapBase[i], factor);

    int longest = SubBlock::maxLength;
    for (auto& allpass : diffusers)
        longest = std::min (longest, SubBlock::longestStretch (allpass));
    for (size_t i = 0; i < numStages; ++i)
        longest = std::min ({ longest, SubBlock::longestStretch (modAllpasses[i]), SubBlock::longestStretch (tankAllpasses[i]),
                              SubBlock::longestStretch (tankLines[i]) });
    linesSubBlockLength = longest;

    blocksSized = true;
}

void ShimmerReverb::resetBuffer()
{
    for (auto* group : { &diffusers, &tankAllpasses })
        for (auto& allpass : *group)
            allpass.resetBuffer();
    for (auto& allpass : modAllpasses)
        allpass.resetBuffer();
    for (auto& line : tankLines)
        line.resetBuffer();
    tankFilters.resetBuffer();

    lfo1.resetBuffer();
    lfo2.resetBuffer();
    lfo3.resetBuffer();
    lfo4.resetBuffer();

    wetVolume.resetBuffer();
    dryVolume.resetBuffer();
    pitchShifter.resetBuffer();

    smoothedTone = 0.0f;
    loopValue[0] = 0.0;
    loopValue[1] = 0.0;
    tailCleared = true;
}

void ShimmerReverb::resetCoeffs()
{
    tankFilters.resetCoeffs();

    // The LFOs return to frequency 0 until forceCalcParams sets them again.
    lfo1.resetCoeffs();
    lfo2.resetCoeffs();
    lfo3.resetCoeffs();
    lfo4.resetCoeffs();

    pitchShifter.resetCoeffs();
    resetLevelCoeffs();
}

void ShimmerReverb::calc()
{
    tankFilters.calc();

    calcLevels();

    lfo1.calc();
    lfo2.calc();
    lfo3.calc();
    lfo4.calc();

    pitchShifter.calc();
}

// Unlike the room and the hall, the full recalculation clears no memory: the
// processor clears the model right before it.
void ShimmerReverb::forceCalcParams()
{
    forceFadeFromModelOn();

    for (auto& allpass : diffusers)
        allpass.setFeedback (diffuserFeedback);
    for (auto& allpass : modAllpasses)
        allpass.setFeedback (tankFeedback);
    for (auto& allpass : tankAllpasses)
        allpass.setFeedback (tankFeedback);
    tankFilters.setFrequencies (tankLowPassHz, tankHighPassHz);

    lfo1.setFrequency (slowLfoHz);
    lfo2.setFrequency (slowLfoHz);
    lfo3.setFrequency (fastLfoHz);
    lfo4.setFrequency (fastLfoHz);

    pitchShifter.setSemiTone (shiftSemitones);
    pitchShifter.setFine (shiftFine);
    pitchShifter.setDelay (shiftDelaySeconds);
    pitchShifter.setFeedback (shiftFeedback);

    announceArrangement();
    smoothedTone = toneTarget;
    setLevelsFromParameters();
    wideStereoSeen = wideStereo;
    calc();
}

void ShimmerReverb::setReverbValue (float v)
{
    // Read once per block by processReverb; not smoothed.
    if (ModelMath::sanitiseControl (v))
        decayGain = ModelMath::decayGainOf (v);
}

void ShimmerReverb::setToneValue (float v)
{
    // The weight is the value itself, with no curve; processReverb glides to it.
    if (ModelMath::sanitiseControl (v))
        toneTarget = v;
}

inline ShimmerReverb::SampleControls ShimmerReverb::nextControls() noexcept
{
    smoothedTone = (smoothedTone - toneTarget) * smoothingCoeff + toneTarget;

    SampleControls s;
    s.tone = static_cast<double> (smoothedTone);
    s.m[0] = lfo1.getOscSignal();
    s.m[1] = lfo2.getOscSignal();
    s.m[2] = lfo3.getOscSignal();
    s.m[3] = lfo4.getOscSignal();
    return s;
}

template <size_t C>
inline void ShimmerReverb::runGraph (const double (&x)[C], double g, const SampleControls& s) noexcept
{
    // Shimmer: the input plus its octave-up copy.
    double u[C];
    for (size_t c = 0; c < C; ++c)
        u[c] = x[c];
    pass<C> (pitchShifter, u);
    for (size_t c = 0; c < C; ++c)
        u[c] += x[c];

    for (auto& allpass : diffusers)
        pass<C> (allpass, u);

    // Tank: each stage takes the decayed output of the one before plus the
    // diffused input; the tone weight s crossfades from the filtered signal
    // (s = 0) to the unfiltered one (s = 1).
    double y[C];
    for (size_t c = 0; c < C; ++c)
        y[c] = loopValue[c];

    for (size_t i = 0; i < numStages; ++i)
    {
        for (size_t c = 0; c < C; ++c)
            y[c] = y[c] * g + u[c];

        passModulated<C> (modAllpasses[i], y, s.m[i]);
        pass<C> (tankAllpasses[i], y);
        tankFilters.process<C> (i, y, s.tone);
        pass<C> (tankLines[i], y);
    }

    for (size_t c = 0; c < C; ++c)
        loopValue[c] = y[c];
}

template <size_t C>
inline void ShimmerReverb::wetSum (size_t first, double (&wet)[C]) const noexcept
{
    for (size_t c = 0; c < C; ++c)
        wet[c] = 0.0;

    for (size_t i = 0; i < numStages; ++i)
    {
        double t[C];
        readTap<C> (tankLines[i], taps[first + i], t);
        for (size_t c = 0; c < C; ++c)
            wet[c] += tapGain[i] * t[c];
    }

    for (size_t c = 0; c < C; ++c)
        wet[c] *= wetScale;
}

int ShimmerReverb::currentSubBlockLength() const noexcept
{
    const int longest = std::min (linesSubBlockLength, pitchShifter.longestStretch());
    return longest >= minimumSubBlock ? longest : 0;
}

void ShimmerReverb::processReverb (float* buffer, int numSamples)
{
    if (! blocksSized)
        return;

    const double g = static_cast<double> (decayGain);

    if (const int length = currentSubBlockLength(); length > 0)
    {
        for (int start = 0; start < numSamples; start += length)
        {
            const int n = std::min (length, numSamples - start);
            float* const io = buffer + start;
            for (int k = 0; k < n; ++k)
                scratch.input[0][k] = static_cast<double> (io[k]);
            runSubBlock<1> (n, g, 1);
            for (int k = 0; k < n; ++k)
                io[k] = static_cast<float> (mix (scratch.input[0][k], scratch.wet[0][0][k]));
        }
        return;
    }

    for (int k = 0; k < numSamples; ++k)
    {
        const SampleControls s = nextControls();
        const double x[1] { static_cast<double> (buffer[k]) };
        runGraph<1> (x, g, s);

        double wet[1];
        wetSum<1> (0, wet);
        buffer[k] = static_cast<float> (mix (x[0], wet[0]));
    }
}

void ShimmerReverb::processReverb (float* left, float* right, int numSamples)
{
    const double g = static_cast<double> (decayGain);

    if (! blocksSized)
        return;

    if (const int length = currentSubBlockLength(); length > 0)
    {
        for (int start = 0; start < numSamples; start += length)
        {
            const int n = std::min (length, numSamples - start);
            float* const l = left + start;
            float* const r = right + start;
            if (wideStereoSeen)
            {
                for (int k = 0; k < n; ++k)
                {
                    const double dryLeft = l[k];
                    const double dryRight = r[k];
                    scratch.input[0][k] = (dryLeft + dryRight) * 0.5;
                }
                runSubBlock<1> (n, g, 2);
            }
            else
            {
                for (int k = 0; k < n; ++k)
                {
                    scratch.input[0][k] = static_cast<double> (l[k]);
                    scratch.input[1][k] = static_cast<double> (r[k]);
                }
                runSubBlock<2> (n, g, 1);
            }

            // Wide mode: formulas 0 and 1 of the one graph; narrow: formula 0
            // of each channel's graph.
            const double* const wetLeft = scratch.wet[0][0];
            const double* const wetRight = wideStereoSeen ? scratch.wet[1][0] : scratch.wet[0][1];
            for (int k = 0; k < n; ++k)
            {
                double outLeft = l[k], outRight = r[k];
                mix (outLeft, outRight, wetLeft[k], wetRight[k]);
                l[k] = static_cast<float> (outLeft);
                r[k] = static_cast<float> (outRight);
            }
        }
        return;
    }

    if (wideStereoSeen)
    {
        for (int k = 0; k < numSamples; ++k)
        {
            const SampleControls s = nextControls();
            const double dryLeft = left[k];
            const double dryRight = right[k];
            const double x[1] { (dryLeft + dryRight) * 0.5 };
            runGraph<1> (x, g, s);

            double wetLeft[1], wetRight[1];
            wetSum<1> (0, wetLeft);
            wetSum<1> (4, wetRight);

            double l = dryLeft, r = dryRight;
            mix (l, r, wetLeft[0], wetRight[0]);
            left[k] = static_cast<float> (l);
            right[k] = static_cast<float> (r);
        }
        return;
    }

    for (int k = 0; k < numSamples; ++k)
    {
        const SampleControls s = nextControls();
        const double x[2] { static_cast<double> (left[k]), static_cast<double> (right[k]) };
        runGraph<2> (x, g, s);

        double wet[2];
        wetSum<2> (0, wet);

        double l = x[0], r = x[1];
        mix (l, r, wet[0], wet[1]);
        left[k] = static_cast<float> (l);
        right[k] = static_cast<float> (r);
    }
}

//==============================================================================
// Sub-block processing. Every delay in the graph is at least as long as the
// sub-block, and the shifter reads further back than that, so within a
// sub-block no sample reads a value another sample of it writes: the graph
// runs stage by stage over the whole sub-block (SubBlock.h) with the
// per-sample arithmetic. Each tank stage's input is the previous line's
// output, which comes from that line's memory, so the four stages are
// independent within a sub-block and their filters step side by side. Only
// the one-pole recursions, the tone smoothing and the LFOs stay serial.

// Wet sum of formula f on channel c for the sub-block, before the lines take
// it. Where every tap lies further back than the sub-block (the usual case),
// the taps are read straight from the lines' memory, each a run of
// consecutive slots, split where one of them wraps; otherwise through
// SubBlock::tap, which takes the newest values from the stage outputs.
void ShimmerReverb::wetSubBlock (size_t f, int c, int n) noexcept
{
    auto& sc = scratch;
    double* const wet = sc.wet[f][static_cast<size_t> (c)];

    const double* base[numStages];
    int length[numStages], position[numStages];
    bool fromMemory = true;
    for (size_t i = 0; i < numStages; ++i)
    {
        const DelayBuffer& d = tankLines[i].memory();
        const int tap = taps[4 * f + i] == 0 ? d.length : taps[4 * f + i];
        fromMemory = fromMemory && tap - 1 >= n;
        base[i] = d.channel (c);
        length[i] = d.length;
        position[i] = d.writeIndex - tap + 1;
        if (position[i] < 0)
            position[i] += d.length;
    }

    if (! fromMemory)
    {
        for (size_t i = 0; i < numStages; ++i)
            SubBlock::tap (tankLines[i], sc.stage[i][static_cast<size_t> (c)], taps[4 * f + i], sc.taps[i], n, c);
        for (int k = 0; k < n; ++k)
        {
            double w = 0.0;
            for (size_t i = 0; i < numStages; ++i)
                w += tapGain[i] * sc.taps[i][k];
            wet[k] = w * wetScale;
        }
        return;
    }

    for (int k = 0; k < n;)
    {
        int count = n - k;
        for (size_t i = 0; i < numStages; ++i)
            count = std::min (count, length[i] - position[i]);

        const double* const t0 = base[0] + position[0];
        const double* const t1 = base[1] + position[1];
        const double* const t2 = base[2] + position[2];
        const double* const t3 = base[3] + position[3];
        double* const out = wet + k;
        int j = 0;
#if TAVILON_SUBBLOCK_SSE2
        const __m128d g0 = _mm_set1_pd (tapGain[0]), g1 = _mm_set1_pd (tapGain[1]);
        const __m128d g2 = _mm_set1_pd (tapGain[2]), g3 = _mm_set1_pd (tapGain[3]);
        const __m128d scale = _mm_set1_pd (wetScale);
        for (; j + 2 <= count; j += 2)
        {
            __m128d w = _mm_add_pd (_mm_setzero_pd(), _mm_mul_pd (g0, _mm_loadu_pd (t0 + j)));
            w = _mm_add_pd (w, _mm_mul_pd (g1, _mm_loadu_pd (t1 + j)));
            w = _mm_add_pd (w, _mm_mul_pd (g2, _mm_loadu_pd (t2 + j)));
            w = _mm_add_pd (w, _mm_mul_pd (g3, _mm_loadu_pd (t3 + j)));
            _mm_storeu_pd (out + j, _mm_mul_pd (w, scale));
        }
#endif
        for (; j < count; ++j)
        {
            double w = 0.0;
            w += tapGain[0] * t0[j];
            w += tapGain[1] * t1[j];
            w += tapGain[2] * t2[j];
            w += tapGain[3] * t3[j];
            out[j] = w * wetScale;
        }

        k += count;
        for (size_t i = 0; i < numStages; ++i)
        {
            position[i] += count;
            if (position[i] >= length[i])
                position[i] = 0;
        }
    }
}

// Once the tone has reached its target it stays there bit for bit:
// (t - t) c + t = +0 c + t = t for a finite c >= 0 and a target other than
// -0 (where the sum gives +0). Then every value of the sub-block is the target
// and the serial glide is skipped.
void ShimmerReverb::smoothTone (int n) noexcept
{
    uint32_t toneBits, targetBits;
    std::memcpy (&toneBits, &smoothedTone, sizeof (float));
    std::memcpy (&targetBits, &toneTarget, sizeof (float));
    const bool settled =
        toneBits == targetBits && std::isfinite (smoothingCoeff) && ! std::signbit (smoothingCoeff) && targetBits != 0x80000000u;
    if (settled)
    {
        std::fill (scratch.tone, scratch.tone + n, static_cast<double> (toneTarget));
        return;
    }

    for (int k = 0; k < n; ++k)
    {
        smoothedTone = (smoothedTone - toneTarget) * smoothingCoeff + toneTarget;
        scratch.tone[k] = static_cast<double> (smoothedTone);
    }
}

template <size_t C>
void ShimmerReverb::runSubBlock (int n, double g, int numFormulas) noexcept
{
    if (avxForms)
        graphSubBlockAvx<C> (n, g, numFormulas);
    else
        graphSubBlock<C, Sse2TankKernels> (n, g, numFormulas);
}
