#pragma once

#include "../base/DspBase.h"
#include "DelayBuffer.h"

// Plain circular delay of exactly `length` samples, two channels sharing one
// write position, with tap reads into the stored history.
class DelayLineS final : public ModuleBase
{
public:
    DelayLineS() { name = "DelayLineS"; }

    // Sizes the line to n slots (at least 1), zeroed. Allocates: call only
    // while the line is not being processed.
    void setDelay (int n);
    void resetBuffer() override;

    // The line must have been given setDelay before it is processed.
    inline void process (double& x) override
    {
        double& slot = delay.bufferLeft.get()[delay.writeIndex];
        const double y = slot;
        slot = x;
        x = y;
        delay.advance();
    }

    inline void process (double& left, double& right) override
    {
        double& slotLeft = delay.bufferLeft.get()[delay.writeIndex];
        double& slotRight = delay.bufferRight.get()[delay.writeIndex];
        const double yLeft = slotLeft;
        const double yRight = slotRight;
        slotLeft = left;
        slotRight = right;
        left = yLeft;
        right = yRight;
        delay.advance();
    }

    // Tap k in 0..length, read after process(): k = 1 is the sample just
    // written, k = length the oldest still held; k = 0 reads as k = length.
    inline void getSample (int k, double& out) const noexcept
    {
        jassert (k >= 0 && k <= delay.length);
        out = delay.bufferLeft.get()[delay.tapIndex (k)];
    }

    inline void getSample (int k, double& left, double& right) const noexcept
    {
        jassert (k >= 0 && k <= delay.length);
        const int i = delay.tapIndex (k);
        left = delay.bufferLeft.get()[i];
        right = delay.bufferRight.get()[i];
    }

    int getLength() const noexcept { return delay.length; }

    // The line's memory, for the sub-block kernels (SubBlock.h) that run a
    // whole stretch of samples through it at once.
    DelayBuffer& memory() noexcept { return delay; }
    int getWriteIndex() const noexcept { return delay.writeIndex; }

private:
    DelayBuffer delay;
};
