/*
 * Makes a slider drawn from a film strip: setImage records the frame count and size, and paint
 * draws the frame that getFrameIndex derives from the value's proportion.
 */
#include "DalvexKnob.h"

#include "FilmStrip.h"

DalvexKnob::DalvexKnob (const juce::String& name) : juce::Slider (name)
{
    setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
    // A range of 0 to 1 with an interval of 0 keeps the value continuous.
    setRange (0.0, 1.0, 0.0);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

DalvexKnob::~DalvexKnob() = default;

void DalvexKnob::setImage (juce::Image strip, int frames, bool flag)
{
    image = strip;

    if (image.isValid() && frames >= 1)
    {
        numFrames = frames;
        imageFlag = flag;
        frameHeight = image.getHeight() / frames;
        imageWidth = image.getWidth();
    }
    else
    {
        // Zero frames makes paint and getFrameIndex skip the strip; the flag and the sizes keep
        // their old values.
        numFrames = 0;
    }

    repaint();
}

void DalvexKnob::setDoubleClickReturnValue (bool shouldDoubleClickBeEnabled, double valueToSetOnDoubleClick,
                                            juce::ModifierKeys singleClickModifiers)
{
    juce::Slider::setDoubleClickReturnValue (shouldDoubleClickBeEnabled, valueToSetOnDoubleClick, singleClickModifiers);
}

double DalvexKnob::getValueProportion() const
{
    const double minimum = getMinimum();
    const double span = getMaximum() - minimum;

    // A range of zero or negative width gives 0 instead of dividing by it.
    if (! (span > 0.0))
        return 0.0;

    return (getValue() - minimum) / span;
}

int DalvexKnob::getFrameIndex() const
{
    if (! image.isValid() || numFrames <= 0)
        return 0;

    // The last index, numFrames - 1, is passed so that the maximum lands on the last frame.
    return FilmStrip::frameForProportion (getValueProportion(), numFrames - 1);
}

void DalvexKnob::paint (juce::Graphics& g)
{
    if (! image.isValid() || numFrames <= 0)
        return;

    FilmStrip::drawFrame (g, image, getFrameIndex(), imageWidth, frameHeight, getLocalBounds());
}
