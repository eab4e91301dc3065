#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/Dalvex2msLog25Knob.h"
#include "controls/DalvexKnob.h"
#include "controls/DalvexTavilonKnob.h"
#include "WindowLayout.h"

using namespace ControlTestSupport;

namespace
{
struct ValueListener final : juce::Slider::Listener
{
    int changes = 0;
    void sliderValueChanged (juce::Slider*) override { ++changes; }
};

// The level knob as the window builds it.
struct LevelKnob : ::testing::Test
{
    DalvexKnob knob { "toneKnob_" };

    LevelKnob()
    {
        knob.setImage (makeStrip (64, 64, 101), 101, false);
        knob.setBounds (0, 0, 64, 64);
    }
};

// The type selector as the window builds it.
struct TypeSelector : ::testing::Test
{
    DalvexTavilonKnob selector { "reverbTypeKnob_" };
    ValueListener listener;

    TypeSelector()
    {
        selector.setRange (0.0, 1.0, 0.25);
        selector.setBounds (WindowLayout::reverbTypeKnob);
        const auto area = WindowLayout::typeKnobArea;
        selector.setImage (makeStrip (101, 109, 5), 5, area.getX(), area.getY(), area.getWidth(), area.getHeight());

        for (int i = 0; i < 5; ++i)
        {
            const auto label = WindowLayout::typeLabel (i);
            selector.addSelection (label.getX(), label.getY(), label.getWidth(), label.getHeight(), i);
        }

        selector.addListener (&listener);
    }

    ~TypeSelector() override { selector.removeListener (&listener); }

    int shown() { return frameAt (paint (selector), 50, 80, 5); }

    void press (int x, int y) { selector.mouseDown (mouseEvent (selector, { (float) x, (float) y })); }

    void drag (int x, int fromY, int toY)
    {
        selector.mouseDrag (mouseEvent (selector, { (float) x, (float) toY }, { (float) x, (float) fromY }));
        selector.mouseUp (mouseEvent (selector, { (float) x, (float) toY }, { (float) x, (float) fromY }));
    }
};
} // namespace

TEST_F (LevelKnob, ConstructionGivesAContinuousRotaryKnobWithoutTextBox)
{
    EXPECT_EQ (knob.getName(), "toneKnob_");
    EXPECT_EQ (knob.getSliderStyle(), juce::Slider::RotaryVerticalDrag);
    EXPECT_EQ (knob.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ (knob.getMinimum(), 0.0);
    EXPECT_EQ (knob.getMaximum(), 1.0);
    EXPECT_EQ (knob.getInterval(), 0.0);
}

TEST_F (LevelKnob, FrameRoundsTheValueUpToTheNextOfItsHundredFrames)
{
    const std::pair<double, int> cases[] {
        { 0.0, 0 },
        { 0.004, 1 },
        { 0.01, 1 },
        { 0.5, 50 },
        { 0.995, 100 },
        { 1.0, 100 },
        // Exact hundredths show their own frame, in double and as the host's floats.
        { 0.07, 7 },
        { 0.29, 29 },
        { 0.57, 57 },
        { (double) 0.07f, 7 },
        { (double) 0.57f, 57 },
        { (double) 0.99f, 99 },
    };

    for (auto [value, frame] : cases)
    {
        knob.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (knob.getFrameIndex(), frame) << value;
        EXPECT_EQ (shownFrame (knob), frame) << value;
    }

    for (int k = 0; k <= 100; ++k)
    {
        knob.setValue (k / 100.0, juce::dontSendNotification);
        EXPECT_EQ (knob.getFrameIndex(), k);
        knob.setValue ((double) (float) (k / 100.0), juce::dontSendNotification);
        EXPECT_EQ (knob.getFrameIndex(), k);
    }
}

TEST_F (LevelKnob, NullStripDrawsNothingAndTheKnobStaysUsable)
{
    knob.setImage (juce::Image(), 101, false);
    knob.setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (shownFrame (knob), -1);
    EXPECT_EQ (knob.getFrameIndex(), 0);

    // A frame count below 1 would divide by zero: such a strip is not drawn either.
    knob.setImage (makeStrip (64, 64, 101), 0, false);
    EXPECT_EQ (shownFrame (knob), -1);
}

TEST_F (LevelKnob, DoubleClickReturnsToItsValueButAltClickDoesNot)
{
    // As the window sets it up, without naming the modifier keys.
    knob.setDoubleClickReturnValue (true, 0.5);
    knob.setValue (0.2, juce::dontSendNotification);

    const auto altClick =
        mouseEvent (knob, { 32.0f, 32.0f }, juce::ModifierKeys (juce::ModifierKeys::altModifier | juce::ModifierKeys::leftButtonModifier));
    knob.mouseDown (altClick);
    knob.mouseUp (altClick);
    EXPECT_EQ (knob.getValue(), 0.2);

    knob.mouseDoubleClick (mouseEvent (knob, { 32.0f, 32.0f }, juce::ModifierKeys::leftButtonModifier, 2));
    EXPECT_EQ (knob.getValue(), 0.5);
}

TEST (DecayKnob, ValueTextIsTheLogarithmicTaperInWholeMilliseconds)
{
    Dalvex2msLog25Knob knob ("reverbKnob_");

    const std::pair<double, const char*> cases[] {
        { 0.0, "0 ms" }, { 0.25, "183 ms" }, { 0.5, "500 ms" }, { 0.75, "1049 ms" }, { 1.0, "2000 ms" },
    };

    for (auto [value, text] : cases)
        EXPECT_EQ (knob.getTextFromValue (value), juce::String (text)) << value;

    // It is a level knob otherwise: same frames.
    knob.setImage (makeStrip (64, 64, 101), 101, false);
    knob.setValue (0.004, juce::dontSendNotification);
    EXPECT_EQ (knob.getFrameIndex(), 1);
}

TEST_F (TypeSelector, ShowsTheTypeTheEngineUsesForEveryValue)
{
    // The engine plays type ceil (4 v): 0.1 is Hall, 0.3 Plate, 0.6 Spring, 0.8 Shimmer.
    const std::pair<double, int> cases[] {
        { 0.0, 0 },
        { 0.1, 1 },
        { 0.25, 1 },
        { 0.3, 2 },
        { 0.5, 2 },
        { 0.6, 3 },
        { 0.75, 3 },
        { 0.8, 4 },
        { 1.0, 4 },
        { (double) 0.1f, 1 },
        { (double) 0.26f, 2 },
        { (double) std::nextafter (0.25f, 1.0f), 2 },
        { (double) std::nextafter (0.75f, 0.0f), 3 },
    };

    for (auto [value, type] : cases)
    {
        selector.setValue (value, juce::dontSendNotification);
        EXPECT_EQ (selector.getSelectorFrameIndex(), type) << value;
        EXPECT_EQ (shown(), type) << value;
        EXPECT_EQ (selector.getValue(), value) << "a value from the host is kept as it is";
    }

    EXPECT_EQ (listener.changes, 0);
}

TEST_F (TypeSelector, StripIsDrawnIntoItsAreaOnly)
{
    selector.setValue (0.5, juce::dontSendNotification);
    const auto image = paint (selector);
    EXPECT_EQ (frameAt (image, 0, 27, 5), 2);
    EXPECT_EQ (frameAt (image, 100, 135, 5), 2);
    EXPECT_EQ (frameAt (image, 50, 26, 5), -1);  // above the area
    EXPECT_EQ (frameAt (image, 130, 80, 5), -1); // where the panel prints the names
}

TEST_F (TypeSelector, ClickOnALabelSelectsItsTypeAfterThePressHandlerReturns)
{
    struct Case
    {
        int x, y;
        double value;
    };

    // Edges count: (105, 16) is rectangle 1's top left corner, rectangle 0
    // ends at y 13; (159, 77) is rectangle 4's bottom right corner.
    const Case cases[] { { 105, 16, 0.25 }, { 159, 77, 1.0 }, { 130, 5, 0.0 }, { 140, 40, 0.5 }, { 110, 50, 0.75 } };

    selector.setValue (0.6, juce::dontSendNotification);

    for (const auto& c : cases)
    {
        const int before = listener.changes;
        press (c.x, c.y);
        EXPECT_EQ (selector.getValue(), c.value) << c.x << ", " << c.y;
        EXPECT_EQ (listener.changes, before) << "the window hears of it later";
        selector.mouseUp (mouseEvent (selector, { (float) c.x, (float) c.y }));
        EXPECT_TRUE (pumpUntil ([&] { return listener.changes == before + 1; }));
    }
}

TEST_F (TypeSelector, PressOnTheKnobDragsItInStepsAndAPressBesideItNeither)
{
    // (104, 5): beside the knob and above the labels: no selection, no drag.
    selector.setValue (0.0, juce::dontSendNotification);
    press (104, 5);
    drag (104, 5, -95);
    pump();
    EXPECT_EQ (selector.getValue(), 0.0);
    EXPECT_EQ (listener.changes, 0);

    // (50, 80): on the knob: no selection, a drag; 100 px up turns it by
    // 0.4 of its range, which lands on the nearest step.
    press (50, 80);
    drag (50, 80, -20);
    EXPECT_EQ (selector.getValue(), 0.5);

    // A press beside the knob after that drag still starts none.
    press (104, 5);
    drag (104, 5, -95);
    EXPECT_EQ (selector.getValue(), 0.5);
}

TEST_F (TypeSelector, SelectionRectanglesAreRegisteredByTheirRules)
{
    DalvexTavilonKnob fresh ("reverbTypeKnob_");
    fresh.setRange (0.0, 1.0, 0.25);
    fresh.setBounds (0, 0, 159, 136);
    fresh.setImage (makeStrip (101, 109, 5), 5, 0, 27, 101, 109);

    // With only rectangle 0 registered, index 3 is appended at index 1.
    fresh.addSelection (105, 0, 54, 13, 0);
    fresh.addSelection (105, 48, 54, 13, 3);
    fresh.mouseDown (mouseEvent (fresh, { 120.0f, 50.0f }));
    EXPECT_EQ (fresh.getValue(), 0.25);

    // Index 5 of a five-frame selector is accepted but never tested; 6 is ignored.
    for (int i = 2; i < 5; ++i)
        fresh.addSelection (105, 16 * i, 54, 13, i);

    fresh.addSelection (0, 100, 20, 20, 5);
    fresh.addSelection (0, 100, 20, 20, 6);
    fresh.setValue (0.75, juce::dontSendNotification);
    fresh.mouseDown (mouseEvent (fresh, { 10.0f, 110.0f }));
    fresh.mouseUp (mouseEvent (fresh, { 10.0f, 110.0f }));
    EXPECT_EQ (fresh.getValue(), 0.75);
}

TEST (TypeSelectorWithoutStrip, DrawsNothingAndAcceptsOnlyTheFirstRectangle)
{
    DalvexTavilonKnob selector ("reverbTypeKnob_");
    selector.setRange (0.0, 1.0, 0.25);
    selector.setBounds (0, 0, 159, 136);
    selector.setImage (juce::Image(), 5, 0, 27, 101, 109);
    selector.setValue (0.5, juce::dontSendNotification);
    EXPECT_EQ (frameAt (paint (selector), 50, 80, 5), -1);

    selector.addSelection (105, 16, 54, 13, 1); // ignored: above the frame count 0
    selector.addSelection (105, 0, 54, 13, 0);

    // A selector without frames has one position, the minimum, and no
    // division by zero: rectangle 0 selects it.
    selector.mouseDown (mouseEvent (selector, { 120.0f, 20.0f }));
    EXPECT_EQ (selector.getValue(), 0.5);
    selector.mouseDown (mouseEvent (selector, { 120.0f, 5.0f }));
    EXPECT_EQ (selector.getValue(), 0.0);

    // One frame: the single position is the minimum too.
    selector.setImage (makeStrip (101, 109, 1), 1, 0, 27, 101, 109);
    selector.setValue (1.0, juce::dontSendNotification);
    selector.mouseDown (mouseEvent (selector, { 120.0f, 5.0f }));
    EXPECT_EQ (selector.getValue(), 0.0);
    pump();
}
