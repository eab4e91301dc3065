#include "DalvexTavilonKnob.h"

#include "FilmStrip.h"

#include <cmath>

DalvexTavilonKnob::DalvexTavilonKnob (const juce::String& name) : DalvexKnob (name)
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setRange (getMinimum(), getMaximum(), getInterval());

    // Called after the listeners, by the asynchronous report of a label click
    // as by any other report of a change.
    onValueChange = [this] { selectionReportPending = false; };
}

DalvexTavilonKnob::~DalvexTavilonKnob() = default;

void DalvexTavilonKnob::setImage (juce::Image strip, int frames, int x, int y, int w, int h)
{
    selectorImage = strip;

    if (selectorImage.isValid() && frames >= 1)
    {
        selectorFrames = frames;
        selectorFrameHeight = selectorImage.getHeight() / frames;
        selectorImageWidth = selectorImage.getWidth();
        drawArea = { x, y, w, h };
    }
    else
    {
        selectorFrames = 0;
    }

    repaint();
}

void DalvexTavilonKnob::addSelection (int x, int y, int w, int h, int index)
{
    if (index < 0 || index > selectorFrames)
        return;

    const juce::Rectangle<int> area (x, y, w, h);

    if (index < selections.size())
        selections.set (index, area);
    else
        selections.add (area);
}

void DalvexTavilonKnob::setRange (double newMinimum, double newMaximum, double newInterval)
{
    // Linear mapping; the legal-value function only clamps, so a value set
    // from outside is not moved to another step.
    juce::NormalisableRange<double> range (newMinimum, newMaximum, nullptr, nullptr, [] (double start, double end, double v) {
        return v <= start || end <= start ? start : (v >= end ? end : v);
    });
    range.interval = juce::jmax (0.0, newInterval);
    setNormalisableRange (range);
}

void DalvexTavilonKnob::setRange (juce::Range<double> newRange, double newInterval)
{
    setRange (newRange.getStart(), newRange.getEnd(), newInterval);
}

double DalvexTavilonKnob::snapValue (double attemptedValue, DragMode)
{
    // Drags and the wheel move in whole steps: the nearest one.
    const double start = getMinimum();
    const double end = juce::jmax (start, getMaximum());
    const double interval = getInterval();

    if (interval > 0.0)
        attemptedValue = start + interval * std::floor ((attemptedValue - start) / interval + 0.5);

    return juce::jlimit (start, end, attemptedValue);
}

int DalvexTavilonKnob::getSelectorFrameIndex() const
{
    if (! selectorImage.isValid() || selectorFrames <= 0)
        return 0;

    return FilmStrip::frameForProportion (getValueProportion(), selectorFrames - 1);
}

bool DalvexTavilonKnob::hits (juce::Rectangle<int> r, juce::Point<int> p)
{
    // Both edges count; a rectangle of negative size spans the same edges.
    const int x0 = juce::jmin (r.getX(), r.getX() + r.getWidth());
    const int x1 = juce::jmax (r.getX(), r.getX() + r.getWidth());
    const int y0 = juce::jmin (r.getY(), r.getY() + r.getHeight());
    const int y1 = juce::jmax (r.getY(), r.getY() + r.getHeight());
    return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

void DalvexTavilonKnob::mouseDown (const juce::MouseEvent& e)
{
    const auto position = e.getPosition();
    int selected = -1;

    // Index 0 is tested even without frames; an index without a registered
    // rectangle counts as the empty rectangle at (0, 0). The highest index hit wins.
    for (int i = 0; i < juce::jmax (1, (int) selectorFrames); ++i)
        if (hits (i < selections.size() ? selections.getReference (i) : juce::Rectangle<int>(), position))
            selected = i;

    if (selected >= 0)
    {
        // A selector of one frame (or none) has a single position: the minimum.
        const double positions = juce::jmax (1, selectorFrames - 1);
        const double before = getValue();
        setValue (getMinimum() + (getMaximum() - getMinimum()) * selected / positions, juce::sendNotificationAsync);
        // An unchanged value posts no report.
        if (getValue() != before)
            selectionReportPending = true;
        repaint();
    }

    pressPassedOn = hits (drawArea, position);

    if (pressPassedOn)
        juce::Slider::mouseDown (e);
}

void DalvexTavilonKnob::mouseDrag (const juce::MouseEvent& e)
{
    if (pressPassedOn)
        juce::Slider::mouseDrag (e);
}

void DalvexTavilonKnob::mouseUp (const juce::MouseEvent& e)
{
    if (pressPassedOn)
        juce::Slider::mouseUp (e);

    pressPassedOn = false;
}

void DalvexTavilonKnob::paint (juce::Graphics& g)
{
    if (! selectorImage.isValid() || selectorFrames <= 0)
        return;

    FilmStrip::drawFrame (g, selectorImage, getSelectorFrameIndex(), selectorImageWidth, selectorFrameHeight, drawArea);
}
