#include "SpringReverb.h"

#include "../base/DelayScaling.h"
#include "../base/ModelMath.h"
#include "../base/SampleRate.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace
{
constexpr int A = 0, B = 1;
constexpr uint32_t inputMask = SpringReverb::bufferSize - 1;

// Spring constants, A then B: loop time of the low loop, coefficients of the
// low and high cascades, tap gains of the lines.
constexpr float loopTime[] { 0.06f, 0.0677f };
constexpr float lowCascadeA[] { 0.7f, 0.777f };
constexpr float highCascadeA[] { -0.5f, -0.566f };
constexpr float lineGripple[] { 0.096875f, 0.090625f };
constexpr float lineGecho[] { 0.086249f, 0.095833f };
constexpr float stretchFrequency = 4350.0f;
constexpr int cascadeSections = 100;
constexpr float lineNripple = 0.5f;

constexpr float eqPeak = 135.0f;
constexpr float eqBandwidth = 1500.0f;
constexpr float inputHighpassHz = 135.0f;
constexpr float lowHighpassHz = 40.0f;
constexpr float highHighpassHz = 4200.0f;
constexpr float lfoSineHz = 2.1f;
constexpr float lfoCosHz = 1.7f;

// Tone shelf: high shelf at 1000 Hz, Q 0.49497, gain (1 - tone) x -6 dB.
constexpr float shelfFrequency = 1000.0f;
constexpr float shelfQ = 0.49497f;

constexpr float loopGainScale = -0.815f;

// Mixing constants: single-precision values used in double arithmetic.
constexpr double highIntoLow = static_cast<double> (0.05f);
constexpr double highShare = static_cast<double> (0.001f);
constexpr double wetScalePlain = static_cast<double> (0.65f);
constexpr double wetScaleOversampled = 0.5;

// Decimation by sample-rate band: lowStretch, lowStretchLast, highStretch, highMask.
struct Decimation
{
    int lowStretch, lowStretchLast, highStretch, highMask;
};
constexpr Decimation decimationOfBand[numSampleRateBands] {
    { 3, 2, 1, 1 },   // below 23025 Hz
    { 3, 2, 1, 1 },   // below 34050 Hz
    { 5, 4, 2, 1 },   // below 46000 Hz
    { 11, 10, 2, 1 }, // below 68000 Hz: low loops at twice the rate
    { 10, 9, 4, 3 },  // below 92000 Hz
    { 11, 10, 4, 3 }, // below 136200 Hz
    { 20, 19, 8, 7 }, // below 184200 Hz
    { 22, 21, 8, 7 }, // 184200 Hz and above
};

// Line modulation by band (the 44.1 kHz values scaled to the band's nominal
// rate): random of low A, high A, low B, high B, then delayDepth in the same order.
constexpr float lineModulation[numSampleRateBands][8] {
    { 3.0f, 1.5f, 5.0f, 2.5f, 6.5f, 6.5f, 4.5f, 4.5f },
    { 3.2653062f, 1.6326531f, 5.442177f, 2.7210884f, 7.07483f, 7.07483f, 4.897959f, 4.897959f },
    { 6.0f, 3.0f, 10.0f, 5.0f, 13.0f, 13.0f, 9.0f, 9.0f },
    { 6.5306125f, 3.2653062f, 10.884354f, 5.442177f, 14.14966f, 14.14966f, 9.795918f, 9.795918f },
    { 12.0f, 6.0f, 20.0f, 10.0f, 26.0f, 26.0f, 18.0f, 18.0f },
    { 13.061225f, 6.5306125f, 21.768707f, 10.884354f, 28.29932f, 28.29932f, 19.591837f, 19.591837f },
    { 24.0f, 12.0f, 40.0f, 20.0f, 52.0f, 52.0f, 36.0f, 36.0f },
    { 26.12245f, 13.061225f, 43.537415f, 21.768707f, 56.59864f, 56.59864f, 39.183674f, 39.183674f },
};

// Samples in flight in a sub-block's cascade pass: six keep every running
// value in a register.
constexpr int cascadeLanes = 6;

// Output samples too small for a normal float become 0 rather than float
// subnormals: the 10 kHz filters' rounding residue, scaled by the high loops'
// 0.001 share, lies below that range.
inline float toFloatOutput (double y) noexcept
{
    return std::abs (y) < static_cast<double> (std::numeric_limits<float>::min()) ? 0.0f : static_cast<float> (y);
}

// The lengths are computed at most at 10 MHz, so that every product stays a
// defined int. (From about 245 kHz up the lines outgrow their buffers and
// read wrapped history; their indices stay masked inside the buffers.)
constexpr float highestLengthRate = 1.0e7f;

float lengthRate (float fs) noexcept { return std::min (fs, highestLengthRate); }

// Nearest integer, halves rounded up, in single precision.
int roundHalfUp (float x) noexcept { return static_cast<int> (std::floor (x + 0.5f)); }

// The same generator as the C library's rand() after srand(seed) (the additive
// feedback generator r[i] = r[i-3] + r[i-31], seeded by the Park-Miller
// sequence), held by the model so that the process-wide generator is neither
// reseeded nor advanced.
class NoiseGenerator
{
public:
    explicit NoiseGenerator (uint32_t seed)
    {
        int32_t r[34];
        r[0] = seed == 0 ? 1 : static_cast<int32_t> (seed);
        for (int i = 1; i < 31; ++i)
        {
            const int64_t next = (16807LL * r[i - 1]) % 2147483647LL;
            r[i] = static_cast<int32_t> (next < 0 ? next + 2147483647LL : next);
        }
        for (int i = 0; i < 31; ++i)
            state[i] = static_cast<uint32_t> (r[i]);
        position = 3; // the C library starts adding at r[3] + r[0]
        for (int i = 0; i < 310; ++i)
            step();
    }

    // Next value in 0 .. 2^31 - 1.
    int32_t next() noexcept { return static_cast<int32_t> (step() >> 1); }

private:
    // r[i] = r[i - 31] + r[i - 3]: state holds the last 31 values, the oldest
    // at position.
    uint32_t step() noexcept
    {
        const uint32_t value = state[position] + state[(position + 28) % 31];
        state[position] = value;
        position = (position + 1) % 31;
        return value;
    }

    uint32_t state[31];
    int position;
};

// Block calls on the loop values of both springs. x[s][c] is spring s,
// channel c. With two channels each spring's block runs its left and right;
// in mono, spring A's block carries spring A on its left state and spring B
// on its right, and spring B's block stays idle.
template <size_t C, class Block>
inline void pairs (std::array<Block, 2>& blocks, double (&x)[2][C]) noexcept
{
    if constexpr (C == 1)
    {
        blocks[A].process (x[A][0], x[B][0]);
    }
    else
    {
        blocks[A].process (x[A][0], x[A][1]);
        blocks[B].process (x[B][0], x[B][1]);
    }
}

template <size_t C>
inline void pairsHighpass (std::array<OnePole, 2>& blocks, double (&x)[2][C]) noexcept
{
    if constexpr (C == 1)
    {
        blocks[A].processHP (x[A][0], x[B][0]);
    }
    else
    {
        blocks[A].processHP (x[A][0], x[A][1]);
        blocks[B].processHP (x[B][0], x[B][1]);
    }
}

// One block per spring on its own value(s): the mono or the stereo entry.
template <size_t C, class Block>
inline void each (std::array<Block, 2>& blocks, double (&x)[2][C]) noexcept
{
    for (int s = 0; s < 2; ++s)
    {
        if constexpr (C == 1)
            blocks[static_cast<size_t> (s)].process (x[s][0]);
        else
            blocks[static_cast<size_t> (s)].process (x[s][0], x[s][1]);
    }
}

// The lines of both springs: spring A's with the sine LFO, B's with the cosine.
template <size_t C>
inline void lines (std::array<ChirpDelayLine, 2>& blocks, double (&x)[2][C], const float (&lfo)[2]) noexcept
{
    for (int s = 0; s < 2; ++s)
    {
        if constexpr (C == 1)
            blocks[static_cast<size_t> (s)].process (x[s][0], lfo[s]);
        else
            blocks[static_cast<size_t> (s)].process (x[s][0], x[s][1], lfo[s]);
    }
}

// A block on the C channel values of the output sum.
template <size_t C, class Block>
inline void single (Block& block, double (&x)[C]) noexcept
{
    if constexpr (C == 1)
        block.process (x[0]);
    else
        block.process (x[0], x[1]);
}

template <size_t C>
inline void scale (double (&x)[2][C], double factor) noexcept
{
    for (auto& spring : x)
        for (auto& value : spring)
            value *= factor;
}

template <size_t C>
inline void clear (double (&x)[2][C]) noexcept
{
    for (auto& spring : x)
        for (auto& value : spring)
            value = 0.0;
}
} // namespace

// Routing: the input tap and feedback polarity of each loop, per spring and
// channel. Wide: the channels read different taps with opposite polarities.
const SpringReverb::Routing SpringReverb::wideRouting {
    { { { 4, 1.0 }, { 0, -1.0 } }, { { 1, -1.0 }, { 5, 1.0 } } },
    { { { 6, 1.0 }, { 2, -1.0 } }, { { 3, -1.0 }, { 7, 1.0 } } },
};
const SpringReverb::Routing SpringReverb::narrowRouting {
    { { { 0, 1.0 }, { 0, 1.0 } }, { { 1, 1.0 }, { 1, 1.0 } } },
    { { { 2, 1.0 }, { 2, 1.0 } }, { { 3, 1.0 }, { 3, 1.0 } } },
};

SpringReverb::SpringReverb() : ReverbModel ("SpringReverb"), heavy (std::make_unique<HeavyParts>())
{
    fillNoiseTable();
    constructModel();
}

SpringReverb::~SpringReverb() = default;

void SpringReverb::fillNoiseTable()
{
    NoiseGenerator generator (noiseSeed);
    constexpr float scaleToUnit = 1.0f / 2147483648.0f; // 2^-31

    for (float& value : heavy->noiseTable)
        value = static_cast<float> (generator.next()) * scaleToUnit;

    ChirpDelayLine* const order[] { &lineLow[A], &lineLow[B], &lineHigh[A], &lineHigh[B] };
    for (size_t i = 0; i < 4; ++i)
    {
        const float start = static_cast<float> (generator.next()) * scaleToUnit * 65535.0f;
        noiseStart[i] = std::clamp (static_cast<int> (start), 0, noiseTableSize - 1);
        order[i]->setNoiseTable (heavy->noiseTable, noiseStart[i]);
    }
}

void SpringReverb::setSampleRate (float fs)
{
    // A rate the host cannot mean leaves the model at the construction rate.
    fs = ModelMath::usableSampleRate (fs);

    setSharedSampleRate (fs);

    for (int s = 0; s < numSprings; ++s)
    {
        const auto i = static_cast<size_t> (s);
        for (DspBase* block : std::initializer_list<DspBase*> {
                 &chirpLow[i], &chirpHigh[i], &lineLow[i], &lineHigh[i], &heavy->fracDelay[i], &highBand1[i], &highBand2[i], &lowBandPre[i],
                 &lowBandPost[i], &lowHighpass[i], &highHighpass[i], &toneShelf[i], &downFilterPre[i], &downFilterPost[i] })
            block->setSampleRate (fs);
    }
    lfoSine.setSampleRate (fs);
    lfoCos.setSampleRate (fs);
    inputHighpass.setSampleRate (fs);
    springEq.setSampleRate (fs);
    lowOutputFilter.setSampleRate (fs);

    const int band = sampleRateBand (fs);
    const Decimation& d = decimationOfBand[band];
    lowStretch = d.lowStretch;
    lowStretchLast = d.lowStretchLast;
    highStretch = d.highStretch;
    highMask = d.highMask;

    use48kHzPath = band == 3;
    if (use48kHzPath)
    {
        for (int s = 0; s < numSprings; ++s)
        {
            const auto i = static_cast<size_t> (s);
            resamplePre[i].setSampleRate (fs);
            resamplePost[i].setSampleRate (fs);
            resample2xPre[i].setSampleRate (2.0f * fs);
            resample2xPost[i].setSampleRate (2.0f * fs);
        }
    }
}

void SpringReverb::resetBuffer()
{
    for (int s = 0; s < numSprings; ++s)
    {
        const auto i = static_cast<size_t> (s);
        for (ModuleBase* block : std::initializer_list<ModuleBase*> {
                 &chirpLow[i], &chirpHigh[i], &lineLow[i], &lineHigh[i], &heavy->fracDelay[i], &highBand1[i], &highBand2[i], &lowBandPre[i],
                 &lowBandPost[i], &lowHighpass[i], &highHighpass[i], &toneShelf[i], &downFilterPre[i], &downFilterPost[i], &resamplePre[i],
                 &resamplePost[i], &resample2xPre[i], &resample2xPost[i] })
            block->resetBuffer();
    }
    lfoSine.resetBuffer();
    lfoCos.resetBuffer();
    inputHighpass.resetBuffer();
    springEq.resetBuffer();
    lowOutputFilter.resetBuffer();
    dryVolume.resetBuffer();
    wetVolume.resetBuffer();

    for (int s = 0; s < numSprings; ++s)
        for (int c = 0; c < 2; ++c)
            lowFeedback[s][c] = highFeedback[s][c] = highSum[s][c] = 0.0;
    lowCounter = 0;
    highCounter = 0;
    for (auto& slot : heavy->inputDelay)
        slot[0] = slot[1] = 0.0;
    inputIndex = 0;
}

void SpringReverb::resetCoeffs()
{
    for (int s = 0; s < numSprings; ++s)
    {
        const auto i = static_cast<size_t> (s);
        for (DspBase* block : std::initializer_list<DspBase*> { &chirpLow[i], &chirpHigh[i], &lineLow[i], &lineHigh[i],
                                                                &heavy->fracDelay[i], &lowHighpass[i], &highHighpass[i], &toneShelf[i] })
            block->resetCoeffs();
    }
    lfoSine.resetCoeffs();
    lfoCos.resetCoeffs();
    inputHighpass.resetCoeffs();
    springEq.resetCoeffs();
    lowOutputFilter.resetCoeffs();
    resetLevelCoeffs();
}

void SpringReverb::calc()
{
    lfoSine.calc();
    lfoCos.calc();
    for (auto* filter : { &lowHighpass[A], &lowHighpass[B], &highHighpass[A], &highHighpass[B] })
        filter->calc();
    toneShelf[A].calc();
    toneShelf[B].calc();
    inputHighpass.calc();
    springEq.calc();
    calcLevels();
}

void SpringReverb::forceCalcParams()
{
    resetBuffer();
    forceFadeFromModelOn();

    springEq.setFc (stretchFrequency);

    for (int s = 0; s < numSprings; ++s)
    {
        chirpLow[static_cast<size_t> (s)].setM (static_cast<float> (cascadeSections));
        chirpLow[static_cast<size_t> (s)].setA (lowCascadeA[s]);
    }
    setL (loopTime[A], stretchFrequency, lowCascadeA[A], cascadeSections);
    setL2 (loopTime[B], stretchFrequency, lowCascadeA[B], cascadeSections);
    for (int s = 0; s < numSprings; ++s)
    {
        chirpHigh[static_cast<size_t> (s)].setM (static_cast<float> (cascadeSections));
        chirpHigh[static_cast<size_t> (s)].setA (highCascadeA[s]);
    }

    const float* const modulation = lineModulation[sampleRateBand (sampleRate)];
    ChirpDelayLine* const order[] { &lineLow[A], &lineHigh[A], &lineLow[B], &lineHigh[B] };
    for (size_t i = 0; i < 4; ++i)
    {
        order[i]->setRandom (modulation[i]);
        order[i]->setDelayDepth (modulation[4 + i]);
    }

    for (int s = 0; s < numSprings; ++s)
    {
        for (auto* line : { &lineLow[static_cast<size_t> (s)], &lineHigh[static_cast<size_t> (s)] })
        {
            line->setNripple (lineNripple);
            line->setGripple (lineGripple[s]);
            line->setGecho (lineGecho[s]);
        }
    }

    setDelayBasedOnL();
    setDelayBasedOnL2();

    lfoSine.setFrequency (lfoSineHz);
    lfoCos.setFrequency (lfoCosHz);
    springEq.setFpeak (eqPeak);
    springEq.setB (eqBandwidth);

    for (auto* filter : { &lowHighpass[A], &lowHighpass[B] })
        filter->setFrequency (lowHighpassHz);
    for (auto* filter : { &highHighpass[A], &highHighpass[B] })
        filter->setFrequency (highHighpassHz);
    inputHighpass.setFrequency (inputHighpassHz);

    announceArrangement();

    for (float& gain : loopGain)
        gain = loopGainScale * decayGain;
    for (auto& shelf : toneShelf)
        shelf.setCoeffs (biquadHighShelf, shelfFrequency, shelfQ, (1.0f - toneValue) * -6.0f);

    setLevelsFromParameters();
    calc();
}

void SpringReverb::setL (float T, float fc, float a, int M) { setSpringLengths (A, T, fc, a, M); }

void SpringReverb::setL2 (float T, float fc, float a, int M) { setSpringLengths (B, T, fc, a, M); }

void SpringReverb::setSpringLengths (int spring, float T, float fc, float a, int M)
{
    const auto i = static_cast<size_t> (spring);
    const float fs = lengthRate (sampleRate);
    const float K = fs * 0.5f / fc;

    // The low cascade's group delay at 0 Hz comes off the line, so that the
    // loop's delay at low frequencies is close to T.
    const int cascadeDelay = static_cast<int> ((1.0f - a) / (1.0f + a) * (static_cast<float> (M) * K));
    const int lowLength = DelayScaling::nextPrime (roundHalfUp (T * fs - static_cast<float> (cascadeDelay)));
    const int highLength = DelayScaling::nextPrime (roundHalfUp (static_cast<float> (lowLength) / 2.3f));

    lineLow[i].setL (lowLength, K);
    lineHigh[i].setL (highLength, 5.0f * fs / 44100.0f);

    // The band above 10 kHz is delayed by the high cascade's group delay at
    // 10 kHz, the cascade running every highStretch samples.
    heavy->fracDelay[i].setFractionalDelay (static_cast<float> (M), static_cast<float> (highStretch), highCascadeA[spring], 10000.0f);
}

void SpringReverb::setDelayBasedOnL() { setSpringTaps (A); }

void SpringReverb::setDelayBasedOnL2() { setSpringTaps (B); }

void SpringReverb::setSpringTaps (int spring)
{
    const auto i = static_cast<size_t> (spring);
    const float e = lengthRate (sampleRate) * 7.0f / 44100.0f;

    const int low = lineLow[i].getL();
    const int high = lineHigh[i].getL();
    inputTap[i] = low;
    inputTap[2 + i] = high;
    inputTap[4 + i] = DelayScaling::nextPrime (static_cast<int> (static_cast<float> (low) + e));
    // The offset high tap is e plus the high length divided by 2.3.
    inputTap[6 + i] = DelayScaling::nextPrime (static_cast<int> (e + static_cast<float> (high) / 2.3f));
}

//==============================================================================
void SpringReverb::setReverbValue (float v)
{
    if (! ModelMath::sanitiseControl (v))
        return;
    decayGain = std::log (80.0f * v + 1.0f) / std::log (81.0f);
    for (float& gain : loopGain)
        gain = loopGainScale * decayGain;
}

void SpringReverb::setToneValue (float v)
{
    if (! ModelMath::sanitiseControl (v))
        return;
    toneValue = std::log (4.445f * v + 1.0f) / std::log (5.445f);
    for (auto& shelf : toneShelf)
        shelf.setCoeffs (biquadHighShelf, shelfFrequency, shelfQ, (1.0f - toneValue) * -6.0f);
}

void SpringReverb::calcTone()
{
    toneShelf[A].calc();
    toneShelf[B].calc();
}

//==============================================================================
void SpringReverb::processReverb (float* buffer, int numSamples)
{
    if (use48kHzPath)
        processReverb48kHz (buffer, numSamples);
    else
        processReverbPlain (buffer, numSamples);
}

void SpringReverb::processReverb (float* left, float* right, int numSamples)
{
    if (use48kHzPath)
        processReverb48kHz (left, right, numSamples);
    else
        processReverbPlain (left, right, numSamples);
}

void SpringReverb::processReverbPlain (float* buffer, int numSamples)
{
    float* const io[1] { buffer };
    runBlocks<1, false> (io, numSamples, narrowRouting);
}

void SpringReverb::processReverbPlain (float* left, float* right, int numSamples)
{
    float* const io[2] { left, right };
    runBlocks<2, false> (io, numSamples, wideStereo ? wideRouting : narrowRouting);
}

void SpringReverb::processReverb48kHz (float* buffer, int numSamples)
{
    float* const io[1] { buffer };
    runBlocks<1, true> (io, numSamples, narrowRouting);
}

void SpringReverb::processReverb48kHz (float* left, float* right, int numSamples)
{
    float* const io[2] { left, right };
    runBlocks<2, true> (io, numSamples, wideStereo ? wideRouting : narrowRouting);
}

template <size_t C>
void SpringReverb::lowDecimator (double (&u)[numSprings][C], double stretch, int last) noexcept
{
    if (lowCounter == 0)
    {
        each<C> (chirpLow, u);
        scale<C> (u, stretch);
    }
    else
    {
        clear<C> (u);
    }
    lowCounter = lowCounter >= last ? 0 : lowCounter + 1;
}

template <size_t C, bool oversampled>
void SpringReverb::runGraph (float* const (&io)[C], int numSamples, const Routing& routing)
{
    // Read once per block: taps and signed loop gains of the routing, and the
    // decimation settings.
    uint32_t lowTap[numSprings][C], highTap[numSprings][C];
    double lowGain[numSprings][C], highGain[numSprings][C];
    for (int s = 0; s < numSprings; ++s)
    {
        for (size_t c = 0; c < C; ++c)
        {
            const Route& low = routing.low[s][c];
            const Route& high = routing.high[s][c];
            lowTap[s][c] = static_cast<uint32_t> (inputTap[static_cast<size_t> (low.tap)]);
            highTap[s][c] = static_cast<uint32_t> (inputTap[static_cast<size_t> (high.tap)]);
            lowGain[s][c] = low.sign * static_cast<double> (loopGain[static_cast<size_t> (s)]);
            highGain[s][c] = high.sign * static_cast<double> (loopGain[static_cast<size_t> (2 + s)]);
        }
    }
    const double lowStretchGain = lowStretch;
    const int lowLast = lowStretchLast;
    const double highStretchGain = highStretch;
    const int highCounterMask = highMask;
    const double wetScale = oversampled ? wetScaleOversampled : wetScalePlain;
    double (*const delay)[2] = heavy->inputDelay;
    auto& fracDelay = heavy->fracDelay;

    for (int k = 0; k < numSamples; ++k)
    {
        const float lfo[numSprings] { lfoSine.getFixedOscSignal(), lfoCos.getFixedOscSignal() };

        double x[C];
        for (size_t c = 0; c < C; ++c)
            x[c] = static_cast<double> (io[c][k]);

        // Input: high-passed, inverted, into the input delay.
        const uint32_t now = static_cast<uint32_t> (inputIndex) & inputMask;
        inputIndex = static_cast<int> (now);
        double p[C];
        for (size_t c = 0; c < C; ++c)
            p[c] = x[c];
        if constexpr (C == 1)
            inputHighpass.processHP (p[0]);
        else
            inputHighpass.processHP (p[0], p[1]);
        for (size_t c = 0; c < C; ++c)
            delay[now][c] = -p[c];

        // Low loops: tap, a share of the high loop, feedback.
        double u[numSprings][C];
        for (int s = 0; s < numSprings; ++s)
            for (size_t c = 0; c < C; ++c)
                u[s][c] = delay[(now - lowTap[s][c]) & inputMask][c] + highIntoLow * highSum[s][c] + lowGain[s][c] * lowFeedback[s][c];

        pairsHighpass<C> (lowHighpass, u);

        if constexpr (oversampled)
        {
            // Up to twice the rate (a zero after each sample, made up by the
            // factor 2), two half-steps, and back down keeping the second.
            pairs<C> (resamplePre, u);
            scale<C> (u, 2.0);

            double first[numSprings][C];
            for (int s = 0; s < numSprings; ++s)
                for (size_t c = 0; c < C; ++c)
                    first[s][c] = u[s][c];
            pairs<C> (resample2xPre, first);
            lowDecimator<C> (first, lowStretchGain, lowLast);
            pairs<C> (resample2xPost, first);

            clear<C> (u);
            pairs<C> (resample2xPre, u);
            lowDecimator<C> (u, lowStretchGain, lowLast);
            pairs<C> (resample2xPost, u);

            pairs<C> (resamplePost, u);
        }
        else
        {
            pairs<C> (downFilterPre, u);
            lowDecimator<C> (u, lowStretchGain, lowLast);
            pairs<C> (downFilterPost, u);
        }

        // Low feedback: line, then the tone shelf.
        double f[numSprings][C];
        for (int s = 0; s < numSprings; ++s)
            for (size_t c = 0; c < C; ++c)
                f[s][c] = u[s][c];
        lines<C> (lineLow, f, lfo);
        pairs<C> (toneShelf, f);
        for (int s = 0; s < numSprings; ++s)
            for (size_t c = 0; c < C; ++c)
                lowFeedback[s][c] = f[s][c];

        // Low output: both springs, equalised and low-passed.
        double q[C];
        for (size_t c = 0; c < C; ++c)
            q[c] = u[A][c] + u[B][c];
        single<C> (springEq, q);
        single<C> (lowOutputFilter, q);

        // High loops: tap and feedback, above 4.2 kHz.
        double v[numSprings][C];
        for (int s = 0; s < numSprings; ++s)
            for (size_t c = 0; c < C; ++c)
                v[s][c] = delay[(now - highTap[s][c]) & inputMask][c] + highGain[s][c] * highFeedback[s][c];
        pairsHighpass<C> (highHighpass, v);

        // Band below 10 kHz through the decimated cascades.
        double w[numSprings][C];
        for (int s = 0; s < numSprings; ++s)
            for (size_t c = 0; c < C; ++c)
                w[s][c] = v[s][c];
        pairs<C> (lowBandPre, w);
        highCounter &= highCounterMask;
        if (highCounter == 0)
        {
            each<C> (chirpHigh, w);
            scale<C> (w, highStretchGain);
        }
        else
        {
            clear<C> (w);
        }
        ++highCounter;
        pairs<C> (lowBandPost, w);

        // Band above 10 kHz, delayed to line up with the cascade.
        pairs<C> (highBand1, v);
        pairs<C> (highBand2, v);
        each<C> (fracDelay, v);

        double h[numSprings][C];
        for (int s = 0; s < numSprings; ++s)
            for (size_t c = 0; c < C; ++c)
                h[s][c] = highSum[s][c] = w[s][c] + v[s][c];
        lines<C> (lineHigh, h, lfo);
        for (int s = 0; s < numSprings; ++s)
            for (size_t c = 0; c < C; ++c)
                highFeedback[s][c] = h[s][c];

        double wet[C];
        for (size_t c = 0; c < C; ++c)
            wet[c] = ((highSum[A][c] + highSum[B][c]) * highShare + q[c]) * wetScale;

        if constexpr (C == 1)
        {
            io[0][k] = toFloatOutput (mix (x[0], wet[0]));
        }
        else
        {
            mix (x[0], x[1], wet[0], wet[1]);
            io[0][k] = toFloatOutput (x[0]);
            io[1][k] = toFloatOutput (x[1]);
        }

        inputIndex = static_cast<int> (now + 1);
    }
}

//==============================================================================
// Sub-block processing. Within a sub-block no loop reads back a value written
// in it: the lines' outputs lie at least their main length behind their
// inputs (ChirpDelayLine::longestReadAhead), and the input taps reach further
// back than the sub-block but not round the input delay. So the lines' outputs
// are read first, then each stage runs over the whole sub-block, every block
// seeing the same inputs in the same order as sample by sample; the loops'
// one-sample feedback (line outputs, high sums) is passed along within the
// stages. The decimated cascades take the steps that run in one go, several
// at once (ChirpAllpassCascade::processBlock).

int SpringReverb::subBlockLength() const noexcept
{
    int longest = maxSubBlock;
    for (size_t s = 0; s < numSprings; ++s)
        longest = std::min ({ longest, lineLow[s].longestReadAhead(), lineHigh[s].longestReadAhead() });
    for (const int tap : inputTap)
    {
        if (tap < 0 || tap > bufferSize)
            return 0;
        longest = std::min (longest, bufferSize - tap);
    }
    return longest >= minimumSubBlock ? longest : 0;
}

template <size_t C, bool oversampled>
void SpringReverb::runBlocks (float* const (&io)[C], int numSamples, const Routing& routing)
{
    const int length = subBlockLength();
    if (length == 0)
    {
        runGraph<C, oversampled> (io, numSamples, routing);
        return;
    }
    for (int start = 0; start < numSamples; start += length)
    {
        float* part[C];
        for (size_t c = 0; c < C; ++c)
            part[c] = io[c] + start;
        runSubBlock<C, oversampled> (part, std::min (length, numSamples - start), routing);
    }
}

// The decimated cascades over the steps of a sub-block, in place in the lane
// layout: the steps whose counter is 0 go through the cascade and are scaled
// by the stretch, the others become 0. In mono lane s is spring s's cascade
// on its one channel; in stereo pair s is spring s's cascade on both.
template <size_t C, class Cascade>
void SpringReverb::cascadeSteps (std::array<Cascade, numSprings>& cascade, double* const (&x)[C], const int* runs, int m, int steps,
                                 double stretch) noexcept
{
    auto& g = heavy->scratch.gathered;
    for (size_t p = 0; p < C; ++p)
    {
        for (int j = 0; j < m; ++j)
        {
            g[p][0][j] = x[p][2 * runs[j]];
            g[p][1][j] = x[p][2 * runs[j] + 1];
        }
    }
    if constexpr (C == 1)
    {
        Cascade::template processBlockTwo<cascadeLanes> (cascade[A], g[0][0], cascade[B], g[0][1], m);
    }
    else
    {
        cascade[A].template processBlockLanes<cascadeLanes> (g[A][0], g[A][1], m);
        cascade[B].template processBlockLanes<cascadeLanes> (g[B][0], g[B][1], m);
    }
    for (size_t p = 0; p < C; ++p)
    {
        std::fill (x[p], x[p] + 2 * steps, 0.0);
        for (int j = 0; j < m; ++j)
        {
            x[p][2 * runs[j]] = g[p][0][j] * stretch;
            x[p][2 * runs[j] + 1] = g[p][1][j] * stretch;
        }
    }
}

template <size_t C>
void SpringReverb::lowCascadeSteps (double* const (&x)[C], int steps) noexcept
{
    int* const runs = heavy->scratch.runs;
    int m = 0;
    for (int i = 0; i < steps; ++i)
    {
        if (lowCounter == 0)
            runs[m++] = i;
        lowCounter = lowCounter >= lowStretchLast ? 0 : lowCounter + 1;
    }
    cascadeSteps<C> (chirpLow, x, runs, m, steps, static_cast<double> (lowStretch));
}

template <size_t C>
void SpringReverb::highCascadeSteps (double* const (&x)[C], int steps) noexcept
{
    int* const runs = heavy->scratch.runs;
    int m = 0;
    for (int i = 0; i < steps; ++i)
    {
        highCounter &= highMask;
        if (highCounter == 0)
            runs[m++] = i;
        ++highCounter;
    }
    cascadeSteps<C> (chirpHigh, x, runs, m, steps, static_cast<double> (highStretch));
}

template <size_t C, bool oversampled>
void SpringReverb::runSubBlock (float* const (&io)[C], int n, const Routing& routing)
{
    using Pair = DoubleLanes::Pair;
    using V = Pair::V;
    // The output sum: both channels in stereo, one in mono.
    using Out = std::conditional_t<C == 2, DoubleLanes::Pair, DoubleLanes::Single>;
    using OutV = typename Out::V;
    constexpr size_t P = C; // lane pairs of the loop signals

    // Lane (p, l) is spring s = C == 2 ? p : l, channel c = C == 2 ? l : 0.
    const auto springOf = [] (size_t p, size_t l) { return C == 2 ? p : l; };
    const auto channelOf = [] (size_t, size_t l) { return C == 2 ? l : size_t { 0 }; };

    uint32_t lowTap[P][2], highTap[P][2];
    V lowGain[P], highGain[P], lowFb[P], highFb[P], highSumBefore[P];
    for (size_t p = 0; p < P; ++p)
    {
        double lg[2], hg[2], lf[2], hf[2], hs[2];
        for (size_t l = 0; l < 2; ++l)
        {
            const size_t s = springOf (p, l), c = channelOf (p, l);
            const Route& low = routing.low[s][c];
            const Route& high = routing.high[s][c];
            lowTap[p][l] = static_cast<uint32_t> (inputTap[static_cast<size_t> (low.tap)]);
            highTap[p][l] = static_cast<uint32_t> (inputTap[static_cast<size_t> (high.tap)]);
            lg[l] = low.sign * static_cast<double> (loopGain[s]);
            hg[l] = high.sign * static_cast<double> (loopGain[2 + s]);
            lf[l] = lowFeedback[s][c];
            hf[l] = highFeedback[s][c];
            hs[l] = highSum[s][c];
        }
        lowGain[p] = Pair::set (lg[0], lg[1]);
        highGain[p] = Pair::set (hg[0], hg[1]);
        lowFb[p] = Pair::set (lf[0], lf[1]);
        highFb[p] = Pair::set (hf[0], hf[1]);
        highSumBefore[p] = Pair::set (hs[0], hs[1]);
    }
    const double wetScale = oversampled ? wetScaleOversampled : wetScalePlain;
    double (*const delay)[2] = heavy->inputDelay;
    auto& fracDelay = heavy->fracDelay;
    auto& t = heavy->scratch;
    const uint32_t first = static_cast<uint32_t> (inputIndex) & inputMask;
    const auto tapPair = [&] (const uint32_t (&tap)[2], uint32_t now, size_t p) {
        return Pair::set (delay[(now - tap[0]) & inputMask][channelOf (p, 0)], delay[(now - tap[1]) & inputMask][channelOf (p, 1)]);
    };

    // Controls and input: the LFOs, the input high-passed and inverted into
    // the input delay.
    for (int k = 0; k < n; ++k)
    {
        t.lfo[A][k] = lfoSine.getFixedOscSignal();
        t.lfo[B][k] = lfoCos.getFixedOscSignal();
    }
    {
        const auto hp = inputHighpass.coefficients<Out>();
        OutV state = inputHighpass.loadState<Out>();
        for (int k = 0; k < n; ++k)
        {
            const uint32_t now = (first + static_cast<uint32_t> (k)) & inputMask;
            if constexpr (C == 2)
            {
                const OutV x = Out::set (static_cast<double> (io[0][k]), static_cast<double> (io[1][k]));
                Out::store (t.dry + 2 * k, x);
                const OutV p = OnePole::highpass<Out> (hp, x, state);
                delay[now][0] = -Out::lane0 (p);
                delay[now][1] = -Out::lane1 (p);
            }
            else
            {
                const double x = static_cast<double> (io[0][k]);
                t.dry[k] = x;
                delay[now][0] = -OnePole::highpass<Out> (hp, x, state);
            }
        }
        inputHighpass.storeState<Out> (state);
    }

    // The lines' outputs for the whole sub-block.
    for (size_t p = 0; p < P; ++p)
    {
        if constexpr (C == 1)
        {
            for (size_t l = 0; l < 2; ++l)
            {
                lineLow[l].readAhead (t.lowRead[0] + l, 2, t.lfo[l], n);
                lineHigh[l].readAhead (t.highRead[0] + l, 2, t.lfo[l], n);
            }
        }
        else
        {
            lineLow[p].readAhead (t.lowRead[p], t.lfo[p], n);
            lineHigh[p].readAhead (t.highRead[p], t.lfo[p], n);
        }
    }

    // High loops up to their cascades: tap and feedback, above 4.2 kHz, split
    // at 10 kHz; the band above 10 kHz delayed.
    {
        OnePole::Coefficients<Pair> hp[P];
        V hpState[P], preLast[P], band1Last[P], band2Last[P];
        const auto preK = lowBandPre[A].coefficients<Pair>();
        const auto band1K = highBand1[A].coefficients<Pair>();
        const auto band2K = highBand2[A].coefficients<Pair>();
        for (size_t p = 0; p < P; ++p)
        {
            hp[p] = highHighpass[p].coefficients<Pair>();
            hpState[p] = highHighpass[p].loadState<Pair>();
            lowBandPre[p].beginRun<Pair> (t.highIn[p], t.high[p]);
            highBand1[p].beginRun<Pair> (t.bandIn[p], t.band1[p]);
            highBand2[p].beginRun<Pair> (t.band2In[p], t.band2[p]);
            preLast[p] = lowBandPre[p].lastOutput<Pair>();
            band1Last[p] = highBand1[p].lastOutput<Pair>();
            band2Last[p] = highBand2[p].lastOutput<Pair>();
        }
        for (int k = 0; k < n; ++k)
        {
            const uint32_t now = (first + static_cast<uint32_t> (k)) & inputMask;
            const size_t e = 2 * static_cast<size_t> (k);
            for (size_t p = 0; p < P; ++p)
            {
                V v = Pair::add (tapPair (highTap[p], now, p), Pair::mul (highGain[p], highFb[p]));
                highFb[p] = Pair::load (t.highRead[p] + e);
                v = OnePole::highpass<Pair> (hp[p], v, hpState[p]);
                Pair::store (t.highIn[p] + e, v);
                Pair::store (t.bandIn[p] + e, v);
                preLast[p] = BandFilter<4>::step<Pair> (preK, v, t.highIn[p] + e, preLast[p], t.high[p] + e);
                Pair::store (t.high[p] + e, preLast[p]);
                band1Last[p] = BandFilter<4>::step<Pair> (band1K, v, t.bandIn[p] + e, band1Last[p], t.band1[p] + e);
                Pair::store (t.band1[p] + e, band1Last[p]);
                Pair::store (t.band2In[p] + e, band1Last[p]);
                band2Last[p] = BandFilter<4>::step<Pair> (band2K, band1Last[p], t.band2In[p] + e, band2Last[p], t.band2[p] + e);
                Pair::store (t.band2[p] + e, band2Last[p]);
            }
            if constexpr (C == 1)
            {
                double x0 = t.band2[0][e], x1 = t.band2[0][e + 1];
                fracDelay[A].process (x0);
                fracDelay[B].process (x1);
                t.band[0][e] = x0;
                t.band[0][e + 1] = x1;
            }
            else
            {
                for (size_t p = 0; p < P; ++p)
                    Pair::store (t.band[p] + e, fracDelay[p].processLanes<Pair> (band2Last[p]));
            }
        }
        for (size_t p = 0; p < P; ++p)
        {
            highHighpass[p].storeState<Pair> (hpState[p]);
            lowBandPre[p].endRun<Pair> (t.highIn[p], t.high[p], n);
            highBand1[p].endRun<Pair> (t.bandIn[p], t.band1[p], n);
            highBand2[p].endRun<Pair> (t.band2In[p], t.band2[p], n);
        }
    }

    {
        double* x[C];
        for (size_t p = 0; p < P; ++p)
            x[p] = t.high[p];
        highCascadeSteps<C> (x, n);
    }

    // High loops after the cascades, and the low loops up to theirs: tap, a
    // share of the high loop, feedback through the tone shelf.
    {
        OnePole::Coefficients<Pair> hp[P];
        V hpState[P], postLast[P], preLast[P], halfLast[P];
        const auto postK = lowBandPost[A].coefficients<Pair>();
        const auto downK = downFilterPre[A].coefficients<Pair>();
        const auto resampleK = resamplePre[A].coefficients<Pair>();
        const auto halfK = resample2xPre[A].coefficients<Pair>();
        for (size_t p = 0; p < P; ++p)
        {
            hp[p] = lowHighpass[p].coefficients<Pair>();
            hpState[p] = lowHighpass[p].loadState<Pair>();
            lowBandPost[p].beginRun<Pair> (t.high[p], t.highPost[p]);
            postLast[p] = lowBandPost[p].lastOutput<Pair>();
            if constexpr (oversampled)
            {
                resamplePre[p].beginRun<Pair> (t.lowIn[p], t.low[p]);
                preLast[p] = resamplePre[p].lastOutput<Pair>();
                resample2xPre[p].beginRun<Pair> (t.half[p], t.halfPre[p]);
                halfLast[p] = resample2xPre[p].lastOutput<Pair>();
            }
            else
            {
                downFilterPre[p].beginRun<Pair> (t.lowIn[p], t.low[p]);
                preLast[p] = downFilterPre[p].lastOutput<Pair>();
            }
        }
        const V zero = Pair::splat (0.0);
        const V two = Pair::splat (2.0);
        const V intoLow = Pair::splat (highIntoLow);
        for (int k = 0; k < n; ++k)
        {
            const uint32_t now = (first + static_cast<uint32_t> (k)) & inputMask;
            const size_t e = 2 * static_cast<size_t> (k);
            for (size_t p = 0; p < P; ++p)
            {
                postLast[p] = BandFilter<4>::step<Pair> (postK, Pair::load (t.high[p] + e), t.high[p] + e, postLast[p], t.highPost[p] + e);
                Pair::store (t.highPost[p] + e, postLast[p]);
                const V hs = Pair::add (postLast[p], Pair::load (t.band[p] + e));
                Pair::store (t.highSum[p] + e, hs);

                V u = Pair::add (Pair::add (tapPair (lowTap[p], now, p), Pair::mul (intoLow, highSumBefore[p])),
                                 Pair::mul (lowGain[p], lowFb[p]));
                highSumBefore[p] = hs;
                u = OnePole::highpass<Pair> (hp[p], u, hpState[p]);
                Pair::store (t.lowIn[p] + e, u);
                if constexpr (oversampled)
                {
                    preLast[p] = BandFilter<6>::step<Pair> (resampleK, u, t.lowIn[p] + e, preLast[p], t.low[p] + e);
                    Pair::store (t.low[p] + e, preLast[p]);
                    const V doubled = Pair::mul (preLast[p], two);
                    Pair::store (t.half[p] + 2 * e, doubled);
                    Pair::store (t.half[p] + 2 * e + 2, zero);
                    halfLast[p] = BandFilter<6>::step<Pair> (halfK, doubled, t.half[p] + 2 * e, halfLast[p], t.halfPre[p] + 2 * e);
                    Pair::store (t.halfPre[p] + 2 * e, halfLast[p]);
                    halfLast[p] = BandFilter<6>::step<Pair> (halfK, zero, t.half[p] + 2 * e + 2, halfLast[p], t.halfPre[p] + 2 * e + 2);
                    Pair::store (t.halfPre[p] + 2 * e + 2, halfLast[p]);
                }
                else
                {
                    preLast[p] = BandFilter<10>::step<Pair> (downK, u, t.lowIn[p] + e, preLast[p], t.low[p] + e);
                    Pair::store (t.low[p] + e, preLast[p]);
                }
            }

            // Low feedback: the line's output through the tone shelf.
            if constexpr (C == 1)
            {
                double f0 = t.lowRead[0][e], f1 = t.lowRead[0][e + 1];
                toneShelf[A].process (f0, f1);
                lowFb[0] = Pair::set (f0, f1);
            }
            else
            {
                for (size_t p = 0; p < P; ++p)
                {
                    double f0 = t.lowRead[p][e], f1 = t.lowRead[p][e + 1];
                    toneShelf[p].process (f0, f1);
                    lowFb[p] = Pair::set (f0, f1);
                }
            }
        }
        for (size_t p = 0; p < P; ++p)
        {
            lowHighpass[p].storeState<Pair> (hpState[p]);
            lowBandPost[p].endRun<Pair> (t.high[p], t.highPost[p], n);
            if constexpr (oversampled)
            {
                resamplePre[p].endRun<Pair> (t.lowIn[p], t.low[p], n);
                resample2xPre[p].endRun<Pair> (t.half[p], t.halfPre[p], 2 * n);
            }
            else
            {
                downFilterPre[p].endRun<Pair> (t.lowIn[p], t.low[p], n);
            }
        }
    }

    if constexpr (oversampled)
    {
        double* x[C];
        for (size_t p = 0; p < P; ++p)
            x[p] = t.halfPre[p];
        lowCascadeSteps<C> (x, 2 * n);
    }
    else
    {
        double* x[C];
        for (size_t p = 0; p < P; ++p)
            x[p] = t.low[p];
        lowCascadeSteps<C> (x, n);
    }

    // Low loops after their cascades, into their lines; the output.
    {
        V postLast[P], halfLast[P];
        const auto downK = downFilterPost[A].coefficients<Pair>();
        const auto resampleK = resamplePost[A].coefficients<Pair>();
        const auto halfK = resample2xPost[A].coefficients<Pair>();
        const auto outK = lowOutputFilter.coefficients<Out>();
        for (size_t p = 0; p < P; ++p)
        {
            if constexpr (oversampled)
            {
                resample2xPost[p].beginRun<Pair> (t.halfPre[p], t.halfPost[p]);
                halfLast[p] = resample2xPost[p].lastOutput<Pair>();
                resamplePost[p].beginRun<Pair> (t.postIn[p], t.lowPost[p]);
                postLast[p] = resamplePost[p].lastOutput<Pair>();
            }
            else
            {
                downFilterPost[p].beginRun<Pair> (t.low[p], t.lowPost[p]);
                postLast[p] = downFilterPost[p].lastOutput<Pair>();
            }
        }
        double* const eqOut = t.eqOut + Out::stride * historySlots;
        double* const sumOut = t.sumOut + Out::stride * historySlots;
        lowOutputFilter.beginRun<Out> (eqOut, sumOut);
        OutV outLast = lowOutputFilter.lastOutput<Out>();

        for (int k = 0; k < n; ++k)
        {
            const size_t e = 2 * static_cast<size_t> (k);
            for (size_t p = 0; p < P; ++p)
            {
                if constexpr (oversampled)
                {
                    halfLast[p] = BandFilter<6>::step<Pair> (halfK, Pair::load (t.halfPre[p] + 2 * e), t.halfPre[p] + 2 * e, halfLast[p],
                                                             t.halfPost[p] + 2 * e);
                    Pair::store (t.halfPost[p] + 2 * e, halfLast[p]);
                    const V second = Pair::load (t.halfPre[p] + 2 * e + 2);
                    halfLast[p] =
                        BandFilter<6>::step<Pair> (halfK, second, t.halfPre[p] + 2 * e + 2, halfLast[p], t.halfPost[p] + 2 * e + 2);
                    Pair::store (t.halfPost[p] + 2 * e + 2, halfLast[p]);
                    Pair::store (t.postIn[p] + e, halfLast[p]);
                    postLast[p] = BandFilter<6>::step<Pair> (resampleK, halfLast[p], t.postIn[p] + e, postLast[p], t.lowPost[p] + e);
                }
                else
                {
                    postLast[p] =
                        BandFilter<10>::step<Pair> (downK, Pair::load (t.low[p] + e), t.low[p] + e, postLast[p], t.lowPost[p] + e);
                }
                Pair::store (t.lowPost[p] + e, postLast[p]);
            }

            // Both springs' low loops, equalised and low-passed, with a
            // share of the high loops: the wet signal.
            double wet[C];
            if constexpr (C == 1)
            {
                double q = t.lowPost[0][e] + t.lowPost[0][e + 1];
                springEq.process (q);
                eqOut[k] = q;
                outLast = BandFilter<10>::step<Out> (outK, q, eqOut + k, outLast, sumOut + k);
                sumOut[k] = outLast;
                wet[0] = ((t.highSum[0][e] + t.highSum[0][e + 1]) * highShare + outLast) * wetScale;
                io[0][k] = toFloatOutput (mix (t.dry[k], wet[0]));
            }
            else
            {
                const OutV q = springEq.processLanes<Out> (Out::add (Pair::load (t.lowPost[A] + e), Pair::load (t.lowPost[B] + e)));
                Out::store (eqOut + e, q);
                outLast = BandFilter<10>::step<Out> (outK, q, eqOut + e, outLast, sumOut + e);
                Out::store (sumOut + e, outLast);
                const OutV w = Out::mul (
                    Out::add (Out::mul (Out::add (Pair::load (t.highSum[A] + e), Pair::load (t.highSum[B] + e)), Out::splat (highShare)),
                              outLast),
                    Out::splat (wetScale));
                double x0 = t.dry[e], x1 = t.dry[e + 1];
                mix (x0, x1, Out::lane0 (w), Out::lane1 (w));
                io[0][k] = toFloatOutput (x0);
                io[1][k] = toFloatOutput (x1);
            }
        }
        for (size_t p = 0; p < P; ++p)
        {
            if constexpr (oversampled)
            {
                resample2xPost[p].endRun<Pair> (t.halfPre[p], t.halfPost[p], 2 * n);
                resamplePost[p].endRun<Pair> (t.postIn[p], t.lowPost[p], n);
            }
            else
            {
                downFilterPost[p].endRun<Pair> (t.low[p], t.lowPost[p], n);
            }
        }
        lowOutputFilter.endRun<Out> (eqOut, sumOut, n);
    }

    // The loops' memory, and the lines take their inputs.
    for (size_t p = 0; p < P; ++p)
    {
        for (size_t l = 0; l < 2; ++l)
        {
            const size_t s = springOf (p, l), c = channelOf (p, l);
            lowFeedback[s][c] = l == 0 ? Pair::lane0 (lowFb[p]) : Pair::lane1 (lowFb[p]);
            highFeedback[s][c] = l == 0 ? Pair::lane0 (highFb[p]) : Pair::lane1 (highFb[p]);
            highSum[s][c] = l == 0 ? Pair::lane0 (highSumBefore[p]) : Pair::lane1 (highSumBefore[p]);
        }
        if constexpr (C == 1)
        {
            for (size_t l = 0; l < 2; ++l)
            {
                lineLow[l].writeBehind (t.lowPost[0] + l, 2, n);
                lineHigh[l].writeBehind (t.highSum[0] + l, 2, n);
            }
        }
        else
        {
            lineLow[p].writeBehind (t.lowPost[p], n);
            lineHigh[p].writeBehind (t.highSum[p], n);
        }
    }
    inputIndex = static_cast<int> (((first + static_cast<uint32_t> (n) - 1u) & inputMask) + 1u);
}
