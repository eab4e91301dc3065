#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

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

// Waits until the browser's background thread has listed its folder.
inline void waitForListing (juce::FileBrowserComponent& browser)
{
    auto& list = browser.getDisplayComponent()->directoryContentsList;

    while (list.isStillLoading())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2);

    deliverPostedMessages();
}

// Names of the entries the browser lists, in listing order.
inline juce::StringArray listedNames (juce::FileBrowserComponent& browser)
{
    waitForListing (browser);
    const auto& list = browser.getDisplayComponent()->directoryContentsList;
    juce::StringArray names;

    for (int i = 0; i < list.getNumFiles(); ++i)
        names.add (list.getFile (i).getFileName());

    return names;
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
