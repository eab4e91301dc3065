#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A momentary button drawn from a two-frame film strip (frame 0 up, frame 1
// held down). Without a strip it draws nothing and still reports clicks,
// which makes it an invisible hot-spot. While it has the keyboard focus (a
// dialog's button, reached by Tab; Return presses it) a thin frame in the
// dialogs' accent runs round its face.
class Dalvex2StateKickButton final : public juce::Button
{
public:
    explicit Dalvex2StateKickButton (const juce::String& name);
    ~Dalvex2StateKickButton() override;

    // Takes a strip of two frames stacked vertically. A null image is stored
    // too (the button then draws nothing) and leaves the frame sizes as they were.
    void setImage (juce::Image strip);

protected:
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    juce::Image image;
    juce::int32 imageWidth = 0;
    juce::int32 frameHeight = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dalvex2StateKickButton)
};
