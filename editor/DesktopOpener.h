#pragma once

#include <juce_core/juce_core.h>

// Opens files, folders and web addresses with the desktop's default
// application, as the FILE menu does.
//
// On Linux the desktop's opener (xdg-open) is run directly, with the target
// as its one argument: no shell ever sees the text, so no character of a path
// or address can turn into a command. The opener is started from a short-lived
// intermediate process that exits at once, so the opener and whatever it
// starts belong to the system, not to the host; the intermediate process is
// reaped on a thread of its own, so no defunct child is left behind and the
// message thread never waits. Elsewhere the framework's opener is used.
namespace DesktopOpener
{
// A file with its default application, or a folder in the file manager.
// False when nothing could be started (no opener installed); nothing is
// reported to the user either way.
bool openFile (const juce::File& file);

// A web address in the default browser; false as for openFile.
bool openWebAddress (const juce::String& address);
} // namespace DesktopOpener
