#pragma once

#include "../base/DspBase.h"
#include "DenormalGuard.h"

#include <cstdint>

// Resonant equaliser of the spring output with its delays stretched to
// K = fs / (2 fc) samples:
//   H(z) = g (1 - z^-2K) / (1 + c1 z^-K + c2 z^-2K),
// a resonator at Fpeak with bandwidth B whose response repeats every fs / K
// Hz. Each z^-K is a read Kint - 1 samples back in a 64-slot history followed
// by a first-order allpass (coefficient eta) taken one sample late, which adds
// the remaining 1 + d samples (d = K - Kint).
//
// Below 34050 Hz, and whenever K falls outside the range the 64-slot
// histories can stretch to (Kint from 2 to 64), it is a one-pole lowpass at B
// with unity gain at 0 Hz instead.
class ChirpEq final : public ModuleBase
{
public:
    static constexpr int historySize = 64;
    static constexpr float onePoleBelow = 34050.0f;

    // Stores fs and picks the mode: the one-pole below 34050 Hz.
    void setSampleRate (float fs) override;

    // K = fs 0.5 / fc with the current rate: call after setSampleRate().
    void setFc (float newFc) noexcept;
    void setFpeak (float f) noexcept { fpeak = f; }
    void setB (float bandwidth) noexcept { B = bandwidth; }

    // All coefficients from K, Fpeak, B and the rate.
    void calc() override;

    // Histories, allpass states, index and one-pole states to 0.
    void resetBuffer() override;
    void resetCoeffs() override {}
    void reset() override { resetBuffer(); }

    inline void process (double& x) override
    {
        if (runsOnePole)
        {
            x = onePole (onePoleLeft, x);
            return;
        }
        const uint32_t i = index & (historySize - 1);
        x = resonate (channels[0], x, i);
        index = i + 1;
    }

    inline void process (double& left, double& right) override
    {
        if (runsOnePole)
        {
            left = onePole (onePoleLeft, left);
            right = onePole (onePoleRight, right);
            return;
        }
        const uint32_t i = index & (historySize - 1);
        left = resonate (channels[0], left, i);
        right = resonate (channels[1], right, i);
        index = i + 1;
    }

    float getK() const noexcept { return K; }
    int getKint() const noexcept { return kint; }
    bool isOnePoleMode() const noexcept { return onePoleMode; }
    bool runsAsOnePole() const noexcept { return runsOnePole; }
    double getG() const noexcept { return g; }
    double getEta() const noexcept { return eta; }
    double getC1() const noexcept { return c1; }
    double getC2() const noexcept { return c2; }
    double getB0() const noexcept { return b0; }
    double getA1() const noexcept { return a1; }

private:
    // A first-order allpass read one sample late: out = eta w + w1, then the
    // state moves on with v = in - eta w.
    struct LateAllpass
    {
        double w = 0.0, w1 = 0.0;
    };

    struct Channel
    {
        double X[historySize] {};  // input
        double A[historySize] {};  // input delayed by K
        double Y[historySize] {};  // output
        double Bd[historySize] {}; // output delayed by K
        LateAllpass allpass[4];
    };

    inline double late (LateAllpass& s, double in) const noexcept
    {
        const double out = eta * s.w + s.w1;
        s.w1 = s.w;
        s.w = flushTinyToZero (in - eta * s.w);
        return out;
    }

    inline double resonate (Channel& ch, double x, uint32_t i) const noexcept
    {
        const uint32_t j = (i + 1u - static_cast<uint32_t> (kint)) & (historySize - 1);
        ch.A[i] = late (ch.allpass[0], ch.X[j]);
        const double o2 = late (ch.allpass[1], ch.A[j]);
        ch.Bd[i] = late (ch.allpass[2], ch.Y[j]);
        const double o4 = late (ch.allpass[3], ch.Bd[j]);
        ch.X[i] = x;
        const double y = flushTinyToZero ((x - o2) * g - ch.Bd[i] * c1 - o4 * c2);
        ch.Y[i] = y;
        return y;
    }

    // s = b0 x - a1 s
    inline double onePole (double& s, double x) const noexcept
    {
        s = flushTinyToZero (b0 * x - a1 * s);
        return s;
    }

    float fc = 0.0f;
    float fpeak = 10.0f;
    float B = 2200.0f;
    Channel channels[2];
    uint32_t index = 0;
    double g = 0.0;
    double eta = 0.0;
    double c1 = 0.0, c2 = 0.0;
    float K = 5.0f;
    int kint = 4;
    bool onePoleMode = false;
    bool stretchInReach = true; // Kint in 2..64, from calc()
    bool runsOnePole = false;   // onePoleMode, or K out of the histories' reach
    double b0 = 0.0, a1 = 0.0;
    double onePoleLeft = 0.0, onePoleRight = 0.0;
};
