#include "AudioPathFixture.h"

#include <algorithm>
#include <string>
#include <tuple>

// No control change clicks. Each case plays a steady sine through the
// processor as a host does (48 kHz, blocks of 256, the timer ticking every
// 10 ms of audio), changes one control between two blocks, and compares the
// largest sample-to-sample step in the 50 ms after the change with the sine's
// own steady steps before and after it: a level change alone is no click, a
// jump of the waveform is. A change of type reaches the audio when the timer
// starts the crossfade, so its 50 ms run from there.

namespace
{
constexpr double rate = 48000.0;
constexpr int blockSize = 256;

// 220 Hz at -12 dBFS on both channels.
float sine (int index)
{
    return static_cast<float> (0.25118864315095801 * std::sin (2.0 * juce::MathConstants<double>::pi * 220.0 * index / rate));
}

constexpr int samples (double seconds) { return static_cast<int> (seconds * rate); }

// Steady windows long enough for a whole cycle of the slowest LFO (0.4 Hz),
// whose sweep makes the wet signal's level wander.
constexpr int changeAt = samples (3.0) / blockSize * blockSize; // between two blocks
constexpr int steadyBefore = samples (2.5);
constexpr int window = samples (0.05);
constexpr int settleAfter = samples (0.5);
constexpr int steadyAfter = samples (2.5);

struct ControlChange
{
    const char* name;
    int parameter;
    float from, to;
};

const ControlChange changes[] {
    { "StereoNarrowToWide", paramStereoOn, 0.0f, 1.0f }, { "StereoWideToNarrow", paramStereoOn, 1.0f, 0.0f },
    { "FootswitchOff", paramOnBypass, 1.0f, 0.0f },      { "FootswitchOn", paramOnBypass, 0.0f, 1.0f },
    { "TypeToTheNext", paramReverbType, 0.0f, 0.0f }, // from and to: the case's type and the next
    { "Reverb02To08", paramReverb, 0.2f, 0.8f },         { "Tone01To09", paramTone, 0.1f, 0.9f },
    { "Wet05To1", paramWetLevel, 0.5f, 1.0f },           { "Dry05To01", paramDryLevel, 0.5f, 0.1f },
};

void PrintTo (const ControlChange& change, std::ostream* os) { *os << change.name; }

const char* const typeNames[numReverbTypes] { "Room", "Hall", "Plate", "Spring", "Shimmer" };

float typeValue (int type) { return static_cast<float> (type) / 4.0f; }

float largestStep (const std::vector<float>& x, int from, int to)
{
    float largest = 0.0f;
    for (int k = std::max (from, 1); k < to; ++k)
        largest = std::max (largest, std::abs (x[(size_t) k] - x[(size_t) k - 1]));
    return largest;
}
} // namespace

class ControlChangeClickTest : public AudioPathTest, public ::testing::WithParamInterface<std::tuple<int, ControlChange>>
{
protected:
    std::vector<float> output[2];
    int crossfadeStart = -1;

    // Plays the sine up to sample `end`, ticking the timer as audio time passes.
    void playUntil (int end)
    {
        juce::MidiBuffer midi;
        for (int start = (int) output[0].size(); start < end; start += blockSize)
        {
            if (crossfadeStart < 0 && processor->isCrossfading())
                crossfadeStart = start;

            juce::AudioBuffer<float> buffer (2, blockSize);
            for (int k = 0; k < blockSize; ++k)
                for (int c = 0; c < 2; ++c)
                    buffer.setSample (c, k, sine (start + k));
            processor->processBlock (buffer, midi);
            for (int c = 0; c < 2; ++c)
                output[c].insert (output[c].end(), buffer.getReadPointer (c), buffer.getReadPointer (c) + blockSize);

            const double audioMs = 1000.0 * (start + blockSize) / rate;
            while (timerClockMs + TavilonZD4819AudioProcessor::timerIntervalMs <= audioMs)
                tickTimer();
        }
    }
};

TEST_P (ControlChangeClickTest, NoStepBeyondTheSteadySignal)
{
    const auto [type, change] = GetParam();
    const bool typeChange = change.parameter == paramReverbType;
    const int nextType = (type + 1) % numReverbTypes;

    fresh (stereoLayout);
    setValue (paramReverbType, typeValue (type));
    if (! typeChange)
        setValue (change.parameter, change.from);
    processor->prepareToPlay (rate, blockSize);

    playUntil (changeAt);
    setValue (change.parameter, typeChange ? typeValue (nextType) : change.to);
    playUntil (changeAt + settleAfter + steadyAfter);

    int windowStart = changeAt;
    if (typeChange)
    {
        EXPECT_EQ (processor->getActiveType(), nextType);
        ASSERT_GT (crossfadeStart, changeAt);
        windowStart = crossfadeStart;
    }

    for (int c = 0; c < 2; ++c)
    {
        const auto& x = output[c];
        const float before = largestStep (x, changeAt - steadyBefore, changeAt);
        const float after = largestStep (x, changeAt + settleAfter, changeAt + settleAfter + steadyAfter);
        const float around = largestStep (x, windowStart, windowStart + window);
        EXPECT_LE (around, 1.5f * std::max (before, after))
            << "channel " << c << ": steady steps " << before << " before, " << after << " after";
    }
}

INSTANTIATE_TEST_SUITE_P (EveryTypeAndChange, ControlChangeClickTest,
                          ::testing::Combine (::testing::Range (0, static_cast<int> (numReverbTypes)), ::testing::ValuesIn (changes)),
                          [] (const ::testing::TestParamInfo<std::tuple<int, ControlChange>>& info) {
                              return std::string (typeNames[std::get<0> (info.param)]) + "_" + std::get<1> (info.param).name;
                          });
