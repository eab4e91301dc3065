/*
 * The footswitch overrides only the choice of frame; drawing and dimming come from paintFrame.
 */
#include "Dalvex4StateButton3PDT.h"

Dalvex4StateButton3PDT::Dalvex4StateButton3PDT (const juce::String& name) : Dalvex4StateButton (name) { setClickingTogglesState (true); }

Dalvex4StateButton3PDT::~Dalvex4StateButton3PDT() = default;

void Dalvex4StateButton3PDT::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    int frame = 0;

    // On and held gives 1 + 2 = frame 3.
    if (getClickingTogglesState())
        frame = (isButtonDown ? 1 : 0) + (getToggleState() ? 2 : 0);

    paintFrame (g, frame);
}
