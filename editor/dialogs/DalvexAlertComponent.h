#pragma once

#include "controls/Dalvex2StateKickButton.h"
#include "DalvexClickGuard.h"
#include "DalvexMessageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The message box: an overlay as large as the window with a background, an
// icon, a centred message and OK, or OK and CANCEL. While shown it is the
// modal component, so the rest of the window takes no input. It can take the
// modal state over from a modal parent dialog while it is open and give it
// back when it closes (needChangeParentModal). show() returns at once; the
// answer arrives through okButtonClicked and cancelButtonClicked, which
// derived boxes override.
class DalvexAlertComponent : public juce::Component, public juce::Button::Listener
{
public:
    // iconType is an AlertIcon code, the other two DialogButtonImage codes.
    DalvexAlertComponent (const juce::String& name, int iconType, int okButtonImage, int cancelButtonImage);
    ~DalvexAlertComponent() override;

    void paint (juce::Graphics& g) override;
    void buttonClicked (juce::Button* button) override;

    // Escape answers CANCEL (a box with OK alone just closes).
    bool keyPressed (const juce::KeyPress& key) override;
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    // Sets the message (line breaks allowed), not juce::Component::setTitle's
    // accessibility title: call it through this class.
    virtual void setTitle (const juce::String& text);

    // buttons: 1 OK alone, centred; 2 OK and CANCEL; any other value does
    // nothing. icon: an AlertIcon code. Shows the box and makes it modal.
    virtual void show (int buttons, int icon);

    // Leaves the modal state and hides the box.
    virtual void hide();

    // Both close the box.
    virtual void okButtonClicked();
    virtual void cancelButtonClicked();

    // Whether show and hide take the modal state from the parent and give it back.
    virtual void needChangeParentModal (bool shouldChangeParentModal);

    // The strip of a DialogButtonImage code.
    juce::Image loadButtonImage (int code);

protected:
    juce::Image backgroundImage;
    juce::Image iconImage;
    bool changeParentModal = false;
    juce::int32 iconType = 0;
    juce::int32 okButtonImage = 0;
    juce::int32 cancelButtonImage = 0;
    std::unique_ptr<juce::Label> titleText_;
    std::unique_ptr<Dalvex2StateKickButton> okButton;
    std::unique_ptr<Dalvex2StateKickButton> cancelButton;

private:
    DalvexClickGuard clickGuard;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexAlertComponent)
};
