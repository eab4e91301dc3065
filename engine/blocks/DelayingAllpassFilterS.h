#pragma once

#include "../base/DspBase.h"
#include "DelayBuffer.h"
#include "DenormalGuard.h"

// Schroeder allpass section, H(z) = (g + z^-N) / (1 + g z^-N): flat magnitude,
// frequency-dependent phase. With g = 0 it is a plain N-sample delay.
class DelayingAllpassFilterS final : public ModuleBase
{
public:
    DelayingAllpassFilterS() { name = "DelayingAllpassFilter"; }

    // Sizes the section to n slots (at least 1), zeroed. Allocates: call only
    // while the section is not being processed.
    void setDelay (int n);
    void setFeedback (float g) noexcept { feedback = g; }
    void resetBuffer() override;

    // The section must have been given setDelay before it is processed.
    inline void process (double& x) override
    {
        x = allpass (delay.bufferLeft.get()[delay.writeIndex], x);
        delay.advance();
    }

    inline void process (double& left, double& right) override
    {
        const int w = delay.writeIndex;
        left = allpass (delay.bufferLeft.get()[w], left);
        right = allpass (delay.bufferRight.get()[w], right);
        delay.advance();
    }

    int getLength() const noexcept { return delay.length; }

    // The line's memory, for the sub-block kernels (SubBlock.h) that run a
    // whole stretch of samples through it at once.
    DelayBuffer& memory() noexcept { return delay; }
    int getWriteIndex() const noexcept { return delay.writeIndex; }
    float getFeedback() const noexcept { return feedback; }

private:
    // slot holds d, the value stored N samples ago: v = x - g d is stored in
    // its place and the output is g v + d.
    inline double allpass (double& slot, double x) const noexcept
    {
        const double g = feedback;
        const double d = slot;
        const double v = flushTinyToZero (x - g * d);
        slot = v;
        return g * v + d;
    }

    DelayBuffer delay;
    float feedback = 0.0f;
};
