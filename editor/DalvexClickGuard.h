#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <vector>

// What the window's overlays (message box, about box, file browser, new-folder
// dialog) and pop-up menus share about closing and modality.
//
// A click that closes an overlay or a menu must not reach what lies beneath
// it through its second half: the second press of a double-click on a dialog
// button or a menu item would otherwise flip the control under it. When an
// overlay or menu closes on a mouse press made on it, its guard swallows, in
// the overlay's parent, the presses that would make a double-click with that
// press: those within the double-click interval and near it, inside the
// place that closed. Nothing else is held back:
// - a close by keyboard arms no guard;
// - a press elsewhere, or after the interval, reaches its target;
// - a dialog or menu that opens after the guard takes every press, the guard
//   lies inert beneath it;
// - a swallowed press does not prolong the guard.
// A menu item's choice is the exception: the double-click on it was one
// choice, so the guard of a menu also swallows the second press over the
// dialogs that the choice opened (coverWhatTheChoiceOpened), and the press
// neither reaches a control of such a dialog nor takes its keyboard focus.
class DalvexClickGuard final : public juce::Component, private juce::Timer
{
public:
    DalvexClickGuard();
    ~DalvexClickGuard() override;

    // The overlay or menu that this guard serves opens: any guard is taken
    // away, and the mouse press made so far (the one that opened it) can no
    // longer count as the press that closes it.
    void opening();

    // The overlay has closed. When a mouse press on it closed it, guards the
    // place of that press in the overlay's parent, in front of the parent's
    // other children. Nothing happens for an overlay without parent.
    void coverAfterClosing (juce::Component& overlay);

    // A pop-up menu shown over parent has closed (after opening()). When a
    // press on the menu closed it, guards the place of that press in parent.
    void coverAfterMenu (juce::Component& parent);

    // The choice made in the menu has been acted on (after coverAfterMenu):
    // the dialogs it opened, modal now, belong to it, and the guard, while it
    // lasts, lies in front of them and swallows presses there too.
    void coverWhatTheChoiceOpened();

    // Takes the guard away at once.
    void uncover();

    // Whether the guard is in its parent now (it may lie inert there).
    bool isCovering() const noexcept { return getParentComponent() != nullptr; }

    // Whether presses at the guard's place are swallowed now: within the
    // interval, and no dialog or menu has opened since the guard was armed.
    bool isGuarding() const;

    bool hitTest (int x, int y) override;
    void mouseDown (const juce::MouseEvent&) override;

    // Key presses inside component (a dialog, or the text box or list in it
    // that holds the keyboard focus) close nothing by mouse: the overlay it
    // closes arms no guard for the last mouse press.
    static void watchKeysOf (juce::Component& component);

    // While an overlay is modal, events for components beside the plug-in
    // window that holds it still go through: the standalone application's
    // close button and title-bar buttons, another plug-in window. Inside the
    // window, and for the windows that hold it, the overlay alone takes input,
    // but for a guard that guards the overlay (the menu choice that opened it
    // was a double-click), which swallows the press.
    static bool eventMayPassOutside (const juce::Component& overlay, const juce::Component* target);

private:
    // Guards, in parent, the square of presses near the closing press that
    // lies inside place (both in screen coordinates).
    void cover (juce::Component& parent, juce::Rectangle<int> place);
    void timerCallback() override;

    juce::Time openingPress;
    juce::Time closingPress;
    // The dialogs and menus that were modal when the guard was armed; any
    // other one on top has opened since.
    std::vector<juce::Component::SafePointer<juce::Component>> modalWhenArmed;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexClickGuard)
};
