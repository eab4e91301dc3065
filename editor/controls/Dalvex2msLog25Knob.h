#pragma once

#include "DalvexKnob.h"

// The decay knob: a film-strip knob whose value text is a time in
// milliseconds on a logarithmic taper, 0 ms to 2000 ms with 500 ms at the
// centre.
class Dalvex2msLog25Knob final : public DalvexKnob
{
public:
    explicit Dalvex2msLog25Knob (const juce::String& name);
    ~Dalvex2msLog25Knob() override;

    // (9^v - 1) / 8 * 2000 truncated to an integer, followed by " ms".
    juce::String getTextFromValue (double value) override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Dalvex2msLog25Knob)
};
