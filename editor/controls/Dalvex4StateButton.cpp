/*
 * Draws a switch from a four-frame strip: setImage keeps the strip with a quarter of its height as
 * the frame height, paintButton chooses a frame from the state and the pointer, and paintFrame
 * draws it, which subclasses reuse.
 */
#include "Dalvex4StateButton.h"

#include "FilmStrip.h"

Dalvex4StateButton::Dalvex4StateButton (const juce::String& name) : juce::Button (name) { setClickingTogglesState (true); }

Dalvex4StateButton::~Dalvex4StateButton() = default;

void Dalvex4StateButton::setImage (juce::Image strip)
{
    image = strip;

    if (image.isValid())
    {
        // Integer division: a strip 202 pixels high gives frames of 50, and its last 2 rows are
        // never drawn.
        frameHeight = image.getHeight() / 4;
        imageWidth = image.getWidth();
    }

    repaint();
}

// Both sizes report 0 while the strip is null, though setImage kept the old ones.
int Dalvex4StateButton::getImageHeight() const { return image.isValid() ? frameHeight : 0; }

int Dalvex4StateButton::getImageWidth() const { return image.isValid() ? imageWidth : 0; }

void Dalvex4StateButton::paintButton (juce::Graphics& g, bool isMouseOverButton, bool isButtonDown)
{
    int frame = 0;

    // Without toggling, a press shows frame 2.
    if (getClickingTogglesState())
        frame = getToggleState() ? (isMouseOverButton ? 2 : 3) : (isMouseOverButton ? 1 : 0);
    else
        frame = isButtonDown ? 2 : (isMouseOverButton ? 1 : 0);

    paintFrame (g, frame);
}

void Dalvex4StateButton::paintFrame (juce::Graphics& g, int frame)
{
    if (! image.isValid())
        return;

    g.setOpacity (isEnabled() ? 1.0f : 0.4f);
    FilmStrip::drawFrame (g, image, frame, imageWidth, frameHeight, getLocalBounds());
}
