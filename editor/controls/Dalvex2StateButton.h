#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A switch drawn from a two-frame film strip (frame 0 off, frame 1 on).
// Each click toggles its state; the picture follows the toggle state, so a
// press alone does not change it.
class Dalvex2StateButton final : public juce::Button
{
public:
    explicit Dalvex2StateButton (const juce::String& name);
    ~Dalvex2StateButton() override;

    // Takes a strip of two frames stacked vertically. A null image is stored
    // too (the button then draws nothing) and leaves the frame sizes as they were.
    void setImage (juce::Image strip);

protected:
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    juce::Image image;
    juce::int32 imageWidth = 0;
    juce::int32 frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dalvex2StateButton)
};
