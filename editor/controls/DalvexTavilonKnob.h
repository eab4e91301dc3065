#pragma once

#include "DalvexKnob.h"

// The reverb-type selector: a stepped knob drawn from a strip of its own
// (one frame per position) into a rectangle of the component, plus one
// clickable label rectangle per position. A click on a label selects that
// position; a press on the drawn knob turns it like any rotary slider.
//
// The shown position follows the engine's rule for a value v of the range
// 0..1 with five positions: the smallest step not below v (ceil (4 v)). So
// that a value from the host such as 0.1 keeps showing the type it plays,
// setting a value keeps it as it is; drags, the wheel and label clicks give
// exact step values.
class DalvexTavilonKnob final : public DalvexKnob
{
public:
    explicit DalvexTavilonKnob (const juce::String& name);
    ~DalvexTavilonKnob() override;

    // Takes the selector strip of `frames` frames and the rectangle (x, y, w, h)
    // of the component it is drawn into. A null image sets the frame count to 0
    // and keeps the rest.
    void setImage (juce::Image strip, int frames, int x, int y, int w, int h);

    // Registers the label rectangle of position `index`; ignored for a
    // negative index or one above the frame count. Call after setImage, in
    // ascending order: an index beyond the registered rectangles is appended.
    void addSelection (int x, int y, int w, int h, int index);

    // Sets the range and the step of drags and of the wheel. The value itself
    // is only clamped to the range, never rounded to a step (see above).
    void setRange (double newMinimum, double newMaximum, double newInterval = 0.0);
    void setRange (juce::Range<double> newRange, double newInterval);

    // The frame drawn for the current value; 0 without a strip.
    int getSelectorFrameIndex() const;

    // Whether a label click has changed the value and its listeners have not
    // heard of it yet (they hear on a later turn of the message loop). Until
    // then the window must not set the value from the processor, or the
    // listeners would hear the old value and the click would be lost.
    bool isSelectionReportPending() const noexcept { return selectionReportPending; }

    double snapValue (double attemptedValue, DragMode dragMode) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

private:
    static bool hits (juce::Rectangle<int> r, juce::Point<int> p);

    juce::Image selectorImage;
    juce::int32 selectorFrames = 0;
    juce::int32 selectorFrameHeight = 0;
    juce::int32 selectorImageWidth = 0;
    juce::Array<juce::Rectangle<int>> selections;
    juce::Rectangle<int> drawArea;

    // Whether the current press was passed on to the slider. The slider keeps
    // its drag state from the previous press, so drags and releases of a press
    // outside the drawn knob must not reach it either.
    bool pressPassedOn = false;

    bool selectionReportPending = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexTavilonKnob)
};
