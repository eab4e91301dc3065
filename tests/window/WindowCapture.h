#pragma once

#include <juce_graphics/juce_graphics.h>

// A screenshot of one X window (an X11 Window id) taken through a connection
// of its own, as any screenshot tool would take it. Null when the window is
// not viewable. Kept apart from the tests: Xlib's macros clash with JUCE names.
juce::Image captureWindow (unsigned long window);

// Resizes an X window from a connection of its own, as a window manager
// would. Returns false when the display cannot be opened.
bool resizeWindowAsWindowManager (unsigned long window, int width, int height);

// The size of an X window as the X server has it (0 x 0 when unknown).
void windowSizeOnServer (unsigned long window, int& width, int& height);

// Moves the mouse pointer to a point of the screen, as a user's mouse would:
// the windows beneath it get the pointer's motion. Returns false when the
// display cannot be opened.
bool movePointerTo (int x, int y);

// The window that holds the X input focus (0: none; 1: the window under the
// pointer, PointerRoot).
unsigned long focusedWindow();

// A press and a release of the left mouse button at a point of the screen,
// made by the X server's test extension (XTest) as a user's mouse makes them:
// the window manager and every window see them as they see a user's click.
// With a distance, the pointer moves that far, in steps, between the press
// and the release (a drag). False when the display cannot be opened.
bool clickAt (int x, int y, int dragX = 0, int dragY = 0);

// Types a key, by its X keysym name ("space", "Return"), or text (printable
// ASCII, Shift held where a character needs it) on the keyboard, through the
// test extension. False when the display cannot be opened or a character has
// no key.
bool pressKey (const char* keysymName);
bool typeText (const char* text);

// Makes the framework read the X events that wait in its connection's queue.
// It reads events when its connection's socket turns readable; a request of
// its own that waits for a reply (a paint, a focus query) reads any event that
// arrived meanwhile into Xlib's queue, where it then stays until another event
// arrives. On a user's desktop the next pointer motion brings it; on the
// tests' display, where nothing else happens, it may wait for good, and a
// resize, a focus change or the pointer's state would never be seen. This
// sends a message to the root window, which the framework hears and ignores.
void wakeEventReader();
