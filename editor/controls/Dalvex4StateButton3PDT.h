#pragma once

#include "Dalvex4StateButton.h"

// The footswitch: a toggling button drawn from a four-frame strip whose
// frames, from the top, are off, off pressed, on, on pressed. It shows the
// press but no hover; a disabled footswitch is drawn at 40 % opacity.
class Dalvex4StateButton3PDT final : public Dalvex4StateButton
{
public:
    explicit Dalvex4StateButton3PDT (const juce::String& name);
    ~Dalvex4StateButton3PDT() override;

protected:
    void paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dalvex4StateButton3PDT)
};
