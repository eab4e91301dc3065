#pragma once

#include "FileNames.h"
#include "FixtureFonts.h"
#include "NativeFiles.h"
#include "TemporaryHome.h"

#include <juce_graphics/juce_graphics.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

// Font folders of the tests' own, some with file names that are no UTF-8.
namespace fontfolders
{
// A font file name whose bytes are no UTF-8: an overlong form of U+0000
// (F0 80 80 80) before 200 letters and ".ttf". The framework's own listing of
// a folder overflows the heap on it.
inline juce::String hostileFontName() { return FileNames::fromBytes ("\xf0\x80\x80\x80" + std::string (200, 'a') + ".ttf"); }

// The window's typefaces as the machine has them (fonts-dejavu-core).
inline juce::File dejaVuFile (const char* name) { return juce::File ("/usr/share/fonts/truetype/dejavu").getChildFile (name); }

// Deletes folder and everything in it by their own bytes (the framework's
// own deletion lists folders as the framework does); true when it is gone.
inline bool removeTree (const juce::File& folder)
{
    for (const auto& entry : NativeFiles::list (folder))
    {
        const auto child = entry.in (folder);
        if (entry.kind == NativeFiles::Kind::folder && ! entry.isLink)
            removeTree (child);
        else
            ::unlink (NativeFiles::pathOf (child).c_str());
    }
    ::rmdir (NativeFiles::pathOf (folder).c_str());
    return ! NativeFiles::entryExists (folder);
}

// Ends a death test's child process (which runs the whole test binary again,
// up to the test's statement) with code, without the exit's cleanup, having
// deleted the fixture fonts that its main wrote and written out what it
// wrote to stderr.
[[noreturn]] inline void exitChild (int code)
{
    removeTree (fixturefonts::FixtureFonts::forThisProcess().getFolder());
    std::fflush (nullptr);
    std::_Exit (code);
}

// A temporary folder of font files, and fontconfig configurations that name
// it alone; deleted with the object.
class FontFolder
{
public:
    FontFolder() : folder (uniqueTemporaryFolder ("tavilon-font-folder")) {}
    ~FontFolder() { removeTree (folder); }

    const juce::File& getFolder() const { return folder; }
    bool isReady() const { return folder != juce::File() && ready; }

    // The font file name (in the text form of FileNames) holding data.
    juce::File add (const juce::String& name, const juce::MemoryBlock& data)
    {
        const auto file = folder.getChildFile (name);
        ready = ready && NativeFiles::replaceFile (file, data.getData(), data.getSize());
        return file;
    }

    // A copy of the font file original named name.
    juce::File copy (const juce::File& original, const juce::String& name)
    {
        juce::MemoryBlock data;
        ready = ready && NativeFiles::readFile (original, 1 << 26, data);
        return add (name, data);
    }

    // A font of the faces given, named name.
    juce::File write (const juce::String& name, const std::vector<fixturefonts::Face>& faces)
    {
        return add (name, fixturefonts::FontWriter::fontFile (faces));
    }

    // A link named name to the font file original.
    juce::File link (const juce::File& original, const juce::String& name)
    {
        const auto file = folder.getChildFile (name);
        ready = ready && ::symlink (NativeFiles::pathOf (original).c_str(), NativeFiles::pathOf (file).c_str()) == 0;
        return file;
    }

    // The configuration of the folder alone, whose sans-serif prefers the
    // families given, as text, as an object with its fonts read (null when it
    // cannot be read) and as a file beside the folder's fonts.
    juce::String configurationText (const juce::StringArray& sansSerif = {}) const
    {
        return fixturefonts::FixtureFonts::configurationOf (folder, sansSerif);
    }

    std::shared_ptr<FcConfig> configuration (const juce::StringArray& sansSerif = {}) const
    {
        return fixturefonts::FixtureFonts::loaded (configurationText (sansSerif));
    }

    juce::File configurationFile (const juce::StringArray& sansSerif = {})
    {
        const auto file = folder.getChildFile ("fonts.conf");
        ready = ready && file.replaceWithText (configurationText (sansSerif));
        return file;
    }

private:
    juce::File folder;
    bool ready = true;

    JUCE_DECLARE_NON_COPYABLE (FontFolder)
};

// Whether anything opened or listed any of the folders given, or opened a
// file in one, since the watch began: the kernel reports each such access of
// a watched folder (inotify).
class FolderAccessWatch
{
public:
    explicit FolderAccessWatch (const std::vector<juce::File>& folders) : descriptor (::inotify_init1 (IN_NONBLOCK | IN_CLOEXEC))
    {
        for (const auto& folder : folders)
            watching = watching && descriptor >= 0
                       && ::inotify_add_watch (descriptor, NativeFiles::pathOf (folder).c_str(), IN_OPEN | IN_ACCESS | IN_ONLYDIR) >= 0;
    }

    ~FolderAccessWatch()
    {
        if (descriptor >= 0)
            ::close (descriptor);
    }

    // False when a folder could not be watched.
    bool isWatching() const { return descriptor >= 0 && watching; }

    bool anyAccessed() const
    {
        alignas (inotify_event) char events[4096];
        return ::read (descriptor, events, sizeof (events)) > 0;
    }

private:
    const int descriptor;
    bool watching = true;

    JUCE_DECLARE_NON_COPYABLE (FolderAccessWatch)
};
} // namespace fontfolders
