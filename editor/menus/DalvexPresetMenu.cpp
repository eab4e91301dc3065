#include "DalvexPresetMenu.h"

#include "PluginProcessor.h"
#include "PresetRoot.h"

DalvexPresetMenu::DalvexPresetMenu (const juce::String& name) : DalvexOptionMenuTree (name) {}

DalvexPresetMenu::~DalvexPresetMenu() = default;

void DalvexPresetMenu::setSelectedFilePath (juce::String relPath)
{
    if (selectFilePath (relPath))
    {
        markedAsChanged = false;
    }
    else
    {
        setText (getText() + "*", juce::dontSendNotification);
        markedAsChanged = true;
    }
}

void DalvexPresetMenu::setSelectedFileIndex (int itemNumber)
{
    if (selectFileIndex (itemNumber))
        markedAsChanged = false;
}

bool DalvexPresetMenu::menuItemChosen (int result)
{
    if (! DalvexOptionMenuTree::menuItemChosen (result))
        return false;
    markedAsChanged = false;
    return true;
}

juce::String DalvexPresetMenu::getMarker() const { return markedAsChanged && getText().endsWith ("*") ? "*" : ""; }

void DalvexPresetMenu::refusePreset (const juce::String& livePresetPath, const Shown& shown)
{
    refuseChoice (livePresetPath, shown.text);
    markedAsChanged = shown.marked;
}

void DalvexPresetMenu::setPresetHasChanged()
{
    if (markedAsChanged)
        return;
    setText (getText() + "*", juce::dontSendNotification);
    markedAsChanged = true;
}

void DalvexPresetMenu::compareAndMarkPreset (TavilonZD4819AudioProcessor* processor)
{
    if (processor == nullptr)
        return;

    const auto file = locate (getSelectedFilePath()).file;
    if (! NativeFiles::isFile (file))
        return;

    if (processor->comparePreset (parsePresetFile (file)))
        setPresetHasChanged();
}

int DalvexPresetMenu::readPreset (TavilonZD4819AudioProcessor* processor, juce::String path)
{
    if (processor == nullptr)
        return presetNotADocument;

    const auto file = locate (path).file;
    if (! NativeFiles::isFile (file))
        return presetNotADocument;

    return processor->readPreset (parsePresetFile (file), true);
}

bool DalvexPresetMenu::writePreset (TavilonZD4819AudioProcessor* processor, juce::String path)
{
    const auto location = locate (path);
    if (processor == nullptr || location.file == juce::File())
        return false;

    // Declaration naming "UTF-8", two-space indent, CR LF line ends, and
    // attribute lists that break onto a new line beyond 60 characters.
    juce::XmlElement::TextFormat format;
    format.customEncoding = "UTF-8";
    format.lineWrapLength = 60;

    juce::MemoryOutputStream text;
    processor->writePreset (true).writeTo (text, format);

    // Written beside the file and renamed over it, by the path's own bytes.
    const bool written = NativeFiles::replaceFile (location.file, text.getData(), text.getDataSize());

    setSelectedFilePath (location.relativePath);
    // An old file that was kept does not hold the live values.
    if (! written)
        setPresetHasChanged();
    return written;
}

DalvexPresetMenu::PresetLocation DalvexPresetMenu::locate (const juce::String& path) const
{
    // A full path name counts only when it starts with the menu's root
    // folder; the rest of it is then the path relative to that folder.
    juce::String relativePath = path;
    const auto root = getRootFolder();

    if (root != juce::File() && path.contains (getDirectoryPath()))
    {
        if (! juce::File::isAbsolutePath (path))
            return {};

        const auto full = juce::File (path).getFullPathName();
        auto prefix = root.getFullPathName();
        if (! prefix.endsWithChar ('/'))
            prefix << '/';
        if (! full.startsWith (prefix))
            return {};
        relativePath = full.substring (prefix.length());
    }

    const auto file = resolvePresetPath (relativePath);
    if (file == juce::File())
        return {};
    return { file, relativePath };
}
