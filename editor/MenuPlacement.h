#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Where a pop-up menu that a press on a control opens goes on the screen.
//
// The framework's menu chooses the item under the pointer when a press that
// began before the menu opened is released over it more than 250 ms later
// (press, drag, release). A menu too tall to fit above or below its control
// is laid over the control, under the pointer, and then a slow press that
// never moved, or a quick one whose release the framework reads late, chooses
// whatever lies there. So the menu never covers its control:
// - above or below the control, as the framework places it, in as few
//   columns as it takes to fit there;
// - when no number of columns fits there, beside the control, in as many
//   columns as fit on the side with more room (scrolling if it must).
// The press that opened the menu is then released outside it, which the
// framework ignores; a click on an item, the keyboard, and a press dragged
// onto an item still choose.
//
// The columns are the menu's own column breaks, so that its sub-menus keep
// the framework's layout: options would pass on to them.
namespace MenuPlacement
{
// Breaks menu into the columns of its plan and returns the options that
// show it from control, never over the control. lookAndFeel is the one the
// menu draws and measures its items with (the default look-and-feel unless
// the menu was given one).
juce::PopupMenu::Options optionsFor (juce::PopupMenu& menu, juce::Component& control, juce::LookAndFeel& lookAndFeel);
} // namespace MenuPlacement
