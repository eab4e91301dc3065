/*
 * Works on the tests' X display through Xlib: screenshots, resizing, reading a window's size and
 * the input focus, moving the pointer, and making clicks and keys through XTest. The one-off
 * helpers open a connection and close it on each call. Focus queries and input share one
 * connection, opened on first use and kept for the run. wakeEventReader keeps a connection of its
 * own. Each input helper calls XSync before it returns, so its events have reached the server.
 */
#include "WindowCapture.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

juce::Image captureWindow (unsigned long window)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    juce::Image result;
    XWindowAttributes attributes {};

    // An unmapped or unviewable window gets no XGetImage call, and the result stays a null image.
    if (XGetWindowAttributes (display, (Window) window, &attributes) != 0 && attributes.map_state == IsViewable)
    {
        if (XImage* image =
                XGetImage (display, (Window) window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height, AllPlanes, ZPixmap))
        {
            // Shifts the mask down to its lowest set bit, keeps those bits of the pixel and scales
            // them to 0..255. With a 565 red mask 0xF800, the shift is 11 and the mask becomes
            // 0x1F, so a raw 31 gives 255 and 16 gives 131. A zero mask yields 0, because it
            // divides by 1.
            auto channel = [] (unsigned long pixel, unsigned long mask) {
                int shift = 0;
                while (mask != 0 && (mask & 1) == 0)
                {
                    mask >>= 1;
                    ++shift;
                }
                return (juce::uint8) (((pixel >> shift) & mask) * 255 / (mask != 0 ? mask : 1));
            };

            result = juce::Image (juce::Image::RGB, attributes.width, attributes.height, false);

            for (int y = 0; y < attributes.height; ++y)
                for (int x = 0; x < attributes.width; ++x)
                {
                    // XGetPixel reads one pixel at a time, so the conversion holds for any depth
                    // or byte order the server uses.
                    const auto pixel = XGetPixel (image, x, y);
                    result.setPixelAt (x, y,
                                       juce::Colour (channel (pixel, image->red_mask), channel (pixel, image->green_mask),
                                                     channel (pixel, image->blue_mask)));
                }

            XDestroyImage (image);
        }
    }

    XCloseDisplay (display);
    return result;
}

bool resizeWindowAsWindowManager (unsigned long window, int width, int height)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    XResizeWindow (display, (Window) window, (unsigned) width, (unsigned) height);
    // Without the sync, the request could still be queued when the connection closes and the
    // caller checks the new size.
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}

void windowSizeOnServer (unsigned long window, int& width, int& height)
{
    // Zeroed first, so a missing display or a failed query leaves 0 x 0.
    width = height = 0;
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    XWindowAttributes attributes {};

    if (XGetWindowAttributes (display, (Window) window, &attributes) != 0)
    {
        width = attributes.width;
        height = attributes.height;
    }

    XCloseDisplay (display);
}

bool movePointerTo (int x, int y)
{
    Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return false;

    XWarpPointer (display, None, DefaultRootWindow (display), 0, 0, 0, 0, x, y);
    XSync (display, False);
    XCloseDisplay (display);
    return true;
}

namespace
{
// One connection for the whole run, for the user's mouse and keyboard.
Display* inputDisplay()
{
    // Opened once. If that fails, it stays null for the whole run and every caller reports
    // failure.
    static Display* display = XOpenDisplay (nullptr);
    return display;
}

bool typeKeysym (Display* display, KeySym keysym)
{
    const KeyCode code = XKeysymToKeycode (display, keysym);

    if (code == 0)
        return false;

    // A character on the key's second level (capitals, punctuation) needs Shift.
    const KeyCode shift = XkbKeycodeToKeysym (display, code, 0, 0) != keysym ? XKeysymToKeycode (display, XK_Shift_L) : 0;

    if (shift != 0)
        XTestFakeKeyEvent (display, shift, True, CurrentTime);

    XTestFakeKeyEvent (display, code, True, CurrentTime);
    XTestFakeKeyEvent (display, code, False, CurrentTime);

    if (shift != 0)
        XTestFakeKeyEvent (display, shift, False, CurrentTime);

    XSync (display, False);
    return true;
}
} // namespace

unsigned long focusedWindow()
{
    Display* display = inputDisplay();

    if (display == nullptr)
        return 0;

    Window focused = 0;
    int revertTo = 0;
    XGetInputFocus (display, &focused, &revertTo);
    return focused;
}

bool clickAt (int x, int y, int dragX, int dragY)
{
    Display* display = inputDisplay();

    if (display == nullptr)
        return false;

    // Screen -1 means the current screen. The pointer moves there before the press so the press
    // lands at that point.
    XTestFakeMotionEvent (display, -1, x, y, CurrentTime);
    XTestFakeButtonEvent (display, 1, True, CurrentTime);
    XSync (display, False);

    if (dragX != 0 || dragY != 0)
    {
        constexpr int steps = 8;

        for (int i = 1; i <= steps; ++i)
        {
            // Each step waits 20 ms. Integer division ends exactly on the target at step 8: a drag
            // of -40 goes -5, -10 and so on to -40.
            XTestFakeMotionEvent (display, -1, x + dragX * i / steps, y + dragY * i / steps, 20);
            XSync (display, False);
        }
    }

    XTestFakeButtonEvent (display, 1, False, 20);
    XSync (display, False);
    return true;
}

bool pressKey (const char* keysymName)
{
    Display* display = inputDisplay();
    const KeySym keysym = XStringToKeysym (keysymName);
    // An unknown keysym name returns false before any key is pressed.
    return display != nullptr && keysym != NoSymbol && typeKeysym (display, keysym);
}

bool typeText (const char* text)
{
    Display* display = inputDisplay();

    if (display == nullptr)
        return false;

    for (const char* c = text; *c != 0; ++c)
        if (! typeKeysym (display, (KeySym) (unsigned char) *c))
            return false;

    return true;
}

void wakeEventReader()
{
    // One connection for the whole run: the message is sent a hundred times a
    // second.
    static Display* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return;

    static const Atom wake = XInternAtom (display, "TAVILON_TEST_WAKE", False);
    const Window root = DefaultRootWindow (display);

    XEvent event {};
    event.xclient.type = ClientMessage;
    event.xclient.window = root;
    event.xclient.message_type = wake;
    event.xclient.format = 32;
    // Goes to the clients that selected SubstructureNotify on the root window. XFlush is enough
    // here because nothing waits for a reply.
    XSendEvent (display, root, False, SubstructureNotifyMask, &event);
    XFlush (display);
}
