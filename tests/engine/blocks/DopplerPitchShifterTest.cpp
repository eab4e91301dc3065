#include <gtest/gtest.h>

#include "BlockTestSignals.h"
#include "blocks/DopplerPitchShifter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>
#include <vector>

using namespace BlockTestSignals;

namespace
{
constexpr double pi = 3.14159265358979323846;

struct Settings
{
    float semiTone = 12.0f;
    float fine = 0.5f;
    float delay = 0.075f;
    float feedback = 0.0f;
};

// A shifter set up as its owner sets it up: rate, settings, calc().
std::unique_ptr<DopplerPitchShifter> makeShifter (float fs, Settings s = {})
{
    auto shifter = std::make_unique<DopplerPitchShifter>();
    shifter->setSampleRate (fs);
    shifter->setSemiTone (s.semiTone);
    shifter->setFine (s.fine);
    shifter->setDelay (s.delay);
    shifter->setFeedback (s.feedback);
    shifter->calc();
    return shifter;
}

std::vector<double> run (DopplerPitchShifter& shifter, std::vector<double> x)
{
    for (auto& v : x)
        shifter.process (v);
    return x;
}

std::vector<double> sine (double frequency, double fs, size_t length)
{
    std::vector<double> x (length);
    for (size_t k = 0; k < length; ++k)
        x[k] = 0.5 * std::sin (2.0 * pi * frequency * static_cast<double> (k) / fs);
    return x;
}

std::vector<double> noise (size_t length, uint32_t seed)
{
    Noise source (seed);
    std::vector<double> x (length);
    for (auto& v : x)
        v = 0.5 * source.next();
    return x;
}

// Magnitude spectrum of x[from, from + 2^bits) through a Hann window
// (in-place iterative radix-2 FFT).
std::vector<double> spectrum (const std::vector<double>& x, size_t from, int bits)
{
    const size_t n = size_t { 1 } << bits;
    std::vector<std::complex<double>> a (n);
    for (size_t k = 0; k < n; ++k)
        a[k] = x[from + k] * (0.5 - 0.5 * std::cos (2.0 * pi * static_cast<double> (k) / static_cast<double> (n)));

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (a[i], a[j]);
    }
    for (size_t len = 2; len <= n; len <<= 1)
    {
        const auto w = std::polar (1.0, -2.0 * pi / static_cast<double> (len));
        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> wk { 1.0, 0.0 };
            for (size_t k = 0; k < len / 2; ++k, wk *= w)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * wk;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }

    std::vector<double> magnitude (n / 2);
    for (size_t k = 0; k < n / 2; ++k)
        magnitude[k] = std::abs (a[k]);
    return magnitude;
}

// Frequency of the strongest line, refined by a parabola through the log
// magnitudes of its bin and the two beside it.
double strongestLine (const std::vector<double>& magnitude, double binHz)
{
    const auto peak = static_cast<size_t> (std::max_element (magnitude.begin() + 1, magnitude.end() - 1) - magnitude.begin());
    const double l = std::log (magnitude[peak - 1]), c = std::log (magnitude[peak]), r = std::log (magnitude[peak + 1]);
    return (static_cast<double> (peak) + 0.5 * (l - r) / (l - 2.0 * c + r)) * binHz;
}

// Level in dB of the strongest bin within 3 Hz of frequency, relative to the
// strongest bin of the whole spectrum.
double levelNear (const std::vector<double>& magnitude, double binHz, double frequency)
{
    const auto lo = static_cast<size_t> ((frequency - 3.0) / binHz), hi = static_cast<size_t> ((frequency + 3.0) / binHz);
    const double line = *std::max_element (magnitude.begin() + static_cast<long> (lo), magnitude.begin() + static_cast<long> (hi) + 1);
    return 20.0 * std::log10 (line / *std::max_element (magnitude.begin(), magnitude.end()));
}
} // namespace

//==============================================================================
TEST (DopplerPitchShifter, BufferHoldsHalfASecondInAPowerOfTwo)
{
    const struct
    {
        float fs;
        int size;
    } cases[] {
        { 8000.0f, 4096 },   { 22050.0f, 16384 },   { 24000.0f, 16384 },  { 44100.0f, 32768 },   { 48000.0f, 32768 },   { 88200.0f, 65536 },
        { 96000.0f, 65536 }, { 192000.0f, 131072 }, { 1234.5678f, 1024 }, { 1.2e6f, 1048576 },   { 65536.0f, 32768 },   { 65538.0f, 65536 },
        { 2.0f, 1 },         { 0.0f, 1 },           { -44100.0f, 1 },     { std::nanf (""), 1 }, { INFINITY, 1 << 23 },
    };

    DopplerPitchShifter shifter;
    EXPECT_EQ (shifter.getName(), "Pitch Shifter");
    EXPECT_EQ (shifter.getBufferSize(), 0);
    for (const auto& c : cases)
    {
        shifter.setSampleRate (c.fs);
        EXPECT_EQ (shifter.getBufferSize(), c.size) << c.fs;
    }
}

// The ratio is 1.0594631 to the power of the whole semitones plus 2 fine - 1,
// in single precision (an octave is 2.0000012, not 2); the window W is
// fs (0.399 |ratio - 1| + 0.001); the taps start at W (0 for a downward
// shift) and W / 2 and move by 1 - ratio per sample.
TEST (DopplerPitchShifter, ShiftWindowAndTapsFromTheSettings)
{
    const struct
    {
        float semiTone, fine;
        double semitones;
    } cases[] {
        { 12.0f, 0.5f, 12.0 }, { 12.9f, 0.5f, 12.0 },   { 12.0f, 0.0f, 11.0 },    { 12.0f, 1.0f, 13.0 },
        { 0.0f, 0.5f, 0.0 },   { -12.0f, 0.5f, -12.0 }, { -12.7f, 0.25f, -12.5 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "semitone " << c.semiTone << ", fine " << c.fine);
        auto shifter = makeShifter (44100.0f, { c.semiTone, c.fine });
        const double ratio = std::pow (1.0594631, c.semitones);
        const double w = 44100.0 * (std::abs (ratio - 1.0) * 0.399 + 0.001);

        EXPECT_NEAR (shifter->getRatio(), ratio, 1e-5 * ratio);
        EXPECT_NEAR (shifter->getWindowLength(), w, 1e-5 * w);
        EXPECT_NEAR (shifter->getTapStep(), 1.0 - ratio, 1e-5 * ratio);
        EXPECT_EQ (shifter->getTapOffset (0), ratio >= 1.0 ? shifter->getWindowLength() : 0.0);
        EXPECT_EQ (shifter->getTapOffset (1), shifter->getWindowLength() / 2.0);
    }

    auto octave = makeShifter (44100.0f);
    EXPECT_NEAR (octave->getWindowLength(), 17640.0, 17640.0 * 1e-5);
    EXPECT_NEAR (octave->getTapStep(), -1.0, 1e-5);
    EXPECT_EQ (octave->getDelaySamples(), static_cast<double> (44100.0f * 0.075f));
}

TEST (DopplerPitchShifter, DelayIsClampedIntoTheBuffer)
{
    const struct
    {
        float fs, delay;
        double samples;
    } cases[] {
        { 44100.0f, 1.0f, 32767.0 }, { 44100.0f, 0.5f, 22050.0 },       { 22050.0f, 0.75f, 16383.0 },
        { 44100.0f, -0.1f, 0.0 },    { 44100.0f, std::nanf (""), 0.0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (makeShifter (c.fs, { 12.0f, 0.5f, c.delay })->getDelaySamples(), c.samples) << c.fs << " Hz, " << c.delay << " s";
}

//==============================================================================
// At ratio 1 both taps stand still: the first, at offset W, has a closed
// window after its first sample; the second, at W / 2, has weight 1. A tap
// reads delaySamples + offset - 1 samples behind the newest sample, so at
// 44.1 kHz and 75 ms (3307.5002 samples, W = 44.1) an impulse comes out
// split between samples 3328 and 3329 by linear interpolation.
TEST (DopplerPitchShifter, UnshiftedImpulseLeavesAfterTheDelayPlusHalfAWindow)
{
    auto shifter = makeShifter (44100.0f, { 0.0f, 0.5f, 0.075f, 0.0f });
    ASSERT_EQ (shifter->getTapStep(), 0.0);

    const auto h = impulseResponse (8000, [&] (double& x) { shifter->process (x); });

    const double reach = static_cast<double> (44100.0f * 0.075f) + 44.1 / 2.0 - 1.0;
    const double late = reach - std::floor (reach); // share of the later sample
    EXPECT_NEAR (late, 0.5502, 1e-4);

    for (size_t k = 0; k < h.size(); ++k)
    {
        if (k == 3328)
            EXPECT_NEAR (h[k], 1.0 - late, 1e-9);
        else if (k == 3329)
            EXPECT_NEAR (h[k], late, 1e-9);
        else
            ASSERT_EQ (h[k], 0.0) << k;
    }
}

// An octave up: a 440 Hz sine comes out as its strongest line at 880 Hz. (The
// window restarts every W samples, 0.4 s, which puts the output's lines on a
// 2.5 Hz grid; 880 Hz lies on it.) Without feedback nothing is shifted twice;
// with feedback 0.25 the filtered output goes round again as 1760 Hz.
TEST (DopplerPitchShifter, OctaveUpWithAndWithoutItsRepeat)
{
    constexpr double fs = 44100.0;
    constexpr int bits = 17; // 2.97 s, 0.34 Hz per bin
    const double binHz = fs / static_cast<double> (1 << bits);
    const auto input = sine (440.0, fs, static_cast<size_t> (fs) + (size_t { 1 } << bits));

    const auto dry = spectrum (run (*makeShifter (44100.0f), input), static_cast<size_t> (fs), bits);
    EXPECT_NEAR (strongestLine (dry, binHz), 880.0, 0.5);
    EXPECT_LT (levelNear (dry, binHz, 1760.0), -100.0);

    const auto repeated = spectrum (run (*makeShifter (44100.0f, { 12.0f, 0.5f, 0.075f, 0.25f }), input), static_cast<size_t> (fs), bits);
    EXPECT_NEAR (strongestLine (repeated, binHz), 880.0, 0.5);
    EXPECT_GT (levelNear (repeated, binHz, 1760.0), -20.0);
}

// resetCoeffs() silences the feedback filters until calc(): the shifter then
// sounds exactly as with feedback 0. The output itself is not silent.
TEST (DopplerPitchShifter, ResetCoefficientsMuteTheFeedbackOnly)
{
    const auto input = noise (20000, 3);

    auto muted = makeShifter (48000.0f, { 12.0f, 0.5f, 0.075f, 0.25f });
    muted->resetCoeffs();
    const auto out = run (*muted, input);

    EXPECT_EQ (out, run (*makeShifter (48000.0f, { 12.0f, 0.5f, 0.075f, 0.0f }), input));
    EXPECT_NE (out, run (*makeShifter (48000.0f, { 12.0f, 0.5f, 0.075f, 0.25f }), input));
    EXPECT_GT (*std::max_element (out.begin(), out.end()), 0.1);
}

//==============================================================================
// The two channels share write position, taps and windows but keep their own
// buffers and feedback: each channel of the two-channel entry is the mono
// entry on that channel's signal.
TEST (DopplerPitchShifter, TwoChannelsAreTwoIndependentCopies)
{
    const auto inLeft = noise (12000, 5);
    const auto inRight = noise (12000, 6);
    const Settings s { 12.0f, 0.5f, 0.075f, 0.25f };

    auto stereo = makeShifter (22050.0f, s);
    auto left = inLeft, right = inRight;
    for (size_t k = 0; k < left.size(); ++k)
        stereo->process (left[k], right[k]);

    EXPECT_EQ (left, run (*makeShifter (22050.0f, s), inLeft));
    EXPECT_EQ (right, run (*makeShifter (22050.0f, s), inRight));
}

// calc() restarts both taps at W and W / 2 and keeps the buffers, so the
// signal already inside keeps sounding. resetBuffer() clears everything.
TEST (DopplerPitchShifter, CalcRestartsTheTapsAndResetBufferClears)
{
    auto shifter = makeShifter (44100.0f, { 12.0f, 0.5f, 0.075f, 0.25f });
    run (*shifter, noise (10000, 7));
    EXPECT_NE (shifter->getTapOffset (0), shifter->getWindowLength());

    shifter->calc();
    EXPECT_EQ (shifter->getTapOffset (0), shifter->getWindowLength());
    EXPECT_EQ (shifter->getTapOffset (1), shifter->getWindowLength() / 2.0);
    const auto kept = run (*shifter, std::vector<double> (2000, 0.0));
    EXPECT_GT (*std::max_element (kept.begin(), kept.end()), 0.01);

    shifter->resetBuffer();
    shifter->calc();
    EXPECT_EQ (run (*shifter, std::vector<double> (40000, 0.0)), std::vector<double> (40000, 0.0));
}

//==============================================================================
// A long delay and a wide window reach further back than the buffer: the
// read position goes negative (down to 1 - W) and, with larger shifts, wraps
// more than once. Every read must stay inside the buffers (AddressSanitizer)
// and the output finite.
TEST (DopplerPitchShifter, ReachBeyondTheBufferWrapsInsideIt)
{
    const struct
    {
        float fs;
        Settings s;
    } cases[] {
        { 44100.0f, { 12.0f, 0.5f, 1.0f, 0.25f } },  { 44100.0f, { 24.0f, 1.0f, 1.0f, 0.25f } },
        { 44100.0f, { -24.0f, 0.0f, 1.0f, 0.25f } }, { 1234.5678f, { 36.0f, 0.5f, 5.0f, 0.25f } },
        { 96000.0f, { 12.0f, 0.5f, 0.6f, 0.25f } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.fs << " Hz, semitone " << c.s.semiTone << ", delay " << c.s.delay);
        auto shifter = makeShifter (c.fs, c.s);
        EXPECT_LE (shifter->getDelaySamples(), shifter->getBufferSize() - 1.0);

        auto left = noise (3 * static_cast<size_t> (shifter->getBufferSize()), 9), right = left;
        for (size_t k = 0; k < left.size(); ++k)
            shifter->process (left[k], right[k]);
        EXPECT_TRUE (std::all_of (left.begin(), left.end(), [] (double v) { return std::isfinite (v); }));
        EXPECT_GT (*std::max_element (left.begin(), left.end()), 0.01);
    }

    EXPECT_EQ (makeShifter (44100.0f, { 12.0f, 0.5f, 1.0f, 0.0f })->getDelaySamples(), 32767.0);
}

// With the input gone, the feedback repeats die away into exact zeros, never
// through subnormal values (the feedback filters drop a state below 1e-30).
TEST (DopplerPitchShifter, SilentTailEndsInExactZeros)
{
    auto shifter = makeShifter (22050.0f, { 12.0f, 0.5f, 0.075f, 0.25f });
    run (*shifter, noise (22050, 11));

    int subnormals = 0;
    size_t silentRun = 0;
    for (int second = 0; second < 30 && silentRun < 40000; ++second)
    {
        for (double y : run (*shifter, std::vector<double> (22050, 0.0)))
        {
            subnormals += std::fpclassify (y) == FP_SUBNORMAL ? 1 : 0;
            silentRun = y == 0.0 ? silentRun + 1 : 0;
        }
    }
    EXPECT_EQ (subnormals, 0);
    EXPECT_GE (silentRun, size_t { 40000 });
}

// The stretch form equals one process call at a time, bit for bit, on one
// channel and on two: through the first sweeps (while the window table
// fills), across tap restarts, after a recalculation that restarts the taps,
// with and without feedback, shifts up and down, at several rates; stretches
// of irregular length up to the longest allowed.
TEST (DopplerPitchShifter, StretchFormEqualsOneCallAtATime)
{
    const struct
    {
        float fs;
        Settings s;
    } cases[] {
        { 44100.0f, { 12.0f, 0.5f, 0.075f, 0.25f } },
        { 8000.0f, { 12.0f, 0.5f, 0.075f, 0.25f } },
        { 96000.0f, { -7.0f, 0.3f, 0.05f, 0.5f } },
        { 22050.0f, { 5.0f, 0.5f, 0.02f, 0.0f } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.fs);
        auto reference = makeShifter (c.fs, c.s);
        auto stretched = makeShifter (c.fs, c.s);
        ASSERT_GT (stretched->longestStretch(), 0);

        const size_t length = static_cast<size_t> (c.fs * 1.5f);
        const std::vector<double> inLeft = noise (length, 11), inRight = noise (length, 12);
        std::vector<double> refLeft = inLeft, refRight = inRight, outLeft = inLeft, outRight = inRight;

        const int lengths[] { 1, 128, 7, 64, 33, 128, 2, 100 };
        size_t k = 0;
        for (int step = 0; k < length; ++step)
        {
            if (k >= length / 2 && k < length / 2 + 128) // a recalculation half-way
            {
                reference->calc();
                stretched->calc();
            }
            const size_t n =
                std::min ({ length - k, static_cast<size_t> (lengths[step % 8]), static_cast<size_t> (stretched->longestStretch()) });
            for (size_t j = k; j < k + n; ++j)
                reference->process (refLeft[j], refRight[j]);
            stretched->processRun (outLeft.data() + k, outRight.data() + k, static_cast<int> (n));
            k += n;
        }
        ASSERT_EQ (0, std::memcmp (refLeft.data(), outLeft.data(), length * sizeof (double)));
        ASSERT_EQ (0, std::memcmp (refRight.data(), outRight.data(), length * sizeof (double)));

        // One channel.
        auto monoReference = makeShifter (c.fs, c.s);
        auto monoStretched = makeShifter (c.fs, c.s);
        std::vector<double> ref = inLeft, out = inLeft;
        for (size_t j = 0; j < length; ++j)
            monoReference->process (ref[j]);
        for (size_t j = 0, step = 0; j < length; ++step)
        {
            const size_t n =
                std::min ({ length - j, static_cast<size_t> (lengths[step % 8]), static_cast<size_t> (monoStretched->longestStretch()) });
            monoStretched->processRun (out.data() + j, static_cast<int> (n));
            j += n;
        }
        ASSERT_EQ (0, std::memcmp (ref.data(), out.data(), length * sizeof (double)));
    }
}

// A delay shorter than a stretch allows none: the owner falls back to
// single calls.
TEST (DopplerPitchShifter, NoStretchWhenTheDelayIsTooShort)
{
    EXPECT_EQ (makeShifter (44100.0f, { 12.0f, 0.5f, 0.0f, 0.25f })->longestStretch(), 0);
    EXPECT_EQ (makeShifter (44100.0f, { 12.0f, 0.5f, 0.075f, 0.25f })->longestStretch(), DopplerPitchShifter::maxStretch);
}
