#pragma once

// Second root of the class tree: a per-sample processor with a sample rate,
// used by the gain ramp.
class CommonBase
{
public:
    virtual ~CommonBase() = default;

    virtual void setSampleRate (float fs) { sampleRate = fs; }
    virtual void reset() {}
    virtual void process (double& x) = 0;
    virtual void process (double& left, double& right) = 0;

protected:
    float sampleRate = 44100.0f;
};
