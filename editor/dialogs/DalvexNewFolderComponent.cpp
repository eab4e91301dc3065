#include "DalvexNewFolderComponent.h"

#include "controls/Dalvex2StateKickButton.h"
#include "DalvexAlertComponent.h"
#include "DalvexDialogImages.h"
#include "FileNames.h"
#include "text/NameFont.h"
#include "NameRules.h"
#include "NativeFiles.h"
#include "TavilonDialogBoxBinImg.h"
#include "WindowLayout.h"

namespace
{
juce::Image decode (const void* data, int size) { return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size)); }

const juce::Colour labelGrey (211, 211, 211);
} // namespace

DalvexNewFolderComponent::DalvexNewFolderComponent (const juce::String& name, DalvexFileBrowserComponent* browser,
                                                    const juce::String& title)
    : juce::Component (name), fileBrowser (browser)
{
    needChangeParentModal (false);

    // Tab and Shift+Tab go round the name box and the buttons and wrap,
    // never on into the browser beneath, which the dialog blocks.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    backgroundImage = decode (TavilonDialogBoxBinImg::dialog_box_clean_png, TavilonDialogBoxBinImg::dialog_box_clean_pngSize);
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    titleText_ = std::make_unique<juce::Label> ("titleText_", title);
    addAndMakeVisible (titleText_.get());
    titleText_->setJustificationType (juce::Justification::centred);
    titleText_->setColour (juce::Label::textColourId, labelGrey);
    titleText_->setBoundsRelative (WindowLayout::DialogBox::newFolderPrompt);

    textEditor_ = std::make_unique<juce::TextEditor> ("textEditor_");
    addAndMakeVisible (textEditor_.get());
    textEditor_->setBounds (WindowLayout::DialogBox::newFolderName);
    textEditor_->addListener (this);
    NameFont::applyTo (*textEditor_); // a typed name may be in any script
    DalvexClickGuard::watchKeysOf (*textEditor_);
    DalvexClickGuard::watchKeysOf (*this);

    okButton = std::make_unique<Dalvex2StateKickButton> ("OK");
    okButton->setImage (DalvexDialogImages::loadButtonStrip (1)); // ok
    addAndMakeVisible (okButton.get());
    okButton->setBounds (WindowLayout::DialogBox::okButton);
    okButton->addListener (this);

    cancelButton = std::make_unique<Dalvex2StateKickButton> ("CANCEL");
    cancelButton->setImage (DalvexDialogImages::loadButtonStrip (3)); // cancel
    addAndMakeVisible (cancelButton.get());
    cancelButton->setBounds (WindowLayout::DialogBox::cancelButton);
    cancelButton->addListener (this);

    // AlertIcon 1 (asterisk), OK strip 1 (ok), CANCEL strip 3 (cancel).
    alertComponent_ = std::make_unique<DalvexAlertComponent> ("alertComponent_", 1, 1, 3);
    addChildComponent (alertComponent_.get());
    alertComponent_->setBounds (WindowLayout::overlay);
    alertComponent_->needChangeParentModal (true);
}

DalvexNewFolderComponent::~DalvexNewFolderComponent()
{
    stopTimer();
    titleText_ = nullptr;
    textEditor_ = nullptr;
    okButton = nullptr;
    cancelButton = nullptr;
    alertComponent_ = nullptr;
    fileBrowser = nullptr;
}

void DalvexNewFolderComponent::paint (juce::Graphics& g) { g.drawImageAt (backgroundImage, 0, 0); }

void DalvexNewFolderComponent::needChangeParentModal (bool shouldChangeParentModal) { changeParentModal = shouldChangeParentModal; }

bool DalvexNewFolderComponent::canModalEventBeSentToComponent (const juce::Component* target)
{
    return DalvexClickGuard::eventMayPassOutside (*this, target);
}

void DalvexNewFolderComponent::show()
{
    clickGuard.opening();

    if (auto* parent = getParentComponent(); changeParentModal && parent != nullptr && parent->isCurrentlyModal())
        parent->exitModalState (1);

    textEditor_->clear();
    enterModalState (true, nullptr, false);
    setVisible (true);
    timerCallback();
    startTimer (200);
}

void DalvexNewFolderComponent::hide()
{
    const bool wasShown = isVisible();
    exitModalState (1);

    if (auto* parent = getParentComponent(); changeParentModal && parent != nullptr && ! parent->isCurrentlyModal())
        parent->enterModalState (true, nullptr, false);

    setVisible (false);
    stopTimer();

    if (wasShown)
        clickGuard.coverAfterClosing (*this);
}

void DalvexNewFolderComponent::timerCallback()
{
    // Polled rather than driven by text changes; the typed text decides,
    // before any conversion to a legal name. A name of only spaces and dots
    // is no name.
    const bool enable = ! NameRules::isBlank (textEditor_->getText());
    okButton->setAlpha (enable ? 1.0f : 0.5f);
    okButton->setEnabled (enable);
}

void DalvexNewFolderComponent::buttonClicked (juce::Button* button)
{
    if (button == okButton.get())
        createFolder();
    else if (button == cancelButton.get())
        hide();
}

void DalvexNewFolderComponent::createFolder()
{
    // Spaces before and after the name are dropped; a name of only spaces
    // and dots ("." and ".." name folders that exist) makes nothing.
    const auto name =
        FileNames::fromText (NameRules::trimmed (juce::File::createLegalFileName (NameRules::trimmed (textEditor_->getText()))));

    if (NameRules::isBlank (name) || fileBrowser == nullptr)
        return;

    // Only a folder inside the shown folder is made: createDirectory would
    // also remake a shown folder that has disappeared, with its parents.
    const auto folder = fileBrowser->getRoot();

    if (! NativeFiles::isFolder (folder))
    {
        showMessage (cannotCreateMessage);
        return;
    }

    // The name is one entry of the shown folder, taken literally: getChildFile
    // would read a leading "~" as the home folder. The same file is checked
    // and created.
    const juce::File child (folder.getFullPathName() + juce::File::getSeparatorString() + name);

    if (NativeFiles::entryExists (child))
    {
        showMessage (folderExistsMessage);
        return;
    }

    if (child.getParentDirectory() != folder || ! NativeFiles::createFolder (child))
    {
        showMessage (cannotCreateMessage);
        return;
    }

    fileBrowser->refresh();
    hide();
}

void DalvexNewFolderComponent::showMessage (const juce::String& text)
{
    alertComponent_->setTitle (text);
    alertComponent_->show (1, 1); // OK only, asterisk
}

void DalvexNewFolderComponent::textEditorTextChanged (juce::TextEditor&) {}

void DalvexNewFolderComponent::textEditorReturnKeyPressed (juce::TextEditor&) { okButton->triggerClick(); }

bool DalvexNewFolderComponent::keyPressed (const juce::KeyPress& key)
{
    // Escape answers CANCEL wherever the focus is in the dialog (the text
    // box reports its own Escape below); it closes this dialog alone, never
    // the browser beneath.
    if (key != juce::KeyPress::escapeKey)
        return false;

    cancelButton->triggerClick();
    return true;
}

void DalvexNewFolderComponent::textEditorEscapeKeyPressed (juce::TextEditor&) { cancelButton->triggerClick(); }

void DalvexNewFolderComponent::textEditorFocusLost (juce::TextEditor&) {}
