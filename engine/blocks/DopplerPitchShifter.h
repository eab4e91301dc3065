#pragma once

#include "../base/DspBase.h"
#include "DenormalGuard.h"
#include "OnePole.h"
#include "PairGuard.h"

#include <array>
#include <cmath>
#include <memory>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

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
//
// processRun takes a stretch of samples at once: the taps read at least
// longestStretch() + 1 samples behind the newest one, so the whole stretch
// reads what was written before it. Once a tap has restarted, its offsets
// repeat the same sequence on every sweep, so the window's sine values are
// kept in a table the first sweep fills, instead of being computed anew.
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
        feedbackFilter (lastLeft, 0);
        x += feedbackGain() * lastLeft;

        const int mask = bufferSize - 1;
        left[static_cast<size_t> (writeIndex)] = x;
        writeIndex = (writeIndex + 1) & mask;

        const Tap a = tapAt (0, writeIndex);
        const Tap b = tapAt (1, writeIndex);
        advanceTaps();

        x = a.weight * read (left.get(), a) + b.weight * read (left.get(), b);
        lastLeft = x;
    }

    inline void process (double& l, double& r) noexcept
    {
        feedbackFilter (lastLeft, 0);
        feedbackFilter (lastRight, 1);
        const double gain = feedbackGain();
        l += gain * lastLeft;
        r += gain * lastRight;

        const int mask = bufferSize - 1;
        left[static_cast<size_t> (writeIndex)] = l;
        right[static_cast<size_t> (writeIndex)] = r;
        writeIndex = (writeIndex + 1) & mask;

        const Tap a = tapAt (0, writeIndex);
        const Tap b = tapAt (1, writeIndex);
        advanceTaps();

        l = a.weight * read (left.get(), a) + b.weight * read (left.get(), b);
        r = a.weight * read (right.get(), a) + b.weight * read (right.get(), b);
        lastLeft = l;
        lastRight = r;
    }

    // Longest stretch processRun takes now (at most maxStretch); 0 when the
    // delay is too short for any.
    static constexpr int maxStretch = 128;
    int longestStretch() const noexcept { return stretchLimit; }

    // n samples in place, 0 < n <= longestStretch(): the same arithmetic as n
    // calls of process, the left channel alone or both.
    void processRun (double* x, int n) noexcept;
    void processRun (double* l, double* r, int n) noexcept;

    // processRun in two steps, so that the feedback filter, a serial
    // recursion, can share a loop with other work: readRun (readRunStereo)
    // computes the stretch's output (runOutput (c)) from what the buffers
    // held before it; then a Feedback (StereoFeedback) over the stretch's
    // input writes the buffers, step (k) for k = 0 .. n - 1 in order, and
    // finish (n). Nothing else may use the shifter in between.
    void readRun (int n) noexcept;
    void readRunStereo (int n) noexcept;
    const double* runOutput (int c) const noexcept { return stretchOut[c & 1]; }

    class Feedback
    {
    public:
        Feedback (DopplerPitchShifter& owner, const double* input) noexcept
            : shifter (owner), in (input), out (owner.stretchOut[0]), buffer (owner.left.get()), mask (owner.bufferSize - 1),
              w (owner.writeIndex), gain (owner.feedbackGain()), last (owner.lastLeft)
        {
            for (int i = 0; i < 4; ++i)
            {
                b0[i] = owner.filterB0[i];
                a1[i] = owner.filterA1[i];
                s[i] = owner.filterState[0][i];
            }
        }

        // Input plus the filtered previous output into the buffer.
        inline void step (int k) noexcept
        {
            s[0] = flushTinyToZero (b0[0] * last - a1[0] * s[0]);
            s[1] = flushTinyToZero (b0[1] * s[0] - a1[1] * s[1]);
            s[2] = flushTinyToZero (b0[2] * s[1] - a1[2] * s[2]);
            const double h = s[1] - s[2];
            s[3] = flushTinyToZero (b0[3] * h - a1[3] * s[3]);
            buffer[(w + k) & mask] = in[k] + gain * (h - s[3]);
            last = out[k];
        }

        void finish (int n) noexcept
        {
            for (int i = 0; i < 4; ++i)
                shifter.filterState[0][i] = s[i];
            shifter.lastLeft = last;
            shifter.writeIndex = (w + n) & mask;
        }

    private:
        DopplerPitchShifter& shifter;
        const double* in;
        const double* out;
        double* buffer;
        int mask, w;
        double gain, last;
        double b0[4], a1[4], s[4];
    };

    class StereoFeedback
    {
    public:
        StereoFeedback (DopplerPitchShifter& owner, const double* inputLeft, const double* inputRight) noexcept
            : shifter (owner), inLeft (inputLeft), inRight (inputRight), bufferLeft (owner.left.get()), bufferRight (owner.right.get()),
              mask (owner.bufferSize - 1), w (owner.writeIndex)
        {
#if defined(__SSE2__) || defined(_M_X64)
            for (int i = 0; i < 4; ++i)
            {
                b0[i] = _mm_set1_pd (owner.filterB0[i]);
                a1[i] = _mm_set1_pd (owner.filterA1[i]);
                s[i] = _mm_setr_pd (owner.filterState[0][i], owner.filterState[1][i]);
            }
            gain = _mm_set1_pd (owner.feedbackGain());
            last = _mm_setr_pd (owner.lastLeft, owner.lastRight);
#endif
        }

        // Both channels side by side, each lane with the arithmetic of step.
        inline void step (int k) noexcept
        {
#if defined(__SSE2__) || defined(_M_X64)
            s[0] = flushTinyToZeroPair (_mm_sub_pd (_mm_mul_pd (b0[0], last), _mm_mul_pd (a1[0], s[0])));
            s[1] = flushTinyToZeroPair (_mm_sub_pd (_mm_mul_pd (b0[1], s[0]), _mm_mul_pd (a1[1], s[1])));
            s[2] = flushTinyToZeroPair (_mm_sub_pd (_mm_mul_pd (b0[2], s[1]), _mm_mul_pd (a1[2], s[2])));
            const __m128d h = _mm_sub_pd (s[1], s[2]);
            s[3] = flushTinyToZeroPair (_mm_sub_pd (_mm_mul_pd (b0[3], h), _mm_mul_pd (a1[3], s[3])));
            const __m128d in = _mm_add_pd (_mm_setr_pd (inLeft[k], inRight[k]), _mm_mul_pd (gain, _mm_sub_pd (h, s[3])));
            const int slot = (w + k) & mask;
            _mm_store_sd (bufferLeft + slot, in);
            _mm_storeh_pd (bufferRight + slot, in);
            last = _mm_setr_pd (shifter.stretchOut[0][k], shifter.stretchOut[1][k]);
#else
            const int slot = (w + k) & mask;
            double* const buffers[2] { bufferLeft, bufferRight };
            const double* const inputs[2] { inLeft, inRight };
            for (int c = 0; c < 2; ++c)
            {
                double y = c == 0 ? shifter.lastLeft : shifter.lastRight;
                shifter.feedbackFilter (y, c);
                buffers[c][slot] = inputs[c][k] + shifter.feedbackGain() * y;
                (c == 0 ? shifter.lastLeft : shifter.lastRight) = shifter.stretchOut[c][k];
            }
#endif
        }

        void finish (int n) noexcept
        {
#if defined(__SSE2__) || defined(_M_X64)
            for (int i = 0; i < 4; ++i)
            {
                _mm_store_sd (&shifter.filterState[0][i], s[i]);
                _mm_storeh_pd (&shifter.filterState[1][i], s[i]);
            }
            _mm_store_sd (&shifter.lastLeft, last);
            _mm_storeh_pd (&shifter.lastRight, last);
#endif
            shifter.writeIndex = (w + n) & mask;
        }

    private:
        DopplerPitchShifter& shifter;
        const double* inLeft;
        const double* inRight;
        double* bufferLeft;
        double* bufferRight;
        int mask, w;
#if defined(__SSE2__) || defined(_M_X64)
        __m128d b0[4], a1[4], s[4], gain, last;
#endif
    };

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

    // The previous output of channel c through lowpass, lowpass, highpass,
    // highpass, in place: the feedback source. Each filter is the one-pole
    // y = b0 x - a1 y[-1] (flushed when tiny) of OnePole, whose coefficients
    // filterB0/filterA1 hold, 0 and 1 the lowpasses, 2 and 3 the high-passes
    // (x minus that lowpass).
    inline void feedbackFilter (double& y, int c) noexcept
    {
        double* const s = filterState[c];
        s[0] = flushTinyToZero (filterB0[0] * y - filterA1[0] * s[0]);
        s[1] = flushTinyToZero (filterB0[1] * s[0] - filterA1[1] * s[1]);
        s[2] = flushTinyToZero (filterB0[2] * s[1] - filterA1[2] * s[2]);
        const double h = s[1] - s[2];
        s[3] = flushTinyToZero (filterB0[3] * h - filterA1[3] * s[3]);
        y = h - s[3];
    }

    // Position p = w - delaySamples - offset of tap t, with w the write
    // position after the newest sample, taken modulo the buffer (the buffer
    // size is added so that it is positive in every ordinary setting); floor
    // keeps a position that is still negative (long delays and wide windows)
    // reading the slot before it, and the masks keep every slot inside the
    // buffer. The newest sample sits at w - 1, so the tap reads
    // delaySamples + offset - 1 samples behind it.
    inline Tap tapAt (int t, int w) noexcept
    {
        const double offset = tapOffset[static_cast<size_t> (t)];
        const double p = static_cast<double> (w) - delaySamples - offset + static_cast<double> (bufferSize);
        const double fl = std::floor (p);
        return { static_cast<int> (fl), p - fl, windowAt (t) };
    }

    // sin (offset x pi / W) of tap t: from the table where the tap's sweep
    // position has a value there, else computed (and added to the table when
    // it is the next value the table lacks).
    inline double windowAt (int t) noexcept
    {
        const int k = sweepPosition[t];
        if (k >= 0 && k < windowFilled)
            return window[static_cast<size_t> (k)];

        const double w = std::sin (tapOffset[static_cast<size_t> (t)] * windowScale);
        if (k >= 0 && k == windowFilled && k < windowCapacity)
            window[static_cast<size_t> (windowFilled++)] = w;
        return w;
    }

    inline double read (const double* buffer, const Tap& t) const noexcept
    {
        const int mask = bufferSize - 1;
        return (1.0 - t.f) * buffer[t.i & mask] + t.f * buffer[(t.i + 1) & mask];
    }

    // An offset below 0 restarts at W, one at or beyond W restarts at 0: for
    // an upward shift the offsets fall from W to 0 and restart where the
    // window is closed. A tap that restarts where the table's sweep starts
    // counts its steps from there; one that has not (yet) is off the table.
    inline void advanceTaps() noexcept
    {
        for (int t = 0; t < 2; ++t)
        {
            double& offset = tapOffset[static_cast<size_t> (t)];
            int& k = sweepPosition[t];
            offset += tapStep;
            if (offset < 0.0)
            {
                offset = windowLength;
                k = sweepStartsAtW ? 0 : -1;
            }
            else if (offset >= windowLength)
            {
                offset = 0.0;
                k = sweepStartsAtW ? -1 : 0;
            }
            else if (k >= 0)
            {
                k = k + 1 < windowCapacity ? k + 1 : -1;
            }
        }
    }

    // The stretch limit for the current delay, window and buffer.
    void updateStretchLimit() noexcept;
    void copyFilterCoefficients() noexcept;

    float semiTone = 12.0f;
    float fine = 0.5f;
    float feedback = 0.0f;
    float delay = 0.0f;
    double feedbackScale = 1.0;
    float ratio = 1.0f;
    double windowLength = 0.0; // W in samples
    double windowScale = 0.0;  // pi / W: the window is sin(offset x pi / W); 0 until calc()
    double delaySamples = 22.0;
    std::array<double, 2> tapOffset {};
    int bufferSize = 0;
    std::unique_ptr<double[]> left;
    std::unique_ptr<double[]> right;
    double lastLeft = 0.0;
    double lastRight = 0.0;
    int writeIndex = 0;
    double tapStep = 0.0;

    // The feedback filters' coefficients come from these; their states are
    // kept here, per channel, so that a stretch can run them in registers.
    std::array<OnePole, 2> lowpass;
    std::array<OnePole, 2> highpass;
    double filterB0[4] {};
    double filterA1[4] {};
    double filterState[2][4] {};

    // Window table: value k is the window after k steps from the start of a
    // sweep (W for a falling offset, 0 for a rising one); the first
    // windowFilled values are known. sweepPosition is each tap's step count
    // since it restarted there, -1 while it is elsewhere.
    std::unique_ptr<double[]> window;
    int windowCapacity = 0;
    int windowFilled = 0;
    bool sweepStartsAtW = true;
    int sweepPosition[2] { -1, -1 };
    double tableWindowLength = -1.0;
    double tableWindowScale = 0.0;
    double tableTapStep = 0.0;

    int stretchLimit = 0;

    // The output of one stretch, per channel.
    double stretchOut[2][maxStretch];

    template <int C>
    void tapRun (int t, int n) noexcept;
    double windowOffTable (double offset, int k) noexcept;
};
