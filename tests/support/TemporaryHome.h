#pragma once

#include "FileNames.h"
#include "NativeFiles.h"

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>
#include <ftw.h>
#include <unistd.h>
#include <string>
#include <vector>

// Writes text (as UTF-8) to file, creating its folders first. The file's
// path is in the text form of FileNames: a name of any bytes is made.
inline bool makeFile (const juce::File& file, const juce::String& text = "x")
{
    return NativeFiles::replaceFile (file, text.toRawUTF8(), text.getNumBytesAsUTF8());
}

// The text of file (read by its path's own bytes); empty when it cannot be
// read.
inline juce::String fileText (const juce::File& file)
{
    juce::MemoryBlock content;
    return NativeFiles::readFile (file, 1 << 24, content) ? content.toString() : juce::String();
}

// Deletes folder with everything in it, by the entries' own bytes (the
// framework's recursive delete lists through its own iterator, which cannot
// take every name, and reads a name such as "~" as a home folder). Links are
// removed, never followed.
inline void removeTree (const juce::File& folder)
{
    const auto path = NativeFiles::pathOf (folder);
    if (path.size() > 1)
        ::nftw (
            path.c_str(), [] (const char* entry, const struct stat*, int, struct FTW*) { return ::remove (entry); }, 16,
            FTW_DEPTH | FTW_PHYS);
}

// A new, empty folder in the temporary folder, named prefix and six random
// characters; juce::File() when none could be made. mkdtemp picks and creates
// it in one step, so test processes that ctest runs side by side never share
// (and delete) one folder, as they may with a name first found free.
inline juce::File uniqueTemporaryFolder (const juce::String& prefix)
{
    const auto pattern =
        juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();
    std::vector<char> path (pattern.begin(), pattern.end());
    path.push_back ('\0');
    return ::mkdtemp (path.data()) != nullptr ? juce::File (juce::String (path.data())) : juce::File();
}

// Points HOME at a fresh temporary folder for the lifetime of the object, so
// that presetRoot() and the user manual lie in a tree of the test's own. JUCE
// reads HOME on every call and finds the music folder through
// ~/.config/user-dirs.dirs (XDG_MUSIC_DIR), here ~/Musik. The previous HOME
// comes back and the tree is deleted on destruction.
class TemporaryHome
{
public:
    explicit TemporaryHome (const juce::String& prefix)
    {
        if (const char* old = std::getenv ("HOME"))
        {
            hadHome = true;
            savedHome = old;
        }

        home = uniqueTemporaryFolder (prefix);
        ready = home != juce::File();
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

        ready = ready && home.getChildFile ("Musik").createDirectory().wasOk()
                && makeFile (home.getChildFile (".config/user-dirs.dirs"), "XDG_MUSIC_DIR=\"$HOME/Musik\"\n");
    }

    ~TemporaryHome()
    {
        if (hadHome)
            ::setenv ("HOME", savedHome.toRawUTF8(), 1);
        else
            ::unsetenv ("HOME");
        removeTree (home);
    }

    const juce::File& getFolder() const noexcept { return home; }
    bool isReady() const noexcept { return ready; }

private:
    juce::File home;
    bool ready = false;
    bool hadHome = false;
    juce::String savedHome;

    JUCE_DECLARE_NON_COPYABLE (TemporaryHome)
};

// Runs the message loop until every message posted so far (button clicks
// from triggerClick, for instance) has been delivered: messages arrive in
// order, so the marker posted last arrives last.
inline void deliverPostedMessages()
{
    bool delivered = false;
    juce::MessageManager::callAsync ([&delivered] { delivered = true; });

    while (! delivered)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
}
