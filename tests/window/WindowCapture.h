#pragma once

#include <juce_graphics/juce_graphics.h>

// A screenshot of one X window (an X11 Window id) taken through a connection
// of its own, as any screenshot tool would take it. Null when the window is
// not viewable. Kept apart from the tests: Xlib's macros clash with JUCE names.
juce::Image captureWindow (unsigned long window);
