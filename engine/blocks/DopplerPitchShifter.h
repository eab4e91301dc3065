#pragma once

#include "../base/DspBase.h"
#include "OnePole.h"

#include <array>
#include <cmath>
#include <memory>

// Transposes a signal by the Doppler principle: two taps read a circular
// buffer while their distance behind the writer shrinks (or grows) by
// ratio - 1 samples per sample, so each reads ratio samples per output sample.
// A tap that reaches the end of its window jumps back; a sine window over the
// tap's offset fades it out before the jump, and the two taps are half a window
// apart, so one is always sounding. The output, low- and high-passed, is fed
// back into the buffer, so the shift repeats on itself.
//
// Left and right buffers share the write position, both taps and both
// windows. Its process calls are not virtual. Call setSampleRate, the four
// setters and calc() before the first process: until calc() the windows are
// closed and the output is silent.
class DopplerPitchShifter final : public DspBase
{
public:
    static constexpr float lowpassHz = 5000.0f;
    static constexpr float highpassHz = 40.0f;

    DopplerPitchShifter();

    // Settings; they take effect at calc(). Only the whole part of the
    // semitone count (towards zero) is used; fine 0..1 adds -1..+1 semitone.
    void setSemiTone (float semitones) noexcept { semiTone = semitones; }
    void setFine (float value) noexcept { fine = value; }
    void setDelay (float seconds) noexcept { delay = seconds; }
    void setFeedback (float gain) noexcept { feedback = gain; }

    // Sizes both buffers to the smallest power of two holding half a second,
    // zeroed. Allocates: call only while the block is not being processed.
    void setSampleRate (float fs) override;

    // Filter coefficients, the shift ratio, window and delay; restarts both taps.
    void calc() override;
    void resetBuffer() override;

    // The feedback filters output 0 until the next calc(), which mutes the
    // feedback path.
    void resetCoeffs() override;

    inline void process (double& x) noexcept
    {
        feedbackFilter (lastLeft);
        x += feedbackGain() * lastLeft;

        const int mask = bufferSize - 1;
        left[static_cast<size_t> (writeIndex)] = x;
        writeIndex = (writeIndex + 1) & mask;

        const Tap a = tapAt (tapOffset[0]);
        const Tap b = tapAt (tapOffset[1]);
        advanceTaps();

        x = a.weight * read (left.get(), a) + b.weight * read (left.get(), b);
        lastLeft = x;
    }

    inline void process (double& l, double& r) noexcept
    {
        feedbackFilter (lastLeft, lastRight);
        const double gain = feedbackGain();
        l += gain * lastLeft;
        r += gain * lastRight;

        const int mask = bufferSize - 1;
        left[static_cast<size_t> (writeIndex)] = l;
        right[static_cast<size_t> (writeIndex)] = r;
        writeIndex = (writeIndex + 1) & mask;

        const Tap a = tapAt (tapOffset[0]);
        const Tap b = tapAt (tapOffset[1]);
        advanceTaps();

        l = a.weight * read (left.get(), a) + b.weight * read (left.get(), b);
        r = a.weight * read (right.get(), a) + b.weight * read (right.get(), b);
        lastLeft = l;
        lastRight = r;
    }

    // Observers for tests.
    int getBufferSize() const noexcept { return bufferSize; }
    float getRatio() const noexcept { return ratio; }
    double getWindowLength() const noexcept { return windowLength; }
    double getTapStep() const noexcept { return tapStep; }
    double getTapOffset (int k) const noexcept { return tapOffset[static_cast<size_t> (k & 1)]; }
    double getDelaySamples() const noexcept { return delaySamples; }

private:
    // One tap read: buffer slots i and i + 1 (masked), their interpolation
    // weight f, and the tap's window weight.
    struct Tap
    {
        int i;
        double f;
        double weight;
    };

    inline double feedbackGain() const noexcept { return static_cast<double> (feedback) * feedbackScale; }

    // The previous output through lowpass, lowpass, highpass, highpass, in
    // place: the feedback source.
    inline void feedbackFilter (double& y) noexcept
    {
        lowpass[0].processLP (y);
        lowpass[1].processLP (y);
        highpass[0].processHP (y);
        highpass[1].processHP (y);
    }

    inline void feedbackFilter (double& l, double& r) noexcept
    {
        lowpass[0].processLP (l, r);
        lowpass[1].processLP (l, r);
        highpass[0].processHP (l, r);
        highpass[1].processHP (l, r);
    }

    // Position p = writeIndex - delaySamples - offset, taken modulo the buffer
    // (the buffer size is added so that it is positive in every ordinary
    // setting); floor keeps a position that is still negative (long delays
    // and wide windows) reading the slot before it, and the masks keep every
    // slot inside the buffer. The newest sample sits at writeIndex - 1, so the
    // tap reads delaySamples + offset - 1 samples behind it.
    inline Tap tapAt (double offset) const noexcept
    {
        const double p = static_cast<double> (writeIndex) - delaySamples - offset + static_cast<double> (bufferSize);
        const double fl = std::floor (p);
        return { static_cast<int> (fl), p - fl, std::sin (offset * windowScale) };
    }

    inline double read (const double* buffer, const Tap& t) const noexcept
    {
        const int mask = bufferSize - 1;
        return (1.0 - t.f) * buffer[t.i & mask] + t.f * buffer[(t.i + 1) & mask];
    }

    // An offset below 0 restarts at W, one at or beyond W restarts at 0: for
    // an upward shift the offsets fall from W to 0 and restart where the
    // window is closed.
    inline void advanceTaps() noexcept
    {
        for (double& offset : tapOffset)
        {
            offset += tapStep;
            if (offset < 0.0)
                offset = windowLength;
            else if (offset >= windowLength)
                offset = 0.0;
        }
    }

    float semiTone = 12.0f;
    float fine = 0.5f;
    float feedback = 0.0f;
    float delay = 0.0f;
    double feedbackScale = 1.0;
    float ratio = 1.0f;
    double windowLength = 0.0;  // W in samples
    double windowScale = 0.0;   // pi / W: the window is sin(offset x pi / W); 0 until calc()
    double delaySamples = 22.0;
    std::array<double, 2> tapOffset {};
    int bufferSize = 0;
    std::unique_ptr<double[]> left;
    std::unique_ptr<double[]> right;
    double lastLeft = 0.0;
    double lastRight = 0.0;
    int writeIndex = 0;
    double tapStep = 0.0;

    std::array<OnePole, 2> lowpass;
    std::array<OnePole, 2> highpass;
};
