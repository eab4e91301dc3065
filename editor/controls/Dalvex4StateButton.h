#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A switch drawn from a four-frame film strip. Its frames, from the top: off,
// off under the pointer, on under the pointer, on. A disabled button is drawn
// at 40 % opacity.
class Dalvex4StateButton : public juce::Button
{
public:
    explicit Dalvex4StateButton (const juce::String& name);
    ~Dalvex4StateButton() override;

    // Takes a strip of four frames stacked vertically. A null image is stored
    // too (the button then draws nothing) and leaves the frame sizes as they were.
    void setImage (juce::Image strip);

    // The frame height and the strip width; 0 when there is no strip.
    virtual int getImageHeight() const;
    virtual int getImageWidth() const;

protected:
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

    // Draws frame `frame` over the whole button, dimmed when disabled.
    void paintFrame (juce::Graphics& g, int frame);

    juce::Image image;
    juce::int32 imageWidth = 0;
    juce::int32 frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dalvex4StateButton)
};
