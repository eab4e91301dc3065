// The framework's Xlib functions (X11Symbols, loaded at run time) and the X
// headers come with its GUI module's header when this is defined first. The
// build compiles this file without the precompiled header, which reads that
// header without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1

#include "HostKeyboardFocus.h"

#if JUCE_LINUX || JUCE_BSD

#include <algorithm>
#include <vector>

namespace
{
juce::X11Symbols& xlib() { return *juce::X11Symbols::getInstance(); }
} // namespace

struct HostKeyboardFocus::Connection
{
    ::Display* display = nullptr;
    ::Window root = 0;
    ::Atom wmState = 0, wmProtocols = 0, wmTakeFocus = 0;

    explicit Connection (::Display* d) : display (d)
    {
        root = xlib().xDefaultRootWindow (display);
        wmState = xlib().xInternAtom (display, "WM_STATE", False);
        wmProtocols = xlib().xInternAtom (display, "WM_PROTOCOLS", False);
        wmTakeFocus = xlib().xInternAtom (display, "WM_TAKE_FOCUS", False);
    }

    ~Connection() { xlib().xCloseDisplay (display); }

    // A property of a window as its 32-bit items; empty when it has none.
    std::vector<long> property (::Window window, ::Atom name) const
    {
        ::Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::vector<long> items;

        if (xlib().xGetWindowProperty (display, window, name, 0, 64, False, AnyPropertyType, &type, &format, &count, &remaining, &data)
                == Success
            && data != nullptr && format == 32)
        {
            const auto* first = reinterpret_cast<const long*> (data);
            items.assign (first, first + count);
        }

        if (data != nullptr)
            xlib().xFree (data);

        return items;
    }

    ::Window parentOf (::Window window) const
    {
        ::Window rootOfTree = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;

        if (xlib().xQueryTree (display, window, &rootOfTree, &parent, &children, &count) == 0)
            return 0;

        if (children != nullptr)
            xlib().xFree (children);

        return parent;
    }

    // A window manager marks each top-level window that it manages with
    // WM_STATE, whatever frame it puts around it.
    bool isManaged (::Window window) const { return ! property (window, wmState).empty(); }

    // The top-level window of the host that holds window: the nearest window
    // above it that a window manager manages; with none, the window below the
    // root that holds it. 0 for a window of its own (managed itself, or a
    // child of the root).
    ::Window hostWindowOf (::Window window) const
    {
        if (isManaged (window))
            return 0;

        ::Window topLevel = 0;

        for (auto w = parentOf (window); w != 0 && w != root; w = parentOf (w))
        {
            if (isManaged (w))
                return w;

            topLevel = w;
        }

        return topLevel;
    }

    // Gives a top-level window the focus as a window manager does, by its
    // input model: set on the window when its hints say that it takes input
    // (or say nothing), and offered with WM_TAKE_FOCUS when the window asks
    // for that. A toolkit that asks (GTK, Qt, the framework itself) then
    // puts the focus on a window of its own choice, such as the hidden
    // window that GTK keeps its keys in; were the focus left on a window
    // that holds the plug-in's, the keys typed while the pointer lies over
    // the plug-in would still reach the plug-in.
    void focus (::Window window) const
    {
        bool takesInput = true;

        if (auto* hints = xlib().xGetWMHints (display, window))
        {
            if ((hints->flags & InputHint) != 0)
                takesInput = hints->input != False;

            xlib().xFree (hints);
        }

        if (takesInput)
            xlib().xSetInputFocus (display, window, RevertToParent, CurrentTime);

        const auto protocols = property (window, wmProtocols);

        if (std::find (protocols.begin(), protocols.end(), (long) wmTakeFocus) != protocols.end())
        {
            XEvent event {};
            event.xclient.type = ClientMessage;
            event.xclient.window = window;
            event.xclient.message_type = wmProtocols;
            event.xclient.format = 32;
            event.xclient.data.l[0] = (long) wmTakeFocus;
            event.xclient.data.l[1] = CurrentTime;
            xlib().xSendEvent (display, window, False, NoEventMask, &event);
        }

        xlib().xFlush (display);
    }
};

HostKeyboardFocus::HostKeyboardFocus() = default;
HostKeyboardFocus::~HostKeyboardFocus() = default;

bool HostKeyboardFocus::giveToHost (const juce::ComponentPeer& peer)
{
    auto* handle = peer.getNativeHandle();

    if (handle == nullptr || handle == windowOfItsOwn || displayUnavailable)
        return false;

    if (connection == nullptr)
    {
        auto* display = xlib().xOpenDisplay (nullptr);
        displayUnavailable = display == nullptr;

        if (displayUnavailable)
            return false;

        connection = std::make_unique<Connection> (display);
    }

    const auto window = (::Window) (juce::pointer_sized_uint) handle;
    ::Window focused = 0;
    int revertTo = 0;
    xlib().xGetInputFocus (connection->display, &focused, &revertTo);

    if (focused != window)
        return false;

    const auto host = connection->hostWindowOf (window);

    if (host == 0)
    {
        windowOfItsOwn = handle;
        return false;
    }

    connection->focus (host);
    return true;
}

#else

struct HostKeyboardFocus::Connection
{
};

HostKeyboardFocus::HostKeyboardFocus() = default;
HostKeyboardFocus::~HostKeyboardFocus() = default;

bool HostKeyboardFocus::giveToHost (const juce::ComponentPeer&) { return false; }

#endif
