#include "FuzzSupport.h"

#include "menus/DalvexPresetMenu.h"
#include "TemporaryHome.h"

#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// File and folder names: the input is the bytes of a folder's name and of a
// preset file's name (the stem, before ".tzdp"), split at the first zero
// byte. Both are made in the preset folder of a home of the fuzzer's own (the
// preset inside the folder, and beside it), then listed, shown and loaded as
// the window does: the preset menu's scan and pop-up menu, the label, the
// next step, a load of each file, and the live path through a saved state.
namespace
{
// A name the file system takes: no '/' and no zero byte (dropped), at most
// 250 bytes so that the extension fits, and neither "." nor "..". Preset
// paths refuse a leading '~' and a backslash (the framework would read them
// as the home folder and a separator): those become '_'.
std::string nameFrom (const uint8_t* data, size_t size)
{
    std::string name;
    for (size_t i = 0; i < size && name.size() < 250; ++i)
        if (data[i] != '/' && data[i] != 0)
            name.push_back (data[i] == '\\' || (data[i] == '~' && name.empty()) ? '_' : (char) data[i]);
    if (name.empty() || name == "." || name == "..")
        name.insert (0, "n");
    return name;
}

const std::string preset = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                           "<dalvexPatch version=\"1.0\"><DeviceName>Tavilon ZD4819</DeviceName>"
                           "<Properties deviceProductID=\"com.dalvex.TavilonZD4819\" deviceVersion=\"1.0.0\" presetVersion=\"1.0\">"
                           "<Value property=\"tone\" type=\"number\">0.25000</Value></Properties></dalvexPatch>\n";

bool writeFile (const std::string& path)
{
    const int fd = ::open (path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool written = ::write (fd, preset.data(), preset.size()) == (ssize_t) preset.size();
    return ::close (fd) == 0 && written;
}

struct Home
{
    TemporaryHome home { "tavilon-name-fuzz" };
    juce::File root = presetRoot();
    DalvexPresetMenu menu { "presetMenu_" };

    Home()
    {
        if (! home.isReady() || ! NativeFiles::createFolders (root))
            std::abort();
        // The home goes with the process, whatever names it holds then.
        static const auto folder = home.getFolder();
        std::atexit ([] { removeTree (folder); });
        menu.setBounds (0, 0, 192, 26);
        menu.setDirectoryPath (root.getFullPathName());
        menu.setFileExtension ("*.tzdp");
    }
};

Home& fuzzHome()
{
    static auto* const home = new Home();
    return *home;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzProcessor();
    auto& fixture = fuzzHome();
    const auto& root = fixture.root;

    size_t split = 0;
    while (split < size && data[split] != 0)
        ++split;
    const auto fileName = nameFrom (data + juce::jmin (split + 1, size), size - juce::jmin (split + 1, size)) + ".tzdp";
    auto folderName = nameFrom (data, split);
    if (folderName == fileName)
        folderName.insert (0, "d");

    for (const auto& entry : NativeFiles::list (root))
    {
        if (entry.kind == NativeFiles::Kind::folder)
            removeTree (entry.in (root));
        else
            ::unlink (NativeFiles::pathOf (entry.in (root)).c_str());
    }

    const auto rootPath = NativeFiles::pathOf (root);
    if (::mkdir ((rootPath + "/" + folderName).c_str(), 0755) != 0 || ! writeFile (rootPath + "/" + folderName + "/" + fileName)
        || ! writeFile (rootPath + "/" + fileName))
        std::abort();

    // Listed: both files, each under the name it shows as.
    auto& menu = fixture.menu;
    const auto inFolder = FileNames::fromBytes (folderName + "/" + fileName);
    menu.setSelectedFilePath (inFolder);
    if (menu.getNumOfFiles() != 2 || menu.getSelectedFilePath() != inFolder || menu.getText() != presetNameOf (inFolder))
        std::abort();
    const auto popup = menu.createPopupMenu();
    int items = 0;
    for (juce::PopupMenu::MenuItemIterator it (popup, true); it.next();)
        items += it.getItem().subMenu == nullptr ? 1 : 0;
    if (items != 2)
        std::abort();

    // Shown: the label draws the name.
    juce::Image image (juce::Image::ARGB, 192, 26, true);
    {
        juce::Graphics g (image);
        menu.paintEntireComponent (g, false);
    }

    // Loaded, each, by its own bytes, and the live path survives a saved
    // state.
    for (int step = 0; step < 2; ++step)
    {
        menu.nextResult();
        const auto path = menu.getSelectedFilePath();
        processor.setLivePresetPath (path);
        if (menu.readPreset (&processor, path) != presetLoaded)
            std::abort();
    }
    juce::MemoryBlock state;
    processor.getStateInformation (state);
    const auto live = processor.getLivePresetPath();
    processor.initDefaultPreset();
    processor.setStateInformation (state.getData(), (int) state.getSize());
    if (FileNames::toBytes (processor.getLivePresetPath()) != FileNames::toBytes (live))
        std::abort();

    checkInvariants (processor);
    processor.stopTimer();
    return 0;
}
