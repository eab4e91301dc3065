#pragma once

#include "../base/DspBase.h"

// Interface of the low-frequency oscillators. A new increment (from calc() of
// a derived oscillator) is not jumped to: the oscillator glides to it linearly
// over glideLength samples, rampLength of the sample rate.
class OscBaseClass : public DspBase
{
public:
    // Stores the rate and sets the glide length from it.
    void setSampleRate (float fs) override;

    virtual void setFrequency (float frequencyHz) { frequency = frequencyHz; }
    virtual float getFreq() const { return frequency; }
    virtual void setPhase (float newPhase) { phase = newPhase; }
    virtual float getPhase() const { return phase; }
    virtual void setAmplitude (float newAmplitude) { amplitude = newAmplitude; }
    virtual float getAmplitude() const { return amplitude; }

    // Takes the current increment at once, with no glide pending.
    virtual void forceCalcParams();

    // Next output sample, 0..1.
    virtual float getOscSignal() = 0;

    float getIncrement() const noexcept { return increment; }
    float getCurrentIncrement() const noexcept { return currentIncrement; }
    int getGlideLength() const noexcept { return glideLength; }

protected:
    // One sample of the glide: a changed increment starts a new glide from the
    // current one (taking its first step at once); a running glide takes its
    // next step. The glide ends on single-precision sums, without a snap.
    inline void advanceGlide() noexcept
    {
        if (increment != glideTarget)
        {
            glideStep = (increment - currentIncrement) * glideLengthReciprocal;
            glideCounter = 0;
            glideTarget = increment;
            if (glideLength > 0)
            {
                glideCounter = 1;
                currentIncrement += glideStep;
            }
        }
        else if (glideCounter < glideLength)
        {
            ++glideCounter;
            currentIncrement += glideStep;
        }
    }

    float frequency = 0.0f;
    float amplitude = 1.0f; // stored and returned only; the output is not scaled
    float phase = 0.0f;     // stored and returned only
    float increment = 0.0f; // table steps per sample
    int glideCounter = 0;
    int glideLength = 0;
    float glideStep = 0.0f;
    float currentIncrement = 0.0f;
    float glideTarget = 0.0f;
    float glideLengthReciprocal = 0.0f;
};
