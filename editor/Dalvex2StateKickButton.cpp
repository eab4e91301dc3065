/*
 * A button drawn from a film strip of two frames: frame 0 at rest and frame 1 while pressed.
 * Clicking never toggles its state.
 */
#include "Dalvex2StateKickButton.h"

#include "FilmStrip.h"

Dalvex2StateKickButton::Dalvex2StateKickButton (const juce::String& name) : juce::Button (name) { setClickingTogglesState (false); }

Dalvex2StateKickButton::~Dalvex2StateKickButton() = default;

void Dalvex2StateKickButton::setImage (juce::Image strip)
{
    image = strip;

    if (image.isValid())
    {
        // Each frame is half the strip's height, so a 40 × 60 strip gives frames 30 high. An
        // invalid image keeps the previous sizes.
        frameHeight = image.getHeight() / 2;
        imageWidth = image.getWidth();
    }

    repaint();
}

void Dalvex2StateKickButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    // Only the press is shown, in toggle mode as well.
    FilmStrip::drawFrame (g, image, isButtonDown ? 1 : 0, imageWidth, frameHeight, getLocalBounds());
}
