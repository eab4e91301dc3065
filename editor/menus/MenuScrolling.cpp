#include "MenuScrolling.h"

#include <algorithm>

namespace MenuScrolling
{
namespace
{
    // The height of the arrow that the framework draws over the rows at a
    // scrolled edge, and the distance that one unit of wheel movement
    // scrolls over (ten times that height).
    constexpr int arrowHeight = 24;
    constexpr float wheelUnit = 10.0f * (float) arrowHeight;

    // The item the framework highlights: it gives each item it highlights the
    // accessibility focus, in every menu of the tree. Null when none of
    // window's items has it.
    juce::Component* highlightedItem (juce::Component& window)
    {
        for (auto* item : window.getChildren())
            if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->hasFocus (false))
                return item;

        return nullptr;
    }

    // Scrolls window's content by delta pixels (positive: the rows move up), as
    // a turn of the wheel over the window does; the framework keeps the
    // content within its ends.
    void scrollBy (juce::Component& window, int delta)
    {
        const auto now = juce::Time::getCurrentTime();
        const juce::MouseEvent event (juce::Desktop::getInstance().getMainMouseSource(), {}, juce::ModifierKeys(),
                                      juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                                      juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                                      juce::MouseInputSource::defaultTiltY, &window, &window, now, {}, now, 0, false);
        juce::MouseWheelDetails wheel;
        wheel.deltaX = 0.0f;
        wheel.deltaY = -(float) delta / wheelUnit;
        wheel.isReversed = false;
        wheel.isSmooth = false;
        wheel.isInertial = false;
        window.mouseWheelMove (event, wheel);
    }

    // Scrolls window so that its highlighted item lies wholly inside it and
    // clear of the arrow at either edge beyond which rows are hidden.
    void scrollToHighlight (juce::Component& window)
    {
        auto* item = highlightedItem (window);
        if (item == nullptr)
            return;

        const auto& items = window.getChildren();
        const bool hiddenAbove = std::any_of (items.begin(), items.end(), [] (const auto* c) { return c->getY() < 0; });
        const bool hiddenBelow =
            std::any_of (items.begin(), items.end(), [&window] (const auto* c) { return c->getBottom() > window.getHeight(); });

        const int top = hiddenAbove ? arrowHeight : 0;
        const int bottom = window.getHeight() - (hiddenBelow ? arrowHeight : 0);

        if (item->getY() < top)
            scrollBy (window, item->getY() - top);
        else if (item->getBottom() > bottom)
            scrollBy (window, item->getBottom() - bottom);
    }

    // Up and Down go to the framework's window first, which moves the
    // highlight; the window then scrolls to it. Other keys pass on untouched.
    struct HighlightFollower final : juce::KeyListener
    {
        bool keyPressed (const juce::KeyPress& key, juce::Component* window) override
        {
            if (window == nullptr || ! (key.isKeyCode (juce::KeyPress::upKey) || key.isKeyCode (juce::KeyPress::downKey)))
                return false;

            const juce::Component::SafePointer<juce::Component> safeWindow (window);
            window->keyPressed (key);

            if (safeWindow != nullptr && safeWindow->isVisible())
                scrollToHighlight (*safeWindow);

            // Handled here, so that the window does not take the key twice.
            return true;
        }
    };

    HighlightFollower& follower()
    {
        static HighlightFollower instance;
        return instance;
    }
} // namespace

void followKeyboardHighlight (juce::Component& menuWindow)
{
    menuWindow.removeKeyListener (&follower());
    menuWindow.addKeyListener (&follower());
}
} // namespace MenuScrolling
