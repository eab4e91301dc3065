/*
 * Checks the editor as it is built. The tests cover its children in stacking order, with their
 * names, bounds, visibility and classes, and a few settings beside them. They also check the timer
 * interval, and that controls start from the processor's live channel without a word to the host.
 * Further tests show that paint draws only the background, and that destroying the editor with
 * overlays shown removes every component. Expected images come from the PNG data embedded in the
 * plugin and are decoded here so that painted pixels can be compared against them.
 */
#include "WindowTestSupport.h"

#include "controls/Dalvex2StateButton.h"
#include "controls/Dalvex2StateKickButton.h"
#include "controls/Dalvex2msLog25Knob.h"
#include "controls/Dalvex4StateButton3PDT.h"
#include "dialogs/DalvexAlertComponent.h"
#include "dialogs/DalvexOverwriteComponent.h"
#include "dialogs/DalvexPresetBrowser.h"
#include "menus/DalvexPresetMenu.h"
#include "DalvexSplashScreen.h"
#include "controls/DalvexTavilonKnob.h"
#include "TavilonZD4819BinImg.h"
#include "TavilonZD4819UpperPanelBinImg.h"

#include <functional>

using namespace windowtest;

namespace
{
// Yields an invalid image if the bytes are not a format JUCE recognises.
juce::Image decode (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t) size); }

// Frame strip the A/B copy button shows while channel A is live; frame 0 is compared before the
// first tick.
juce::Image atobStrip() { return decode (TavilonZD4819UpperPanelBinImg::atob_png, TavilonZD4819UpperPanelBinImg::atob_pngSize); }

// The strip for channel B, which the button must show after the first tick once channel B is live.
juce::Image btoaStrip() { return decode (TavilonZD4819UpperPanelBinImg::btoa_png, TavilonZD4819UpperPanelBinImg::btoa_pngSize); }

// True when c is a Type or derives from one; a null c gives false, since dynamic_cast of a null
// pointer is null.
template <typename Type>
bool isA (juce::Component* c)
{
    return dynamic_cast<Type*> (c) != nullptr;
}

using WindowConstruction = WindowTest;
} // namespace

// Child index is stacking order, back to front. The four full-panel overlays come last so that,
// when shown, they cover every control.
TEST_F (WindowConstruction, ChildrenInStackingOrderWithNamesBoundsAndVisibility)
{
    openWindow();

    struct Row
    {
        const char* name;
        juce::Rectangle<int> bounds;
        bool visible;
        std::function<bool (juce::Component*)> hasClass;
    };

    const std::vector<Row> expected {
        { "fileButton_", { 4, 3, 60, 29 }, true, isA<Dalvex2StateKickButton> },
        { "presetDecButton_", { 262, 3, 29, 29 }, true, isA<Dalvex2StateKickButton> },
        { "presetIncButton_", { 291, 3, 29, 29 }, true, isA<Dalvex2StateKickButton> },
        { "presetMenu_", { 67, 3, 192, 26 }, true, isA<DalvexPresetMenu> },
        { "abButton_", { 105, 37, 37, 19 }, true, isA<Dalvex2StateButton> },
        { "abCopyButton_", { 165, 33, 70, 24 }, true, isA<Dalvex2StateKickButton> },
        { "bypassButton_", { 238, 357, 55, 96 }, true, isA<Dalvex4StateButton3PDT> },
        { "stereoOnButton_", { 265, 63, 53, 20 }, true, isA<Dalvex2StateButton> },
        { "reverbKnob_", { 16, 122, 64, 64 }, true, isA<Dalvex2msLog25Knob> },
        { "toneKnob_", { 92, 122, 64, 64 }, true, isA<DalvexKnob> },
        { "wetLevelKnob_", { 169, 122, 64, 64 }, true, isA<DalvexKnob> },
        { "dryLevelKnob_", { 245, 122, 64, 64 }, true, isA<DalvexKnob> },
        { "reverbTypeKnob_", { 8, 229, 159, 136 }, true, isA<DalvexTavilonKnob> },
        { "aboutShowButton_", { 15, 379, 109, 58 }, true, isA<Dalvex2StateKickButton> },
        { "aboutContainer_", { 0, 0, 325, 454 }, false, isA<DalvexSplashScreen> },
        { "savePresetBrowser_", { 0, 0, 325, 454 }, false, isA<DalvexPresetBrowser> },
        { "overwritePresetComponent_", { 0, 0, 325, 454 }, false, isA<DalvexOverwriteComponent> },
        { "alert_", { 0, 0, 325, 454 }, false, isA<DalvexAlertComponent> },
    };

    EXPECT_EQ (editor->getWidth(), 325);
    EXPECT_EQ (editor->getHeight(), 454);
    // Asserted rather than expected, so the loop below never indexes past the editor's children.
    ASSERT_EQ (editor->getNumChildComponents(), (int) expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        auto* c = editor->getChildComponent ((int) i);
        SCOPED_TRACE (expected[i].name);
        EXPECT_EQ (c->getName(), expected[i].name);
        EXPECT_EQ (c->getBounds(), expected[i].bounds);
        EXPECT_EQ (c->isVisible(), expected[i].visible);
        EXPECT_TRUE (expected[i].hasClass (c));
    }

    // Set-up the table gives beside bounds.
    EXPECT_EQ (child<juce::Label> ("presetMenu_").findColour (juce::Label::textColourId), juce::Colour (0xff000000));
    auto& selector = child<DalvexTavilonKnob> ("reverbTypeKnob_");
    // With an interval of 0.25, the selector stops at five positions: 0, 0.25, 0.5, 0.75 and 1.
    EXPECT_EQ (selector.getRange(), juce::Range<double> (0.0, 1.0));
    EXPECT_EQ (selector.getInterval(), 0.25);
    EXPECT_FALSE (selector.isDoubleClickReturnEnabled());
    EXPECT_EQ (child<DalvexPresetMenu> ("presetMenu_").getDirectoryPath(), root.getFullPathName());
    // The tone knob shares the editor's LookAndFeel object itself, not a copy of it.
    EXPECT_EQ (&editor->getLookAndFeel(), &child<juce::Component> ("toneKnob_").getLookAndFeel());
    EXPECT_NE (dynamic_cast<juce::LookAndFeel_V3*> (&editor->getLookAndFeel()), nullptr);
}

TEST_F (WindowConstruction, TimerRunsEvery20Milliseconds)
{
    // Built directly without openWindow, which shows the timer is already started by the
    // constructor.
    TavilonZD4819AudioProcessorEditor window (processor.get());
    EXPECT_TRUE (window.isTimerRunning());
    EXPECT_EQ (window.getTimerInterval(), 20);
}

TEST_F (WindowConstruction, ControlsStartFromTheLiveSetWithoutTellingTheHost)
{
    // Channel B is given values and a preset name that differ from channel A, so every check below
    // shows which channel the controls read.
    setChannel (0, 1, { 0.0f, 0.75f, 1.0f, 0.1f, 0.2f, 0.3f, 0.4f }, "B.tzdp");
    processor->programs[0].activeChannel = 1;

    openWindow();

    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (host.displayUpdates, 0);
    // All three flags stay set until the first tick clears them.
    EXPECT_EQ (flags(), (std::array<std::uint8_t, 3> { 1, 1, 1 }));

    EXPECT_FALSE (child<juce::Button> ("bypassButton_").getToggleState());
    EXPECT_TRUE (child<juce::Button> ("stereoOnButton_").getToggleState());
    EXPECT_EQ (child<juce::Slider> ("reverbTypeKnob_").getValue(), (double) 0.75f);
    EXPECT_EQ (child<juce::Slider> ("reverbKnob_").getValue(), (double) 0.1f);
    EXPECT_EQ (child<juce::Slider> ("toneKnob_").getValue(), (double) 0.2f);
    EXPECT_EQ (child<juce::Slider> ("wetLevelKnob_").getValue(), (double) 0.3f);
    EXPECT_EQ (child<juce::Slider> ("dryLevelKnob_").getValue(), (double) 0.4f);
    // B.tzdp is absent from the preset folder, and the name shows with a trailing star.
    EXPECT_EQ (presetName(), "B*"); // no such file

    // Until the first tick the A/B display shows channel A.
    EXPECT_FALSE (child<juce::Button> ("abButton_").getToggleState());
    EXPECT_TRUE (showsFrame (paint (child<juce::Component> ("abCopyButton_")), atobStrip(), 0));

    // The first tick fills the A/B display for channel B and clears every flag,
    // still without a word to the host.
    tick();
    EXPECT_TRUE (child<juce::Button> ("abButton_").getToggleState());
    EXPECT_TRUE (showsFrame (paint (child<juce::Component> ("abCopyButton_")), btoaStrip(), 0));
    EXPECT_EQ (flags(), (std::array<std::uint8_t, 3> { 0, 0, 0 }));
    EXPECT_TRUE (host.changes.empty());
    EXPECT_EQ (host.displayUpdates, 0);
    EXPECT_EQ (processor->getLiveChannel(), 1);
}

TEST_F (WindowConstruction, PaintDrawsTheBackgroundImageAlone)
{
    openWindow();

    const auto background = decode (TavilonZD4819BinImg::background_png, TavilonZD4819BinImg::background_pngSize);
    // The background must be the panel's size, so the pixel loop below covers all of it.
    ASSERT_EQ (background.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));

    // A cleared image. Only the editor's own paint runs, not its children, so any drawing beyond
    // the background makes pixels differ.
    juce::Image image (juce::Image::ARGB, 325, 454, true);
    {
        juce::Graphics g (image);
        editor->paint (g);
    }

    int differing = 0;
    for (int y = 0; y < 454; ++y)
        for (int x = 0; x < 325; ++x)
            if (image.getPixelAt (x, y) != background.getPixelAt (x, y))
                ++differing;

    // Exact match, pixel by pixel, with no tolerance.
    EXPECT_EQ (differing, 0);
}

TEST_F (WindowConstruction, ClosingWithAnOverlayShownDeletesEverything)
{
    openWindow();
    tick();

    auto& alert = child<DalvexAlertComponent> ("alert_");
    alert.setTitle ("open");
    alert.show (2, 1);
    editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
    ASSERT_TRUE (child<juce::Component> ("savePresetBrowser_").isVisible());

    juce::Component::SafePointer<juce::Component> menu (&child<juce::Component> ("presetMenu_"));
    // No posted messages are delivered before the checks, so the deletion must already be complete
    // when the editor is destroyed.
    editor = nullptr;

    EXPECT_EQ (menu.getComponent(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

    // A window opened again starts from the processor as it is.
    openWindow();
    tick();
    // The alert shown in the previous window does not carry over to the new one.
    EXPECT_FALSE (child<juce::Component> ("alert_").isVisible());
}
