#pragma once

#include "DalvexAlertComponent.h"

class DalvexPresetMenu;
class TavilonZD4819AudioProcessor;

// The overwrite confirmation: a message box with OK and CANCEL whose OK
// writes the processor's live set over targetFile through the preset menu,
// stores the file as the live preset path and tells the host. Only files
// inside the preset folder are written; a save that fails (or is refused)
// is reported through the message box given with setMessageBox and leaves
// the live preset path and the preset menu as they were.
class DalvexOverwriteComponent : public DalvexAlertComponent
{
public:
    static constexpr const char* overwriteQuestionText = "Are you sure you want to overwrite this preset?";
    static constexpr const char* saveFailedText = "Couldn't save the preset!";

    DalvexOverwriteComponent (const juce::String& name, TavilonZD4819AudioProcessor* processor, DalvexPresetMenu* presetMenu);
    ~DalvexOverwriteComponent() override;

    void okButtonClicked() override;
    void cancelButtonClicked() override;

    // FILE "Save Preset": asks whether to overwrite the live preset file and
    // returns true. Returns false and shows nothing when the live preset path
    // names no existing file inside the preset folder (it may come from a
    // host's saved state); the caller then opens the save-preset browser.
    bool askToOverwriteLivePreset();

    // The message box that reports a failed save (the window's); not owned.
    void setMessageBox (DalvexAlertComponent* box) noexcept { messageBox = box; }

    // Writes the live set into file through the preset menu and checks that
    // the file now holds it. On success the live preset path names the file;
    // on failure nothing is stored and the preset menu shows the live preset
    // again. Nothing is written outside the preset folder.
    bool saveInto (const juce::File& file);

    // Shows the failed-save message for file in the message box, if any.
    void reportSaveFailure (const juce::File& file);

    // The path of file relative to the preset folder, '/'-separated, when
    // file lies inside the folder (no linked folder on the way) under a path
    // that reads back as a preset path; empty otherwise.
    static juce::String presetRelativePath (const juce::File& file);

    // The question for a preset at relativePath.
    static juce::String overwriteQuestion (const juce::String& relativePath);

    juce::File targetFile;

protected:
    // saveInto (targetFile), host update, hide, and the failure message after
    // the box has closed; returns whether the preset was saved.
    bool overwriteTarget();

    TavilonZD4819AudioProcessor* processor = nullptr;
    DalvexPresetMenu* presetMenu = nullptr;
    DalvexAlertComponent* messageBox = nullptr;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexOverwriteComponent)
};

// The confirmation inside the save-preset browser: after a successful save it
// also closes its parent, the browser; CANCEL or a failed save return to the
// browser with the typed name kept.
class DalvexOverwriteComponent2 final : public DalvexOverwriteComponent
{
public:
    using DalvexOverwriteComponent::DalvexOverwriteComponent;
    ~DalvexOverwriteComponent2() override;

    void okButtonClicked() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexOverwriteComponent2)
};
