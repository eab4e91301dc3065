#pragma once

#include "DalvexClickGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

// The about box: the about picture as large as the window, with the version
// text over it. Modal while shown; a click on it closes it.
class DalvexSplashScreen final : public juce::Component
{
public:
    explicit DalvexSplashScreen (const juce::String& name);
    ~DalvexSplashScreen() override;

    void mouseDown (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // Escape closes the box as a click does.
    bool keyPressed (const juce::KeyPress& key) override;
    bool canModalEventBeSentToComponent (const juce::Component* target) override;

    // Makes the box modal and visible; leaves it and hides the box.
    virtual void show();
    virtual void hide();

    void setVersion (const juce::String& text);

private:
    juce::Image aboutImage;
    std::unique_ptr<juce::Label> versionLabel_;
    DalvexClickGuard clickGuard;
    juce::uint32 openedAt = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexSplashScreen)
};
