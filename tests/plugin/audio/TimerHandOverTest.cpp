#include "AudioPathFixture.h"

#include <atomic>
#include <thread>

// What the audio thread leaves to the processor's timer on the message
// thread: the type switch, 50 ms after the last change of type, and the
// models' arrangement messages.

namespace
{
constexpr int delayMs = TavilonZD4819AudioProcessor::typeChangeDelayMs;

struct MessageCounter final : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override
    {
        EXPECT_TRUE (juce::MessageManager::getInstance()->isThisTheMessageThread());
        messages.add (message);
    }
    juce::StringArray messages;
};

// Runs the message loop until `done` holds or a generous bound has passed.
template <class Condition>
bool runMessageLoopUntil (Condition done)
{
    const auto giveUp = juce::Time::getMillisecondCounterHiRes() + 10000.0;
    while (! done() && juce::Time::getMillisecondCounterHiRes() < giveUp)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);
    return done();
}
} // namespace

class TimerHandOverTest : public AudioPathTest
{
protected:
    // One block on a thread of its own, as a host's audio thread runs it.
    void playOnAudioThread (int blockSize)
    {
        std::thread audio ([&] { play (0, blockSize, blockSize); });
        audio.join();
    }
};

// Five type changes 20 ms apart lead to one switch, to the last type chosen,
// at the first tick 50 ms after the tick that saw the last change.
TEST_F (TimerHandOverTest, RunOfTypeChangesGivesOneSwitchAfterTheLast)
{
    fresh (stereoLayout);
    processor->prepareToPlay (44100.0, 512);
    const int types[] { typeHall, typePlate, typeSpring, typeShimmer, typePlate };

    int switches = 0;
    int lastTarget = processor->getTargetType();
    for (int ms = 0; ms <= 200; ms += TavilonZD4819AudioProcessor::timerIntervalMs)
    {
        if (ms % 20 == 0 && ms / 20 < 5)
            setValue (paramReverbType, static_cast<float> (types[ms / 20]) / 4.0f);

        processor->onTimerTick (static_cast<double> (ms));
        if (processor->getTargetType() != lastTarget)
        {
            ++switches;
            lastTarget = processor->getTargetType();
            EXPECT_EQ (ms, 80 + delayMs);
        }
        play (0, 64, 64);
    }

    EXPECT_EQ (switches, 1);
    EXPECT_EQ (processor->getTargetType(), typePlate);
    EXPECT_FALSE (processor->isTypeSwitchWaiting());
}

// The timer runs from construction on the message thread: a type change made
// on another thread is switched by it, never sooner than 50 ms later.
TEST_F (TimerHandOverTest, MessageThreadTimerSwitchesAChangeMadeOnTheAudioThread)
{
    fresh (stereoLayout);
    processor->prepareToPlay (48000.0, 256);
    ASSERT_TRUE (processor->isTimerRunning());

    const double changedAt = juce::Time::getMillisecondCounterHiRes();
    std::thread automation ([&] { setValue (paramReverbType, 0.25f); });
    automation.join();

    ASSERT_TRUE (runMessageLoopUntil ([&] { return processor->getTargetType() == typeHall; }));
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - changedAt, static_cast<double> (delayMs));
    EXPECT_TRUE (processor->isCrossfading());
}

// A stereo change that reaches a model on the audio thread only records the
// model's arrangement message; the timer sends it from the message thread.
// Changes recorded between two ticks go out as one message.
TEST_F (TimerHandOverTest, ArrangementMessageLeavesFromTheMessageThread)
{
    fresh (monoToStereoLayout);
    processor->prepareToPlay (44100.0, 128);
    processor->onTimerTick (0.0); // the preparation's own announcements

    MessageCounter counter;
    auto& room = processor->roomReverb;
    room.addActionListener (&counter);

    setValue (paramStereoOn, 1.0f);
    playOnAudioThread (128);
    EXPECT_TRUE (room.isArrangementMessagePending());
    EXPECT_TRUE (processor->hallReverb.isArrangementMessagePending());
    EXPECT_TRUE (counter.messages.isEmpty());

    tickTimer();
    EXPECT_FALSE (room.isArrangementMessagePending());
    ASSERT_TRUE (runMessageLoopUntil ([&] { return counter.messages.size() >= 1; }));
    EXPECT_EQ (counter.messages[0], "ModuleViewController arrangeModelInputsOutputs");

    // Off and on again before the next tick: one message, sent by the running timer.
    counter.messages.clear();
    setValue (paramStereoOn, 0.0f);
    playOnAudioThread (128);
    setValue (paramStereoOn, 1.0f);
    playOnAudioThread (128);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! room.isArrangementMessagePending() && counter.messages.size() >= 1; }));
    juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    EXPECT_EQ (counter.messages.size(), 1);

    room.removeActionListener (&counter);
}
