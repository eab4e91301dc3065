#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>
#include <thread>

// The processor's real-time entry points run inside a real-time context, as a
// host's audio thread runs them: processBlock, and setParameter as a host
// calls it for automation. RealtimeSanitizer ends the run with the stack of
// any allocation, free, lock, wait or system call made inside them, however
// deep. Nothing is exempted. Everything around them (building, preparing,
// the message-thread timer, filling and checking buffers) runs outside.

namespace
{
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

void processBlockInRealtime (TavilonZD4819AudioProcessor& processor, juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
    [[clang::nonblocking]]
{
    processor.processBlock (buffer, midi);
}

void setParameterInRealtime (TavilonZD4819AudioProcessor& processor, int index, float value) [[clang::nonblocking]]
{
    processor.setParameter (index, value);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

struct ChannelLayout
{
    int inputs;
    int outputs;
    const char* name;
};

const ChannelLayout layouts[] { { 2, 2, "stereo" }, { 1, 2, "mono to stereo" }, { 1, 1, "mono" } };

// Host block sizes, 0 included; the longest exceeds what the host announced
// and the processor's scratch capacity, so it is processed in pieces.
const int blockSizes[] {
    0, 1, 2, 3, 5, 16, 17, 64, 100, 127, 128, 255, 256, 441, 512, 1000, 1023, 1024, 2047, 2048, 3000, 4095, 4096, 20000
};
constexpr int longestBlock = 20000;
constexpr int announcedBlockSize = 4096;

float typeValue (int type) { return static_cast<float> (type) / 4.0f; }

// Drives one processor as a host does: the audio thread's calls in a
// real-time context, the message thread's timer ticks between blocks on a
// clock of the host's own (10 ms per block), and records what the audio path
// went through so the test can show every path was taken.
class RealtimeHost
{
public:
    RealtimeHost (const ChannelLayout& channelLayout, int firstType) : layout (channelLayout)
    {
        juce::AudioProcessor::BusesLayout buses;
        buses.inputBuses.add (channelSet (layout.inputs));
        buses.outputBuses.add (channelSet (layout.outputs));
        EXPECT_TRUE (processor->setBusesLayout (buses));
        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        processor->setParameter (paramReverbType, typeValue (firstType));
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    }

    void prepare (double rate)
    {
        processor->prepareToPlay (rate, announcedBlockSize);
        tick();
    }

    void automate (int index, float value) { setParameterInRealtime (*processor, index, value); }

    void block (int numSamples)
    {
        fillNoise (numSamples);
        juce::AudioBuffer<float> buffer (storage.getArrayOfWritePointers(), storage.getNumChannels(), numSamples);
        processBlockInRealtime (*processor, buffer, midi);

        for (int c = 0; c < layout.outputs; ++c)
            for (int k = 0; k < numSamples; ++k)
                ASSERT_TRUE (std::isfinite (buffer.getSample (c, k))) << "channel " << c << " sample " << k << " of " << numSamples;

        const float gain = processor->getRampGain();
        sawPartialRamp |= gain > 0.0f && gain < 1.0f;
        sawSettledOff |= gain == 0.0f;
        sawCrossfade |= processor->isCrossfading();
        typesHeard |= 1 << processor->getActiveType();

        tick();
    }

    std::unique_ptr<TavilonZD4819AudioProcessor> processor = std::make_unique<TavilonZD4819AudioProcessor>();
    bool sawPartialRamp = false, sawSettledOff = false, sawCrossfade = false;
    int typesHeard = 0;

private:
    ChannelLayout layout;
    juce::AudioBuffer<float> storage { 2, longestBlock };
    juce::MidiBuffer midi;
    juce::Random random { 4819 };
    double clockMs = 0.0;

    void tick()
    {
        clockMs += TavilonZD4819AudioProcessor::timerIntervalMs;
        processor->onTimerTick (clockMs);
    }

    // A mono input leaves garbage in the host's second channel.
    void fillNoise (int numSamples)
    {
        for (int k = 0; k < numSamples; ++k)
        {
            storage.setSample (0, k, random.nextFloat() * 2.0f - 1.0f);
            storage.setSample (1, k, layout.inputs == 1 ? 99.0f : random.nextFloat() * 2.0f - 1.0f);
        }
    }

    static juce::AudioChannelSet channelSet (int channels)
    {
        return channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    }
};

// Automation of every parameter while blocks of every size run: the type
// moves on every 7 blocks (each switch waits for the timer, then crossfades),
// the stereo mode flips every 5, the effect goes off and on (a ramp reversed
// half-way, and a stretch off long enough to settle), the levels change every
// block; now and then a value a host should not send.
void runAutomatedBlocks (RealtimeHost& host, int firstType, int rounds)
{
    juce::Random values (firstType + 1);
    int i = 0;
    for (int round = 0; round < rounds; ++round)
        for (int size : blockSizes)
        {
            if (i % 7 == 0)
                host.automate (paramReverbType, typeValue ((firstType + i / 7 + 1) % numReverbTypes));
            if (i % 5 == 0)
                host.automate (paramStereoOn, (i / 5) % 2 == 0 ? 1.0f : 0.0f);
            if (i % 17 == 3 || i % 17 == 9)
                host.automate (paramOnBypass, 0.0f);
            if (i % 17 == 4 || i % 17 == 15)
                host.automate (paramOnBypass, 1.0f);
            for (int index : { paramReverb, paramTone, paramWetLevel, paramDryLevel })
                host.automate (index, values.nextFloat());
            if (i % 13 == 0)
            {
                host.automate (paramTone, std::numeric_limits<float>::quiet_NaN());
                host.automate (numParameters, 0.5f);
                host.automate (-1, 0.5f);
                host.automate (paramReverb, 7.0f);
            }

            host.block (size);
            if (::testing::Test::HasFatalFailure())
                return;
            ++i;
        }
}
} // namespace

// Every reverb type as the first one, every channel layout, preparation at
// ordinary and odd rates and again at another rate without a new processor.
TEST (RealtimeAudioPath, EveryTypeLayoutAndRateUnderAutomation)
{
    const double rates[] { 44100.0, 1234.5678, 96000.0, 1234567.8, 22050.0, 48000.0 };
    size_t rateIndex = 0;

    for (int firstType = 0; firstType < numReverbTypes; ++firstType)
        for (const auto& layout : layouts)
        {
            const double firstRate = rates[rateIndex++ % std::size (rates)];
            const double secondRate = rates[rateIndex % std::size (rates)];
            SCOPED_TRACE (juce::String (layout.name) + ", first type " + juce::String (firstType) + ", " + juce::String (firstRate)
                          + " Hz then " + juce::String (secondRate) + " Hz");

            RealtimeHost host (layout, firstType);
            host.prepare (firstRate);
            runAutomatedBlocks (host, firstType, 2);
            host.prepare (secondRate);
            runAutomatedBlocks (host, firstType, 1);
            if (HasFatalFailure())
                return;

            EXPECT_TRUE (host.sawCrossfade);
            EXPECT_TRUE (host.sawPartialRamp);
            EXPECT_TRUE (host.sawSettledOff);
            EXPECT_EQ (host.typesHeard, (1 << numReverbTypes) - 1) << "not every type was heard";
        }
}

// The audio thread and the message thread at once, as in a host: blocks and
// automation in real-time contexts on one thread while the timer prepares
// switches on another, so blocks also meet a switch being prepared.
TEST (RealtimeAudioPath, AudioThreadWhileTheTimerPreparesSwitches)
{
    RealtimeHost host (layouts[0], typeRoom);
    host.processor->prepareToPlay (48000.0, announcedBlockSize);

    std::atomic<bool> audioDone { false };
    std::atomic<int> switches { 0 };
    std::thread audio ([&] {
        juce::Random values (7);
        int lastActive = host.processor->getActiveType();
        for (int i = 0; i < 600 && ! ::testing::Test::HasFatalFailure(); ++i)
        {
            host.automate (paramReverbType, values.nextFloat());
            host.automate (paramStereoOn, values.nextBool() ? 1.0f : 0.0f);
            host.automate (paramDryLevel, values.nextFloat());
            juce::AudioBuffer<float> buffer (2, blockSizes[i % static_cast<int> (std::size (blockSizes) - 1)]);
            buffer.clear();
            juce::MidiBuffer midi;
            processBlockInRealtime (*host.processor, buffer, midi);

            const int active = host.processor->getActiveType();
            switches += active != lastActive ? 1 : 0;
            lastActive = active;
        }
        audioDone = true;
    });

    double clockMs = 0.0;
    while (! audioDone)
    {
        host.processor->onTimerTick (clockMs);
        clockMs += TavilonZD4819AudioProcessor::typeChangeDelayMs;
        host.processor->onTimerTick (clockMs);
        std::this_thread::yield();
    }
    audio.join();
    EXPECT_GT (switches.load(), 0) << "no type switch happened while the threads ran";
}

namespace
{
// Deliberate violations: the check must end the run on each.
void allocateInRealtime() [[clang::nonblocking]]
{
    void* volatile memory = std::malloc (64);
    std::free (memory);
}

std::mutex violationMutex;

void lockInRealtime() [[clang::nonblocking]] { const std::lock_guard<std::mutex> lock (violationMutex); }
} // namespace

TEST (RealtimeAudioPathDeathTest, ViolationInARealtimeContextEndsTheRun)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");

    const struct
    {
        void (*violate)();
        const char* report;
    } violations[] { { allocateInRealtime, "unsafe function `malloc` in real-time context" },
                     { lockInRealtime, "unsafe function `pthread_mutex_lock` in real-time context" } };

    for (const auto& v : violations)
        EXPECT_DEATH (v.violate(), v.report);
}
