#pragma once

#include "../base/DspBase.h"
#include "DenormalGuard.h"

#include <cstdint>

// Delays a signal by the group delay that an allpass cascade has at one
// chosen frequency: an integer delay of N samples followed by one
// first-order allpass (a + z^-1) / (1 + a z^-1) with coefficient c, set so
// that its group delay at that frequency is the fractional rest. The models
// send the band above 10 kHz round their dispersion cascade through it, so
// that it lines up with the band that goes through the cascade.
//
// Both channels' memory (2 x 16384 doubles, 256 KiB) lies inside the object:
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

    inline void process (double& x) override
    {
        const uint32_t i = writeIndex & indexMask;
        const uint32_t r = (i - static_cast<uint32_t> (delaySamples)) & indexMask;
        bufferLeft[i] = x;
        x = allpass (bufferLeft[r], vLeft, zLeft);
        writeIndex = i + 1;
    }

    inline void process (double& left, double& right) override
    {
        const uint32_t i = writeIndex & indexMask;
        const uint32_t r = (i - static_cast<uint32_t> (delaySamples)) & indexMask;
        bufferLeft[i] = left;
        bufferRight[i] = right;
        left = allpass (bufferLeft[r], vLeft, zLeft);
        right = allpass (bufferRight[r], vRight, zRight);
        writeIndex = i + 1;
    }

    int getN() const noexcept { return delaySamples; }
    double getC() const noexcept { return coefficient; }

private:
    // v = u - c z, y = c v + z, z = v. An internal value below 1e-30 is set
    // to 0: with c above 0.5 a silent tail would otherwise settle on a
    // subnormal value for good.
    inline double allpass (double u, double& v, double& z) const noexcept
    {
        v = flushTinyToZero (u - coefficient * z);
        const double y = coefficient * v + z;
        z = v;
        return y;
    }

    int32_t delaySamples = 0;
    double coefficient;
    double bufferLeft[bufferLength];
    double bufferRight[bufferLength];
    uint32_t writeIndex = 0;
    double vLeft = 0.0, vRight = 0.0;
    double zLeft = 0.0, zRight = 0.0;
};
