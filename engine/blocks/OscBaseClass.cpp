/*
 * Sets the glide length from the sample rate, and lets a caller end any glide at once.
 */
#include "OscBaseClass.h"

#include "../base/SampleRate.h"

void OscBaseClass::setSampleRate (float fs)
{
    sampleRate = fs;
    glideLength = rampLength (fs);
    glideLengthReciprocal = 1.0f / static_cast<float> (glideLength);
}

void OscBaseClass::forceCalcParams()
{
    currentIncrement = increment;
    glideTarget = increment;
    glideStep = 0.0f;
    // With the counter at glideLength, advanceGlide takes no more steps.
    glideCounter = glideLength;
}
