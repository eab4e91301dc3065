#pragma once

#include "DalvexBrowserLookAndFeel.h"
#include "DalvexClickGuard.h"
#include "DalvexFileBrowserComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Dalvex2StateKickButton;
class DalvexNewFolderComponent;

// A modal dialog as large as the plug-in window around a file browser
// (DalvexFileBrowserComponent, which looks and behaves as the framework's):
// the maker's background and title overlay, film-strip OK and CANCEL buttons
// and, in save mode, a New Folder button with its dialog.
// The content is built once by the constructor; show() opens the dialog
// modally and hide() closes it. OK is enabled by polling every 200 ms while
// the dialog is shown, and once in show().
//
// browserMode (FileBrowserMode): 1 open one file, 2 open several files,
// 3 open several files and folders, 4 choose a folder, 5 save a file.
// titleType (BrowserTitleImage): 1 save as, 2 load, 3 import, other none.
// Button images are DialogButtonImage codes: 3 and 4 cancel, 5 save,
// 7 import, 8 new folder, 9 download, 10 overwrite, any other ok.
//
// The base class's OK and CANCEL only close the dialog; derived classes give
// them a meaning.
class DalvexFileBrowser : public juce::Component,
                          public juce::Button::Listener,
                          public juce::TextEditor::Listener,
                          private juce::FileBrowserListener,
                          private juce::FocusChangeListener,
                          public juce::Timer
{
public:
    static constexpr const char* newFolderPrompt = "Please enter the name of the new folder:";

    DalvexFileBrowser (const juce::String& name, const juce::String& text, const juce::File& rootFolder, const juce::String& fileWildcard,
                       int browserMode, int titleType, int okButtonImage, int cancelButtonImage, int newFolderButtonImage);
    ~DalvexFileBrowser() override;

    void paint (juce::Graphics& g) override;
    // Frames the file list while it has the keyboard focus: the list (the
    // framework's list box) shows no focus of its own.
    void paintOverChildren (juce::Graphics& g) override;

    // Escape answers CANCEL wherever the focus is in the dialog.
    bool keyPressed (const juce::KeyPress& key) override;
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    // The file-name box answers Escape with CANCEL (Return goes through the
    // browser to fileDoubleClicked).
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;

    void timerCallback() override;
    void buttonClicked (juce::Button* button) override;
    virtual void show();
    virtual void hide();
    virtual void createBrowser (int browserFlags, const juce::String& text);
    void selectionChanged() override;
    void fileClicked (const juce::File& file, const juce::MouseEvent& e) override;
    void fileDoubleClicked (const juce::File& file) override;
    void browserRootChanged (const juce::File& newRoot) override;
    virtual void okButtonClicked();
    virtual void cancelButtonClicked();
    virtual void createNewFolder();
    virtual void needChangeParentModal (bool shouldChangeParentModal);

    // Decodes the two-frame button strip of a DialogButtonImage code.
    juce::Image loadButtonImage (int code) const;

    // The browser (null when the mode built no content).
    DalvexFileBrowserComponent* getFileBrowser() const noexcept { return fileBrowser.get(); }

    // The browser's file-name box (null when the mode built no content).
    juce::TextEditor* getFileNameBox() const noexcept { return fileNameBox; }

    // The browser flags (juce::FileBrowserComponent::FileChooserFlags) of a
    // FileBrowserMode; 0 for a mode outside 1 to 5.
    static int flagsForMode (int browserMode) noexcept;

protected:
    juce::String fileWildcard;
    juce::File rootFolder;
    int browserMode = 0;
    int titleType = 0;
    int okButtonImage = 0;
    int cancelButtonImage = 0;
    int newFolderButtonImage = 0;
    bool changeParentModal = false;
    juce::Image backgroundImage;
    juce::Image titleImage;
    std::unique_ptr<juce::Label> titleText_;
    std::unique_ptr<Dalvex2StateKickButton> okButton;
    std::unique_ptr<Dalvex2StateKickButton> cancelButton;
    std::unique_ptr<Dalvex2StateKickButton> newFolderButton;
    std::unique_ptr<DalvexFileBrowserComponent> fileBrowser;
    std::unique_ptr<juce::WildcardFileFilter> fileFilter;
    std::unique_ptr<DalvexNewFolderComponent> newFolderComponent_;

private:
    void openRootFolderIfDue();
    // Closes the dialogs open over this one (the new-folder dialog, an
    // overwrite question); whether one is open.
    void closeNestedDialogs();
    bool hasNestedDialogOpen() const;
    // Repaints the list's frame when the focus enters or leaves the list.
    void globalFocusChanged (juce::Component* focusedComponent) override;
    juce::Component* fileList() const;
    bool listFramed = false;

    // The browser's look: the dialog's dark colours, grey labels, and a
    // path box that shows the end of the path.
    DalvexBrowserLookAndFeel browserLookAndFeel;
    juce::TextEditor* fileNameBox = nullptr;
    DalvexClickGuard clickGuard;

    // Whether the browser has been in rootFolder: it starts in the parent
    // folder when rootFolder does not exist at construction.
    bool rootFolderReached = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexFileBrowser)
};
