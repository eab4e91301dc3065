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
// A sub-menu opens when the pointer rests on its item, and the framework lays
// one too wide for either side of the item over the item, under the pointer:
// the next click on the item, or the release of a press dragged onto it,
// then chooses what lies there. So no sub-menu, at any depth, covers the
// item that opens it: it lies beside the item in the fewest columns in which
// it needs no scrolling, else in as many as fit on one side (it scrolls). The
// framework's own choice of side is predicted from where the menus will lie
// (the root menu's place, each window's columns): a sub-menu goes on the
// side where the framework puts one that fits there.
//
// The columns are each menu's own column breaks: options pass on to every
// sub-menu, and a menu with breaks keeps them.
namespace MenuPlacement
{
// Breaks menu and each of its sub-menus into the columns of their plans and
// returns the options that show menu from control, never over the control,
// and each sub-menu never over its item. lookAndFeel is the one the menus
// draw and measure their items with (the default look-and-feel unless the
// menu was given one).
juce::PopupMenu::Options optionsFor (juce::PopupMenu& menu, juce::Component& control, juce::LookAndFeel& lookAndFeel);

// The scale in which the framework measures and places the menus that
// control opens: the control's own when lookAndFeel scales menus with their
// target, else 1. Screen sizes divided by it are in the menus' coordinates.
float scaleOf (juce::Component& control, juce::LookAndFeel& lookAndFeel);
} // namespace MenuPlacement
