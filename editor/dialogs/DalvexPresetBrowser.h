#pragma once

#include "DalvexFileBrowser.h"

class DalvexAlertComponent;
class DalvexOverwriteComponent2;
class DalvexPresetMenu;
class TavilonZD4819AudioProcessor;

// The save-preset browser: the file browser dialog in save mode, whose OK
// saves the live set as a preset file inside the preset folder, or first asks
// (through its own overwrite confirmation) when the file exists. OK and New
// Folder are enabled only while the chosen path lies inside the preset folder.
class DalvexPresetBrowser final : public DalvexFileBrowser
{
public:
    DalvexPresetBrowser (const juce::String& name, const juce::String& text, const juce::File& rootFolder, const juce::String& fileWildcard,
                         int browserMode, int titleType, int okButtonImage, int cancelButtonImage, int newFolderButtonImage,
                         TavilonZD4819AudioProcessor* processor, DalvexPresetMenu* presetMenu);
    ~DalvexPresetBrowser() override;

    void timerCallback() override;
    void okButtonClicked() override;
    void cancelButtonClicked() override;

    // Checks and completes the chosen path, then writes the preset or asks to
    // overwrite. Leaves the browser open when the path is refused or the
    // save fails.
    void savePreset();

    // The message box that reports a failed save (the window's); not owned.
    void setMessageBox (DalvexAlertComponent* box) noexcept;

    // path with the preset extension appended unless it ends in it exactly
    // (letter case included).
    static juce::String withPresetExtension (const juce::String& path);

    // The most UTF-8 bytes a preset name typed for folder may have: the
    // longest file name of folder's file system less the preset extension.
    // The file-name box takes no more.
    static int maxNameBytes (const juce::File& folder);

private:
    // The file the browser names, with the spaces around the typed name
    // dropped.
    juce::File chosenFile() const;
    // The typed name shows as nothing (empty, or only spaces and dots).
    bool chosenNameIsBlank() const;
    // The chosen path is the preset folder itself or lies inside it.
    bool chosenPathIsInside() const;

    // Cuts what is typed or pasted into the file-name box to the bytes that
    // are left of maxNameBytes for the shown folder.
    struct NameLengthFilter final : juce::TextEditor::InputFilter
    {
        explicit NameLengthFilter (const DalvexPresetBrowser& browser) : owner (browser) {}
        juce::String filterNewText (juce::TextEditor& box, const juce::String& newInput) override;
        const DalvexPresetBrowser& owner;
    };

    DalvexPresetMenu* presetMenu = nullptr;
    TavilonZD4819AudioProcessor* processor = nullptr;
    std::unique_ptr<DalvexOverwriteComponent2> overwriteComponent_;
    NameLengthFilter nameLengthFilter { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexPresetBrowser)
};
