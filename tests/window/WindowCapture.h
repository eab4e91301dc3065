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

// Makes the framework read the X events that wait in its connection's queue.
// It reads events when its connection's socket turns readable; a request of
// its own that waits for a reply (a paint, a focus query) reads any event that
// arrived meanwhile into Xlib's queue, where it then stays until another event
// arrives. On a user's desktop the next pointer motion brings it; on the
// tests' display, where nothing else happens, it may wait for good, and a
// resize, a focus change or the pointer's state would never be seen. This
// sends a message to the root window, which the framework hears and ignores.
void wakeEventReader();
