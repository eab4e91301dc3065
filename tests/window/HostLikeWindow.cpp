/*
 * Acts as a host's top-level X11 window for window tests: it opens its own display connection,
 * creates a top window whose child "holder" lies holderTop pixels down, and, in the
 * takesFocusItself model, adds a one-pixel input-only focus window as GTK does. handleEvents must
 * be pumped by the caller; it answers take-focus offers and records each key press as a keysym,
 * which timesTyped and keysTyped then count. activate asks the window manager to make the top
 * window active and sets the input focus on keyWindow directly. The constructor, destructor and
 * handleEvents return early when no display could be opened.
 */
#include "HostLikeWindow.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

struct HostLikeWindow::State
{
    // The model decides whether the window lists WM_TAKE_FOCUS and gets its own focus window.
    InputModel model = InputModel::takesFocusItself;
    Display* display = nullptr;
    Window root = 0, top = 0, holder = 0, focusWindow = 0;
    Atom wmProtocols = 0, wmTakeFocus = 0;
    // Keysyms of the key presses handleEvents has read, in arrival order; timesTyped and keysTyped
    // count them.
    std::vector<unsigned long> keys;
};

HostLikeWindow::HostLikeWindow (InputModel model, int holderWidth, int holderHeight) : state (std::make_unique<State>())
{
    auto& s = *state;
    s.model = model;
    s.display = XOpenDisplay (nullptr);

    if (s.display == nullptr)
        return;

    s.root = DefaultRootWindow (s.display);
    Visual* const parentsVisual = nullptr; // CopyFromParent
    s.wmProtocols = XInternAtom (s.display, "WM_PROTOCOLS", False);
    s.wmTakeFocus = XInternAtom (s.display, "WM_TAKE_FOCUS", False);

    XSetWindowAttributes attributes {};
    attributes.background_pixel = 0x404040;
    attributes.event_mask = KeyPressMask | FocusChangeMask;
    s.top = XCreateWindow (s.display, s.root, 0, 0, (unsigned) holderWidth, (unsigned) (holderTop + holderHeight), 0, CopyFromParent,
                           InputOutput, parentsVisual, CWBackPixel | CWEventMask, &attributes);
    XStoreName (s.display, s.top, "Host");

    XWMHints hints {};
    hints.flags = InputHint;
    hints.input = True;
    XSetWMHints (s.display, s.top, &hints);

    Atom protocols[] { XInternAtom (s.display, "WM_DELETE_WINDOW", False), s.wmTakeFocus };
    // With a count of 2 both protocols are listed; with 1 only WM_DELETE_WINDOW is, so the window
    // manager is not told the client accepts take-focus offers.
    XSetWMProtocols (s.display, s.top, protocols, model == InputModel::takesFocusItself ? 2 : 1);

    // The holder selects no events, so every key press and focus change read comes from the top
    // window or the focus window.
    attributes.event_mask = 0;
    s.holder = XCreateWindow (s.display, s.top, 0, holderTop, (unsigned) holderWidth, (unsigned) holderHeight, 0, CopyFromParent,
                              InputOutput, parentsVisual, CWBackPixel | CWEventMask, &attributes);
    XMapWindow (s.display, s.holder);

    // GTK's focus window: one pixel outside the window, taking no input of
    // the pointer, holding the keyboard focus while the window has it.
    if (model == InputModel::takesFocusItself)
    {
        attributes.event_mask = KeyPressMask | FocusChangeMask;
        s.focusWindow = XCreateWindow (s.display, s.top, -1, -1, 1, 1, 0, 0, InputOnly, parentsVisual, CWEventMask, &attributes);
        XMapWindow (s.display, s.focusWindow);
    }

    XMapWindow (s.display, s.top);
    // XSync makes the server create and map all windows before the constructor returns, so that
    // isViewable and holderOnScreen see them at once.
    XSync (s.display, False);
}

HostLikeWindow::~HostLikeWindow()
{
    if (state->display == nullptr)
        return;

    // Destroying the top window also destroys the holder and the focus window, which are its
    // children.
    XDestroyWindow (state->display, state->top);
    XCloseDisplay (state->display);
}

bool HostLikeWindow::isOpen() const noexcept { return state->display != nullptr; }

bool HostLikeWindow::isViewable() const
{
    XWindowAttributes attributes {};
    return XGetWindowAttributes (state->display, state->holder, &attributes) != 0 && attributes.map_state == IsViewable;
}

unsigned long HostLikeWindow::topLevel() const noexcept { return state->top; }
unsigned long HostLikeWindow::holder() const noexcept { return state->holder; }
// Keys go to the focus window when one exists, otherwise to the top window.
unsigned long HostLikeWindow::keyWindow() const noexcept { return state->focusWindow != 0 ? state->focusWindow : state->top; }

void HostLikeWindow::activate()
{
    auto& s = *state;
    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = s.top;
    event.xclient.message_type = XInternAtom (s.display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2; // asked for by the user (a pager), which no focus-stealing rule refuses
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent (s.display, s.root, False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // The focus is set here too, rather than waiting for the window manager to act on the message.
    XSetInputFocus (s.display, keyWindow(), RevertToParent, CurrentTime);
    XSync (s.display, False);
}

void HostLikeWindow::holderOnScreen (int& x, int& y) const
{
    Window child = 0;
    x = y = 0;
    // This translates the holder's origin (0, 0) into root coordinates. The child window it
    // returns is not used.
    XTranslateCoordinates (state->display, state->holder, state->root, 0, 0, &x, &y, &child);
}

void HostLikeWindow::handleEvents()
{
    auto& s = *state;

    if (s.display == nullptr)
        return;

    while (XPending (s.display) > 0)
    {
        XEvent event;
        XNextEvent (s.display, &event);

        // As GTK does: the focus goes to the focus window, at the time the
        // offer names, so that an older offer loses to a newer focus change.
        if (event.type == ClientMessage && event.xclient.message_type == s.wmProtocols && (Atom) event.xclient.data.l[0] == s.wmTakeFocus
            && s.focusWindow != 0)
        {
            XSetInputFocus (s.display, s.focusWindow, RevertToParent, (Time) event.xclient.data.l[1]);
            XFlush (s.display);
        }
        else if (event.type == KeyPress)
        {
            // Index 0 takes the unshifted keysym, so a shifted key counts under its plain name.
            s.keys.push_back (XLookupKeysym (&event.xkey, 0));
        }
    }
}

int HostLikeWindow::timesTyped (const char* keysymName) const
{
    // An unknown name yields NoSymbol. Key presses whose lookup also gave NoSymbol are then
    // counted.
    const KeySym keysym = XStringToKeysym (keysymName);
    int times = 0;

    for (const auto key : state->keys)
        if (key == keysym)
            ++times;

    return times;
}

int HostLikeWindow::keysTyped() const noexcept { return (int) state->keys.size(); }
