#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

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
