#pragma once

#include "../base/DspBase.h"
#include "DenormalGuard.h"

#include <cstddef>
#include <cstdint>

// A cascade of M identical first-order allpass sections
// H(z) = (a + z^-1) / (1 + a z^-1), M up to MaxSections. Its group delay,
// M (1 - a^2) / (1 + 2 a cos w + a^2) samples, depends on frequency, so an
// impulse leaves it as a sweep (the chirp of a spring or plate).
//
// Each section keeps its internal value for the current and the previous
// sample in two slots that a phase bit swaps, so nothing is copied from one
// sample to the next. With p the current slot and q the other one:
//   s[0][p] = x - a s[0][q]
//   s[k][p] = (s[k-1][p] - s[k][q]) a + s[k-1][q]        k = 1 .. M-1
//   y = s[M][p] = a s[M-1][p] + s[M-1][q]
//
// Denormal guard: in silence the sections decay geometrically and, once
// subnormal, stay there for good (a times the smallest subnormal rounds back
// to itself), making every later call many times slower. Every 64th call the
// cascade sets the values below 1e-30 (600 dB under full scale) to 0, after
// the sample's sections have run. A value needs thousands of calls to fall
// from 1e-30 into the subnormal range, so none gets there; above 1e-30 the
// output is untouched, and the loop itself carries no extra work.
template <int MaxSections>
class ChirpAllpassCascade : public ModuleBase
{
public:
    static constexpr int maxSections = MaxSections;

    ChirpAllpassCascade() { resetCoeffs(); }

    // M = m truncated towards zero, at most MaxSections. Fewer than one
    // section (or a value that is not a number) counts as one.
    void setM (float m) noexcept
    {
        if (! (m >= 1.0f))
            sections = 1;
        else if (m >= static_cast<float> (MaxSections))
            sections = MaxSections;
        else
            sections = static_cast<int32_t> (m);
    }

    void setA (float a) noexcept { coefficient = static_cast<double> (a); }

    void resetBuffer() override
    {
        for (auto& channel : state)
            for (auto& section : channel)
                section[0] = section[1] = 0.0;
        phaseCounter = 0;
    }

    // The constructor's 100 sections and a = 0.6.
    void resetCoeffs() override
    {
        sections = 100;
        coefficient = 0.6;
    }

    inline void process (double& x) override
    {
        const unsigned p = phaseCounter & 1u;
        x = run (state[0], x, p);
        if ((phaseCounter & flushPeriodMask) == 0)
            flushTinyState (state[0]);
        ++phaseCounter;
    }

    inline void process (double& left, double& right) override
    {
        const unsigned p = phaseCounter & 1u;
        runPair (state[0], state[1], left, right, p);
        if ((phaseCounter & flushPeriodMask) == 0)
        {
            flushTinyState (state[0]);
            flushTinyState (state[1]);
        }
        ++phaseCounter;
    }

    int getM() const noexcept { return sections; }
    double getA() const noexcept { return coefficient; }

private:
    static constexpr uint32_t flushPeriodMask = 63;

    using Slots = double[2];

    static void flushTinyState (Slots* s) noexcept
    {
        for (int k = 0; k <= MaxSections; ++k)
        {
            s[k][0] = flushTinyToZero (s[k][0]);
            s[k][1] = flushTinyToZero (s[k][1]);
        }
    }

    inline double run (Slots* s, double x, unsigned p) const noexcept
    {
        const unsigned q = p ^ 1u;
        const double a = coefficient;
        const int m = sections;

        s[0][p] = x - a * s[0][q];
        for (int k = 1; k < m; ++k)
            s[k][p] = (s[k - 1][p] - s[k][q]) * a + s[k - 1][q];
        s[m][p] = a * s[m - 1][p] + s[m - 1][q];
        return s[m][p];
    }

    // Both channels in one pass: the two dependency chains interleave, each
    // value computed exactly as run() computes it.
    inline void runPair (Slots* l, Slots* r, double& xl, double& xr, unsigned p) const noexcept
    {
        const unsigned q = p ^ 1u;
        const double a = coefficient;
        const int m = sections;

        // The running values stay in registers: the compiler cannot tell
        // that the two channels' stores never meet.
        double vl = xl - a * l[0][q];
        double vr = xr - a * r[0][q];
        l[0][p] = vl;
        r[0][p] = vr;
        for (int k = 1; k < m; ++k)
        {
            vl = (vl - l[k][q]) * a + l[k - 1][q];
            vr = (vr - r[k][q]) * a + r[k - 1][q];
            l[k][p] = vl;
            r[k][p] = vr;
        }
        xl = a * vl + l[m - 1][q];
        xr = a * vr + r[m - 1][q];
        l[m][p] = xl;
        r[m][p] = xr;
    }

    int32_t sections = 100;
    double coefficient = 0.6;
    // Per channel: sections 0 .. M-1, then the cascade's output at index M.
    Slots state[2][static_cast<size_t> (MaxSections) + 1] {};
    uint32_t phaseCounter = 0;
};
