#include "RoomReverb.h"

#include "../base/DelayScaling.h"
#include "../base/ModelMath.h"
#include "../blocks/OnePoleLanes.h"
#include "../blocks/TankKernels.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace
{
// Base lengths in samples at 44100 Hz.
constexpr float referenceRate = 44100.0f;
constexpr int chainABase[] { 156, 223, 332, 548 };
constexpr int chainBBase[] { 186, 253, 302, 498 };
constexpr int modAllpassBase[] { 1251, 943, 1282, 1174 };
constexpr int tankAllpassBase[] { 1551, 1343, 1381, 1382 };
constexpr int tankLineBase[] { 2859, 3145, 2476, 3568 };
constexpr int earlyLineBase = 3000;
constexpr int excursionBase = 40;

// Tank taps of the left (0..3) and right (4..7) formula, then early taps of
// the left (8..11, early line A) and right (12..15, early line B) formula.
constexpr int tapBase[RoomReverb::numTaps] { 2420, 1631, 1163, 2330, 2630, 1943, 1200, 2016, 180, 1194, 2567, 2945, 265, 1265, 2265, 2955 };

constexpr float chainFeedback = 0.6f;
constexpr float tankAllpassFeedback = 0.5f;
constexpr float inputHighPassHz = 100.0f;
constexpr float inputLowPassHz = 6000.0f;
constexpr float tankHighPassHz = 40.0f;
constexpr float tankLowPassHz = 1000.0f;
constexpr float slowLfoHz = 0.4f;
constexpr float fastLfoHz = 0.5f;

// Below this many samples per sub-block (lines only a few samples long, at
// rates far below audio) the per-sample graph runs instead.
constexpr int minimumSubBlock = 16;

} // namespace

#include "RoomReverbSubBlock.inl"

RoomReverb::RoomReverb() : ReverbModel ("RoomReverb") { constructModel(); }

RoomReverb::~RoomReverb() = default;

void RoomReverb::setSampleRate (float fs)
{
    // A rate the host cannot mean leaves the blocks sized for the construction rate.
    fs = ModelMath::usableSampleRate (fs);

    setSharedSampleRate (fs);

    for (auto* filter : { &inputHighPass, &inputLowPass })
        filter->setSampleRate (fs);
    for (int i = 0; i < numStages; ++i)
    {
        tankLowPass[i].setSampleRate (fs);
        tankHighPass[i].setSampleRate (fs);
        modAllpass[i].setSampleRate (fs);
        tankAllpass[i].setSampleRate (fs);
        tankLine[i].setSampleRate (fs);
    }

    DelayingAllpassFilterS* const chainA[] { &allpass156, &allpass223, &allpass332, &allpass548 };
    DelayingAllpassFilterS* const chainB[] { &allpass186, &allpass253, &allpass302, &allpass498 };
    for (auto* allpass : chainA)
        allpass->setSampleRate (fs);
    for (auto* allpass : chainB)
        allpass->setSampleRate (fs);
    earlyLineA.setSampleRate (fs);
    earlyLineB.setSampleRate (fs);

    lfo1.setSampleRate (fs);
    lfo2.setSampleRate (fs);
    lfo3.setSampleRate (fs);
    lfo4.setSampleRate (fs);

    const float factor = fs / referenceRate;

    for (int i = 0; i < 4; ++i)
    {
        chainA[i]->setDelay (DelayScaling::scaledPrimeLength (chainABase[i], factor));
        chainB[i]->setDelay (DelayScaling::scaledPrimeLength (chainBBase[i], factor));
    }

    const int excursion = DelayScaling::cappedScaleLength (excursionBase, factor);
    for (int i = 0; i < numStages; ++i)
    {
        modAllpass[i].setDelay (DelayScaling::scaledPrimeLength (modAllpassBase[i], factor), excursion);
        tankAllpass[i].setDelay (DelayScaling::scaledPrimeLength (tankAllpassBase[i], factor));
    }

    earlyLineA.setDelay (DelayScaling::scaledPrimeLength (earlyLineBase, factor));
    earlyLineB.setDelay (DelayScaling::scaledPrimeLength (earlyLineBase, factor));
    for (int i = 0; i < numStages; ++i)
        tankLine[i].setDelay (DelayScaling::scaledPrimeLength (tankLineBase[i], factor));

    for (int i = 0; i < numTaps; ++i)
        taps[i] = DelayScaling::scaledPrimeTap (tapBase[i], factor);

    int longest = SubBlock::maxLength;
    for (int i = 0; i < 4; ++i)
    {
        longest = std::min ({ longest, SubBlock::longestStretch (*chainA[i]), SubBlock::longestStretch (*chainB[i]),
                              SubBlock::longestStretch (modAllpass[i]), SubBlock::longestStretch (tankAllpass[i]),
                              SubBlock::longestStretch (tankLine[i]) });
    }
    longest = std::min ({ longest, SubBlock::longestStretch (earlyLineA), SubBlock::longestStretch (earlyLineB) });
    subBlockLength = longest >= minimumSubBlock ? longest : 0;

    blocksSized = true;
}

void RoomReverb::resetBuffer()
{
    inputHighPass.resetBuffer();
    inputLowPass.resetBuffer();

    for (auto* allpass : { &allpass156, &allpass223, &allpass332, &allpass548, &allpass186, &allpass253, &allpass302, &allpass498 })
        allpass->resetBuffer();

    for (int i = 0; i < numStages; ++i)
    {
        modAllpass[i].resetBuffer();
        tankAllpass[i].resetBuffer();
        tankLine[i].resetBuffer();
        tankLowPass[i].resetBuffer();
        tankHighPass[i].resetBuffer();
    }

    earlyLineA.resetBuffer();
    earlyLineB.resetBuffer();

    lfo1.resetBuffer();
    lfo2.resetBuffer();
    lfo3.resetBuffer();
    lfo4.resetBuffer();

    wetVolume.resetBuffer();
    dryVolume.resetBuffer();

    smoothedTone = 0.0f;
    loopLeft = 0.0;
    loopRight = 0.0;
    filteredAhead = 0;
    tailCleared = true;
}

void RoomReverb::resetCoeffs()
{
    inputHighPass.resetCoeffs();
    inputLowPass.resetCoeffs();
    for (int i = 0; i < numStages; ++i)
    {
        tankLowPass[i].resetCoeffs();
        tankHighPass[i].resetCoeffs();
    }

    lfo1.resetCoeffs();
    lfo2.resetCoeffs();
    lfo3.resetCoeffs();
    lfo4.resetCoeffs();

    resetLevelCoeffs();
}

void RoomReverb::calc()
{
    inputHighPass.calc();
    inputLowPass.calc();
    for (int i = 0; i < numStages; ++i)
        tankLowPass[i].calc();
    for (int i = 0; i < numStages; ++i)
        tankHighPass[i].calc();

    wetVolume.calc();
    dryVolume.calc();

    lfo1.calc();
    lfo2.calc();
    lfo3.calc();
    lfo4.calc();
}

void RoomReverb::forceCalcParams()
{
    resetBuffer();
    forceFadeFromModelOn();

    inputHighPass.setFrequency (inputHighPassHz);
    inputLowPass.setFrequency (inputLowPassHz);

    for (auto* allpass : { &allpass156, &allpass223, &allpass332, &allpass548, &allpass186, &allpass253, &allpass302, &allpass498 })
        allpass->setFeedback (chainFeedback);

    for (int i = 0; i < numStages; ++i)
    {
        modAllpass[i].setFeedback (chainFeedback);
        tankAllpass[i].setFeedback (tankAllpassFeedback);
        tankHighPass[i].setFrequency (tankHighPassHz);
        tankLowPass[i].setFrequency (tankLowPassHz);
    }

    lfo1.setFrequency (slowLfoHz);
    lfo2.setFrequency (slowLfoHz);
    lfo3.setFrequency (fastLfoHz);
    lfo4.setFrequency (fastLfoHz);

    // Unlike the other models, the room leaves wideStereoSeen to its stereo
    // routine, so the first stereo block after a change still clears the tank.
    announceArrangement();

    smoothedTone = toneTarget;
    setLevelsFromParameters();
    calc();
}

void RoomReverb::setReverbValue (float v)
{
    if (ModelMath::sanitiseControl (v))
        decayGain = ModelMath::decayGainOf (v);
}

void RoomReverb::setToneValue (float v)
{
    if (ModelMath::sanitiseControl (v))
        toneTarget = ModelMath::decayCurve (v);
}

inline double RoomReverb::nextSmoothedTone() noexcept
{
    smoothedTone = (smoothedTone - toneTarget) * smoothingCoeff + toneTarget;
    return static_cast<double> (smoothedTone);
}

inline void RoomReverb::readLfos (float* m)
{
    m[0] = lfo1.getOscSignal();
    m[1] = lfo2.getOscSignal();
    m[2] = lfo3.getOscSignal();
    m[3] = lfo4.getOscSignal();
}

// One tank stage for one channel: y = feed g + input, then modulated allpass,
// allpass, the tone crossfade y = lp + (pre - lp) s around the two tank
// filters, and the stage's line. Returns what the line gives back.
inline double RoomReverb::tankStage (int index, double feed, double input, double g, double s, float m)
{
    double y = feed * g + input;
    modAllpass[index].process (y, m);
    tankAllpass[index].process (y);
    const double pre = y;
    tankHighPass[index].processHP (y);
    tankLowPass[index].processLP (y);
    y = y + (pre - y) * s;
    tankLine[index].process (y);
    return y;
}

// The same stage for both channels of the narrow graph, each with its own
// state; both modulated allpass reads use the one LFO value.
inline void RoomReverb::tankStage (int index, double& feedLeft, double& feedRight, double inputLeft, double inputRight, double g, double s,
                                   float m)
{
    double left = feedLeft * g + inputLeft;
    double right = feedRight * g + inputRight;
    modAllpass[index].process (left, right, m, m);
    tankAllpass[index].process (left, right);
    const double preLeft = left, preRight = right;
    tankHighPass[index].processHP (left, right);
    tankLowPass[index].processLP (left, right);
    left = left + (preLeft - left) * s;
    right = right + (preRight - right) * s;
    tankLine[index].process (left, right);
    feedLeft = left;
    feedRight = right;
}

// One output's wet signal: four early taps and one tap per tank line,
// weighted 0.8, 0.7, 0.6, 0.5 in each group and summed in that order.
inline double RoomReverb::wetSum (DelayLineS& earlyLine, int firstEarlyTap, int firstTankTap)
{
    double e[4], t[4];
    for (int i = 0; i < 4; ++i)
    {
        earlyLine.getSample (taps[firstEarlyTap + i], e[i]);
        tankLine[i].getSample (taps[firstTankTap + i], t[i]);
    }

    return wetScale * (0.8 * e[0] + 0.7 * e[1] + 0.6 * e[2] + 0.5 * e[3] + 0.8 * t[0] + 0.7 * t[1] + 0.6 * t[2] + 0.5 * t[3]);
}

// The left formula on both channels of the narrow graph.
inline void RoomReverb::wetSum (double& left, double& right)
{
    double eL[4], eR[4], tL[4], tR[4];
    for (int i = 0; i < 4; ++i)
    {
        earlyLineA.getSample (taps[8 + i], eL[i], eR[i]);
        tankLine[i].getSample (taps[i], tL[i], tR[i]);
    }

    left = wetScale * (0.8 * eL[0] + 0.7 * eL[1] + 0.6 * eL[2] + 0.5 * eL[3] + 0.8 * tL[0] + 0.7 * tL[1] + 0.6 * tL[2] + 0.5 * tL[3]);
    right = wetScale * (0.8 * eR[0] + 0.7 * eR[1] + 0.6 * eR[2] + 0.5 * eR[3] + 0.8 * tR[0] + 0.7 * tR[1] + 0.6 * tR[2] + 0.5 * tR[3]);
}

void RoomReverb::processReverb (float* buffer, int numSamples)
{
    if (! blocksSized)
        return;

    const double g = static_cast<double> (decayGain);

    if (subBlockLength > 0)
    {
        filteredAhead = 0;
        for (int start = 0; start < numSamples; start += subBlockLength)
        {
            const int n = std::min (subBlockLength, numSamples - start);
            float* const io[1] { buffer + start };
            const int next = std::min (subBlockLength, numSamples - start - n);
            if (avxForms)
                narrowSubBlockAvx<1> (io, n, next, g);
            else
                narrowSubBlock<1, Sse2TankKernels> (io, n, next, g);
        }
        return;
    }

    for (int k = 0; k < numSamples; ++k)
    {
        const double s = nextSmoothedTone();
        float m[numStages];
        readLfos (m);

        const double x = buffer[k];
        double a = x;
        inputHighPass.processHP (a);
        inputLowPass.processLP (a);

        allpass156.process (a);
        allpass223.process (a);
        double early = a;
        earlyLineA.process (early);
        allpass332.process (a);
        allpass548.process (a);

        double y = loopLeft;
        for (int i = 0; i < numStages; ++i)
            y = tankStage (i, y, a, g, s, m[i]);
        loopLeft = y;

        buffer[k] = static_cast<float> (mix (x, wetSum (earlyLineA, 8, 0)));
    }
}

void RoomReverb::processReverb (float* left, float* right, int numSamples)
{
    const double g = static_cast<double> (decayGain);

    if (! blocksSized)
        return;

    if (subBlockLength > 0)
    {
        filteredAhead = 0;
        for (int start = 0; start < numSamples; start += subBlockLength)
        {
            const int n = std::min (subBlockLength, numSamples - start);
            const int next = std::min (subBlockLength, numSamples - start - n);
            if (wideStereoSeen)
            {
                if (avxForms)
                    wideSubBlockAvx (left + start, right + start, n, next, g);
                else
                    wideSubBlock<Sse2TankKernels> (left + start, right + start, n, next, g);
            }
            else
            {
                float* const io[2] { left + start, right + start };
                if (avxForms)
                    narrowSubBlockAvx<2> (io, n, next, g);
                else
                    narrowSubBlock<2, Sse2TankKernels> (io, n, next, g);
            }
        }
        return;
    }

    if (wideStereoSeen)
    {
        for (int k = 0; k < numSamples; ++k)
        {
            const double s = nextSmoothedTone();
            float m[numStages];
            readLfos (m);

            const double dryLeft = left[k];
            const double dryRight = right[k];

            // Both channels of the input filters carry the mono sum; the left
            // result starts chain A, the right one chain B.
            double a = (dryLeft + dryRight) * 0.5;
            double b = a;
            inputHighPass.processHP (a, b);
            inputLowPass.processLP (a, b);

            allpass156.process (a);
            allpass223.process (a);
            double earlyA = a;
            earlyLineA.process (earlyA);
            allpass332.process (a);
            allpass548.process (a);

            allpass186.process (b);
            allpass253.process (b);
            double earlyB = b;
            earlyLineB.process (earlyB);
            allpass302.process (b);
            allpass498.process (b);

            const double stageInput[] { a, b, a, b };
            double y = loopLeft;
            for (int i = 0; i < numStages; ++i)
                y = tankStage (i, y, stageInput[i], g, s, m[i]);
            loopLeft = y;

            double outLeft = dryLeft, outRight = dryRight;
            mix (outLeft, outRight, wetSum (earlyLineA, 8, 0), wetSum (earlyLineB, 12, 4));
            left[k] = static_cast<float> (outLeft);
            right[k] = static_cast<float> (outRight);
        }
        return;
    }

    for (int k = 0; k < numSamples; ++k)
    {
        const double s = nextSmoothedTone();
        float m[numStages];
        readLfos (m);

        const double dryLeft = left[k];
        const double dryRight = right[k];

        double a = dryLeft, b = dryRight;
        inputHighPass.processHP (a, b);
        inputLowPass.processLP (a, b);

        allpass156.process (a, b);
        allpass223.process (a, b);
        double earlyLeft = a, earlyRight = b;
        earlyLineA.process (earlyLeft, earlyRight);
        allpass332.process (a, b);
        allpass548.process (a, b);

        double yLeft = loopLeft, yRight = loopRight;
        for (int i = 0; i < numStages; ++i)
            tankStage (i, yLeft, yRight, a, b, g, s, m[i]);
        loopLeft = yLeft;
        loopRight = yRight;

        double wetLeft, wetRight;
        wetSum (wetLeft, wetRight);

        double outLeft = dryLeft, outRight = dryRight;
        mix (outLeft, outRight, wetLeft, wetRight);
        left[k] = static_cast<float> (outLeft);
        right[k] = static_cast<float> (outRight);
    }
}

//==============================================================================
// Sub-block processing. Every delay in the graph is at least subBlockLength
// samples long, so within a sub-block no sample reads a value that another
// sample of the same sub-block writes: the graph runs stage by stage over the
// whole sub-block (SubBlock.h), with the same arithmetic per sample as above.
// Only the one-pole filters, the tone smoothing and the LFOs stay serial.

void RoomReverb::subBlockControls (int n)
{
    // Each oscillator and the smoothing have their own state, so each can run
    // over the whole sub-block in turn.
    // Once the smoothing has reached its target, (s - t) c + t is t again
    // for every sample: no need to run the recursion.
    if (smoothedTone == toneTarget)
        std::fill (scratch.tone, scratch.tone + n, static_cast<double> (toneTarget));
    else
        for (int k = 0; k < n; ++k)
            scratch.tone[k] = nextSmoothedTone();
    WavetableOsc::getOscSignals ({ &lfo1, &lfo2, &lfo3, &lfo4 }, { scratch.lfo[0], scratch.lfo[1], scratch.lfo[2], scratch.lfo[3] }, n);
}
