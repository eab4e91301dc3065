/*
 * Drives the save-preset browser. A timer poll enables OK and New Folder from the chosen path. OK
 * runs savePreset, which trims the typed name and appends the preset extension. A new file is then
 * written through the owned overwrite confirmation; an existing file brings that confirmation up
 * over the browser instead. The confirmation shares the processor and preset menu, and reports
 * failed saves through the message box handed on by setMessageBox.
 */
#include "DalvexPresetBrowser.h"

#include "controls/Dalvex2StateKickButton.h"
#include "DalvexOverwriteComponent.h"
#include "NameRules.h"
#include "PluginProcessor.h"
#include "PresetRoot.h"
#include "WindowLayout.h"

#include <cstring>

namespace
{
void enableButton (juce::Button* button, bool enable)
{
    if (button == nullptr)
        return;

    // Half alpha is how a disabled button is drawn; the poll calls this on every tick, so both
    // buttons follow the current path.
    button->setAlpha (enable ? 1.0f : 0.5f);
    button->setEnabled (enable);
}
} // namespace

DalvexPresetBrowser::DalvexPresetBrowser (const juce::String& name, const juce::String& text, const juce::File& root,
                                          const juce::String& wildcard, int mode, int title, int okImage, int cancelImage,
                                          int newFolderImage, TavilonZD4819AudioProcessor* p, DalvexPresetMenu* menu)
    : DalvexFileBrowser (name, text, root, wildcard, mode, title, okImage, cancelImage, newFolderImage), presetMenu (menu), processor (p)
{
    // The confirmation starts as a hidden child and is set to take the browser's modal state when
    // savePreset shows it.
    overwriteComponent_ = std::make_unique<DalvexOverwriteComponent2> ("overwriteComponent_", processor, presetMenu);
    addChildComponent (overwriteComponent_.get());
    overwriteComponent_->needChangeParentModal (true);

    // The filter is a member, so the box is told not to own it.
    if (auto* box = getFileNameBox())
        box->setInputFilter (&nameLengthFilter, false);
}

DalvexPresetBrowser::~DalvexPresetBrowser()
{
    // The poll is stopped first so that no tick runs while the pointers it reads are being
    // cleared.
    stopTimer();
    processor = nullptr;
    presetMenu = nullptr;
    overwriteComponent_ = nullptr;
}

void DalvexPresetBrowser::setMessageBox (DalvexAlertComponent* box) noexcept { overwriteComponent_->setMessageBox (box); }

juce::String DalvexPresetBrowser::withPresetExtension (const juce::String& path)
{
    return path.endsWith (presetExtension) ? path : path + presetExtension;
}

int DalvexPresetBrowser::maxNameBytes (const juce::File& folder)
{
    // For example, a longest name of 255 bytes less a 5-character extension leaves 250 bytes for
    // the typed name.
    return NativeFiles::longestNameIn (folder) - (int) std::strlen (presetExtension);
}

juce::String DalvexPresetBrowser::NameLengthFilter::filterNewText (juce::TextEditor& box, const juce::String& newInput)
{
    const auto folder = owner.fileBrowser != nullptr ? owner.fileBrowser->getRoot() : presetRoot();
    // These are the bytes that stay after the highlighted text is replaced: "abc" with "b"
    // highlighted keeps 2.
    const auto kept = box.getText().getNumBytesAsUTF8() - box.getHighlightedText().getNumBytesAsUTF8();
    const auto limit = (size_t) juce::jmax (0, maxNameBytes (folder));
    // The values are unsigned, so a box already at or over the limit gets a room of 0 rather than
    // wrapping.
    auto room = limit > kept ? limit - kept : 0;

    // The longest start of the input that fits, in whole characters.
    juce::String accepted;
    for (auto c : newInput)
    {
        const auto bytes = juce::CharPointer_UTF8::getBytesRequiredFor (c);
        // Stopping at the first character that does not fit means a multi-byte character is never
        // split: with 1 byte left, an "é" needing 2 is dropped.
        if (bytes > room)
            break;
        accepted += c;
        room -= bytes;
    }
    return accepted;
}

juce::File DalvexPresetBrowser::chosenFile() const
{
    // The typed name without the spaces around it.
    const auto chosen = fileBrowser->getSelectedFile (0);
    const auto name = NameRules::trimmed (chosen.getFileName());

    // An all-space name keeps the untrimmed file, so chosenNameIsBlank still refuses it.
    if (name == chosen.getFileName() || name.isEmpty())
        return chosen;

    return chosen.getParentDirectory().getChildFile (name);
}

bool DalvexPresetBrowser::chosenNameIsBlank() const
{
    // The name the preset menu would show: the file name without the preset
    // extension.
    auto name = fileBrowser->getSelectedFile (0).getFileName();

    if (name.endsWith (presetExtension))
        name = name.dropLastCharacters ((int) juce::String (presetExtension).length());

    return NameRules::isBlank (name);
}

bool DalvexPresetBrowser::chosenPathIsInside() const
{
    const auto chosen = chosenFile();
    // presetRelativePath is empty for the preset folder itself, so the folder is accepted here
    // explicitly.
    return chosen == presetRoot() || DalvexOverwriteComponent::presetRelativePath (chosen).isNotEmpty();
}

void DalvexPresetBrowser::timerCallback()
{
    if (browserMode != 5 || fileBrowser == nullptr)
        return;

    // In save mode the framework counts the chosen file valid when it is not
    // an existing folder.
    const bool inside = chosenPathIsInside();
    enableButton (okButton.get(),
                  inside && fileBrowser->currentFileIsValid() && ! chosenNameIsBlank() && ! NativeFiles::isFolder (chosenFile()));
    enableButton (newFolderButton.get(), inside);
}

void DalvexPresetBrowser::okButtonClicked()
{
    if (browserMode != 5)
        return;

    savePreset();

    // The host is told even when the confirmation was shown or the path was refused.
    if (processor != nullptr)
        processor->updateHostDisplay();
}

void DalvexPresetBrowser::cancelButtonClicked() { hide(); }

void DalvexPresetBrowser::savePreset()
{
    if (presetMenu == nullptr || processor == nullptr || fileBrowser == nullptr)
        return;

    // OK may come before the next poll has disabled it: check again.
    const auto chosen = chosenFile();

    // The folder itself means no name was typed.
    if (chosen.getFullPathName().isEmpty() || chosen == fileBrowser->getRoot() || chosenNameIsBlank())
        return;

    const juce::File file (withPresetExtension (chosen.getFullPathName()));
    const auto relative = DalvexOverwriteComponent::presetRelativePath (file);

    if (relative.isEmpty())
        return;

    if (NativeFiles::isFile (file))
    {
        overwriteComponent_->setBounds (WindowLayout::overlay);
        overwriteComponent_->targetFile = file;
        overwriteComponent_->setTitle (DalvexOverwriteComponent::overwriteQuestion (relative));
        overwriteComponent_->show (2, 1); // OK and CANCEL, asterisk; takes the modal state from the browser
        return;
    }

    if (overwriteComponent_->saveInto (file))
    {
        // The new file is listed before the browser closes.
        fileBrowser->refresh();
        hide();
    }
    else
    {
        // The browser stays open with the typed name kept.
        overwriteComponent_->reportSaveFailure (file);
    }
}
