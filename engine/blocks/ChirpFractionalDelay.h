#pragma once

#include "../base/DspBase.h"
#include "DenormalGuard.h"
#include "DoubleLanes.h"

#include <cstdint>

// Delays a signal by the group delay that an allpass cascade has at one
// chosen frequency: an integer delay of N samples followed by one
// first-order allpass (a + z^-1) / (1 + a z^-1) with coefficient c, set so
// that its group delay at that frequency is the fractional rest. The models
// send the band above 10 kHz round their dispersion cascade through it, so
// that it lines up with the band that goes through the cascade.
//
// Both channels' memory (16384 pairs of doubles, 256 KiB) lies inside the object:
// hold it as a member, never on the stack.
class ChirpFractionalDelay final : public ModuleBase
{
public:
    static constexpr int bufferLength = 16384;
    static constexpr uint32_t indexMask = bufferLength - 1;

    ChirpFractionalDelay();

    // Sets N and c from the group delay at f Hz of M sections with
    // coefficient a whose unit delays are stretched to K samples, at this
    // block's sample rate (so setSampleRate comes first). A delay that is not
    // a number or negative counts as 0; N is held at bufferLength - 1.
    void setFractionalDelay (float M, float K, float a, float f);

    void resetBuffer() override;
    void resetCoeffs() override;

    inline void process (double& x) override { x = processLanes<DoubleLanes::Single> (x); }

    inline void process (double& left, double& right) override { DoubleLanes::processPair (*this, left, right); }

    // One sample of the left channel (DoubleLanes::Single) or of both in the
    // lanes of DoubleLanes::Pair, each lane with the scalar arithmetic.
    template <class Lanes>
    inline typename Lanes::V processLanes (typename Lanes::V x) noexcept
    {
        using L = Lanes;
        const uint32_t i = writeIndex & indexMask;
        const uint32_t r = (i - static_cast<uint32_t> (delaySamples)) & indexMask;
        L::store (buffer[i], x);
        const typename L::V u = L::load (buffer[r]);
        const typename L::V c = L::splat (coefficient);
        // v = u - c z (tiny values to 0), y = c v + z, z = v.
        const typename L::V z = L::load (zState);
        const typename L::V v = L::flushTiny (L::sub (u, L::mul (c, z)));
        const typename L::V y = L::add (L::mul (c, v), z);
        L::store (vState, v);
        L::store (zState, v);
        writeIndex = i + 1;
        return y;
    }

    int getN() const noexcept { return delaySamples; }
    double getC() const noexcept { return coefficient; }

private:
    int32_t delaySamples = 0;
    double coefficient;
    // Left and right of each slot side by side; the mono form uses the left.
    alignas (16) double buffer[bufferLength][2];
    uint32_t writeIndex = 0;
    // The allpass's internal value v and its memory z, left and right. An
    // internal value below 1e-30 is set to 0: with c above 0.5 a silent tail
    // would otherwise settle on a subnormal value for good.
    alignas (16) double vState[2] {};
    alignas (16) double zState[2] {};
};
