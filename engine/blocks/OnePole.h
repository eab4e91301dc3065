#pragma once

#include "../base/DspBase.h"
#include "DenormalGuard.h"

// First-order lowpass y = (1 - a) x + a y[-1], a = exp(-2 pi f / fs), and the
// highpass x - lowpass(x) built on the same state; one state per channel.
// After resetCoeffs() it outputs silence until calc().
class OnePole : public ModuleBase
{
public:
    void setFrequency (float frequencyHz) noexcept { frequency = frequencyHz; }
    float getFrequency() const noexcept { return frequency; }

    void calc() override;
    void resetBuffer() override;
    void resetCoeffs() override;

    inline void processLP (double& x) noexcept { x = lowpass (stateLeft, x); }

    inline void processLP (double& left, double& right) noexcept
    {
        left = lowpass (stateLeft, left);
        right = lowpass (stateRight, right);
    }

    inline void processHP (double& x) noexcept { x -= lowpass (stateLeft, x); }

    inline void processHP (double& left, double& right) noexcept
    {
        left -= lowpass (stateLeft, left);
        right -= lowpass (stateRight, right);
    }

    inline void process (double& x) final { processLP (x); }
    inline void process (double& left, double& right) final { processLP (left, right); }

    double getB0() const noexcept { return b0; }
    double getA1() const noexcept { return a1; }

protected:
    // y = b0 x - a1 s; the lowpass output is the new state s.
    inline double lowpass (double& state, double x) const noexcept
    {
        state = flushTinyToZero (b0 * x - a1 * state);
        return state;
    }

    float frequency = 0.0f;
    double b0 = 0.0;
    double a1 = 0.0;
    double stateLeft = 0.0;
    double stateRight = 0.0;
};
