/*
 * Checks the pictures compiled into the three resource groups. Every listed picture must decode at
 * its stated size and pixel format, with a height that splits evenly into its frames. The window
 * background must be opaque, and each strip frame's four corners must match the background at the
 * place the window draws that control. Sample points must be light in the preset display and dark
 * in the dialog and about message areas. The spec and placement tables drive the loops, and load
 * turns a group and name into a decoded image.
 */
#include <gtest/gtest.h>

#include "TavilonDialogBoxBinImg.h"
#include "TavilonZD4819BinImg.h"
#include "TavilonZD4819UpperPanelBinImg.h"
#include "WindowLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{
// One row of the table the first test walks, naming a picture by its resource group and resource
// name.
struct ImageSpec
{
    const char* group;
    const char* name;
    int width, height;
    // True means the decoded image must report an alpha channel and ARGB format; false means RGB.
    bool alpha;
    // Number of equal frames stacked top to bottom; for reverb_png, 6464 / 101 gives 64 rows per
    // frame.
    int frames;
};

// Every embedded picture: window strips are RGB, full-window and dialog
// pictures RGBA.
const ImageSpec specs[] {
    { "TavilonZD4819BinImg", "background_png", 325, 454, true, 1 },
    { "TavilonZD4819BinImg", "about_png", 325, 454, true, 1 },
    { "TavilonZD4819BinImg", "bypass_png", 55, 384, false, 4 },
    { "TavilonZD4819BinImg", "reverb_png", 64, 6464, false, 101 },
    { "TavilonZD4819BinImg", "tone_png", 64, 6464, false, 101 },
    { "TavilonZD4819BinImg", "wetlevel_png", 64, 6464, false, 101 },
    { "TavilonZD4819BinImg", "drylevel_png", 64, 6464, false, 101 },
    { "TavilonZD4819BinImg", "type_png", 101, 545, false, 5 },
    { "TavilonZD4819UpperPanelBinImg", "file_png", 60, 58, false, 2 },
    { "TavilonZD4819UpperPanelBinImg", "left_png", 29, 58, false, 2 },
    { "TavilonZD4819UpperPanelBinImg", "right_png", 30, 58, false, 2 },
    { "TavilonZD4819UpperPanelBinImg", "ab_png", 37, 38, false, 2 },
    { "TavilonZD4819UpperPanelBinImg", "atob_png", 70, 48, false, 2 },
    { "TavilonZD4819UpperPanelBinImg", "btoa_png", 70, 48, false, 2 },
    { "TavilonZD4819UpperPanelBinImg", "stereo_png", 53, 40, false, 2 },
    { "TavilonDialogBoxBinImg", "dialog_box_clean_png", 325, 454, true, 1 },
    { "TavilonDialogBoxBinImg", "file_browser_clean_png", 325, 454, true, 1 },
    { "TavilonDialogBoxBinImg", "browser_textonly_save_as_png", 325, 454, true, 1 },
    { "TavilonDialogBoxBinImg", "browser_textonly_load_png", 325, 454, true, 1 },
    { "TavilonDialogBoxBinImg", "browser_textonly_import_png", 325, 454, true, 1 },
    { "TavilonDialogBoxBinImg", "icononly_asterix_png", 325, 454, true, 1 },
    { "TavilonDialogBoxBinImg", "icononly_smile_png", 325, 454, true, 1 },
    { "TavilonDialogBoxBinImg", "icononly_frown_png", 325, 454, true, 1 },
    { "TavilonDialogBoxBinImg", "ok_png", 132, 102, true, 2 },
    { "TavilonDialogBoxBinImg", "cancel_png", 132, 102, true, 2 },
    { "TavilonDialogBoxBinImg", "save_png", 132, 102, true, 2 },
    { "TavilonDialogBoxBinImg", "import_png", 132, 102, true, 2 },
    { "TavilonDialogBoxBinImg", "newfolder_png", 132, 102, true, 2 },
    { "TavilonDialogBoxBinImg", "download_png", 132, 102, true, 2 },
    { "TavilonDialogBoxBinImg", "overwrite_png", 132, 102, true, 2 },
};

// Decodes one embedded picture, or returns an invalid Image when the group's lookup gives no data
// for the name, which the callers detect with isValid.
juce::Image load (const juce::String& group, const juce::String& name)
{
    int size = 0;
    const char* data = nullptr;

    // Any group string other than the first two falls through to TavilonDialogBoxBinImg, so a
    // misspelt group is looked up there.
    if (group == "TavilonZD4819BinImg")
        data = TavilonZD4819BinImg::getNamedResource (name.toRawUTF8(), size);
    else if (group == "TavilonZD4819UpperPanelBinImg")
        data = TavilonZD4819UpperPanelBinImg::getNamedResource (name.toRawUTF8(), size);
    else
        data = TavilonDialogBoxBinImg::getNamedResource (name.toRawUTF8(), size);

    return data == nullptr ? juce::Image() : juce::ImageFileFormat::loadFrom (data, (size_t) size);
}

// Where the window draws each RGB strip, and the size it draws a frame at.
struct Placement
{
    const char* name;
    juce::Rectangle<int> bounds;
};

// The strip test loads each of these in turn; atob_png and btoa_png are both checked against
// abCopyButton's bounds.
const Placement placements[] {
    { "bypass_png", WindowLayout::bypassButton },   { "reverb_png", WindowLayout::reverbKnob },
    { "tone_png", WindowLayout::toneKnob },         { "wetlevel_png", WindowLayout::wetLevelKnob },
    { "drylevel_png", WindowLayout::dryLevelKnob }, { "type_png", WindowLayout::typeKnobAreaInWindow },
    { "file_png", WindowLayout::fileButton },       { "left_png", WindowLayout::presetDecButton },
    { "right_png", WindowLayout::presetIncButton }, { "ab_png", WindowLayout::abButton },
    { "atob_png", WindowLayout::abCopyButton },     { "btoa_png", WindowLayout::abCopyButton },
    { "stereo_png", WindowLayout::stereoOnButton },
};

// Largest single-channel difference, ignoring alpha: (10, 20, 30) against (13, 14, 30) gives
// max(3, 6, 0) = 6, just inside the strip test's tolerance.
int channelDistance (juce::Colour a, juce::Colour b)
{
    return juce::jmax (std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()), std::abs (a.getBlue() - b.getBlue()));
}
} // namespace

TEST (EmbeddedImages, EveryImageDecodesWithItsSizeFormatAndFrames)
{
    for (const auto& spec : specs)
    {
        SCOPED_TRACE (juce::String (spec.group) + "::" + spec.name);
        // The ASSERT below leaves the whole test at the first picture that fails to decode, so
        // later specs go unchecked in that run.
        const auto image = load (spec.group, spec.name);
        ASSERT_TRUE (image.isValid());
        EXPECT_EQ (image.getWidth(), spec.width);
        EXPECT_EQ (image.getHeight(), spec.height);
        EXPECT_EQ (image.hasAlphaChannel(), spec.alpha);
        EXPECT_EQ (image.getFormat(), spec.alpha ? juce::Image::ARGB : juce::Image::RGB);
        // Only checks that the frames divide the height, e.g. bypass_png's 384 rows into 4 frames
        // of 96.
        EXPECT_EQ (image.getHeight() % spec.frames, 0);
    }
}

TEST (EmbeddedImages, WindowBackgroundIsOpaque)
{
    // The window draws it without filling a colour first.
    const auto background = load ("TavilonZD4819BinImg", "background_png");

    // Samples every third pixel in both directions; the first translucent sample ends the test.
    for (int y = 0; y < background.getHeight(); y += 3)
        for (int x = 0; x < background.getWidth(); x += 3)
            ASSERT_EQ (background.getPixelAt (x, y).getAlpha(), 255) << x << ", " << y;
}

TEST (EmbeddedImages, StripFramesMatchThePanelAlongTheirEdges)
{
    // Each RGB frame carries the panel behind its control, so its outermost
    // pixels continue the background there: no seam around any control.
    const auto background = load ("TavilonZD4819BinImg", "background_png");

    for (const auto& placement : placements)
    {
        SCOPED_TRACE (placement.name);
        auto strip = load ("TavilonZD4819BinImg", placement.name);

        // Strips live in one of two groups, so a miss in the first is retried in the upper-panel
        // group.
        if (! strip.isValid())
            strip = load ("TavilonZD4819UpperPanelBinImg", placement.name);

        ASSERT_TRUE (strip.isValid());
        const auto bounds = placement.bounds;
        // Integer division: rows left over when the strip height is not a multiple of the drawn
        // height are never checked.
        const int frames = strip.getHeight() / bounds.getHeight();
        const int frameWidth = strip.getWidth();

        for (int frame = 0; frame < frames; ++frame)
        {
            // The four corners of the frame against the background's.
            for (auto [fx, by] : { std::pair { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } })
            {
                // Strip coordinates use the frame's own width, while window coordinates use the
                // placement's width, so the two widths may differ and still compare their edges.
                const int x = fx * (frameWidth - 1);
                const int y = by * (bounds.getHeight() - 1);
                const int windowX = bounds.getX() + fx * (bounds.getWidth() - 1);
                // y counts rows within one frame, which has the placement's height, so it indexes
                // the window's rows directly.
                const int windowY = bounds.getY() + y;
                // Allows up to 6 per channel between a frame corner and the background pixel under
                // it.
                EXPECT_LE (channelDistance (strip.getPixelAt (x, frame * bounds.getHeight() + y), background.getPixelAt (windowX, windowY)),
                           6)
                    << "frame " << frame << " corner " << x << ", " << y;
            }
        }
    }
}

TEST (EmbeddedImages, PresetDisplayIsLightAndMessageAreaIsDark)
{
    // The preset name is written in black, messages in light grey.
    const auto background = load ("TavilonZD4819BinImg", "background_png");
    const auto dialog = load ("TavilonDialogBoxBinImg", "dialog_box_clean_png");
    const auto about = load ("TavilonZD4819BinImg", "about_png");

    // Three points of the preset display in the background must be brighter than 0.6, where the
    // preset name is drawn in black.
    for (auto [x, y] : { std::pair { 70, 6 }, { 160, 16 }, { 255, 27 } })
        EXPECT_GT (background.getPixelAt (x, y).getPerceivedBrightness(), 0.6f) << x << ", " << y;

    // Three points of the dialog's message area must be darker than 0.25.
    for (auto [x, y] : { std::pair { 40, 140 }, { 160, 230 }, { 285, 310 } })
        EXPECT_LT (dialog.getPixelAt (x, y).getPerceivedBrightness(), 0.25f) << x << ", " << y;

    // Two points of the about picture must also be darker than 0.25.
    for (auto [x, y] : { std::pair { 152, 114 }, { 248, 126 } })
        EXPECT_LT (about.getPixelAt (x, y).getPerceivedBrightness(), 0.25f) << x << ", " << y;
}
