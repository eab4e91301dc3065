#include "DalvexClickGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>

namespace
{
juce::MouseInputSource mainMouse() { return juce::Desktop::getInstance().getMainMouseSource(); }

juce::RelativeTime doubleClickInterval() { return juce::RelativeTime::milliseconds (juce::MouseEvent::getDoubleClickTimeout()); }

// As the framework counts presses to one multiple click: closer than this in
// each coordinate.
int toleranceOf (const juce::MouseInputSource& source) { return source.isTouch() ? 25 : 8; }

// The last mouse press that a key press followed: it closes nothing.
juce::Time pressBeforeKey;

struct KeyWatcher final : juce::KeyListener
{
    bool keyPressed (const juce::KeyPress&, juce::Component*) override
    {
        pressBeforeKey = mainMouse().getLastMouseDownTime();
        return false;
    }
};

KeyWatcher& keyWatcher()
{
    static KeyWatcher watcher;
    return watcher;
}
} // namespace

DalvexClickGuard::DalvexClickGuard() : juce::Component ("clickGuard")
{
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setAccessible (false);
}

DalvexClickGuard::~DalvexClickGuard()
{
    stopTimer();
    stopWatchingMenu();
}

void DalvexClickGuard::opening()
{
    uncover();
    stopWatchingMenu();
    openingPress = mainMouse().getLastMouseDownTime();
}

void DalvexClickGuard::coverAfterClosing (juce::Component& overlay)
{
    uncover();

    auto* parent = overlay.getParentComponent();
    if (parent == nullptr)
        return;

    // The press that closed it: the last mouse press, when it came after the
    // opening, no key followed it, and the double-click interval since has
    // not passed.
    const auto source = mainMouse();
    const auto time = source.getLastMouseDownTime();

    if (time <= openingPress || time == pressBeforeKey || juce::Time::getCurrentTime() - time >= doubleClickInterval())
        return;

    cover (*parent, overlay.getScreenBounds(), { time, source.getLastMouseDownPosition().roundToInt(), toleranceOf (source) });
}

void DalvexClickGuard::openingMenu (juce::Component& parent)
{
    opening();
    menuParent = &parent;
    watchingMenu = true;
    juce::Desktop::getInstance().addGlobalMouseListener (&menuPresses);
}

void DalvexClickGuard::pressWhileMenuOpen (const juce::MouseEvent& e)
{
    auto* parent = menuParent.getComponent();
    auto* window = e.eventComponent != nullptr ? e.eventComponent->getTopLevelComponent() : nullptr;

    // The menu's windows are the modal ones on the desktop; a press anywhere
    // else (in the plug-in window, say) dismisses the menu and chooses
    // nothing.
    if (parent == nullptr || window == nullptr || window == parent->getTopLevelComponent() || ! window->isCurrentlyModal (false))
    {
        uncover();
        return;
    }

    // Guarded at once: the menu's window goes when the choice is made, and a
    // second press may then reach the window beneath before the menu's call
    // has returned.
    cover (*parent, window->getScreenBounds(), { e.eventTime, e.getScreenPosition().roundToInt(), toleranceOf (e.source) });
}

void DalvexClickGuard::coverAfterMenu()
{
    stopWatchingMenu();

    // The guarded press closed the menu: no press came after it, and the menu
    // closed within the interval since it was guarded (a menu closed by
    // keyboard long after a click in it leaves no guard). The interval then
    // starts afresh: the second press of the double-click reaches the window
    // no sooner than the menu's call has returned.
    const auto now = juce::Time::getCurrentTime();
    if (! isCovering() || closingPress != mainMouse().getLastMouseDownTime() || now - armedAt >= doubleClickInterval())
    {
        uncover();
        return;
    }

    armedAt = now;
    modalWhenArmed.clear();
    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        modalWhenArmed.emplace_back (juce::Component::getCurrentlyModalComponent (i));
    startTimer ((int) doubleClickInterval().inMilliseconds());
}

void DalvexClickGuard::stopWatchingMenu()
{
    if (! watchingMenu)
        return;

    juce::Desktop::getInstance().removeGlobalMouseListener (&menuPresses);
    watchingMenu = false;
    menuParent = nullptr;
}

void DalvexClickGuard::coverWhatTheChoiceOpened()
{
    if (! isCovering())
        return;

    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
    {
        auto* modal = juce::Component::getCurrentlyModalComponent (i);

        if (std::none_of (modalWhenArmed.begin(), modalWhenArmed.end(), [modal] (const auto& m) { return m.getComponent() == modal; }))
            modalWhenArmed.emplace_back (modal);
    }

    toFront (false);
}

void DalvexClickGuard::cover (juce::Component& parent, juce::Rectangle<int> place, const Press& press)
{
    uncover();

    // The framework counts two presses as a double-click when each
    // coordinate differs by less than the tolerance.
    const int reach = press.tolerance - 1;
    const auto near = juce::Rectangle<int> (press.position.x - reach, press.position.y - reach, 2 * reach + 1, 2 * reach + 1);
    const auto area = parent.getLocalArea (nullptr, near.getIntersection (place)).getIntersection (parent.getLocalBounds());

    if (area.isEmpty())
        return;

    closingPress = press.time;
    armedAt = juce::Time::getCurrentTime();
    modalWhenArmed.clear();

    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        modalWhenArmed.emplace_back (juce::Component::getCurrentlyModalComponent (i));

    parent.addChildComponent (this);
    setBounds (area);
    toFront (false);
    setVisible (true);
    startTimer ((int) doubleClickInterval().inMilliseconds());
}

bool DalvexClickGuard::isGuarding() const
{
    if (! isCovering() || juce::Time::getCurrentTime() - armedAt >= doubleClickInterval())
        return false;

    auto* modal = juce::Component::getCurrentlyModalComponent();

    return modal == nullptr
           || std::any_of (modalWhenArmed.begin(), modalWhenArmed.end(), [modal] (const auto& m) { return m.getComponent() == modal; });
}

bool DalvexClickGuard::hitTest (int, int) { return isGuarding(); }

void DalvexClickGuard::mouseDown (const juce::MouseEvent&)
{
    // Swallowed; the guard still ends when its interval ends.
}

void DalvexClickGuard::uncover()
{
    stopTimer();
    modalWhenArmed.clear();

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

void DalvexClickGuard::timerCallback() { uncover(); }

void DalvexClickGuard::watchKeysOf (juce::Component& component)
{
    component.removeKeyListener (&keyWatcher());
    component.addKeyListener (&keyWatcher());
}

bool DalvexClickGuard::eventMayPassOutside (const juce::Component& overlay, const juce::Component* target)
{
    if (target == nullptr)
        return false;

    if (auto* guard = dynamic_cast<const DalvexClickGuard*> (target); guard != nullptr && guard->isGuarding())
        return true;

    // The plug-in window is the overlay's outermost ancestor that is an
    // editor; without one (an overlay used on its own), the outermost
    // ancestor stands for it.
    const juce::Component* window = overlay.findParentComponentOfClass<juce::AudioProcessorEditor>();

    if (window == nullptr)
        window = overlay.getTopLevelComponent();

    // The windows that hold the plug-in window stay blocked: were they not,
    // the keyboard focus would go to them when the application becomes
    // active again, and typing would not reach the overlay.
    return target != window && ! window->isParentOf (target) && ! target->isParentOf (window);
}
