#pragma once

#include "DalvexClickGuard.h"
#include "DalvexFileBrowserComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Dalvex2StateKickButton;
class DalvexAlertComponent;

// The modal dialog in which the user names a new folder for a file browser.
// OK makes the folder in the folder the browser shows, refreshes the
// browser's list and closes; a name that exists already, or a folder that
// cannot be made, is reported through a nested message box and the dialog
// stays open with the typed name.
class DalvexNewFolderComponent final : public juce::Component,
                                       public juce::Button::Listener,
                                       public juce::TextEditor::Listener,
                                       public juce::Timer
{
public:
    static constexpr const char* folderExistsMessage = "The folder name already exist! Try different name.";
    static constexpr const char* cannotCreateMessage = "Couldn't create the folder! Try different name.";

    // fileBrowser is the browser whose current folder receives the new
    // folder; it is not owned and must outlive every show() of this dialog.
    DalvexNewFolderComponent (const juce::String& name, DalvexFileBrowserComponent* fileBrowser, const juce::String& title);
    ~DalvexNewFolderComponent() override;

    void paint (juce::Graphics& g) override;
    bool canModalEventBeSentToComponent (const juce::Component* target) override;
    bool keyPressed (const juce::KeyPress& key) override;

    void buttonClicked (juce::Button* button) override;
    void timerCallback() override;
    virtual void needChangeParentModal (bool shouldChangeParentModal);
    virtual void show();
    virtual void hide();
    void textEditorTextChanged (juce::TextEditor&) override;
    void textEditorReturnKeyPressed (juce::TextEditor&) override;
    void textEditorEscapeKeyPressed (juce::TextEditor&) override;
    void textEditorFocusLost (juce::TextEditor&) override;

private:
    void createFolder();
    void showMessage (const juce::String& text);

    juce::Image backgroundImage;
    bool changeParentModal = false;
    std::unique_ptr<juce::Label> titleText_;
    std::unique_ptr<juce::TextEditor> textEditor_;
    std::unique_ptr<Dalvex2StateKickButton> okButton;
    std::unique_ptr<Dalvex2StateKickButton> cancelButton;
    std::unique_ptr<DalvexAlertComponent> alertComponent_;
    DalvexFileBrowserComponent* fileBrowser = nullptr;
    DalvexClickGuard clickGuard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexNewFolderComponent)
};
