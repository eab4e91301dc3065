/*
 * Draws a switch from a two-frame strip: setImage keeps the strip and its frame size, and
 * paintButton picks frame 0 or 1.
 */
#include "Dalvex2StateButton.h"

#include "FilmStrip.h"

Dalvex2StateButton::Dalvex2StateButton (const juce::String& name) : juce::Button (name) { setClickingTogglesState (true); }

Dalvex2StateButton::~Dalvex2StateButton() = default;

void Dalvex2StateButton::setImage (juce::Image strip)
{
    image = strip;

    if (image.isValid())
    {
        frameHeight = image.getHeight() / 2;
        imageWidth = image.getWidth();
    }

    repaint();
}

void Dalvex2StateButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    // If toggling is switched off, the press is shown instead of the state.
    const bool lit = getClickingTogglesState() ? getToggleState() : isButtonDown;
    FilmStrip::drawFrame (g, image, lit ? 1 : 0, imageWidth, frameHeight, getLocalBounds());
}
