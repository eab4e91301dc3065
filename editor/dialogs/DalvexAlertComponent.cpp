#include "DalvexAlertComponent.h"

#include "DalvexDialogImages.h"
#include "TavilonDialogBoxBinImg.h"
#include "WindowLayout.h"

namespace
{
const juce::Colour messageColour (211, 211, 211);

// Space kept between the message and the edge of its panel.
constexpr int panelMargin = 4;
}

DalvexAlertComponent::DalvexAlertComponent (const juce::String& name, int iconTypeToUse, int okButtonImageToUse, int cancelButtonImageToUse)
    : juce::Component (name), iconType (iconTypeToUse), okButtonImage (okButtonImageToUse), cancelButtonImage (cancelButtonImageToUse)
{
    backgroundImage = juce::ImageFileFormat::loadFrom (TavilonDialogBoxBinImg::dialog_box_clean_png,
                                                       (size_t) TavilonDialogBoxBinImg::dialog_box_clean_pngSize);
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    iconImage = DalvexDialogImages::loadAlertIcon (iconType);

    needChangeParentModal (false);

    // Tab and Shift+Tab go round the dialog's own buttons and wrap; the
    // framework would otherwise move on into the controls around the dialog,
    // which the dialog blocks, and stop at its last button.
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    // Wraps the message between words and never squeezes a line.
    titleText_ = std::make_unique<DalvexMessageLabel> ("titleText_");
    addAndMakeVisible (*titleText_);
    titleText_->setJustificationType (juce::Justification::centred);
    titleText_->setColour (juce::Label::textColourId, messageColour);

    okButton = std::make_unique<Dalvex2StateKickButton> ("OK");
    addAndMakeVisible (*okButton);
    okButton->setImage (loadButtonImage (okButtonImage));
    okButton->addListener (this);

    cancelButton = std::make_unique<Dalvex2StateKickButton> ("CANCEL");
    addAndMakeVisible (*cancelButton);
    cancelButton->setImage (loadButtonImage (cancelButtonImage));
    cancelButton->addListener (this);

    DalvexClickGuard::watchKeysOf (*this);
}

DalvexAlertComponent::~DalvexAlertComponent()
{
    titleText_ = nullptr;
    okButton = nullptr;
    cancelButton = nullptr;
}

void DalvexAlertComponent::paint (juce::Graphics& g)
{
    g.drawImageAt (backgroundImage, 0, 0);
    g.drawImageAt (iconImage, proportionOfWidth (0.5f) - iconImage.getWidth() / 2, WindowLayout::DialogBox::iconTop);
}

void DalvexAlertComponent::buttonClicked (juce::Button* button)
{
    if (button == okButton.get())
        okButtonClicked();
    else if (button == cancelButton.get())
        cancelButtonClicked();
}

bool DalvexAlertComponent::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    cancelButtonClicked();
    return true;
}

bool DalvexAlertComponent::canModalEventBeSentToComponent (const juce::Component* target)
{
    return DalvexClickGuard::eventMayPassOutside (*this, target);
}

void DalvexAlertComponent::setTitle (const juce::String& text) { titleText_->setText (text, juce::dontSendNotification); }

void DalvexAlertComponent::show (int buttons, int icon)
{
    if (buttons != 1 && buttons != 2)
        return;

    auto* parent = getParentComponent();

    if (changeParentModal && parent != nullptr && parent == juce::Component::getCurrentlyModalComponent())
        parent->exitModalState (1);

    clickGuard.opening();

    // Showing a box that is already shown re-lays it out; it is modal once only.
    if (! isCurrentlyModal (false))
        enterModalState (true, nullptr, false);

    if (icon != iconType)
    {
        iconType = icon;
        iconImage = DalvexDialogImages::loadAlertIcon (iconType);
    }

    titleText_->setBoundsRelative (WindowLayout::DialogBox::messageLabel);

    // The label reaches down over the buttons; its text area ends inside the
    // message panel, and keeps at least the label's usual border.
    const auto label = titleText_->getBounds();
    const auto inside = WindowLayout::DialogBox::messagePanel.reduced (panelMargin).getIntersection (label);
    const juce::BorderSize<int> usual (1, 5, 1, 5);
    titleText_->setBorderSize ({ juce::jmax (usual.getTop(), inside.getY() - label.getY()),
                                 juce::jmax (usual.getLeft(), inside.getX() - label.getX()),
                                 juce::jmax (usual.getBottom(), label.getBottom() - inside.getBottom()),
                                 juce::jmax (usual.getRight(), label.getRight() - inside.getRight()) });

    if (buttons == 2)
    {
        okButton->setBounds (WindowLayout::DialogBox::okButton);
        cancelButton->setVisible (true);
        cancelButton->setBounds (WindowLayout::DialogBox::cancelButton);
    }
    else
    {
        okButton->setBounds (WindowLayout::DialogBox::okButtonAlone);
        cancelButton->setVisible (false);
    }

    setVisible (true);
    repaint();
}

void DalvexAlertComponent::hide()
{
    const bool wasShown = isVisible();
    exitModalState (1);

    auto* parent = getParentComponent();

    // A parent that is still modal under another box keeps its one modal state.
    if (changeParentModal && parent != nullptr && ! parent->isCurrentlyModal (false))
        parent->enterModalState (true, nullptr, false);

    setVisible (false);

    if (wasShown)
        clickGuard.coverAfterClosing (*this);
}

void DalvexAlertComponent::okButtonClicked() { hide(); }

void DalvexAlertComponent::cancelButtonClicked() { hide(); }

void DalvexAlertComponent::needChangeParentModal (bool shouldChangeParentModal) { changeParentModal = shouldChangeParentModal; }

juce::Image DalvexAlertComponent::loadButtonImage (int code) { return DalvexDialogImages::loadButtonStrip (code); }
