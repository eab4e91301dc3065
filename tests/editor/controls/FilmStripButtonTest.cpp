/*
 * Tests the four film-strip button classes without a window: each gets a strip of solid, distinct
 * frame colours from ControlTestSupport, is put into a toggle and pointer state, and is painted,
 * and the colour at its centre tells which frame it drew. A table of expected frames covers toggle
 * and momentary mode. The other tests cover stretching to the bounds, spare strip rows, dimming
 * when disabled, buttons with no strip, and swapping strips. Clicks from triggerClick arrive
 * through the message loop, so the listener is read only after pumping it.
 */
#include <gtest/gtest.h>

#include "ControlTestSupport.h"
#include "controls/Dalvex2StateButton.h"
#include "controls/Dalvex2StateKickButton.h"
#include "controls/Dalvex4StateButton.h"
#include "controls/Dalvex4StateButton3PDT.h"

using namespace ControlTestSupport;

namespace
{
// Counts buttonClicked calls, so that a test can pump the message loop until the count reaches the
// value it expects.
struct ClickCounter final : juce::Button::Listener
{
    int clicks = 0;
    void buttonClicked (juce::Button*) override { ++clicks; }
};

enum class Pointer
{
    away,
    over,
    down
};

// The frame a button shows for a toggle state and a pointer state.
template <typename ButtonType>
int frameFor (ButtonType& button, bool on, Pointer pointer, int frames)
{
    // Sets the toggle state without notification, so no listener fires. The pointer state is then
    // set directly, so no mouse event is needed.
    button.setToggleState (on, juce::dontSendNotification);
    button.setState (pointer == Pointer::down ? juce::Button::buttonDown
                                              : (pointer == Pointer::over ? juce::Button::buttonOver : juce::Button::buttonNormal));
    // Samples the centre pixel and compares it with only the first `frames` colours: 2 for
    // two-frame strips, 4 for four-frame ones.
    return shownFrame (button, frames);
}

// One row of the frame table: the mode, the toggle state and the pointer, then the expected frame
// for each class in the order the test declares the buttons.
struct FrameCase
{
    bool toggleMode;
    bool on;
    Pointer pointer;
    int twoState, kick, fourState, footswitch;
};

// The frame tables of the four classes, in toggle and in momentary mode.
const FrameCase frameCases[] {
    // toggle mode
    { true, false, Pointer::away, 0, 0, 0, 0 },
    { true, false, Pointer::over, 0, 0, 1, 0 },
    { true, false, Pointer::down, 0, 1, 1, 1 },
    { true, true, Pointer::away, 1, 0, 3, 2 },
    { true, true, Pointer::over, 1, 0, 2, 2 },
    { true, true, Pointer::down, 1, 1, 2, 3 },
    // momentary mode
    { false, false, Pointer::away, 0, 0, 0, 0 },
    { false, false, Pointer::over, 0, 0, 1, 0 },
    { false, true, Pointer::over, 0, 0, 1, 0 },
    { false, false, Pointer::down, 1, 1, 2, 0 },
    { false, true, Pointer::down, 1, 1, 2, 0 },
};
} // namespace

TEST (FilmStripButtons, EachClassShowsTheFrameOfItsTableForEveryState)
{
    Dalvex2StateButton twoState ("twoState");
    Dalvex2StateKickButton kick ("kick");
    Dalvex4StateButton fourState ("fourState");
    Dalvex4StateButton3PDT footswitch ("footswitch");

    twoState.setImage (makeStrip (37, 19, 2));
    kick.setImage (makeStrip (60, 29, 2));
    // Each frame is 96 rows, so the strip is 384 high, the footswitch's 55 x 384. The bounds below
    // are one frame's size, so no scaling happens here.
    fourState.setImage (makeStrip (55, 96, 4));
    footswitch.setImage (makeStrip (55, 96, 4));

    twoState.setBounds (0, 0, 37, 19);
    kick.setBounds (0, 0, 60, 29);
    fourState.setBounds (0, 0, 55, 96);
    footswitch.setBounds (0, 0, 55, 96);

    // As constructed: the kick button is momentary, the others toggle.
    EXPECT_TRUE (twoState.getClickingTogglesState());
    EXPECT_FALSE (kick.getClickingTogglesState());
    EXPECT_TRUE (fourState.getClickingTogglesState());
    EXPECT_TRUE (footswitch.getClickingTogglesState());

    // The same four buttons serve every row, because the mode is switched before drawing. In
    // momentary mode the toggle state changes nothing: the on and off rows with the same pointer
    // expect the same frames.
    for (const auto& c : frameCases)
    {
        // The pointer is printed as its enum number: 0 away, 1 over, 2 down.
        SCOPED_TRACE (juce::String ("toggle mode ") + (c.toggleMode ? "on" : "off") + ", state " + (c.on ? "on" : "off") + ", pointer "
                      + juce::String ((int) c.pointer));

        twoState.setClickingTogglesState (c.toggleMode);
        kick.setClickingTogglesState (c.toggleMode);
        fourState.setClickingTogglesState (c.toggleMode);
        footswitch.setClickingTogglesState (c.toggleMode);

        EXPECT_EQ (frameFor (twoState, c.on, c.pointer, 2), c.twoState);
        EXPECT_EQ (frameFor (kick, c.on, c.pointer, 2), c.kick);
        EXPECT_EQ (frameFor (fourState, c.on, c.pointer, 4), c.fourState);
        EXPECT_EQ (frameFor (footswitch, c.on, c.pointer, 4), c.footswitch);
    }
}

TEST (FilmStripButtons, FrameIsDrawnOverTheWholeButtonAndStretchedToItsBounds)
{
    // The next-preset strip is 30 px wide and drawn into 29 x 29 bounds.
    Dalvex2StateKickButton kick ("presetIncButton_");
    kick.setImage (makeStrip (30, 29, 2));
    kick.setBounds (0, 0, 29, 29);
    kick.setState (juce::Button::buttonDown);

    const auto image = paint (kick);

    // The corners and the centre all show the pressed frame 1. The 30 px frame is scaled into the
    // 29 px bounds rather than clipped or shifted.
    for (auto [x, y] : { std::pair { 0, 0 }, { 27, 0 }, { 0, 28 }, { 27, 28 }, { 14, 14 } })
        EXPECT_EQ (frameAt (image, x, y, 2), 1) << x << ", " << y;
}

TEST (FilmStripButtons, FrameHeightIsTheStripHeightOverTheFrameCountAndSpareRowsAreNeverShown)
{
    Dalvex4StateButton3PDT footswitch ("bypassButton_");
    EXPECT_EQ (footswitch.getImageHeight(), 0);
    EXPECT_EQ (footswitch.getImageWidth(), 0);

    footswitch.setImage (makeStrip (55, 96, 4));
    // 384 rows over 4 frames gives 96, and before any strip both sizes read 0.
    EXPECT_EQ (footswitch.getImageHeight(), 96);
    EXPECT_EQ (footswitch.getImageWidth(), 55);

    // A two-frame strip of odd height 2n + 1: frames of n rows; the white last
    // row belongs to no frame and never shows, even at the button's bottom edge.
    Dalvex2StateButton twoState ("abButton_");
    // 2 × 19 + 1 = 39 rows. Integer division gives frames of 19 rows, so frame 1 covers rows 19 to
    // 37 and row 38 stays white.
    twoState.setImage (makeStrip (37, 19, 2, 1));
    twoState.setBounds (0, 0, 37, 19);
    twoState.setToggleState (true, juce::dontSendNotification);
    const auto image = paint (twoState);
    EXPECT_EQ (frameAt (image, 18, 9, 2), 1);
    EXPECT_EQ (frameAt (image, 18, 18, 2), 1);
}

TEST (FilmStripButtons, DisabledFourFrameButtonsAreDimmedAndTwoFrameButtonsAreNot)
{
    Dalvex4StateButton3PDT footswitch ("bypassButton_");
    footswitch.setImage (makeStrip (55, 96, 4));
    footswitch.setBounds (0, 0, 55, 96);
    footswitch.setToggleState (true, juce::dontSendNotification);

    Dalvex2StateButton twoState ("stereoOnButton_");
    twoState.setImage (makeStrip (53, 20, 2));
    twoState.setBounds (0, 0, 53, 20);

    // Enabled, the toggled-on footswitch draws its frame 2 fully opaque.
    EXPECT_EQ (paint (footswitch).getPixelAt (27, 48).getAlpha(), 255);

    footswitch.setEnabled (false);
    twoState.setEnabled (false);

    const auto dimmed = paint (footswitch).getPixelAt (27, 48);
    // The tolerances allow for rounding when the dimmed pixel is read back. The colour stays that
    // of frame 2, the on-and-away frame.
    EXPECT_NEAR (dimmed.getAlpha(), 102, 1); // 40 % of 255
    EXPECT_NEAR (dimmed.getRed(), frameColour (2).getRed(), 3);
    EXPECT_NEAR (dimmed.getGreen(), frameColour (2).getGreen(), 3);
    // The disabled two-frame button shows its off frame 0 exactly, with full alpha.
    EXPECT_EQ (paint (twoState).getPixelAt (26, 10), frameColour (0));
}

TEST (FilmStripButtons, ButtonWithoutStripPaintsNothingAndStillReportsClicks)
{
    // Never given a strip (the about hot-spot), and given a null image.
    Dalvex2StateKickButton hotSpot ("aboutShowButton_");
    Dalvex2StateButton cleared ("stereoOnButton_");
    cleared.setImage (makeStrip (53, 20, 2));
    // A null image set after a strip replaces it, so this button ends with no strip, like the
    // hot-spot.
    cleared.setImage (juce::Image());

    for (juce::Button* button : { (juce::Button*) &hotSpot, (juce::Button*) &cleared })
    {
        button->setBounds (0, 0, 40, 30);
        button->setState (juce::Button::buttonDown);

        const auto image = paint (*button);
        bool anyPixel = false;

        // Any pixel with non-zero alpha would mean something was drawn.
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                anyPixel = anyPixel || image.getPixelAt (x, y).getAlpha() != 0;

        EXPECT_FALSE (anyPixel) << button->getName();

        button->setState (juce::Button::buttonNormal);
        ClickCounter counter;
        button->addListener (&counter);
        button->triggerClick();
        // Waits up to about two seconds for the asynchronous click to reach the counter.
        EXPECT_TRUE (pumpUntil ([&] { return counter.clicks == 1; })) << button->getName();
        button->removeListener (&counter);
    }

    // The toggling one flipped its state with the click.
    EXPECT_TRUE (cleared.getToggleState());
}

TEST (FilmStripButtons, DisabledFootswitchIgnoresClicks)
{
    Dalvex4StateButton3PDT footswitch ("bypassButton_");
    footswitch.setImage (makeStrip (55, 96, 4));
    ClickCounter counter;
    footswitch.addListener (&counter);

    footswitch.setEnabled (false);
    footswitch.triggerClick();
    // Pumps the loop so that a posted click would have been delivered; none is, and the state
    // stays off.
    pump();
    EXPECT_EQ (counter.clicks, 0);
    EXPECT_FALSE (footswitch.getToggleState());

    footswitch.setEnabled (true);
    footswitch.triggerClick();
    // Enabled again, the click arrives and, in toggle mode, turns the state on.
    EXPECT_TRUE (pumpUntil ([&] { return counter.clicks == 1; }));
    EXPECT_TRUE (footswitch.getToggleState());
    footswitch.removeListener (&counter);
}

TEST (FilmStripButtons, StripCanBeSwappedAtAnyTime)
{
    // The window swaps the A/B copy button's strip when the live channel changes.
    Dalvex2StateKickButton copy ("abCopyButton_");
    copy.setBounds (0, 0, 70, 24);
    copy.setImage (makeStrip (70, 24, 2));
    EXPECT_EQ (shownFrame (copy, 2), 0);

    juce::Image other (juce::Image::RGB, 70, 48, true);
    // Two all-red frames of 24 rows. The pixel at (35, 12) shows the new strip at once, without
    // calling setBounds again.
    other.clear (other.getBounds(), juce::Colours::red);
    copy.setImage (other);
    EXPECT_EQ (paint (copy).getPixelAt (35, 12), juce::Colours::red);
}
