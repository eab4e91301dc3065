#pragma once

#include "../base/DspBase.h"
#include "DenormalGuard.h"

#include <cstddef>
#include <cstdint>

// What every form of the chirp allpass cascade shares: M identical
// first-order sections (a + z^-1) / (1 + a z^-1), M up to MaxSections, and
// their state. Each section keeps its internal value for the current and the
// previous call in two slots that a phase bit (the call count's lowest bit)
// swaps, so nothing is copied from one call to the next. The call count also
// times the denormal guard: every 64th call, values below 1e-30 are set to 0.
// The forms differ only in how they run the calls.
template <int MaxSections>
class ChirpCascadeState : public ModuleBase
{
public:
    static constexpr int maxSections = MaxSections;

    ChirpCascadeState() { ChirpCascadeState::resetCoeffs(); }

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

    // 100 sections at a = 0.6, as constructed.
    void resetCoeffs() override
    {
        sections = 100;
        coefficient = 0.6;
    }

    int getM() const noexcept { return sections; }
    double getA() const noexcept { return coefficient; }

protected:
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

    int32_t sections = 100;
    double coefficient = 0.6;
    // Per channel: sections 0 .. M-1, then the cascade's output at index M.
    Slots state[2][static_cast<size_t> (MaxSections) + 1] {};
    uint32_t phaseCounter = 0;
};
