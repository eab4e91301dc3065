#pragma once

#include "../base/CommonBase.h"

#include <cstdint>
#include <limits>

// Linear gain ramp over rampLength(fs) samples. The first calc() after
// construction or a reset jumps straight to the target; later ones ramp from
// the current gain, and the last step of a ramp lands exactly on the target.
class SmoothVolume final : public CommonBase
{
public:
    void setSampleRate (float fs) override;
    void reset() override { resetCoeffs(); }
    void resetBuffer() {}
    void resetCoeffs();

    void setValue (float v) { target = static_cast<double> (v); }
    void calc();

    inline void process (double& x) override
    {
        step();
        x *= gain;
    }

    inline void process (double& left, double& right) override
    {
        step();
        left *= gain;
        right *= gain;
    }

    double getGain() const noexcept { return gain; }
    double getTarget() const noexcept { return target; }

    // Samples until the running ramp lands on its target; 0 when none runs.
    int remainingRampSamples() const noexcept { return counter < rampSamples ? rampSamples - counter : 0; }

private:
    static constexpr int16_t parkedCounter = std::numeric_limits<int16_t>::max();

    inline void step() noexcept
    {
        if (counter < rampSamples)
        {
            ++counter;
            gain += gainStep;
            if (counter == rampSamples)
                gain = target;
        }
    }

    double gain = 0.0;
    double target = 0.0;
    double gainStep = 0.0;
    // Parked past any ramp length until the first calc(): like after
    // resetCoeffs(), a fresh ramp keeps its path silent instead of stepping
    // onto a target set before that calc().
    int16_t counter = parkedCounter;
    bool firstCalc = true;
    int rampSamples = 2048;
    double rampSamplesD = 2048.0;
};
