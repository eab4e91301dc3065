#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A rotary knob drawn from a film strip instead of the look-and-feel: the
// frame follows the value, frame 0 at the minimum and the last frame at the
// maximum. Value, range, dragging and listeners are the slider's.
class DalvexKnob : public juce::Slider
{
public:
    explicit DalvexKnob (const juce::String& name);
    ~DalvexKnob() override;

    // Takes a strip of `frames` equal frames stacked vertically; `flag` is
    // kept with it. A null image (or a frame count below 1) leaves the knob
    // without a picture; it can still be dragged.
    void setImage (juce::Image strip, int frames, bool flag);

    // As juce::Slider's, but the return value is reached by a double-click
    // only: JUCE's default would also reset the knob on an alt-click.
    void setDoubleClickReturnValue (bool shouldDoubleClickBeEnabled, double valueToSetOnDoubleClick,
                                    juce::ModifierKeys singleClickModifiers = juce::ModifierKeys());

    // The frame drawn for the current value: ceil (p * (frames - 1)) for the
    // value's proportion p of the range; 0 without a strip.
    int getFrameIndex() const;

    void paint (juce::Graphics& g) override;

protected:
    // The current value's proportion of the range, 0 for an empty range.
    double getValueProportion() const;

    juce::Image image;
    juce::int32 numFrames = 0;
    bool imageFlag = false;
    juce::int32 imageWidth = 0;
    juce::int32 frameHeight = 0;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexKnob)
};
