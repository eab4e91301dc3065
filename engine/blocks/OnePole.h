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

    // A stretch of n samples of one channel (0 left, 1 right) in place, with
    // the arithmetic of the per-sample calls.
    inline void processLPRun (double* x, int n, int channel) noexcept
    {
        double& state = channel == 0 ? stateLeft : stateRight;
        double s = state;
        for (int k = 0; k < n; ++k)
            x[k] = s = flushTinyToZero (b0 * x[k] - a1 * s);
        state = s;
    }

    inline void processHPRun (double* x, int n, int channel) noexcept
    {
        double& state = channel == 0 ? stateLeft : stateRight;
        double s = state;
        for (int k = 0; k < n; ++k)
        {
            s = flushTinyToZero (b0 * x[k] - a1 * s);
            x[k] -= s;
        }
        state = s;
    }

    // x through the high-pass of `hp`, then the lowpass of `lp`, one channel:
    // the two recursions interleaved in one pass.
    static inline void processHPThenLPRun (OnePole& hp, OnePole& lp, double* x, int n, int channel) noexcept
    {
        double& hpState = channel == 0 ? hp.stateLeft : hp.stateRight;
        double& lpState = channel == 0 ? lp.stateLeft : lp.stateRight;
        double sh = hpState, sl = lpState;
        const double hb0 = hp.b0, ha1 = hp.a1, lb0 = lp.b0, la1 = lp.a1;
        for (int k = 0; k < n; ++k)
        {
            sh = flushTinyToZero (hb0 * x[k] - ha1 * sh);
            const double h = x[k] - sh;
            x[k] = sl = flushTinyToZero (lb0 * h - la1 * sl);
        }
        hpState = sh;
        lpState = sl;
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
