#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/DalvexFileBrowserComponent.h"
#include "PresetRoot.h"
#include "TemporaryHome.h"

#include <memory>

#include <cmath>
#include <cstdlib>

namespace dialogtest
{
// Gives each test a home folder of its own, so that the music folder and
// presetRoot() lie in a fresh temporary tree. JUCE reads HOME on every call
// and finds the music folder through ~/.config/user-dirs.dirs (XDG_MUSIC_DIR).
// The preset folder itself is not created: tests decide.
class TemporaryHomeTest : public ::testing::Test
{
protected:
    juce::File home;

    void SetUp() override
    {
        temporaryHome = std::make_unique<TemporaryHome> ("tavilon-dialogs-home");
        home = temporaryHome->getFolder();
        ASSERT_TRUE (temporaryHome->isReady());
        ASSERT_EQ (presetRoot(), home.getChildFile ("Musik/Audio Music Apps/Dalvex/Presets/TavilonZD4819"));
    }

    void TearDown() override { temporaryHome.reset(); }


private:
    std::unique_ptr<TemporaryHome> temporaryHome;
};

// The browser lists its folder at once, on the message thread; what the
// name box and the list posted meanwhile is delivered here.
inline void waitForListing (DalvexFileBrowserComponent&) { deliverPostedMessages(); }

// Names of the entries the browser lists, in listing order, as it shows them.
inline juce::StringArray listedNames (DalvexFileBrowserComponent& browser)
{
    waitForListing (browser);
    juce::StringArray names;

    for (int i = 0; i < browser.getNumListedEntries(); ++i)
        names.add (browser.getListedEntry (i).shownName);

    return names;
}

// Clicks (clicks 1) or double-clicks (2) row of the browser's list where the
// user would: on the row, scrolled into view.
inline void clickRow (DalvexFileBrowserComponent& browser, int row, int clicks = 1)
{
    auto& list = browser.getFileList();
    list.scrollToEnsureRowIsOnscreen (row);
    auto* rowComponent = list.getComponentForRowNumber (row);
    ASSERT_NE (rowComponent, nullptr) << "row " << row;

    const auto now = juce::Time::getCurrentTime();
    const juce::MouseEvent press (juce::Desktop::getInstance().getMainMouseSource(), { 40.0f, 5.0f },
                                  juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                                  rowComponent, rowComponent, now, { 40.0f, 5.0f }, now, clicks, false);
    rowComponent->mouseDown (press);
    rowComponent->mouseUp (press);

    if (clicks == 2)
        rowComponent->mouseDoubleClick (press);
}

// The row that shows shownName; -1 if none.
inline int rowShowing (DalvexFileBrowserComponent& browser, const juce::String& shownName)
{
    for (int i = 0; i < browser.getNumListedEntries(); ++i)
        if (browser.getListedEntry (i).shownName == shownName)
            return i;

    return -1;
}

// A direct child of parent with that component name and type; null if none.
template <typename ComponentType>
ComponentType* findChild (const juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            if (auto* typed = dynamic_cast<ComponentType*> (child))
                return typed;

    return nullptr;
}

// Clicks a button as the user would and delivers the click, which the
// framework drops while the button is disabled.
inline void click (juce::Button& button)
{
    button.triggerClick();
    deliverPostedMessages();
}

// A component's opacity to two decimals: the framework keeps it in 8 bits,
// so 0.5 reads back as 128 / 255.
inline float alphaOf (const juce::Component& component) { return std::round (component.getAlpha() * 100.0f) / 100.0f; }

// The one modal component in front, or null.
inline juce::Component* frontModal() { return juce::Component::getCurrentlyModalComponent (0); }

// The message text of an alert box (its label "titleText_").
inline juce::String messageOf (const juce::Component& alert)
{
    auto* label = findChild<juce::Label> (alert, "titleText_");
    return label != nullptr ? label->getText() : juce::String ("<no label>");
}
} // namespace dialogtest
