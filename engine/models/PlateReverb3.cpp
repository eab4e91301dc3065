#include "PlateReverb3.h"

#include "../base/DelayScaling.h"
#include "../base/GraphPass.h"
#include "../base/ModelMath.h"
#include "../blocks/TankKernels.h"

#include <algorithm>
#include <cmath>

namespace
{
using namespace GraphPass;

// Base lengths in samples at 46000 Hz.
constexpr std::array<int, PlateReverb3::numDiffusers> diffuserBase { 156, 223, 332, 448 };
constexpr std::array<int, PlateReverb3::numStages> modAllpassBase { 783, 643, 582, 374 };
constexpr std::array<int, PlateReverb3::numStages> firstTankAllpassBase { 1231, 943, 781, 582 };
constexpr std::array<int, PlateReverb3::numStages> secondTankAllpassBase { 1451, 1143, 981, 1182 };
constexpr std::array<int, PlateReverb3::numStages> lineBase { 1559, 1945, 1676, 2445 };
constexpr int excursionBase = 35;

// Taps 0..3 of the left formula on lines 1..4, taps 4..7 of the right one.
// A tap of 0 reads the oldest sample its line holds.
constexpr std::array<int, PlateReverb3::numTaps> tapBase { 0, 334, 293, 1793, 0, 923, 0, 2267 };

// Chirp stretch and mask by sample-rate band: below 34050 Hz the cascade
// still runs on every second sample, unscaled.
struct ChirpSetting
{
    int stretch, mask;
};
constexpr ChirpSetting chirpByBand[numSampleRateBands] { { 1, 1 }, { 1, 1 }, { 2, 1 }, { 2, 1 }, { 4, 3 }, { 4, 3 }, { 8, 7 }, { 8, 7 } };

constexpr float diffuserFeedback = 0.65f;
constexpr float tankFeedback = 0.6f;
constexpr float inputHighPassHz = 50.0f;
constexpr float tankLowpassHz = 1000.0f;
constexpr float slowLfoHz = 0.4f;
constexpr float fastLfoHz = 0.5f;
constexpr float dispersionSections = 100.0f;
constexpr float dispersionCoefficient = -0.85f;
constexpr float alignmentFrequencyHz = 10000.0f;

// Below this many samples per sub-block (lines only a few samples long, at
// rates far below audio) the diffusers and the tank run sample by sample.
constexpr int minimumSubBlock = 16;

// Scale of the wet sums: the single-precision 0.312 used in double.
constexpr double wetScale = static_cast<double> (0.312f);

} // namespace

PlateReverb3::PlateReverb3() : ReverbModel ("PlateReverb3")
{
    // Until the first setSampleRate the smoothed tone follows its target at once.
    smoothingCoeff = 0.0f;
    constructModel();
}

PlateReverb3::~PlateReverb3() = default;

void PlateReverb3::setSampleRate (float fs)
{
    // A rate the host cannot mean counts as 44100 Hz.
    fs = ModelMath::usableSampleRate (fs);

    setSharedSampleRate (fs);

    inputHighPass.setSampleRate (fs);
    for (auto& block : diffusers)
        block.setSampleRate (fs);
    for (int k = 0; k < numStages; ++k)
    {
        modAllpasses[k].setSampleRate (fs);
        firstTankAllpasses[k].setSampleRate (fs);
        secondTankAllpasses[k].setSampleRate (fs);
        lines[k].setSampleRate (fs);
        tankLowpasses[k].setSampleRate (fs);
    }
    lfo1.setSampleRate (fs);
    lfo2.setSampleRate (fs);
    lfo3.setSampleRate (fs);
    lfo4.setSampleRate (fs);

    dispersion.setSampleRate (fs);
    for (auto* filter : { &bandHighPass1, &bandHighPass2, &bandLowpass1, &bandLowpass2 })
        filter->setSampleRate (fs);
    highBandDelay.setSampleRate (fs);

    const ChirpSetting chirp = chirpByBand[sampleRateBand (fs)];
    chirpStretch = chirp.stretch;
    chirpMask = chirp.mask;

    const float r = fs / referenceRate;
    for (int i = 0; i < numDiffusers; ++i)
        diffusers[i].setDelay (DelayScaling::scaledPrimeLength (diffuserBase[i], r));

    // Excursions scale like the lengths but are not rounded to a prime.
    const int excursion = DelayScaling::cappedScaleLength (excursionBase, r);
    for (int k = 0; k < numStages; ++k)
    {
        modAllpasses[k].setDelay (DelayScaling::scaledPrimeLength (modAllpassBase[k], r), excursion);
        firstTankAllpasses[k].setDelay (DelayScaling::scaledPrimeLength (firstTankAllpassBase[k], r));
        secondTankAllpasses[k].setDelay (DelayScaling::scaledPrimeLength (secondTankAllpassBase[k], r));
        lines[k].setDelay (DelayScaling::scaledPrimeLength (lineBase[k], r));
    }

    for (int i = 0; i < numTaps; ++i)
        taps[i] = tapBase[i] == 0 ? 0 : DelayScaling::scaledPrimeTap (tapBase[i], r);

    int longest = SubBlock::maxLength;
    for (auto& block : diffusers)
        longest = std::min (longest, SubBlock::longestStretch (block));
    for (int k = 0; k < numStages; ++k)
    {
        longest = std::min ({ longest, SubBlock::longestStretch (modAllpasses[k]), SubBlock::longestStretch (firstTankAllpasses[k]),
                              SubBlock::longestStretch (secondTankAllpasses[k]), SubBlock::longestStretch (lines[k]) });
    }
    subBlockLength = longest >= minimumSubBlock ? longest : 0;

    blocksSized = true;
}

void PlateReverb3::resetBuffer()
{
    inputHighPass.resetBuffer();
    for (auto& block : diffusers)
        block.resetBuffer();
    for (int k = 0; k < numStages; ++k)
    {
        modAllpasses[k].resetBuffer();
        firstTankAllpasses[k].resetBuffer();
        secondTankAllpasses[k].resetBuffer();
        lines[k].resetBuffer();
        tankLowpasses[k].resetBuffer();
    }
    lfo1.resetBuffer();
    lfo2.resetBuffer();
    lfo3.resetBuffer();
    lfo4.resetBuffer();
    wetVolume.resetBuffer();
    dryVolume.resetBuffer();

    dispersion.resetBuffer();
    bandHighPass1.resetBuffer();
    bandHighPass2.resetBuffer();
    bandLowpass1.resetBuffer();
    bandLowpass2.resetBuffer();
    highBandDelay.resetBuffer();

    smoothedTone = 0.0f;
    loopValue[0] = 0.0;
    loopValue[1] = 0.0;
    for (auto& state : lowpassState)
        state[0] = state[1] = 0.0;
    chirpCounter = 0;
    tailCleared = true;
}

void PlateReverb3::resetCoeffs()
{
    inputHighPass.resetCoeffs();
    for (auto& filter : tankLowpasses)
        filter.resetCoeffs();

    lfo1.resetCoeffs();
    lfo2.resetCoeffs();
    lfo3.resetCoeffs();
    lfo4.resetCoeffs();

    resetLevelCoeffs();

    // The cascade returns to 100 sections at a = 0.6 and the high-band delay
    // to no delay, until forceCalcParams sets them again.
    dispersion.resetCoeffs();
    highBandDelay.resetCoeffs();
}

void PlateReverb3::calc()
{
    inputHighPass.calc();
    for (auto& filter : tankLowpasses)
        filter.calc();

    wetVolume.calc();
    dryVolume.calc();

    lfo1.calc();
    lfo2.calc();
    lfo3.calc();
    lfo4.calc();
}

void PlateReverb3::forceCalcParams()
{
    resetBuffer();
    forceFadeFromModelOn();

    for (auto& block : diffusers)
        block.setFeedback (diffuserFeedback);
    for (int k = 0; k < numStages; ++k)
    {
        modAllpasses[k].setFeedback (tankFeedback);
        firstTankAllpasses[k].setFeedback (tankFeedback);
        secondTankAllpasses[k].setFeedback (tankFeedback);
    }

    inputHighPass.setFrequency (inputHighPassHz);
    for (auto& filter : tankLowpasses)
        filter.setFrequency (tankLowpassHz);

    lfo1.setFrequency (slowLfoHz);
    lfo2.setFrequency (slowLfoHz);
    lfo3.setFrequency (fastLfoHz);
    lfo4.setFrequency (fastLfoHz);

    announceArrangement();
    smoothedTone = toneTarget;
    setLevelsFromParameters();
    wideStereoSeen = wideStereo;

    // The high band is aligned with the cascade's delay at 10 kHz for the
    // current stretch, which setSampleRate has set.
    dispersion.setM (dispersionSections);
    dispersion.setA (dispersionCoefficient);
    highBandDelay.setFractionalDelay (dispersionSections, static_cast<float> (chirpStretch), dispersionCoefficient, alignmentFrequencyHz);

    calc();
}

void PlateReverb3::setReverbValue (float v)
{
    if (ModelMath::sanitiseControl (v))
        decayGain = ModelMath::decayGainOf (v);
}

void PlateReverb3::setToneValue (float v)
{
    if (ModelMath::sanitiseControl (v))
        toneTarget = ModelMath::decayCurve (v);
}

template <size_t C>
void PlateReverb3::runBands (int numSamples, uint32_t mask) noexcept
{
    // The cascade runs on one sample in mask + 1 (zeros in between), both
    // copies on the same samples. The first band lowpass and highpass keep
    // their history in registers over the chunk. Their recursions are
    // latency-bound, so in mono and wide mode the LFOs of the chunk run in the
    // same loop: their work overlaps the filters' (neither touches the
    // other's state).
    int count = 0;
    const auto gather = [&] (int i, const double (&low)[C]) {
        chirpCounter &= mask;
        if (chirpCounter == 0)
        {
            for (size_t c = 0; c < C; ++c)
                chirpValues[c][count] = low[c];
            chirpIndex[i] = count++;
        }
        else
        {
            chirpIndex[i] = -1;
        }
        ++chirpCounter;
    };
    const auto withLfos = [&] (auto&& each) {
        WavetableOsc::getOscSignals ({ &lfo1, &lfo2, &lfo3, &lfo4 }, { chunkLfo[0], chunkLfo[1], chunkLfo[2], chunkLfo[3] }, numSamples,
                                     each);
    };

#if TAVILON_PAIRED_BAND_FILTER_SSE2
    if constexpr (C == 1)
    {
        // The lowpass and the highpass side by side on the same input.
        PairedBandFilter::Pair split (bandLowpass1, 0, bandHighPass1, 0);
        withLfos ([&] (int i) {
            const __m128d y = split.step (_mm_set1_pd (chunkInput[0][i]));
            const double low[1] { _mm_cvtsd_f64 (y) };
            _mm_storeh_pd (&highBand[0][i], y);
            gather (i, low);
        });
        split.save();
    }
    else
    {
        // Two filter pairs have enough independent work of their own (and
        // no registers to spare): the LFOs run first, on their own.
        withLfos ([] (int) {});
        PairedBandFilter::Pair low1 (bandLowpass1, 0, bandLowpass1, 1);
        PairedBandFilter::Pair high1 (bandHighPass1, 0, bandHighPass1, 1);
        for (int i = 0; i < numSamples; ++i)
        {
            const __m128d x = _mm_setr_pd (chunkInput[0][i], chunkInput[1][i]);
            const __m128d y = low1.step (x);
            const __m128d h = high1.step (x);
            double low[C];
            _mm_storel_pd (&low[0], y);
            _mm_storeh_pd (&low[1], y);
            _mm_storel_pd (&highBand[0][i], h);
            _mm_storeh_pd (&highBand[1][i], h);
            gather (i, low);
        }
        low1.save();
        high1.save();
    }
#else
    PairedBandFilter::Run low1[2] { { bandLowpass1, 0 }, { bandLowpass1, 1 } };
    PairedBandFilter::Run high1[2] { { bandHighPass1, 0 }, { bandHighPass1, 1 } };
    withLfos ([&] (int i) {
        double low[C];
        for (size_t c = 0; c < C; ++c)
        {
            low[c] = low1[c].step (chunkInput[c][i]);
            highBand[c][i] = high1[c].step (chunkInput[c][i]);
        }
        gather (i, low);
    });
    for (size_t c = 0; c < C; ++c)
    {
        low1[c].save();
        high1[c].save();
    }
#endif

    if constexpr (C == 1)
        dispersion.processBlock (chirpValues[0], count);
    else
        dispersion.processBlock (chirpValues[0], chirpValues[1], count);
}

template <size_t C>
void PlateReverb3::runTankInput (int numSamples, double stretch) noexcept
{
    // Band below 10 kHz: the cascade's output scaled by the stretch, or a
    // zero, through the second lowpass; band above: the first highpass's
    // output through the second highpass and the delay that lines it up with
    // the cascade. Their sum, high-passed, is the diffusers' input.
    const auto lowAt = [&] (size_t c, int i) {
        const int j = chirpIndex[i];
        return j >= 0 ? chirpValues[c][j] * stretch : 0.0;
    };
    // The input high-pass x - s, s = b0 x - a1 s (tiny values to 0), as
    // OnePole::processHP runs it, with its state held in a local over the chunk.
    const double hb0 = inputHighPass.getB0(), ha1 = inputHighPass.getA1();
    double hs[C];
    for (size_t c = 0; c < C; ++c)
        hs[c] = inputHighPass.state (static_cast<int> (c));
    const auto finish = [&] (int i, double (&in)[C], double (&high)[C]) {
        pass<C> (highBandDelay, high);
        for (size_t c = 0; c < C; ++c)
        {
            const double x = in[c] + high[c];
            hs[c] = flushTinyToZero (hb0 * x - ha1 * hs[c]);
            chunkInput[c][i] = x - hs[c];
        }
    };
    const auto saveHighPass = [&] {
        for (size_t c = 0; c < C; ++c)
            inputHighPass.state (static_cast<int> (c)) = hs[c];
    };

#if TAVILON_PAIRED_BAND_FILTER_SSE2
    if constexpr (C == 1)
    {
        // The second lowpass and highpass side by side.
        PairedBandFilter::Pair band2 (bandLowpass2, 0, bandHighPass2, 0);
        for (int i = 0; i < numSamples; ++i)
        {
            const __m128d y = band2.step (_mm_setr_pd (lowAt (0, i), highBand[0][i]));
            double in[C], high[C];
            _mm_storel_pd (&in[0], y);
            _mm_storeh_pd (&high[0], y);
            finish (i, in, high);
        }
        band2.save();
        saveHighPass();
    }
    else
    {
        PairedBandFilter::Pair low2 (bandLowpass2, 0, bandLowpass2, 1);
        PairedBandFilter::Pair high2 (bandHighPass2, 0, bandHighPass2, 1);
        for (int i = 0; i < numSamples; ++i)
        {
            const __m128d y = low2.step (_mm_setr_pd (lowAt (0, i), lowAt (1, i)));
            const __m128d h = high2.step (_mm_setr_pd (highBand[0][i], highBand[1][i]));
            double in[C], high[C];
            _mm_storel_pd (&in[0], y);
            _mm_storeh_pd (&in[1], y);
            _mm_storel_pd (&high[0], h);
            _mm_storeh_pd (&high[1], h);
            finish (i, in, high);
        }
        low2.save();
        high2.save();
        saveHighPass();
    }
#else
    PairedBandFilter::Run low2[2] { { bandLowpass2, 0 }, { bandLowpass2, 1 } };
    PairedBandFilter::Run high2[2] { { bandHighPass2, 0 }, { bandHighPass2, 1 } };
    for (int i = 0; i < numSamples; ++i)
    {
        double in[C], high[C];
        for (size_t c = 0; c < C; ++c)
        {
            in[c] = low2[c].step (lowAt (c, i));
            high[c] = high2[c].step (highBand[c][i]);
        }
        finish (i, in, high);
    }
    for (size_t c = 0; c < C; ++c)
    {
        low2[c].save();
        high2[c].save();
    }
    saveHighPass();
#endif
}

void PlateReverb3::runTone (int n) noexcept
{
    // Once the smoothing has reached its target, t + (s - t) c is t again for
    // every sample (a target of -0 aside, which the recursion turns into +0):
    // no need to run it.
    if (smoothedTone == toneTarget && ! std::signbit (toneTarget))
    {
        smoothedTone = toneTarget;
        std::fill (scratch.tone, scratch.tone + n, static_cast<double> (toneTarget));
    }
    else
    {
        for (int k = 0; k < n; ++k)
        {
            smoothedTone = toneTarget + (smoothedTone - toneTarget) * smoothingCoeff;
            scratch.tone[k] = static_cast<double> (smoothedTone);
        }
    }
}

inline double PlateReverb3::tankLowpass (int k, int c, double v, double tone) noexcept
{
    double& s = lowpassState[k][c];
    s = flushTinyToZero (tankLowpasses[static_cast<size_t> (k)].getB0() * v - tankLowpasses[static_cast<size_t> (k)].getA1() * s);
    return s + (v - s) * tone;
}

template <size_t C>
inline void PlateReverb3::runTankSample (int start, int k, int numFormulas, double g) noexcept
{
    double in[C];
    for (size_t c = 0; c < C; ++c)
        in[c] = chunkInput[c][start + k];
    for (auto& block : diffusers)
        pass<C> (block, in);

    // Tank: each stage adds the diffused input to the decayed output of the
    // stage before (the first takes the last stage's output of the previous
    // sample); the tone crossfade v = L(v) + (v - L(v)) w around the lowpass.
    double v[C];
    for (size_t c = 0; c < C; ++c)
        v[c] = loopValue[c];

    const double tone = scratch.tone[k];
    for (int s = 0; s < numStages; ++s)
    {
        for (size_t c = 0; c < C; ++c)
            v[c] = g * v[c] + in[c];

        passModulated<C> (modAllpasses[s], v, chunkLfo[s][start + k]);
        pass<C> (firstTankAllpasses[s], v);
        pass<C> (secondTankAllpasses[s], v);
        for (size_t c = 0; c < C; ++c)
            v[c] = tankLowpass (s, static_cast<int> (c), v[c], tone);
        pass<C> (lines[s], v);
    }

    for (size_t c = 0; c < C; ++c)
        loopValue[c] = v[c];

    // The wet taps, read after the lines have taken this sample.
    for (int t = 0; t < numStages * numFormulas; ++t)
    {
        double out[C];
        readTap<C> (lines[t % numStages], taps[t], out);
        for (size_t c = 0; c < C; ++c)
            scratch.tapValues[t][c][k] = out[c];
    }
}

#include "PlateReverb3Tank.inl"

namespace
{
// wet[k] = scale (ga a[k] + gb b[k] + gc c[k] + d[k]), summed in that order,
// two samples at a time.
inline void wetRun (const double* a, const double* b, const double* c, const double* d, double ga, double gb, double gc, double* wet,
                    int n) noexcept
{
    int k = 0;
#if TAVILON_SUBBLOCK_SSE2
    const __m128d va = _mm_set1_pd (ga), vb = _mm_set1_pd (gb), vc = _mm_set1_pd (gc), scale = _mm_set1_pd (wetScale);
    for (; k + 2 <= n; k += 2)
    {
        __m128d sum = _mm_add_pd (_mm_mul_pd (va, _mm_loadu_pd (a + k)), _mm_mul_pd (vb, _mm_loadu_pd (b + k)));
        sum = _mm_add_pd (sum, _mm_mul_pd (vc, _mm_loadu_pd (c + k)));
        sum = _mm_add_pd (sum, _mm_loadu_pd (d + k));
        _mm_storeu_pd (wet + k, _mm_mul_pd (scale, sum));
    }
#endif
    for (; k < n; ++k)
        wet[k] = wetScale * (ga * a[k] + gb * b[k] + gc * c[k] + d[k]);
}
} // namespace

template <size_t C, bool Wide>
void PlateReverb3::runTankAndMix (float* left, float* right, int n, double g) noexcept
{
    constexpr int numFormulas = Wide ? 2 : 1;
    const int step = subBlockLength > 0 ? subBlockLength : SubBlock::maxLength;
    for (int start = 0; start < n; start += step)
    {
        const int m = std::min (step, n - start);
        runTone (m);
        if (subBlockLength > 0)
        {
            if (avxForms)
                runTankSubBlockAvx<C> (start, m, numFormulas, g);
            else
                runTankSubBlock<C, Sse2TankKernels> (start, m, numFormulas, g);
        }
        else
        {
            for (int k = 0; k < m; ++k)
                runTankSample<C> (start, k, numFormulas, g);
        }

        // The left formula on taps 0..3 of channel c, the right one (wide
        // mode) on taps 4..7 of the left state.
        const auto& t = scratch.tapValues;
        double (&wet)[2][SubBlock::maxLength] = scratch.wet;
        for (size_t c = 0; c < C; ++c)
            wetRun (t[0][c], t[1][c], t[2][c], t[3][c], 1.5, 1.2, 0.8, wet[c], m);
        if constexpr (Wide)
            wetRun (t[4][0], t[5][0], t[6][0], t[7][0], 0.8, 1.2, 1.5, wet[1], m);

        for (int k = 0; k < m; ++k)
        {
            const int i = start + k;
            if constexpr (C == 1 && ! Wide)
            {
                const double dry = left[i];
                left[i] = static_cast<float> (mix (dry, wet[0][k]));
            }
            else
            {
                double l = left[i], r = right[i];
                mix (l, r, wet[0][k], wet[1][k]);
                left[i] = static_cast<float> (l);
                right[i] = static_cast<float> (r);
            }
        }
    }
}

void PlateReverb3::processReverb (float* buffer, int numSamples)
{
    if (! blocksSized)
        return;

    const double g = static_cast<double> (decayGain);
    const double stretch = static_cast<double> (chirpStretch);
    const auto mask = static_cast<uint32_t> (chirpMask);

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min (chunkSize, numSamples - start);
        float* chunk = buffer + start;
        for (int i = 0; i < n; ++i)
            chunkInput[0][i] = chunk[i];
        runBands<1> (n, mask);
        runTankInput<1> (n, stretch);
        runTankAndMix<1, false> (chunk, nullptr, n, g);
    }
}

void PlateReverb3::processReverb (float* left, float* right, int numSamples)
{
    const double g = static_cast<double> (decayGain);
    const double stretch = static_cast<double> (chirpStretch);
    const auto mask = static_cast<uint32_t> (chirpMask);

    if (! blocksSized)
        return;

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min (chunkSize, numSamples - start);
        float* chunkLeft = left + start;
        float* chunkRight = right + start;

        if (wideStereoSeen)
        {
            for (int i = 0; i < n; ++i)
            {
                const double l = chunkLeft[i], r = chunkRight[i];
                chunkInput[0][i] = (l + r) * 0.5;
            }
            runBands<1> (n, mask);
            runTankInput<1> (n, stretch);
            runTankAndMix<1, true> (chunkLeft, chunkRight, n, g);
            continue;
        }

        for (int i = 0; i < n; ++i)
        {
            chunkInput[0][i] = chunkLeft[i];
            chunkInput[1][i] = chunkRight[i];
        }
        if (avxForms)
        {
            runBandPassesAvx (n, mask, stretch);
        }
        else
        {
            runBands<2> (n, mask);
            runTankInput<2> (n, stretch);
        }
        runTankAndMix<2, false> (chunkLeft, chunkRight, n, g);
    }
}
