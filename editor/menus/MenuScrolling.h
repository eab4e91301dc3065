#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Keeps the item that the keyboard highlights in a pop-up menu on screen.
//
// A menu too tall for the screen scrolls: the framework moves its content
// when the pointer rests on the arrow at its top or bottom edge, or when the
// wheel turns over it. Up and Down move the highlight from item to item, and
// wrap from the first item to the last, but the framework never scrolls the
// menu to the item they reach: in a long menu, the highlighted item, the one
// that Return chooses, lies out of sight. In a menu of several columns all
// columns scroll together, so only the top rows of every column show.
//
// A menu window whose keys go through here scrolls, after each Up or Down,
// just far enough for the highlighted item to lie wholly inside it, clear of
// the arrows that the framework draws over the rows at a scrolled edge. The
// highlight itself, and every other key, stays the framework's.
namespace MenuScrolling
{
// Call with each menu window as it is made (LookAndFeel::preparePopupMenuWindow),
// the root menu's and every sub-menu's.
void followKeyboardHighlight (juce::Component& menuWindow);
} // namespace MenuScrolling
