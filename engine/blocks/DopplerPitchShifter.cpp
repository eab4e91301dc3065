#include "DopplerPitchShifter.h"

#include <algorithm>
#include <cmath>

namespace
{
// Half a second of buffer at rates up to 16.7 MHz; beyond that the taps' reach
// wraps (as any over-long delay does) instead of the buffer growing further.
constexpr int largestBufferSize = 1 << 23;

// Smallest power of two not below ceil(fs / 2). A rate that is not a positive
// number still gets one slot, so that every masked index lands in memory.
int bufferSizeFor (float fs) noexcept
{
    const double half = std::ceil (static_cast<double> (fs) / 2.0);
    if (! (half > 1.0))
        return 1;
    if (half >= static_cast<double> (largestBufferSize))
        return largestBufferSize;

    int size = 1;
    while (static_cast<double> (size) < half)
        size <<= 1;
    return size;
}
} // namespace

DopplerPitchShifter::DopplerPitchShifter()
{
    name = "Pitch Shifter";
    reset();
}

void DopplerPitchShifter::setSampleRate (float fs)
{
    sampleRate = fs;
    for (auto& filter : lowpass)
        filter.setSampleRate (fs);
    for (auto& filter : highpass)
        filter.setSampleRate (fs);

    bufferSize = bufferSizeFor (fs);
    left.reset();
    right.reset();
    left.reset (new double[static_cast<size_t> (bufferSize)]());
    right.reset (new double[static_cast<size_t> (bufferSize)]());

    // The buffers are zero, so the write position may stay; it only has to
    // lie inside the new size.
    writeIndex &= bufferSize - 1;
}

void DopplerPitchShifter::calc()
{
    for (auto& filter : lowpass)
    {
        filter.setFrequency (lowpassHz);
        filter.calc();
    }
    for (auto& filter : highpass)
    {
        filter.setFrequency (highpassHz);
        filter.calc();
    }

    // 12 semitones with fine 0.5 give an octave up (2.0000012 in single precision).
    ratio = std::pow (1.0594631f, std::trunc (semiTone) + 2.0f * fine - 1.0f);
    if (! std::isfinite (ratio))
        ratio = 1.0f;

    // W = fs (0.399 |ratio - 1| + 0.001): 0.4 fs for an octave, 0.001 fs at ratio 1.
    const double fs = static_cast<double> (sampleRate);
    windowLength = fs * (std::abs (static_cast<double> (ratio) - 1.0) * 0.399 + 0.001);
    if (! (windowLength > 0.0 && std::isfinite (windowLength))) // a rate that is not a positive number
        windowLength = 0.0;
    windowScale = windowLength > 0.0 ? juce::MathConstants<double>::pi / windowLength : 0.0;

    tapStep = 1.0 - static_cast<double> (ratio);
    tapOffset[0] = ratio >= 1.0f ? windowLength : 0.0;
    tapOffset[1] = windowLength / 2.0;

    // The delay stays inside the buffer; a delay that is not a number counts as 0.
    const float samples = sampleRate * delay;
    delaySamples = samples > 0.0f ? static_cast<double> (samples) : 0.0;
    if (delaySamples >= static_cast<double> (bufferSize))
        delaySamples = static_cast<double> (std::max (bufferSize - 1, 0));
}

void DopplerPitchShifter::resetBuffer()
{
    for (auto& filter : lowpass)
        filter.resetBuffer();
    for (auto& filter : highpass)
        filter.resetBuffer();

    if (left != nullptr)
        std::fill (left.get(), left.get() + bufferSize, 0.0);
    if (right != nullptr)
        std::fill (right.get(), right.get() + bufferSize, 0.0);

    lastLeft = 0.0;
    lastRight = 0.0;
    writeIndex = 0;
}

void DopplerPitchShifter::resetCoeffs()
{
    for (auto& filter : lowpass)
        filter.resetCoeffs();
    for (auto& filter : highpass)
        filter.resetCoeffs();
}
