/*
 * Sets up and resets a chirp delay line: a zeroed buffer of two times bufferSize doubles, the
 * lengths of its echo, ripple and main parts derived from L, and the noise table it reads for
 * modulation.
 */
#include "ChirpDelayLine.h"

#include "../base/DelayScaling.h"

#include <algorithm>
#include <cmath>

namespace
{
// Noise of a line that has no table of its own yet: no modulation.
const float silentNoise[ChirpDelayLine::noiseTableSize] {};

// Nearest integer, halves rounded up, in single precision.
int roundHalfUp (float x) noexcept { return static_cast<int> (std::floor (x + 0.5f)); }
} // namespace

ChirpDelayLine::ChirpDelayLine() : buffer (new double[2 * static_cast<size_t> (bufferSize)]()), noiseTable (silentNoise) {}

void ChirpDelayLine::setL (int newL, float K)
{
    L = newL;
    // The echo and ripple lengths come first because the main part takes what is left of L. For
    // example, L = 1000 gives an echo of nextPrime (200) samples.
    echoLength = DelayScaling::nextPrime (roundHalfUp (static_cast<float> (L) / 5.0f));
    rippleLength = DelayScaling::nextPrime (roundHalfUp (2.0f * K * nripple));
    mainLength = DelayScaling::nextPrime (L - echoLength - rippleLength);
}

void ChirpDelayLine::setNoiseTable (const float* table, int startIndex) noexcept
{
    noiseTable = table != nullptr ? table : silentNoise;
    // An out-of-range start index is clamped into the table, and reading restarts there now and on
    // every resetBuffer().
    noiseStartIndex = std::clamp (startIndex, 0, noiseTableSize - 1);
    noiseReadIndex = noiseStartIndex;
}

void ChirpDelayLine::resetBuffer()
{
    std::fill (buffer.get(), buffer.get() + 2 * bufferSize, 0.0);
    writeIndex = 0;
    smoothedNoise = 0.0;
    noiseReadIndex = noiseStartIndex;
}

void ChirpDelayLine::resetCoeffs()
{
    nripple = 0.5f;
    gripple = 0.1;
    gecho = 0.1;
    random = 4.0f;
    noiseSmoothing = 0.93;
    delayDepth = 0.0f;
}
