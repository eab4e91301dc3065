#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// How a pop-up menu shows a name too long for it. A menu item as wide as its
// whole name could be as wide as the screen (a file name may have 255
// characters), and the framework then has no room left beside it for a
// sub-menu, which opens a pixel wide. Items are kept to a width at which a
// menu and its sub-menu always fit side by side; a longer name loses
// characters from its middle, so that its start, its end and its extension
// stay readable.
namespace MenuItemText
{
// The widest a menu item may be on a screen screenWidth pixels wide (in the
// menus' own coordinates): a third of the screen less 90 pixels, at most 480.
// Wherever an item of that width lies, one side of it holds a column of the
// same width (each with the menu's 2-pixel border on both sides) and the 32
// pixels that the framework keeps free beyond a sub-menu, with a few to
// spare: a sub-menu always fits beside the item that opens it. 480 pixels
// hold some 70 characters, plenty to tell names apart on a larger screen. A
// screen of unknown width (none, or no display) gives 480.
int maxItemWidth (int screenWidth);

// name followed by end (the extension, ".tzdp", or nothing) as a menu item
// shows it: unchanged when widthOf (the item's width for a text) is at most
// maxWidth; otherwise the most characters of name that fit, the first half
// from its start and the rest from its end, joined by "…" (U+2026), without
// the spaces at the cut, and end after them. end is never cut.
juce::String shortened (const juce::String& name, const juce::String& end, int maxWidth,
                        const std::function<int (const juce::String&)>& widthOf);
} // namespace MenuItemText
