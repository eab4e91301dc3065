#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Runs the message loop until done() holds, for at most milliseconds;
// whether it holds.
inline bool pumpUntil (const std::function<bool()>& done, int milliseconds = 10000)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    while (! done() && juce::Time::getMillisecondCounter() < end)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);

    return done();
}

inline void pumpFor (int milliseconds)
{
    pumpUntil ([] { return false; }, milliseconds);
}

// Brings a window to the front and runs the message loop until it really
// holds the keyboard focus and has kept it for 100 ms (at most ten seconds).
// A pop-up menu closes itself while the application has no focus. The
// framework counts the application active as soon as the window asks for the
// focus; the window manager may hand it over (or move it once more) a while
// later, later still on a busy machine.
inline bool bringToFrontWithFocus (juce::Component& window)
{
    window.toFront (true);
    const auto end = juce::Time::getMillisecondCounter() + 10000;
    juce::uint32 heldSince = 0;

    while (juce::Time::getMillisecondCounter() < end)
    {
        const auto now = juce::Time::getMillisecondCounter();
        auto* peer = window.getPeer();

        if (peer != nullptr && juce::Process::isForegroundProcess() && peer->isFocused())
        {
            if (heldSince == 0)
                heldSince = now;

            if (now - heldSince >= 100)
                return true;
        }
        else
        {
            heldSince = 0;
        }

        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return false;
}

// Runs an action inside the nested loop of the next pop-up menu, once it has
// been on screen for longer than the 250 ms before which the framework takes
// no click on it. A modal component that is no menu (the plug-in window, a
// dialog in it) does not count. Should no menu show within a minute, any menu
// still open is closed, so that a failure ends the test instead of hanging it.
struct MenuWatcher final : juce::Timer
{
    std::function<void (juce::Component& menu)> action;
    juce::uint32 shownSince = 0, deadline = 0;
    int runs = 0;

    void start (std::function<void (juce::Component&)> whenShown)
    {
        action = std::move (whenShown);
        shownSince = 0;
        runs = 0;
        deadline = juce::Time::getMillisecondCounter() + 60000;
        startTimer (10);
    }

    void timerCallback() override
    {
        auto* menu = juce::Component::getCurrentlyModalComponent();
        const bool shown = menu != nullptr && dynamic_cast<juce::AudioProcessorEditor*> (menu) == nullptr
                           && menu->findParentComponentOfClass<juce::AudioProcessorEditor>() == nullptr && menu->isShowing();
        const auto now = juce::Time::getMillisecondCounter();

        if (shown && shownSince == 0)
            shownSince = now;

        if (now > deadline)
        {
            stopTimer();
            juce::PopupMenu::dismissAllActiveMenus();
            return;
        }

        if (! shown || now < shownSince + 300)
            return;

        stopTimer();
        ++runs;
        action (*menu);
    }
};
