#include "DopplerPitchShifter.h"

#include <algorithm>
#include <cmath>

#include "PairGuard.h"

#if TAVILON_PAIRGUARD_SSE2
#define TAVILON_SHIFTER_SSE2 1
#endif

namespace
{
// Half a second of buffer at rates up to 16.7 MHz; beyond that the taps' reach
// wraps (as any over-long delay does) instead of the buffer growing further.
constexpr int largestBufferSize = 1 << 23;

// The window table holds one sweep of up to this many steps (0.4 s at 327 kHz
// for an octave up); a longer sweep computes the rest of its values.
constexpr int largestWindowTable = 1 << 17;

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

    windowCapacity = std::min (bufferSize, largestWindowTable);
    window.reset();
    window.reset (new double[static_cast<size_t> (windowCapacity)]());
    windowFilled = 0;
    for (int& k : sweepPosition)
        if (k >= windowCapacity)
            k = -1;

    updateStretchLimit();
}

void DopplerPitchShifter::copyFilterCoefficients() noexcept
{
    const OnePole* const filters[4] { &lowpass[0], &lowpass[1], &highpass[0], &highpass[1] };
    for (int i = 0; i < 4; ++i)
    {
        filterB0[i] = filters[i]->getB0();
        filterA1[i] = filters[i]->getA1();
    }
}

void DopplerPitchShifter::updateStretchLimit() noexcept
{
    // A stretch of n samples reads only slots written before it when every
    // read lies more than n samples behind the write position and less than
    // a whole buffer: delaySamples - 1 > n and delaySamples + W + 1 <= size.
    stretchLimit = 0;
    if (bufferSize > 0 && delaySamples - 2.0 >= 1.0 && delaySamples + windowLength + 2.0 <= static_cast<double> (bufferSize))
        stretchLimit = static_cast<int> (std::min (delaySamples - 2.0, static_cast<double> (maxStretch)));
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

    // The table stays valid while the sweep is the same; tap 0 starts where
    // every sweep starts, tap 1 half-way.
    if (windowLength != tableWindowLength || windowScale != tableWindowScale || tapStep != tableTapStep)
    {
        windowFilled = 0;
        tableWindowLength = windowLength;
        tableWindowScale = windowScale;
        tableTapStep = tapStep;
    }
    sweepStartsAtW = ratio >= 1.0f;
    sweepPosition[0] = windowCapacity > 0 ? 0 : -1;
    sweepPosition[1] = -1;

    // The delay stays inside the buffer; a delay that is not a number counts as 0.
    const float samples = sampleRate * delay;
    delaySamples = samples > 0.0f ? static_cast<double> (samples) : 0.0;
    if (delaySamples >= static_cast<double> (bufferSize))
        delaySamples = static_cast<double> (std::max (bufferSize - 1, 0));

    copyFilterCoefficients();
    updateStretchLimit();
}

void DopplerPitchShifter::resetBuffer()
{
    for (auto& filter : lowpass)
        filter.resetBuffer();
    for (auto& filter : highpass)
        filter.resetBuffer();
    for (auto& channel : filterState)
        std::fill (std::begin (channel), std::end (channel), 0.0);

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
    copyFilterCoefficients();
}

// The window value of an offset the table does not hold yet; kept out of the
// stretch loop so that the loop's registers stay free.
[[gnu::noinline]] double DopplerPitchShifter::windowOffTable (double offset, int k) noexcept
{
    const double w = std::sin (offset * windowScale);
    if (k >= 0 && k == windowFilled && k < windowCapacity)
        window[static_cast<size_t> (windowFilled++)] = w;
    return w;
}

// One tap over the stretch, on C channels: its offset, sweep position and
// window as tapAt and advanceTaps step them, and its windowed reads. Tap 0
// writes the output, tap 1 adds its part (a + b equals b + a exactly).
// Within a stretch every position p lies at least two slots above 0
// (longestStretch), so floor(p) is its truncation.
template <int C>
void DopplerPitchShifter::tapRun (int t, int n) noexcept
{
    // Settings in locals: the output stores could otherwise alias them.
    const int mask = bufferSize - 1;
    const int w0 = writeIndex;
    const double base = static_cast<double> (bufferSize);
    const double delayed = delaySamples;
    const double step = tapStep;
    const double length = windowLength;
    const int capacity = windowCapacity;
    const int startPosition = sweepStartsAtW ? 0 : -1;
    const int otherStartPosition = sweepStartsAtW ? -1 : 0;
    const double* const table = window.get();
    const double* const buffer[2] { left.get(), right.get() };
    double* const out[2] { stretchOut[0], stretchOut[1] };
    int filled = windowFilled;
    double offset = tapOffset[static_cast<size_t> (t)];
    int position = sweepPosition[t];
    for (int k = 0; k < n; ++k)
    {
        const int w = (w0 + k + 1) & mask;
        const double p = static_cast<double> (w) - delayed - offset + base;
        const int i = static_cast<int> (p);
        const double f = p - static_cast<double> (i);
        double weight;
        if (position >= 0 && position < filled)
        {
            weight = table[position];
        }
        else
        {
            weight = windowOffTable (offset, position);
            filled = windowFilled;
        }
        const int slot = i & mask, next = (i + 1) & mask;
        for (int c = 0; c < C; ++c)
        {
            const double y = weight * ((1.0 - f) * buffer[c][slot] + f * buffer[c][next]);
            out[c][k] = t == 0 ? y : out[c][k] + y;
        }

        offset += step;
        if (offset < 0.0)
        {
            offset = length;
            position = startPosition;
        }
        else if (offset >= length)
        {
            offset = 0.0;
            position = otherStartPosition;
        }
        else if (position >= 0)
        {
            position = position + 1 < capacity ? position + 1 : -1;
        }
    }
    tapOffset[static_cast<size_t> (t)] = offset;
    sweepPosition[t] = position;
}

void DopplerPitchShifter::readRun (int n) noexcept
{
    tapRun<1> (0, n);
    tapRun<1> (1, n);
}

void DopplerPitchShifter::readRunStereo (int n) noexcept
{
    tapRun<2> (0, n);
    tapRun<2> (1, n);
}

void DopplerPitchShifter::processRun (double* x, int n) noexcept
{
    readRun (n);
    Feedback feedback (*this, x);
    for (int k = 0; k < n; ++k)
        feedback.step (k);
    feedback.finish (n);
    std::copy (stretchOut[0], stretchOut[0] + n, x);
}

void DopplerPitchShifter::processRun (double* l, double* r, int n) noexcept
{
    readRunStereo (n);
    StereoFeedback feedback (*this, l, r);
    for (int k = 0; k < n; ++k)
        feedback.step (k);
    feedback.finish (n);
    std::copy (stretchOut[0], stretchOut[0] + n, l);
    std::copy (stretchOut[1], stretchOut[1] + n, r);
}
