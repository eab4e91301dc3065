#include "SmoothVolume.h"

#include "../base/SampleRate.h"

void SmoothVolume::setSampleRate (float fs)
{
    sampleRate = fs;
    rampSamples = rampLength (fs);
    rampSamplesD = static_cast<double> (rampSamples);
}

void SmoothVolume::resetCoeffs()
{
    // No ramp runs until the next calc(): with the counter at 0 the ramp would
    // step towards the kept target and land on it after rampSamples samples,
    // making a path that must stay silent audible.
    firstCalc = true;
    counter = parkedCounter;
    gain = 0.0;
    gainStep = 0.0;
}

void SmoothVolume::calc()
{
    if (firstCalc)
    {
        gain = target;
        firstCalc = false;
    }
    gainStep = (target - gain) * (1.0 / rampSamplesD);
    counter = 0;
}
