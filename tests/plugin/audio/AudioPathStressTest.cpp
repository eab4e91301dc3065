#include <gtest/gtest.h>

#include "PluginProcessor.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

// The audio loop, host automation and the type timer on three threads of
// their own, as a host runs them. Built with ThreadSanitizer in CI, where it
// checks the lock-free hand-over of type switches; everywhere else it checks
// that the output stays finite and that the processor settles on the chosen
// model afterwards.

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// The timer as it runs once a type change has waited long enough: the tick
// that sees the latest change, then one a full delay later, on a clock of
// the test's own so that switches keep coming while automation runs.
void runTypeTimer (TavilonZD4819AudioProcessor& processor, double& clockMs)
{
    processor.onTimerTick (clockMs);
    clockMs += TavilonZD4819AudioProcessor::typeChangeDelayMs;
    processor.onTimerTick (clockMs);
}
} // namespace

TEST (AudioPathStress, AudioAutomationAndTimerThreadsTogether)
{
    TavilonZD4819AudioProcessor processor;
    processor.prepareToPlay (48000.0, 512);

    constexpr int numBlocks = 2000;
    std::atomic<bool> audioDone { false };
    std::atomic<int> nonFiniteBlocks { 0 };
    std::atomic<int> switchesSeen { 0 };

    std::thread audio ([&] {
        const int blockSizes[] { 512, 1, 17, 0, 256, 480 };
        juce::AudioBuffer<float> buffer (2, 512);
        juce::MidiBuffer midi;
        juce::Random random (1);
        int lastActive = processor.getActiveType();

        for (int block = 0; block < numBlocks; ++block)
        {
            const int n = blockSizes[block % 6];
            buffer.setSize (2, n, false, false, true);
            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < n; ++k)
                    buffer.setSample (c, k, random.nextFloat() - 0.5f);

            processor.processBlock (buffer, midi);

            for (int c = 0; c < 2; ++c)
                for (int k = 0; k < n; ++k)
                    if (! std::isfinite (buffer.getSample (c, k)))
                    {
                        ++nonFiniteBlocks;
                        c = 2;
                        break;
                    }

            const int active = processor.getActiveType();
            if (active != lastActive)
                ++switchesSeen;
            lastActive = active;

            // A host's audio thread waits for the next buffer between blocks.
            std::this_thread::sleep_for (std::chrono::microseconds (100));
        }
        audioDone = true;
    });

    std::thread automation ([&] {
        juce::Random random (2);
        for (int i = 0; ! audioDone; ++i)
        {
            // Every third change is a type change, so that switches keep coming.
            const int index = i % 3 == 0 ? static_cast<int> (paramReverbType) : random.nextInt (numParameters);
            float value = random.nextFloat();
            if (index == paramOnBypass)
                value = random.nextInt (8) == 0 ? 0.0f : 1.0f;
            processor.setParameter (index, value);

            if (i % 4 == 0)
                std::this_thread::sleep_for (std::chrono::microseconds (300));
        }
    });

    double clockMs = 0.0;
    std::thread message ([&] {
        while (! audioDone)
        {
            runTypeTimer (processor, clockMs);
            std::this_thread::sleep_for (std::chrono::microseconds (200));
        }
    });

    audio.join();
    automation.join();
    message.join();

    EXPECT_EQ (nonFiniteBlocks.load(), 0);

    // Alone again: with the effect on, the pending switches run to their end
    // and the chosen model plays.
    processor.setParameter (paramOnBypass, 1.0f);
    juce::AudioBuffer<float> buffer (2, 4096);
    juce::MidiBuffer midi;
    for (int round = 0; round < 8; ++round)
    {
        runTypeTimer (processor, clockMs);
        buffer.clear();
        processor.processBlock (buffer, midi);
        processor.processBlock (buffer, midi);
        processor.processBlock (buffer, midi);
    }

    const int chosen = Parameters::reverbTypeOf (processor.liveParams[paramReverbType].load());
    EXPECT_FALSE (processor.isCrossfading());
    EXPECT_FALSE (processor.isTypeChangePending());
    EXPECT_EQ (processor.getTargetType(), chosen);
    EXPECT_EQ (processor.getActiveType(), chosen);
    EXPECT_GT (switchesSeen.load(), 0) << "no type switch happened while the threads ran";
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
