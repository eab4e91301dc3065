#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The framework takes every typeface it draws or measures text with from
// the default look-and-feel. Its own asks the framework's list of installed
// fonts, which the framework builds the first time any text is drawn or
// measured by listing every folder that /etc/fonts/fonts.conf names,
// ~/.fonts and ~/.local/share/fonts included, with its own directory
// iterator: a font file whose name is no UTF-8 (one dropped into the user's
// font folder) then overflows the heap and can bring the host down.
//
// install() makes the default look-and-feel one that takes every typeface
// from the installed fonts as the system's font configuration lists them
// (SystemTypefaces), the same faces by the framework's own rules, so that
// nothing on screen changes; the framework's list is then never built.
// Everything else is a LookAndFeel_V4, as the framework's own default is.
//
// It is installed once, the first time install() is called (the plug-in
// window's constructor, and the standalone application when it creates the
// processor, before its window measures its title), and lives until the
// framework shuts down, when it leaves its place as the default. Later calls
// (more windows and plug-in instances, a window opened again) change
// nothing: a look-and-feel that anyone set as the default meanwhile stays,
// and so does one of a class of someone's own that was the default before.
namespace DefaultLookAndFeel
{
// Message thread only.
void install();

// Whether the default look-and-feel is the one install() made.
bool isInstalled();
} // namespace DefaultLookAndFeel
