#include "DalvexClickGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <optional>

namespace
{
juce::MouseInputSource mainMouse() { return juce::Desktop::getInstance().getMainMouseSource(); }

juce::RelativeTime doubleClickInterval() { return juce::RelativeTime::milliseconds (juce::MouseEvent::getDoubleClickTimeout()); }

// Where every mouse press is made: the screen bounds of the window it went
// to. A pop-up menu is a window of its own, gone by the time it has closed,
// so the place of the press that chose an item is known only from here.
struct PressWatcher final : juce::MouseListener
{
    juce::Time time;
    juce::Rectangle<int> window;
    juce::Component::SafePointer<juce::Component> topLevel;

    void mouseDown (const juce::MouseEvent& e) override
    {
        auto* top = e.eventComponent != nullptr ? e.eventComponent->getTopLevelComponent() : nullptr;
        time = e.eventTime;
        topLevel = top;
        window = top != nullptr ? top->getScreenBounds() : juce::Rectangle<int>();
    }
};

int numGuards = 0;
std::unique_ptr<PressWatcher> pressWatcher;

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

struct ClosingPress
{
    juce::Time time;
    juce::Point<int> position; // on the screen
    int tolerance;             // as the framework counts presses to one multiple click
};

// The press that closed an overlay or menu opened after openingPress: the
// last mouse press, when it came after the opening, no key followed it, and
// the double-click interval since has not passed.
std::optional<ClosingPress> closingPressAfter (juce::Time openingPress)
{
    const auto source = mainMouse();
    const auto time = source.getLastMouseDownTime();

    if (time <= openingPress || time == pressBeforeKey || juce::Time::getCurrentTime() - time >= doubleClickInterval())
        return std::nullopt;

    return ClosingPress { time, source.getLastMouseDownPosition().roundToInt(), source.isTouch() ? 25 : 8 };
}
} // namespace

DalvexClickGuard::DalvexClickGuard() : juce::Component ("clickGuard")
{
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setMouseClickGrabsKeyboardFocus (false);
    setAccessible (false);

    if (numGuards++ == 0)
    {
        pressWatcher = std::make_unique<PressWatcher>();
        juce::Desktop::getInstance().addGlobalMouseListener (pressWatcher.get());
    }
}

DalvexClickGuard::~DalvexClickGuard()
{
    stopTimer();

    if (--numGuards == 0)
    {
        juce::Desktop::getInstance().removeGlobalMouseListener (pressWatcher.get());
        pressWatcher = nullptr;
    }
}

void DalvexClickGuard::opening()
{
    uncover();
    openingPress = mainMouse().getLastMouseDownTime();
}

void DalvexClickGuard::coverAfterClosing (juce::Component& overlay)
{
    if (auto* parent = overlay.getParentComponent())
        cover (*parent, overlay.getScreenBounds());
}

void DalvexClickGuard::coverAfterMenu (juce::Component& parent)
{
    // Only a press made in the menu's own window closed it by mouse; a press
    // beside it (in the plug-in window, say) dismissed it and went nowhere.
    if (pressWatcher == nullptr || pressWatcher->time != mainMouse().getLastMouseDownTime()
        || pressWatcher->topLevel == parent.getTopLevelComponent())
        return;

    cover (parent, pressWatcher->window);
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

void DalvexClickGuard::cover (juce::Component& parent, juce::Rectangle<int> place)
{
    uncover();

    const auto press = closingPressAfter (openingPress);
    if (! press.has_value())
        return;

    // The framework counts two presses as a double-click when each
    // coordinate differs by less than the tolerance.
    const int reach = press->tolerance - 1;
    const auto near = juce::Rectangle<int> (press->position.x - reach, press->position.y - reach, 2 * reach + 1, 2 * reach + 1);
    const auto area = parent.getLocalArea (nullptr, near.getIntersection (place)).getIntersection (parent.getLocalBounds());

    if (area.isEmpty())
        return;

    closingPress = press->time;
    modalWhenArmed.clear();

    for (int i = 0; i < juce::Component::getNumCurrentlyModalComponents(); ++i)
        modalWhenArmed.emplace_back (juce::Component::getCurrentlyModalComponent (i));

    parent.addChildComponent (this);
    setBounds (area);
    toFront (false);
    setVisible (true);

    const auto remaining = (closingPress + doubleClickInterval() - juce::Time::getCurrentTime()).inMilliseconds();
    startTimer ((int) juce::jmax ((juce::int64) 1, remaining));
}

bool DalvexClickGuard::isGuarding() const
{
    if (! isCovering() || juce::Time::getCurrentTime() - closingPress >= doubleClickInterval())
        return false;

    auto* modal = juce::Component::getCurrentlyModalComponent();

    return modal == nullptr
           || std::any_of (modalWhenArmed.begin(), modalWhenArmed.end(), [modal] (const auto& m) { return m.getComponent() == modal; });
}

bool DalvexClickGuard::hitTest (int, int) { return isGuarding(); }

void DalvexClickGuard::mouseDown (const juce::MouseEvent&)
{
    // Swallowed; the guard still ends when the interval since the closing
    // press ends.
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
