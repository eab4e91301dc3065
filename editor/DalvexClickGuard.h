#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// What the window's overlays (message box, about box, file browser, new-folder
// dialog) and pop-up menus share about closing and modality.
//
// A click that closes an overlay must not reach what lies beneath it: the
// second click of a double-click on a dialog button, or any click that
// follows within the double-click interval, would otherwise flip the control
// under the button. When an overlay closes, its guard covers the overlay's
// place in the parent for the double-click interval and swallows the mouse;
// every press it swallows extends the interval, so a quick series of clicks
// is swallowed as a whole.
class DalvexClickGuard final : public juce::Component,
                               private juce::Timer
{
public:
    DalvexClickGuard();
    ~DalvexClickGuard() override;

    // Covers the place of the closing overlay in its parent, in front of the
    // parent's other children. Nothing happens for an overlay without parent.
    void coverAfterClosing (juce::Component& overlay);

    // Covers area of parent in the same way (after a pop-up menu closed
    // over it).
    void cover (juce::Component& parent, juce::Rectangle<int> area);

    // Takes the guard away at once (the overlay opens again).
    void uncover();

    // Whether the guard is covering its parent now.
    bool isCovering() const noexcept { return getParentComponent() != nullptr; }

    void mouseDown (const juce::MouseEvent&) override;

    // While an overlay is modal, events for components beside the plug-in
    // window that holds it still go through: the standalone application's
    // close button and title-bar buttons, another plug-in window. Inside the
    // window, and for the windows that hold it, the overlay alone takes input.
    static bool eventMayPassOutside (const juce::Component& overlay, const juce::Component* target);

private:
    void timerCallback() override;
    void restart();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexClickGuard)
};
