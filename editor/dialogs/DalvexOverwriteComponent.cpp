#include "DalvexOverwriteComponent.h"

#include "DalvexFileBrowser.h"
#include "FileNames.h"
#include "menus/DalvexPresetMenu.h"
#include "PluginProcessor.h"
#include "PresetRoot.h"

DalvexOverwriteComponent::DalvexOverwriteComponent (const juce::String& name, TavilonZD4819AudioProcessor* p, DalvexPresetMenu* menu)
    : DalvexAlertComponent (name, 1, 1, 3), // asterisk, ok strip, cancel strip
      processor (p), presetMenu (menu)
{
    setTitle (juce::String());
}

DalvexOverwriteComponent::~DalvexOverwriteComponent()
{
    presetMenu = nullptr;
    processor = nullptr;
    messageBox = nullptr;
}

juce::String DalvexOverwriteComponent::presetRelativePath (const juce::File& file)
{
    // A real containment test: a sibling folder whose name merely starts
    // with the preset folder's name is outside, and so is a path through a
    // linked folder. A file that is itself a link is inside: the save
    // replaces the link, not the file it leads to.
    const auto root = presetRoot();

    if (! file.isAChildOf (root) || ! isInsidePresetRoot (file))
        return {};

    // The live preset path is read back through resolvePresetPath; a name it
    // refuses (a leading "~", say) is no place to save a preset.
    const auto relative = file.getRelativePathFrom (root).replaceCharacter ('\\', '/');
    return resolvePresetPath (relative) == file ? relative : juce::String();
}

juce::String DalvexOverwriteComponent::overwriteQuestion (const juce::String& relativePath)
{
    return juce::String (overwriteQuestionText) + "\n\n\"" + FileNames::readable (relativePath) + "\"";
}

bool DalvexOverwriteComponent::askToOverwriteLivePreset()
{
    if (processor == nullptr)
        return false;

    const auto file = resolvePresetPath (processor->getLivePresetPath());
    const auto relative = presetRelativePath (file);

    if (relative.isEmpty() || ! NativeFiles::isFile (file))
        return false;

    targetFile = file;
    setTitle (overwriteQuestion (relative));
    show (2, 1); // OK and CANCEL, asterisk
    return true;
}

bool DalvexOverwriteComponent::saveInto (const juce::File& file)
{
    if (processor == nullptr || presetMenu == nullptr)
        return false;

    const auto relative = presetRelativePath (file);

    if (relative.isEmpty() || NativeFiles::isFolder (file))
        return false;

    if (presetMenu->writePreset (processor, file.getFullPathName()))
    {
        processor->setLivePresetPath (relative);
        return true;
    }

    // The menu has selected the file it was asked to write; it shows the live
    // preset again, marked when the live set differs from its file.
    presetMenu->setSelectedFilePath (processor->getLivePresetPath());
    presetMenu->compareAndMarkPreset (processor);
    return false;
}

void DalvexOverwriteComponent::reportSaveFailure (const juce::File& file)
{
    if (messageBox == nullptr)
        return;

    auto name = presetRelativePath (file);

    if (name.isEmpty())
        name = file.getFullPathName();

    messageBox->setTitle (juce::String (saveFailedText) + "\n\n\"" + FileNames::readable (name) + "\"");
    messageBox->show (1, 4); // OK only, frown
}

bool DalvexOverwriteComponent::overwriteTarget()
{
    const bool saved = saveInto (targetFile);

    if (saved)
        processor->updateHostDisplay();

    hide();

    // Shown after this box has handed the modal state back, so that the
    // message lies above whatever is modal now.
    if (! saved)
        reportSaveFailure (targetFile);

    return saved;
}

void DalvexOverwriteComponent::okButtonClicked() { overwriteTarget(); }

void DalvexOverwriteComponent::cancelButtonClicked() { hide(); }

DalvexOverwriteComponent2::~DalvexOverwriteComponent2() = default;

void DalvexOverwriteComponent2::okButtonClicked()
{
    if (overwriteTarget())
        if (auto* browser = dynamic_cast<DalvexFileBrowser*> (getParentComponent()))
            browser->hide();
}
