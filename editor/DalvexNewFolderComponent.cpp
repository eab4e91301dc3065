/*
 * Shows a modal dialog that asks for a name and creates a folder of that name inside the folder
 * the file browser shows. show clears the editor, makes the dialog modal and starts a 200 ms timer
 * that enables OK only while the editor holds text; hide undoes each of these steps. OK and Return
 * lead to createFolder, while Cancel and Escape lead to hide. A refused name or a failed creation
 * is reported through a hidden child alert and leaves the dialog open, so the user can try again.
 */
#include "DalvexNewFolderComponent.h"

#include "Dalvex2StateKickButton.h"
#include "DalvexAlertComponent.h"
#include "DalvexDialogImages.h"
#include "TavilonDialogBoxBinImg.h"

namespace
{
juce::Image decode (const void* data, int size)
{
    return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size));
}

const juce::Colour labelGrey (211, 211, 211);
} // namespace

DalvexNewFolderComponent::DalvexNewFolderComponent (const juce::String& name,
                                                    juce::FileBrowserComponent* browser,
                                                    const juce::String& title)
    : juce::Component (name), fileBrowser (browser)
{
    // Off by default: show and hide leave a modal parent alone until needChangeParentModal(true)
    // is called.
    needChangeParentModal (false);

    backgroundImage = decode (TavilonDialogBoxBinImg::dialog_box_clean_png,
                              TavilonDialogBoxBinImg::dialog_box_clean_pngSize);
    // The dialog takes the size of its background picture, which paint draws unscaled at the
    // origin.
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    titleText_ = std::make_unique<juce::Label> ("titleText_", title);
    addAndMakeVisible (titleText_.get());
    titleText_->setJustificationType (juce::Justification::centred);
    titleText_->setColour (juce::Label::textColourId, labelGrey);
    // Relative bounds are computed from the size set above, so setSize must come first.
    titleText_->setBoundsRelative (0.0f, 0.3f, 1.0f, 0.3f);

    textEditor_ = std::make_unique<juce::TextEditor> ("textEditor_");
    addAndMakeVisible (textEditor_.get());
    textEditor_->setBounds (23, 229, 280, 24);
    textEditor_->addListener (this);

    okButton = std::make_unique<Dalvex2StateKickButton> ("OK");
    okButton->setImage (DalvexDialogImages::loadButtonStrip (1));   // ok
    addAndMakeVisible (okButton.get());
    okButton->setBounds (16, 307, 132, 51);
    okButton->addListener (this);

    cancelButton = std::make_unique<Dalvex2StateKickButton> ("CANCEL");
    cancelButton->setImage (DalvexDialogImages::loadButtonStrip (3));   // cancel
    addAndMakeVisible (cancelButton.get());
    cancelButton->setBounds (179, 307, 132, 51);
    cancelButton->addListener (this);

    // AlertIcon 1 (asterisk), OK strip 1 (ok), CANCEL strip 3 (cancel).
    alertComponent_ = std::make_unique<DalvexAlertComponent> ("alertComponent_", 1, 1, 3);
    // Added hidden; showMessage shows it over the dialog.
    addChildComponent (alertComponent_.get());
    alertComponent_->setBounds (0, 0, 325, 454);
    alertComponent_->needChangeParentModal (true);
}

DalvexNewFolderComponent::~DalvexNewFolderComponent()
{
    // The timer is stopped first, so no tick reaches timerCallback once the editor and the button
    // are reset.
    stopTimer();
    titleText_ = nullptr;
    textEditor_ = nullptr;
    okButton = nullptr;
    cancelButton = nullptr;
    alertComponent_ = nullptr;
    fileBrowser = nullptr;
}

void DalvexNewFolderComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);
}

void DalvexNewFolderComponent::needChangeParentModal (bool shouldChangeParentModal)
{
    changeParentModal = shouldChangeParentModal;
}

void DalvexNewFolderComponent::show()
{
    // A modal parent gives up its modal state so that only this dialog takes input; hide gives it
    // back.
    if (auto* parent = getParentComponent(); changeParentModal && parent != nullptr && parent->isCurrentlyModal())
        parent->exitModalState (1);

    // The editor is cleared so an earlier name never carries over. The direct timerCallback
    // disables OK before the first tick, which comes 200 ms later.
    textEditor_->clear();
    enterModalState (true, nullptr, false);
    setVisible (true);
    timerCallback();
    startTimer (200);
}

void DalvexNewFolderComponent::hide()
{
    exitModalState (1);

    // The parent is made modal only if it is not modal already, so a repeated hide does not stack
    // modal states.
    if (auto* parent = getParentComponent(); changeParentModal && parent != nullptr && ! parent->isCurrentlyModal())
        parent->enterModalState (true, nullptr, false);

    setVisible (false);
    stopTimer();
}

void DalvexNewFolderComponent::timerCallback()
{
    // Polled rather than driven by text changes; the raw text decides, before
    // any conversion to a legal name.
    const bool enable = textEditor_->getText().isNotEmpty();
    // OK follows the text only once per tick, so it can lag the typing by up to 200 ms.
    okButton->setAlpha (enable ? 1.0f : 0.5f);
    okButton->setEnabled (enable);
}

void DalvexNewFolderComponent::buttonClicked (juce::Button* button)
{
    // OK does not hide the dialog itself: createFolder hides it only after a success.
    if (button == okButton.get())
        createFolder();
    else if (button == cancelButton.get())
        hide();
}

void DalvexNewFolderComponent::createFolder()
{
    // createLegalFileName removes characters it counts as illegal (for example "a/b" becomes
    // "ab"), so text made only of such characters gives an empty name and nothing happens.
    const auto name = juce::File::createLegalFileName (textEditor_->getText());

    if (name.isEmpty() || fileBrowser == nullptr)
        return;

    // "." and ".." name the folder itself and its parent, which exist.
    if (name == "." || name == "..")
    {
        showMessage (folderExistsMessage);
        return;
    }

    // Only a folder inside the shown folder is made: createDirectory would
    // also remake a shown folder that has disappeared, with its parents.
    const auto folder = fileBrowser->getRoot();

    if (! folder.isDirectory())
    {
        showMessage (cannotCreateMessage);
        return;
    }

    // The name is one entry of the shown folder, taken literally: getChildFile
    // would read a leading "~" as the home folder. The same file is checked
    // and created.
    const juce::File child (folder.getFullPathName() + juce::File::getSeparatorString() + name);

    // isSymbolicLink catches a dangling link, for which exists() is false although the name is
    // taken.
    if (child.exists() || child.isSymbolicLink())
    {
        showMessage (folderExistsMessage);
        return;
    }

    // The parent comparison rejects a joined path that resolves outside the shown folder.
    // isDirectory confirms that a real folder stands there after createDirectory reports success.
    if (child.getParentDirectory() != folder || child.createDirectory().failed() || ! child.isDirectory())
    {
        showMessage (cannotCreateMessage);
        return;
    }

    // The browser is refreshed, so it lists the new folder before the dialog closes.
    fileBrowser->refresh();
    hide();
}

// The dialog stays open beneath the alert and keeps the typed name.
void DalvexNewFolderComponent::showMessage (const juce::String& text)
{
    alertComponent_->setTitle (text);
    alertComponent_->show (1, 1);   // OK only, asterisk
}

void DalvexNewFolderComponent::textEditorTextChanged (juce::TextEditor&) {}

void DalvexNewFolderComponent::textEditorReturnKeyPressed (juce::TextEditor&)
{
    // The click goes through the button, so Return acts just as a click on OK would.
    okButton->triggerClick();
}

void DalvexNewFolderComponent::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    cancelButton->triggerClick();
}

void DalvexNewFolderComponent::textEditorFocusLost (juce::TextEditor&) {}
