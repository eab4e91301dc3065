#include "DalvexFileBrowser.h"

#include "controls/Dalvex2StateKickButton.h"
#include "DalvexAlertComponent.h"
#include "DalvexDialogImages.h"
#include "DalvexNewFolderComponent.h"
#include "text/NameFont.h"
#include "NativeFiles.h"
#include "TavilonDialogBoxBinImg.h"
#include "WindowLayout.h"

namespace
{
juce::Image decode (const void* data, int size) { return juce::ImageFileFormat::loadFrom (data, static_cast<size_t> (size)); }

const juce::Colour labelGrey (211, 211, 211);
} // namespace

DalvexFileBrowser::DalvexFileBrowser (const juce::String& name, const juce::String& text, const juce::File& root,
                                      const juce::String& wildcard, int mode, int title, int okImage, int cancelImage, int newFolderImage)
    : juce::Component (name), fileWildcard (wildcard), rootFolder (root), browserMode (mode), titleType (title), okButtonImage (okImage),
      cancelButtonImage (cancelImage), newFolderButtonImage (newFolderImage)
{
    needChangeParentModal (false);

    // Tab and Shift+Tab go round the dialog's controls and wrap, never out
    // into the window beneath.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);
    juce::Desktop::getInstance().addFocusChangeListener (this);

    if (fileWildcard.trim().isEmpty())
        fileWildcard = "*";

    if (const auto browserFlags = flagsForMode (browserMode); browserFlags != 0)
        createBrowser (browserFlags, text);
}

DalvexFileBrowser::~DalvexFileBrowser()
{
    juce::Desktop::getInstance().removeFocusChangeListener (this);
    stopTimer();

    if (fileNameBox != nullptr)
        fileNameBox->removeListener (this);

    fileNameBox = nullptr;
    titleText_ = nullptr;
    okButton = nullptr;
    cancelButton = nullptr;
    newFolderButton = nullptr;

    if (fileBrowser != nullptr)
        fileBrowser->setLookAndFeel (nullptr);

    fileBrowser = nullptr; // before the filter it lists with
    fileFilter = nullptr;
    newFolderComponent_ = nullptr;
}

int DalvexFileBrowser::flagsForMode (int mode) noexcept
{
    using FB = juce::FileBrowserComponent;

    switch (mode)
    {
        case 1: return FB::openMode | FB::canSelectFiles;
        case 2: return FB::openMode | FB::canSelectFiles | FB::canSelectMultipleItems;
        case 3: return FB::openMode | FB::canSelectFiles | FB::canSelectDirectories | FB::canSelectMultipleItems;
        case 4: return FB::openMode | FB::canSelectDirectories;
        case 5: return FB::saveMode | FB::canSelectFiles | FB::warnAboutOverwriting;
        default: return 0;
    }
}

void DalvexFileBrowser::createBrowser (int browserFlags, const juce::String&)
{
    using FB = juce::FileBrowserComponent;

    fileFilter = std::make_unique<juce::WildcardFileFilter> ((browserFlags & FB::canSelectFiles) != 0 ? fileWildcard : juce::String(),
                                                             (browserFlags & FB::canSelectDirectories) != 0 ? "*" : "", juce::String());

    backgroundImage = decode (TavilonDialogBoxBinImg::file_browser_clean_png, TavilonDialogBoxBinImg::file_browser_clean_pngSize);
    setSize (WindowLayout::width, WindowLayout::height);

    switch (titleType)
    {
        case 1:
            titleImage =
                decode (TavilonDialogBoxBinImg::browser_textonly_save_as_png, TavilonDialogBoxBinImg::browser_textonly_save_as_pngSize);
            break;
        case 2:
            titleImage = decode (TavilonDialogBoxBinImg::browser_textonly_load_png, TavilonDialogBoxBinImg::browser_textonly_load_pngSize);
            break;
        case 3:
            titleImage =
                decode (TavilonDialogBoxBinImg::browser_textonly_import_png, TavilonDialogBoxBinImg::browser_textonly_import_pngSize);
            break;
        default: break;
    }

    // The title the user sees is the overlay image; the label stays empty.
    titleText_ = std::make_unique<juce::Label> ("titleText_", juce::String());
    addAndMakeVisible (titleText_.get());
    titleText_->setJustificationType (juce::Justification::centred);
    titleText_->setColour (juce::Label::textColourId, labelGrey);

    fileBrowser = std::make_unique<DalvexFileBrowserComponent> (browserFlags, rootFolder, fileFilter.get());
    addAndMakeVisible (fileBrowser.get());
    fileBrowser->setBounds (WindowLayout::FileBrowser::browser);
    fileBrowser->addListener (this);
    fileBrowser->setColour (juce::Label::textColourId, labelGrey);

    // The colour set on the browser does not reach the labels inside it; its
    // own look-and-feel carries the colours to every part.
    fileBrowser->setLookAndFeel (&browserLookAndFeel);

    // Typing goes into the file-name box: it is the first to take the
    // keyboard focus whenever the dialog does. A typed name may be in any
    // script.
    fileNameBox = &fileBrowser->getFileNameBox();
    NameFont::applyTo (*fileNameBox);
    fileNameBox->setExplicitFocusOrder (1);
    fileNameBox->addListener (this);
    DalvexClickGuard::watchKeysOf (*fileNameBox);

    // Return in the list or the name box, and Escape anywhere, close the
    // dialog by keyboard.
    DalvexClickGuard::watchKeysOf (fileBrowser->getFileList());

    DalvexClickGuard::watchKeysOf (*this);

    rootFolderReached = fileBrowser->getRoot() == rootFolder;

    okButton = std::make_unique<Dalvex2StateKickButton> ("OK");
    addAndMakeVisible (okButton.get());
    okButton->setImage (loadButtonImage (okButtonImage));
    okButton->setBounds (WindowLayout::FileBrowser::okButton);
    okButton->addListener (this);

    cancelButton = std::make_unique<Dalvex2StateKickButton> ("CANCEL");
    addAndMakeVisible (cancelButton.get());
    cancelButton->setImage (loadButtonImage (cancelButtonImage));
    cancelButton->setBounds (WindowLayout::FileBrowser::cancelButton);
    cancelButton->addListener (this);

    if (browserMode == 5)
    {
        newFolderButton = std::make_unique<Dalvex2StateKickButton> ("New Folder");
        addAndMakeVisible (newFolderButton.get());
        newFolderButton->setImage (loadButtonImage (newFolderButtonImage));
        newFolderButton->setBounds (WindowLayout::FileBrowser::newFolderButton);
        newFolderButton->addListener (this);

        newFolderComponent_ = std::make_unique<DalvexNewFolderComponent> ("newFolderComponent_", fileBrowser.get(), newFolderPrompt);
        addChildComponent (newFolderComponent_.get());
        newFolderComponent_->needChangeParentModal (true);
    }
}

juce::Image DalvexFileBrowser::loadButtonImage (int code) const { return DalvexDialogImages::loadButtonStrip (code); }

void DalvexFileBrowser::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);

    if (titleImage.isValid())
        g.drawImageAt (titleImage, 0, 0);
}

juce::Component* DalvexFileBrowser::fileList() const { return fileBrowser != nullptr ? &fileBrowser->getFileList() : nullptr; }

void DalvexFileBrowser::paintOverChildren (juce::Graphics& g)
{
    // The frame the text boxes draw round themselves while they have the
    // focus, in the same colour and thickness.
    auto* list = fileList();
    if (list == nullptr || ! list->hasKeyboardFocus (true))
        return;

    g.setColour (browserLookAndFeel.findColour (juce::TextEditor::focusedOutlineColourId));
    g.drawRect (getLocalArea (list, list->getLocalBounds()), 2);
}

void DalvexFileBrowser::globalFocusChanged (juce::Component* focusedComponent)
{
    auto* list = fileList();
    const bool framed = list != nullptr && (focusedComponent == list || list->isParentOf (focusedComponent));

    if (framed != listFramed)
    {
        listFramed = framed;
        repaint (getLocalArea (list, list->getLocalBounds()));
    }
}

void DalvexFileBrowser::needChangeParentModal (bool shouldChangeParentModal) { changeParentModal = shouldChangeParentModal; }

void DalvexFileBrowser::openRootFolderIfDue()
{
    // The browser starts in the parent folder when rootFolder does not exist
    // yet (the window builds this dialog when it opens, before the preset
    // folder is made) and would stay there. Once the folder exists, the
    // dialog opens in it; afterwards it reopens where the user left it,
    // unless that folder has disappeared.
    if (NativeFiles::isFolder (rootFolder) && (! rootFolderReached || ! NativeFiles::isFolder (fileBrowser->getRoot())))
        fileBrowser->setRoot (rootFolder);

    if (fileBrowser->getRoot() == rootFolder)
        rootFolderReached = true;
}

void DalvexFileBrowser::show()
{
    if (fileBrowser == nullptr)
        return; // a mode outside 1 to 5 built nothing to show

    if (auto* parent = getParentComponent(); changeParentModal && parent != nullptr && parent->isCurrentlyModal())
        parent->exitModalState (1);

    // A browser always opens without a dialog of its own over it.
    closeNestedDialogs();

    clickGuard.opening();
    enterModalState (true, nullptr, false);
    titleText_->setBoundsRelative (WindowLayout::FileBrowser::titleLabel);

    openRootFolderIfDue();
    fileBrowser->refresh();
    fileBrowser->setFileName ({});

    if (newFolderComponent_ != nullptr)
        newFolderComponent_->setBounds (WindowLayout::overlay);

    setVisible (true);

    if (fileNameBox != nullptr)
        fileNameBox->grabKeyboardFocus();

    timerCallback();
    startTimer (200);
}

void DalvexFileBrowser::closeNestedDialogs()
{
    // The new-folder dialog, and a derived browser's overwrite question: each
    // hands the modal state back to this dialog as it closes.
    for (auto* child : getChildren())
    {
        if (! child->isVisible())
            continue;
        if (auto* folderDialog = dynamic_cast<DalvexNewFolderComponent*> (child))
            folderDialog->hide();
        else if (auto* messageBox = dynamic_cast<DalvexAlertComponent*> (child))
            messageBox->hide();
    }
}

bool DalvexFileBrowser::hasNestedDialogOpen() const
{
    for (auto* child : getChildren())
        if (child->isVisible()
            && (dynamic_cast<DalvexNewFolderComponent*> (child) != nullptr || dynamic_cast<DalvexAlertComponent*> (child) != nullptr))
            return true;
    return false;
}

void DalvexFileBrowser::hide()
{
    // No dialog outlives the browser it belongs to.
    closeNestedDialogs();

    const bool wasShown = isVisible();
    exitModalState (1);

    if (auto* parent = getParentComponent(); changeParentModal && parent != nullptr && ! parent->isCurrentlyModal())
        parent->enterModalState (true, nullptr, false);

    setVisible (false);
    stopTimer();

    if (wasShown)
        clickGuard.coverAfterClosing (*this);
}

bool DalvexFileBrowser::keyPressed (const juce::KeyPress& key)
{
    // Escape in a dialog over the browser is that dialog's.
    if (key != juce::KeyPress::escapeKey || cancelButton == nullptr || hasNestedDialogOpen())
        return false;

    cancelButton->triggerClick();
    return true;
}

void DalvexFileBrowser::textEditorEscapeKeyPressed (juce::TextEditor&)
{
    if (cancelButton != nullptr && isVisible())
        cancelButton->triggerClick();
}

bool DalvexFileBrowser::canModalEventBeSentToComponent (const juce::Component* target)
{
    return DalvexClickGuard::eventMayPassOutside (*this, target);
}

void DalvexFileBrowser::timerCallback()
{
    if (fileBrowser == nullptr || okButton == nullptr)
        return;

    bool enable;

    if (browserMode == 1)
    {
        // Anything but a folder that exists counts as a file.
        const auto kind = NativeFiles::kindOf (fileBrowser->getSelectedFile (0));
        enable = kind == NativeFiles::Kind::file || kind == NativeFiles::Kind::other;
    }
    else if (browserMode == 5)
    {
        enable = fileBrowser->currentFileIsValid(); // in save mode: not an existing folder
    }
    else
    {
        return; // several files or a folder: OK stays enabled
    }

    okButton->setAlpha (enable ? 1.0f : 0.5f);
    okButton->setEnabled (enable);
}

void DalvexFileBrowser::buttonClicked (juce::Button* button)
{
    if (button == nullptr)
        return;

    if (button == okButton.get())
        okButtonClicked();
    else if (button == cancelButton.get())
        cancelButtonClicked();
    else if (button == newFolderButton.get())
        createNewFolder();
}

void DalvexFileBrowser::okButtonClicked() { hide(); }

void DalvexFileBrowser::cancelButtonClicked() { hide(); }

void DalvexFileBrowser::createNewFolder()
{
    if (newFolderComponent_ != nullptr && fileBrowser != nullptr && NativeFiles::isFolder (fileBrowser->getRoot()))
        newFolderComponent_->show();
}

// The selection is learnt by the 200 ms poll only.
void DalvexFileBrowser::selectionChanged() {}
void DalvexFileBrowser::fileClicked (const juce::File&, const juce::MouseEvent&) {}
void DalvexFileBrowser::browserRootChanged (const juce::File&) {}

void DalvexFileBrowser::fileDoubleClicked (const juce::File&)
{
    // The click arrives later as a message and is dropped while OK is
    // disabled, so a double-click (or Return in the file-name box) acts as OK
    // exactly when OK is enabled. The enabling rule is applied first, so that
    // a name typed just now counts.
    if (okButton == nullptr)
        return;

    timerCallback();
    okButton->triggerClick();
}
