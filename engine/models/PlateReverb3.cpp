#include "PlateReverb3.h"

#include "../base/DelayScaling.h"
#include "../base/GraphPass.h"
#include "../base/ModelMath.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
using namespace GraphPass;

constexpr ModelParameterInfo plateParameters[] {
    { "Bypass", 1.0f }, { "StereoOn", 0.0f }, { "Reverb", 0.5f }, { "Tone", 0.5f }, { "DryLevel", 0.5f }, { "WetLevel", 0.5f },
};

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

// Scale of the wet sums: the single-precision 0.312 used in double.
constexpr double wetScale = static_cast<double> (0.312f);

} // namespace

PlateReverb3::PlateReverb3() : ReverbModel ("PlateReverb3", plateParameters, 6)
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
    for (auto* filter : std::initializer_list<ModuleBase*> { &bandHighPass1, &bandHighPass2, &bandLowpass1, &bandLowpass2 })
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
    chirpCounter = 0;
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
    highBandDelay.setFractionalDelay (dispersionSections, static_cast<float> (chirpStretch), dispersionCoefficient,
                                      alignmentFrequencyHz);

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

inline PlateReverb3::SampleControls PlateReverb3::nextControls() noexcept
{
    smoothedTone = toneTarget + (smoothedTone - toneTarget) * smoothingCoeff;

    SampleControls s;
    s.tone = static_cast<double> (smoothedTone);
    s.m[0] = lfo1.getOscSignal();
    s.m[1] = lfo2.getOscSignal();
    s.m[2] = lfo3.getOscSignal();
    s.m[3] = lfo4.getOscSignal();
    return s;
}

template <size_t C>
void PlateReverb3::runDispersion (int numSamples, uint32_t mask) noexcept
{
    // The cascade runs on one sample in mask + 1 (zeros in between), both
    // copies on the same samples.
    int count = 0;
    for (int i = 0; i < numSamples; ++i)
    {
        double low[C];
        for (size_t c = 0; c < C; ++c)
            low[c] = chunkInput[c][i];
        pass<C> (bandLowpass1, low);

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
    }

    if constexpr (C == 1)
        dispersion.processBlock (chirpValues[0], count);
    else
        dispersion.processBlock (chirpValues[0], chirpValues[1], count);
}

template <size_t C>
inline void PlateReverb3::runGraph (double (&x)[C], int i, const SampleControls& s, double g, double stretch) noexcept
{
    // Band below 10 kHz: the cascade's output scaled by the stretch, or a zero.
    double low[C], high[C];
    for (size_t c = 0; c < C; ++c)
        high[c] = x[c];

    const int j = chirpIndex[i];
    for (size_t c = 0; c < C; ++c)
        low[c] = j >= 0 ? chirpValues[c][j] * stretch : 0.0;
    pass<C> (bandLowpass2, low);

    // Band above 10 kHz, aligned with the cascade's delay at 10 kHz.
    pass<C> (bandHighPass1, high);
    pass<C> (bandHighPass2, high);
    pass<C> (highBandDelay, high);

    double in[C];
    for (size_t c = 0; c < C; ++c)
        in[c] = low[c] + high[c];
    passHighPass<C> (inputHighPass, in);
    for (auto& block : diffusers)
        pass<C> (block, in);

    // Tank: each stage adds the diffused input to the decayed output of the
    // stage before (the first takes the last stage's output of the previous
    // sample); the tone crossfade v = L(v) + (v - L(v)) w around the lowpass.
    double v[C];
    for (size_t c = 0; c < C; ++c)
        v[c] = loopValue[c];

    for (int k = 0; k < numStages; ++k)
    {
        for (size_t c = 0; c < C; ++c)
            v[c] = g * v[c] + in[c];

        passModulated<C> (modAllpasses[k], v, s.m[k]);
        pass<C> (firstTankAllpasses[k], v);
        pass<C> (secondTankAllpasses[k], v);

        double unfiltered[C];
        for (size_t c = 0; c < C; ++c)
            unfiltered[c] = v[c];
        pass<C> (tankLowpasses[k], v);
        for (size_t c = 0; c < C; ++c)
            v[c] = v[c] + (unfiltered[c] - v[c]) * s.tone;

        pass<C> (lines[k], v);
    }

    for (size_t c = 0; c < C; ++c)
        loopValue[c] = v[c];
}

template <size_t C>
inline void PlateReverb3::leftFormula (double (&wet)[C]) const noexcept
{
    double a[C], b[C], c[C], d[C];
    readTap<C> (lines[0], taps[0], a);
    readTap<C> (lines[1], taps[1], b);
    readTap<C> (lines[2], taps[2], c);
    readTap<C> (lines[3], taps[3], d);

    for (size_t ch = 0; ch < C; ++ch)
        wet[ch] = wetScale * (1.5 * a[ch] + 1.2 * b[ch] + 0.8 * c[ch] + d[ch]);
}

inline double PlateReverb3::rightFormula() const noexcept
{
    double a, b, c, d;
    lines[0].getSample (taps[4], a);
    lines[1].getSample (taps[5], b);
    lines[2].getSample (taps[6], c);
    lines[3].getSample (taps[7], d);

    return wetScale * (0.8 * a + 1.2 * b + 1.5 * c + d);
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
        runDispersion<1> (n, mask);

        for (int i = 0; i < n; ++i)
        {
            const SampleControls s = nextControls();
            const double dry = chunk[i];
            double x[1] { dry };
            runGraph<1> (x, i, s, g, stretch);

            double wet[1];
            leftFormula<1> (wet);
            chunk[i] = static_cast<float> (mix (dry, wet[0]));
        }
    }
}

void PlateReverb3::processReverb (float* left, float* right, int numSamples)
{
    const double g = static_cast<double> (decayGain);
    const double stretch = static_cast<double> (chirpStretch);
    const auto mask = static_cast<uint32_t> (chirpMask);
    checkStereoModeChange();

    if (! blocksSized)
        return;

    for (int start = 0; start < numSamples; start += chunkSize)
    {
        const int n = std::min (chunkSize, numSamples - start);
        float* chunkLeft = left + start;
        float* chunkRight = right + start;

        if (wideStereo)
        {
            for (int i = 0; i < n; ++i)
            {
                const double l = chunkLeft[i], r = chunkRight[i];
                chunkInput[0][i] = (l + r) * 0.5;
            }
            runDispersion<1> (n, mask);

            for (int i = 0; i < n; ++i)
            {
                const SampleControls s = nextControls();
                double l = chunkLeft[i], r = chunkRight[i];
                double x[1] { chunkInput[0][i] };
                runGraph<1> (x, i, s, g, stretch);

                double wetLeft[1];
                leftFormula<1> (wetLeft);
                mix (l, r, wetLeft[0], rightFormula());
                chunkLeft[i] = static_cast<float> (l);
                chunkRight[i] = static_cast<float> (r);
            }
            continue;
        }

        for (int i = 0; i < n; ++i)
        {
            chunkInput[0][i] = chunkLeft[i];
            chunkInput[1][i] = chunkRight[i];
        }
        runDispersion<2> (n, mask);

        for (int i = 0; i < n; ++i)
        {
            const SampleControls s = nextControls();
            double l = chunkLeft[i], r = chunkRight[i];
            double x[2] { l, r };
            runGraph<2> (x, i, s, g, stretch);

            double wet[2];
            leftFormula<2> (wet);
            mix (l, r, wet[0], wet[1]);
            chunkLeft[i] = static_cast<float> (l);
            chunkRight[i] = static_cast<float> (r);
        }
    }
}
