#include "Dalvex2StateKickButton.h"

#include "FilmStrip.h"

namespace
{
// The dialogs' accent, in which their text boxes show the keyboard focus too.
const juce::Colour focusColour (214, 138, 38);

// The dialogs' strips draw the button's face 4 pixels inside the sides and
// 5 inside the top and bottom, with corners of radius 6; the frame runs
// round it in the margin.
constexpr float focusInsetX = 2.0f;
constexpr float focusInsetY = 3.0f;
constexpr float focusCorner = 8.0f;
constexpr float focusThickness = 1.5f;
} // namespace

Dalvex2StateKickButton::Dalvex2StateKickButton (const juce::String& name) : juce::Button (name) { setClickingTogglesState (false); }

Dalvex2StateKickButton::~Dalvex2StateKickButton() = default;

void Dalvex2StateKickButton::setImage (juce::Image strip)
{
    image = strip;

    if (image.isValid())
    {
        frameHeight = image.getHeight() / 2;
        imageWidth = image.getWidth();
    }

    repaint();
}

void Dalvex2StateKickButton::paintButton (juce::Graphics& g, bool, bool isButtonDown)
{
    // Only the press is shown, in toggle mode as well.
    FilmStrip::drawFrame (g, image, isButtonDown ? 1 : 0, imageWidth, frameHeight, getLocalBounds());

    // The button that Return presses, in a dialog where Tab moves the focus
    // between the buttons, is framed. A button without a strip stays
    // invisible (the panel's buttons never take the focus).
    if (hasKeyboardFocus (false) && image.isValid())
    {
        g.setColour (focusColour);
        g.drawRoundedRectangle (getLocalBounds().toFloat().reduced (focusInsetX, focusInsetY), focusCorner, focusThickness);
    }
}
