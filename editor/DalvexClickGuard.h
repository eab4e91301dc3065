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
// press: those near it, inside the place that closed, for the double-click
// interval after the guard was armed. Nothing else is held back:
// - a close by keyboard arms no guard;
// - a press elsewhere, or after the interval, reaches its target;
// - a dialog or menu that opens after the guard takes every press, the guard
//   lies inert beneath it;
// - a swallowed press does not prolong the guard.
// The interval runs from the moment the guard is armed, on this machine's
// clock, not from the time that the press carries: while the application or
// the display is busy, a menu's call returns late, and the second press
// reaches the window, carrying a time of its own, more than the interval
// after the first although the user made it within. A menu's guard is armed
// at the press on the menu itself, as the second press can reach the window
// beneath once the menu's window has gone, before the menu's call has
// returned; and again, for a fresh interval, once the call has returned.
// A menu item's choice is the exception: the double-click on it was one
// choice, so the guard of a menu also swallows the second press over the
// dialogs that the choice opened (coverWhatTheChoiceOpened), and the press
// neither reaches a control of such a dialog nor takes its keyboard focus.
class DalvexClickGuard final : public juce::Component, private juce::Timer
{
public:
    DalvexClickGuard();
    ~DalvexClickGuard() override;

    // The overlay that this guard serves opens: any guard is taken away, and
    // the mouse press made so far (the one that opened it) can no longer count
    // as the press that closes it.
    void opening();

    // The overlay has closed. When a mouse press on it closed it, guards the
    // place of that press in the overlay's parent, in front of the parent's
    // other children. Nothing happens for an overlay without parent.
    void coverAfterClosing (juce::Component& overlay);

    // A pop-up menu that this guard serves opens over parent: as opening(),
    // and from now on each press made in one of the menu's windows guards its
    // place in parent at once, until coverAfterMenu.
    void openingMenu (juce::Component& parent);

    // The menu's call has returned. When the last press made in the menu's
    // windows closed it (the last press of all, within the interval), its
    // guard stays, for an interval from now; otherwise no guard is left.
    void coverAfterMenu();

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
    // A press that may close an overlay or a menu: its own time (which names
    // it), where it was made on the screen, and how far from it the framework
    // still counts a press to the same multiple click.
    struct Press
    {
        juce::Time time;
        juce::Point<int> position;
        int tolerance;
    };

    // Hears the presses made while a menu of this guard is open.
    struct MenuPresses final : juce::MouseListener
    {
        explicit MenuPresses (DalvexClickGuard& g) : guard (g) {}
        void mouseDown (const juce::MouseEvent& e) override { guard.pressWhileMenuOpen (e); }
        DalvexClickGuard& guard;
    };

    // Guards, in parent, the square of presses near press that lies inside
    // place (both in screen coordinates), for an interval from now.
    void cover (juce::Component& parent, juce::Rectangle<int> place, const Press& press);
    void pressWhileMenuOpen (const juce::MouseEvent& e);
    void stopWatchingMenu();
    void timerCallback() override;

    juce::Time openingPress;
    juce::Time closingPress;
    // When the guard was armed, on this machine's clock.
    juce::Time armedAt;
    // The dialogs and menus that were modal when the guard was armed; any
    // other one on top has opened since.
    std::vector<juce::Component::SafePointer<juce::Component>> modalWhenArmed;

    // While a menu is open: the component it was shown over, and the
    // listener that hears the presses made meanwhile.
    juce::Component::SafePointer<juce::Component> menuParent;
    MenuPresses menuPresses { *this };
    bool watchingMenu = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexClickGuard)
};
