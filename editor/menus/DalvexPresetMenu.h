#pragma once

#include "DalvexOptionMenuTree.h"

class TavilonZD4819AudioProcessor;

// The window's preset selector: a folder menu tree over the preset folder
// (the window sets presetRoot and "*.tzdp"), whose label shows the live
// preset's name and marks it with "*" when the live values no longer match
// the file. It also carries preset files to and from the processor.
//
// Files are read and written only inside presetRoot: a path is either
// relative to it or a full path name that starts with the menu's root folder,
// and anything that could lead outside (absolute elsewhere, "..", a linked
// folder on the way) names no file. A listed file that is a link to a preset
// elsewhere loads through the link; saving over it replaces the link.
class DalvexPresetMenu final : public DalvexOptionMenuTree
{
public:
    explicit DalvexPresetMenu (const juce::String& name);
    ~DalvexPresetMenu() override;

    // Found: the label shows the name, unmarked. Not found: the name and "*".
    void setSelectedFilePath (juce::String relPath) override;
    // An accepted number clears the marker (next and previous come here too).
    void setSelectedFileIndex (int itemNumber) override;
    // A choice from the menu clears the marker once the listeners have run.
    bool menuItemChosen (int result) override;

    // Appends "*" to the label once, however often it is called.
    void setPresetHasChanged();
    // Marks the label when the processor's live set differs from the selected
    // file. Never removes a marker.
    void compareAndMarkPreset (TavilonZD4819AudioProcessor* processor);
    // Applies the preset file at path through the processor; returns its
    // PresetReadStatus, or 0 when there is no readable file there. Does not
    // touch the selection or the marker.
    int readPreset (TavilonZD4819AudioProcessor* processor, juce::String path);
    // Writes the live set as a preset file at path and selects that file.
    // Returns false when nothing was written: the old file is then kept as it
    // was, no partial file is left, and the label carries the "*" marker.
    bool writePreset (TavilonZD4819AudioProcessor* processor, juce::String path);
    void setMarkedAsChange (bool isMarked) noexcept { markedAsChanged = isMarked; }
    bool isMarkedAsChanged() const noexcept { return markedAsChanged; }

    // What the label shows: the name with its marker, taken before a preset
    // is tried (the listeners of a menu choice still see it).
    struct Shown
    {
        juce::String text;
        bool marked = false;
    };
    Shown getShown() const { return { getText(), markedAsChanged }; }

    // A preset chosen or stepped to that could not be loaded: the label shows
    // again what it showed, marker included, and the selection names the
    // live preset. A refused menu choice leaves next and previous stepping
    // from where they stood before it; after a refused step they go on past
    // the refused file.
    void refusePreset (const juce::String& livePresetPath, const Shown& shown);

protected:
    // "*" while the label carries the changed marker.
    juce::String getMarker() const override;

private:
    struct PresetLocation
    {
        juce::File file;           // juce::File() when the path leads nowhere allowed
        juce::String relativePath; // '/'-separated, relative to presetRoot
    };

    PresetLocation locate (const juce::String& path) const;

    bool markedAsChanged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexPresetMenu)
};
