#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The keyboard focus of the windowing system (X11) for a window that a host
// holds inside a window of its own, as a plug-in's window on Linux.
//
// The framework gives its window the X input focus on every mouse button
// press, embedded or not. Inside a host, the keys then reach the framework's
// window and no longer the host's (its transport's space, its shortcuts),
// until the user clicks one of the host's own windows. giveToHost hands the
// focus back to the host's window as a window manager hands a window the
// focus, so that the host puts it where it keeps its keys.
//
// The questions go through a display connection of this object's own,
// opened on first use, so that they leave no event of the framework's
// connection unread; Xlib is the one the framework loads at run time.
class HostKeyboardFocus final
{
public:
    HostKeyboardFocus();
    ~HostKeyboardFocus();

    // When the X input focus lies in the peer's window and a host's window
    // holds that window: gives the focus to the host's top-level window and
    // returns true. Does nothing and returns false otherwise: the focus lies
    // elsewhere (it is never taken from another window), the peer's window
    // is a window of its own on the desktop, or there is no display.
    bool giveToHost (const juce::ComponentPeer& peer);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    bool displayUnavailable = false;
    // The last window found to be a window of its own, not held by a host;
    // a window stays what it was made, so it is asked about once.
    void* windowOfItsOwn = nullptr;

    JUCE_DECLARE_NON_COPYABLE (HostKeyboardFocus)
};
