#include "DalvexClickGuard.h"

#include <juce_audio_processors/juce_audio_processors.h>

DalvexClickGuard::DalvexClickGuard() : juce::Component ("clickGuard")
{
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (false);
    setAccessible (false);
}

DalvexClickGuard::~DalvexClickGuard()
{
    stopTimer();
}

void DalvexClickGuard::coverAfterClosing (juce::Component& overlay)
{
    if (auto* parent = overlay.getParentComponent())
        cover (*parent, overlay.getBounds());
}

void DalvexClickGuard::cover (juce::Component& parent, juce::Rectangle<int> area)
{
    if (getParentComponent() != &parent)
        parent.addChildComponent (this);

    setBounds (area);
    toFront (false);
    setVisible (true);
    restart();
}

void DalvexClickGuard::mouseDown (const juce::MouseEvent&)
{
    // Swallowed; a press that follows quickly is part of the same series.
    restart();
}

void DalvexClickGuard::restart()
{
    startTimer (juce::MouseEvent::getDoubleClickTimeout());
}

void DalvexClickGuard::uncover()
{
    stopTimer();

    if (auto* parent = getParentComponent())
        parent->removeChildComponent (this);
}

void DalvexClickGuard::timerCallback()
{
    uncover();
}

bool DalvexClickGuard::eventMayPassOutside (const juce::Component& overlay, const juce::Component* target)
{
    if (target == nullptr)
        return false;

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
