/*
 * Builds the interpolation table from a waveform function and keeps the increment and position
 * within one 1024-entry cycle.
 */
#include "WavetableOsc.h"

#include <cmath>

WavetableOsc::WavetableOsc (float (*waveform) (float angle)) : pairs (new float[2 * tableSize])
{
    constexpr float twoPi = 6.2831855f;
    for (int i = 0; i < tableSize; ++i)
    {
        const float angle = static_cast<float> (i) * (1.0f / tableLength) * twoPi;
        pairs[2 * i] = 0.5f * waveform (angle) + 0.5f;
    }
    // Runs after the first loop because it reads later entries: odd slot 2i+1 copies entry i+1,
    // and the mask makes slot 2047 take entry 0.
    for (int i = 0; i < tableSize; ++i)
        pairs[2 * i + 1] = pairs[2 * ((i + 1) & (tableSize - 1))];
}

WavetableOsc::~WavetableOsc() = default;

void WavetableOsc::calc()
{
    increment = frequency * tableLength / sampleRate;
    // The negated test also catches NaN, which wrapIntoTable turns into 0.
    if (! (increment >= 0.0f && increment < tableLength))
        increment = wrapIntoTable (increment);
}

void WavetableOsc::resetBuffer()
{
    phase = 0.0f;
    tablePosition = 0.0f;
}

void WavetableOsc::resetCoeffs()
{
    frequency = 0.0f;
    amplitude = 1.0f;
    increment = 0.0f;
    glideStep = 0.0f;
    currentIncrement = 0.0f;
    glideTarget = 0.0f;
    glideCounter = 0;
    tablePosition = 0.0f;
}

float WavetableOsc::wrapIntoTable (float x) noexcept
{
    if (! std::isfinite (x))
        return 0.0f;

    // fmod keeps the sign of x, so -1 gives -1, then 1023 after adding 1024.
    float wrapped = std::fmod (x, tableLength);
    if (wrapped < 0.0f)
        wrapped += tableLength;
    // A tiny negative remainder plus 1024 can round up to 1024 itself.
    return wrapped < tableLength ? wrapped : 0.0f;
}
