#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <map>
#include <memory>
#include <vector>

// A file browser that looks and behaves as the framework's
// juce::FileBrowserComponent in its list form: an editable path box with the
// usual places and the folders visited, an "up" button, the list of the
// folder's entries and a "file:" name box, laid out and drawn as the
// framework lays out and draws its own, with the same operations and
// listener calls.
//
// The difference is how it reads the disk. Folders are listed through
// NativeFiles, by the entries' own bytes, on the message thread: the
// framework's directory iterator overflows the heap on some names that are no
// UTF-8, hides others and shows and resolves Latin-1 names wrongly. Each name
// is held in the text form that keeps every byte (FileNames) and shown as
// FileNames::readable shows it, in the list, the name box and the path box.
// Shown text resolves back to the exact entry: while the name box holds the
// text that a selected row put there, the chosen file is that row's entry,
// whatever its bytes; text the user typed counts as plain text. The path box
// does the same for the current folder.
//
// Flags are those of juce::FileBrowserComponent::FileChooserFlags, but for
// useTreeView: the list is always a list. The filter is asked about files by
// their juce::File (in the text form); it must judge them by name, as
// juce::WildcardFileFilter does, and not read the disk. Every folder is
// listed. Message thread only.
class DalvexFileBrowserComponent final : public juce::Component, private juce::Timer
{
public:
    // One entry of the shown folder as the list shows it.
    struct ListedEntry
    {
        juce::String name;      // in the text form (FileNames)
        juce::String shownName; // as drawn: FileNames::readable (name)
        bool isFolder = false;  // following a link
        juce::int64 size = 0;
        juce::Time modified;
    };

    // What a look-and-feel implements to draw the list's rows its own way;
    // any other draws them as the framework's LookAndFeel_V2 does.
    struct LookAndFeelMethods
    {
        virtual ~LookAndFeelMethods() = default;

        // Draws entry's row, width by height, in list (whose colours of
        // juce::DirectoryContentsDisplayComponent::ColourIds apply).
        virtual void drawFileListRow (juce::Graphics& g, int width, int height, const ListedEntry& entry, bool isItemSelected,
                                      juce::Component& list) = 0;
    };

    // The framework's row: the highlight, the default folder or document
    // icon, the shown name in nameFont (whose height is 0.7 of the row's in
    // the framework), and, on lists wider than 450 pixels, a file's size and
    // date.
    static void drawRowAsTheFrameworkDoes (juce::Graphics& g, juce::LookAndFeel& lookAndFeel, int width, int height,
                                           const ListedEntry& entry, bool isItemSelected, juce::Component& list,
                                           const juce::Font& nameFont);

    // initialFileOrDirectory: the folder to show, or a file whose folder is
    // shown with its name in the name box (also when it does not exist, so
    // a missing folder shows its parent); none shows the working folder.
    // fileFilter is not owned and must outlive the browser.
    DalvexFileBrowserComponent (int flags, const juce::File& initialFileOrDirectory, const juce::FileFilter* fileFilter);
    ~DalvexFileBrowserComponent() override;

    void addListener (juce::FileBrowserListener* listener);
    void removeListener (juce::FileBrowserListener* listener);

    bool isSaveMode() const noexcept;

    // As the framework's: the files chosen, or 1 when none is chosen but the
    // name box names a valid one.
    int getNumSelectedFiles() const;

    // The chosen file: the current folder while the name box is empty and
    // folders may be chosen; else, unless the box is read-only, the entry
    // the box names in the current folder (the selected row's entry while
    // the box holds its shown name, otherwise the typed text as plain text,
    // resolved as juce::File::getChildFile resolves it); else the index-th
    // of the chosen files.
    juce::File getSelectedFile (int index) const;

    // Whether getSelectedFile (0) may be chosen: no folder unless folders may
    // be chosen, and an existing entry unless in save mode.
    bool currentFileIsValid() const;

    // The entry of the first selected row; none when no row is selected.
    juce::File getHighlightedFile() const;
    void deselectAllFiles();

    const juce::File& getRoot() const noexcept { return currentRoot; }

    // Shows folder (listing it when it is another folder than the shown one)
    // and tells the listeners when it changed.
    void setRoot (const juce::File& folder);

    // Puts text (plain text) into the name box and selects the row of the
    // entry it names when there is one; otherwise that entry is selected as
    // soon as a refresh lists it.
    void setFileName (const juce::String& text);

    void goUp();

    // Lists the shown folder again, keeping the selected entries selected.
    void refresh();

    // Hidden files (names starting with a dot) are left out unless shown;
    // Ctrl+H switches.
    bool ignoresHiddenFiles() const noexcept { return ignoreHidden; }
    void setIgnoresHiddenFiles (bool shouldIgnore);

    // The entries of the shown folder as listed: by name (FileOrder),
    // folders among the files.
    int getNumListedEntries() const noexcept;
    const ListedEntry& getListedEntry (int index) const;
    juce::File getListedFile (int index) const;

    juce::ListBox& getFileList() noexcept;
    juce::TextEditor& getFileNameBox() noexcept { return fileNameBox; }
    juce::ComboBox& getPathBox() noexcept { return pathBox; }
    juce::Button* getGoUpButton() const noexcept { return goUpButton.get(); }

    void resized() override;
    void lookAndFeelChanged() override;
    bool keyPressed (const juce::KeyPress& key) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

private:
    class FileList;
    friend class FileList;

    // The list's calls, as the framework's list makes them to its browser.
    void listSelectionChanged();
    void listFileClicked (const juce::File& file, const juce::MouseEvent& e);
    void listFileDoubleClicked (const juce::File& file);

    // The entries of the shown folder that the flags and the filter let
    // through, by name (FileOrder).
    std::vector<ListedEntry> listFolder() const;
    bool isFileSuitable (const juce::File& file) const;
    bool isFileOrFolderSuitable (const juce::File& file) const;

    // Shows name (in the text form) in the name box and keeps which entry
    // that text stands for.
    void showNameOf (const juce::String& name, juce::NotificationType notification);
    void clearNameBox();
    // The file the name box names in the current folder.
    juce::File fileNamedByNameBox() const;

    void nameBoxReturnKey();
    void pathBoxChanged();
    void sendSelectionChanged();
    void resetPathBox();
    void updateGoUpButton();
    void timerCallback() override;

    const int flags;
    const juce::FileFilter* fileFilter = nullptr;
    juce::File currentRoot;
    juce::Array<juce::File> chosenFiles;
    bool ignoreHidden = true;

    // The entry whose shown name the name box was given (in the text form),
    // and that shown name: while the box holds that text, it means the entry.
    juce::String nameBoxEntry, nameBoxEntryText;

    // The folders visited, by their item id in the path box.
    std::map<int, juce::File> visitedFolders;

    std::unique_ptr<FileList> fileList;
    juce::ComboBox pathBox { "path" };
    juce::TextEditor fileNameBox;
    juce::Label fileLabel { "f", TRANS ("file:") };
    std::unique_ptr<juce::Button> goUpButton;
    juce::ListenerList<juce::FileBrowserListener> listeners;
    bool wasProcessActive = true;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexFileBrowserComponent)
};
