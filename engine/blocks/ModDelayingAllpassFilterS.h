#pragma once

#include "../base/DspBase.h"
#include "DelayBuffer.h"
#include "DenormalGuard.h"

#include <cmath>

// Schroeder allpass section whose delay is swept by a modulation value m in
// 0..1: the delay is N - e m samples (N at m = 0, N - e at m = 1), read with
// linear interpolation. At m = 0 it equals DelayingAllpassFilterS sample for
// sample. Its process calls take the modulation value and are not virtual.
class ModDelayingAllpassFilterS final : public DspBase
{
public:
    ModDelayingAllpassFilterS() { name = "ModDelayAllpassFilter"; }

    // Sizes the section to n slots (at least 1), zeroed, with an excursion of
    // e samples (a negative excursion counts as 0). Allocates: call only while
    // the section is not being processed.
    void setDelay (int n, int e);
    void setFeedback (float g) noexcept { feedback = g; }
    void resetBuffer() override;

    // The section must have been given setDelay before it is processed.
    inline void process (double& x, float m)
    {
        x = allpass (delay.bufferLeft.get(), x, readPosition (m));
        delay.advance();
    }

    // Each channel with its own modulation value; one shared write position.
    inline void process (double& left, double& right, float mLeft, float mRight)
    {
        left = allpass (delay.bufferLeft.get(), left, readPosition (mLeft));
        right = allpass (delay.bufferRight.get(), right, readPosition (mRight));
        delay.advance();
    }

    int getLength() const noexcept { return delay.length; }

    // The line's memory, for the sub-block kernels (SubBlock.h) that run a
    // whole stretch of samples through it at once.
    DelayBuffer& memory() noexcept { return delay; }
    int getWriteIndex() const noexcept { return delay.writeIndex; }
    int getExcursion() const noexcept { return excursion; }
    float getFeedback() const noexcept { return feedback; }

    // Read position for modulation value m when the write position is w:
    // r = (w + e m) mod N in single precision, with m clamped to 0..1 (a NaN
    // counts as 0).
    inline float readPositionAt (int w, float m) const noexcept
    {
        m = m > 0.0f ? (m < 1.0f ? m : 1.0f) : 0.0f;
        const float n = static_cast<float> (delay.length);
        float r = static_cast<float> (w) + static_cast<float> (excursion) * m;

        // One subtraction wraps every excursion up to the line length, and is
        // exact there (r < 2n), so it equals fmod.
        if (r >= n)
            r -= n;
        if (r >= n)
            r = std::fmod (r, n);
        return r;
    }

private:
    // d interpolates the slots at floor(r) and the one after it; v = x - g d is
    // written at slot w after the read, and the output is g v + d.
    inline double allpassAt (double* buffer, int w, double x, float r) const noexcept
    {
        const int i = static_cast<int> (r);
        const int j = i + 1 < delay.length ? i + 1 : 0;
        const double f = static_cast<double> (r - static_cast<float> (i));
        const double d = (1.0 - f) * buffer[i] + f * buffer[j];

        const double g = feedback;
        const double v = flushTinyToZero (x - g * d);
        buffer[w] = v;
        return g * v + d;
    }

    inline float readPosition (float m) const noexcept { return readPositionAt (delay.writeIndex, m); }

    inline double allpass (double* buffer, double x, float r) const noexcept { return allpassAt (buffer, delay.writeIndex, x, r); }

    DelayBuffer delay;
    float feedback = 0.0f;
    int excursion = 0;
};
