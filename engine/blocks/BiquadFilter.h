#pragma once

#include "../base/DspBase.h"
#include "DenormalGuard.h"

// Filter shapes of BiquadFilter; any other value passes the signal through.
enum BiquadType
{
    biquadLowpass = 0,
    biquadHighpass = 1,
    biquadBandpass = 2, // 0 dB peak gain
    biquadNotch = 3,
    biquadPeaking = 4,
    biquadLowShelf = 5,
    biquadHighShelf = 6
};

// Second-order filter on the Audio EQ Cookbook formulas (bilinear transform
// with frequency prewarping), direct form I, one state per channel. It outputs
// silence until its first calc().
class BiquadFilter final : public ModuleBase
{
public:
    static constexpr float maxGainDb = 20.0f;

    BiquadFilter() { name = "Biquad Filter"; }

    // Stores the settings, the gain clamped to +-20 dB; calc() applies them.
    void setCoeffs (int type, float frequencyHz, float qValue, float gainDecibels);

    // Coefficients from the stored settings and the sample rate.
    void calc() override;

    void resetBuffer() override;

    // Zeroes the coefficients: silence until the next calc().
    void resetCoeffs() override;

    inline void process (double& x) override { x = filter (left, x); }

    inline void process (double& l, double& r) override
    {
        l = filter (left, l);
        r = filter (right, r);
    }

    int getType() const noexcept { return filterType; }
    float getFrequency() const noexcept { return frequency; }
    float getQ() const noexcept { return q; }
    float getGainDb() const noexcept { return gainDb; }

private:
    struct ChannelState
    {
        double y1 = 0.0, y2 = 0.0, x1 = 0.0, x2 = 0.0;
    };

    // y = b0 x + b1 x1 + b2 x2 - a1 y1 - a2 y2
    inline double filter (ChannelState& s, double x) const noexcept
    {
        const double y = flushTinyToZero (b0 * x + b1 * s.x1 + b2 * s.x2 - a1 * s.y1 - a2 * s.y2);
        s.x2 = s.x1;
        s.x1 = x;
        s.y2 = s.y1;
        s.y1 = y;
        return y;
    }

    int filterType = biquadLowpass;
    float frequency = 1000.0f;
    float q = 0.707f;
    float gainDb = 0.0f;
    double b0 = 0.0, b1 = 0.0, b2 = 0.0, a1 = 0.0, a2 = 0.0;
    ChannelState left, right;
};
