#pragma once

#include "../base/DspBase.h"
#include "DenormalGuard.h"
#include "DoubleLanes.h"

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

    inline void process (double& x) override { x = processLanes<DoubleLanes::Single> (x); }

    inline void process (double& left, double& right) override { DoubleLanes::processPair (*this, left, right); }

    // One sample of the left channel (DoubleLanes::Single) or of both
    // channels in the lanes of DoubleLanes::Pair, each lane with the
    // arithmetic of the scalar form.
    template <class Lanes>
    inline typename Lanes::V processLanes (typename Lanes::V x) noexcept
    {
        if (runsOnePole)
            return onePole<Lanes> (x);
        const uint32_t i = index & (historySize - 1);
        const typename Lanes::V y = resonate<Lanes> (x, i);
        index = i + 1;
        return y;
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
    // Both channels' values side by side, [slot][channel]; the mono form uses
    // channel 0.
    struct History
    {
        alignas (16) double X[historySize][2] {};  // input
        alignas (16) double A[historySize][2] {};  // input delayed by K
        alignas (16) double Y[historySize][2] {};  // output
        alignas (16) double Bd[historySize][2] {}; // output delayed by K
        // The four late allpasses' states w and w1.
        alignas (16) double w[4][2] {};
        alignas (16) double w1[4][2] {};
    };

    // First-order allpass n read one sample late: out = eta w + w1, then the
    // state moves on with w1 = w, w = in - eta w (tiny values to 0).
    template <class Lanes>
    inline typename Lanes::V late (int n, typename Lanes::V in, typename Lanes::V etaV) noexcept
    {
        using L = Lanes;
        const typename L::V w = L::load (history.w[n]);
        const typename L::V out = L::add (L::mul (etaV, w), L::load (history.w1[n]));
        L::store (history.w1[n], w);
        L::store (history.w[n], L::flushTiny (L::sub (in, L::mul (etaV, w))));
        return out;
    }

    // y = (x - o2) g - Bd c1 - o4 c2 (tiny values to 0).
    template <class Lanes>
    inline typename Lanes::V resonate (typename Lanes::V x, uint32_t i) noexcept
    {
        using L = Lanes;
        auto& h = history;
        const typename L::V etaV = L::splat (eta);
        const uint32_t j = (i + 1u - static_cast<uint32_t> (kint)) & (historySize - 1);
        L::store (h.A[i], late<L> (0, L::load (h.X[j]), etaV));
        const typename L::V o2 = late<L> (1, L::load (h.A[j]), etaV);
        const typename L::V bd = late<L> (2, L::load (h.Y[j]), etaV);
        L::store (h.Bd[i], bd);
        const typename L::V o4 = late<L> (3, L::load (h.Bd[j]), etaV);
        L::store (h.X[i], x);
        const typename L::V y =
            L::flushTiny (L::sub (L::sub (L::mul (L::sub (x, o2), L::splat (g)), L::mul (bd, L::splat (c1))), L::mul (o4, L::splat (c2))));
        L::store (h.Y[i], y);
        return y;
    }

    // s = b0 x - a1 s
    template <class Lanes>
    inline typename Lanes::V onePole (typename Lanes::V x) noexcept
    {
        using L = Lanes;
        if constexpr (L::stride == 2)
        {
            const typename L::V s =
                L::flushTiny (L::sub (L::mul (L::splat (b0), x), L::mul (L::splat (a1), L::set (onePoleLeft, onePoleRight))));
            onePoleLeft = L::lane0 (s);
            onePoleRight = L::lane1 (s);
            return s;
        }
        else
        {
            onePoleLeft = L::flushTiny (b0 * x - a1 * onePoleLeft);
            return onePoleLeft;
        }
    }

    float fc = 0.0f;
    float fpeak = 10.0f;
    float B = 2200.0f;
    History history;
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
