#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include "WindowCapture.h"

#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace
{
// The default Xlib handler ends the process on any protocol error. JUCE 7's
// X11 code can provoke a harmless BadAtom under Xvfb, so errors are ignored;
// the tests check what reaches the screen instead.
int ignoreXError (Display*, XErrorEvent*) { return 0; }

// Whether a window manager has taken over the screen: it names its check
// window on the root window (_NET_SUPPORTING_WM_CHECK).
bool windowManagerRuns()
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    Atom type = None;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", False);
    const bool found = XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, AnyPropertyType, &type, &format,
                                           &count, &remaining, &data)
                           == Success
                       && count == 1;

    if (data != nullptr)
        XFree (data);

    XCloseDisplay (display);
    return found;
}

// Whether the window manager maps the windows that ask for it, tried with a
// window of the check's own until the deadline. Openbox names its check
// window before it takes map requests, and a request made in between is
// lost: the window would never show. The probe asks again every half second.
bool windowManagerMapsWindows (std::chrono::steady_clock::time_point deadline)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    const Window probe = XCreateSimpleWindow (display, DefaultRootWindow (display), 0, 0, 1, 1, 0, 0, 0);
    bool mapped = false;

    for (int attempt = 0; ! mapped && std::chrono::steady_clock::now() < deadline; ++attempt)
    {
        if (attempt % 25 == 0)
        {
            XMapWindow (display, probe);
            XSync (display, False);
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (20));
        XWindowAttributes attributes {};
        mapped = XGetWindowAttributes (display, probe, &attributes) != 0 && attributes.map_state == IsViewable;
    }

    XDestroyWindow (display, probe);
    XCloseDisplay (display);
    return mapped;
}

// Keeps the framework's X event reader from leaving events unread in its
// queue, in the message loop and in every nested loop a menu or dialog runs.
struct EventReaderWaker final : juce::Timer
{
    void timerCallback() override { wakeEventReader(); }
};
} // namespace

int main (int argc, char** argv)
{
    XSetErrorHandler (ignoreXError);

    // Started beside the tests (with-window-manager.sh): its windows and focus
    // handling are in place before the first window opens.
    if (std::getenv ("TAVILON_WINDOW_MANAGER") != nullptr)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (60);

        while (! windowManagerRuns())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                fprintf (stderr, "No window manager took over the display\n");
                return 1;
            }

            std::this_thread::sleep_for (std::chrono::milliseconds (20));
        }

        if (! windowManagerMapsWindows (deadline))
        {
            fprintf (stderr, "The window manager maps no window\n");
            return 1;
        }
    }

    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    EventReaderWaker waker;
    waker.startTimer (10);
    const int result = RUN_ALL_TESTS();
    waker.stopTimer();
    return result;
}
