/*
 * Checks the modal alert box and the about splash screen as children of a window-sized parent. The
 * alert is built hidden with a message label and OK and Cancel buttons that stay unplaced until
 * show, which accepts one or two buttons and an icon code. OK, Cancel, Escape and hide close it,
 * and it can optionally take modal state from its parent and hand it back. Painting is compared
 * with the background and icon images, and long messages are checked to wrap, then shrink, then
 * elide inside the message panel. The fixture's destructor ends both modal states so each test
 * starts with nothing modal.
 */
#include <gtest/gtest.h>

#include "controls/ControlTestSupport.h"
#include "dialogs/DalvexAlertComponent.h"
#include "dialogs/DalvexDialogImages.h"
#include "dialogs/DalvexMessageLabel.h"
#include "DalvexSplashScreen.h"
#include "PaintedInk.h"
#include "TavilonDialogBoxBinImg.h"
#include "TavilonZD4819BinImg.h"
#include "WindowLayout.h"

using namespace ControlTestSupport;

namespace
{
// Opens the box's icon picture to the test.
struct AlertProbe final : DalvexAlertComponent
{
    // The name "alert_" is what the construction test reads back; the three integers are passed to
    // the base unchanged.
    AlertProbe() : DalvexAlertComponent ("alert_", 1, 1, 3) {}

    // Returns the base's cached icon image by reference, so comparing getPixelData before and
    // after a show tells whether the icon was decoded again.
    const juce::Image& iconPicture() const { return iconImage; }
    // The icon code last accepted by show; a freshly built box holds 1, which the rejected-show
    // test relies on.
    int iconCode() const { return iconType; }
};

// A box as a hidden child of a dialog (or of the window), as large as it.
struct AlertInParent : ::testing::Test
{
    // Declared before alert, so members are destroyed alert first and the alert detaches from a
    // parent that still exists.
    juce::Component parent { "parent" };
    AlertProbe alert;

    AlertInParent()
    {
        parent.setSize (325, 454);
        // addChildComponent adds without making visible, so the alert starts hidden as the
        // construction test expects.
        parent.addChildComponent (alert);
        alert.setBounds (0, 0, 325, 454);
    }

    ~AlertInParent() override
    {
        // A test may leave either component modal; ending both keeps the modal count at zero for
        // the next test, which several tests assert on directly.
        alert.exitModalState (0);
        parent.exitModalState (0);
        pump();
    }

    // Children are found by component name on each call: the label is "titleText_" and the buttons
    // carry their captions.
    juce::Label& label() { return *findChild<juce::Label> (alert, "titleText_"); }
    juce::Button& ok() { return *findChild<juce::Button> (alert, "OK"); }
    juce::Button& cancel() { return *findChild<juce::Button> (alert, "CANCEL"); }
};

} // namespace

TEST_F (AlertInParent, ConstructionBuildsAHiddenBoxWhoseChildrenWaitForTheFirstShow)
{
    EXPECT_EQ (alert.getName(), "alert_");
    EXPECT_EQ (alert.getWidth(), 325);
    EXPECT_EQ (alert.getHeight(), 454);
    EXPECT_FALSE (alert.isVisible());
    // Empty rectangles show that layout waits for show and is not done by the constructor or by
    // setBounds.
    EXPECT_EQ (label().getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (ok().getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (cancel().getBounds(), juce::Rectangle<int>());
    EXPECT_EQ (label().findColour (juce::Label::textColourId), juce::Colour (211, 211, 211));
    EXPECT_EQ (label().getJustificationType(), juce::Justification::centred);
    // Index 0 is the back of the z-order, so both buttons lie above the label where they overlap.
    EXPECT_EQ (alert.getIndexOfChildComponent (&label()), 0);
    EXPECT_EQ (alert.getIndexOfChildComponent (&ok()), 1);
    EXPECT_EQ (alert.getIndexOfChildComponent (&cancel()), 2);
}

TEST_F (AlertInParent, ShowLaysOutOneOrTwoButtonsAndChangesTheIcon)
{
    // The first argument is the button count and the second the icon code.
    alert.show (2, 1);
    EXPECT_TRUE (alert.isVisible());
    EXPECT_TRUE (alert.isCurrentlyModal());
    // With two buttons OK sits at x 16 and Cancel at x 179, both 132 wide on row y 307, and the
    // label spans x 32 to 292.
    EXPECT_EQ (label().getBounds(), juce::Rectangle<int> (32, 136, 260, 182));
    EXPECT_EQ (ok().getBounds(), juce::Rectangle<int> (16, 307, 132, 51));
    EXPECT_EQ (cancel().getBounds(), juce::Rectangle<int> (179, 307, 132, 51));
    EXPECT_TRUE (cancel().isVisible());

    // The same icon again is not decoded again.
    const auto* asterisk = alert.iconPicture().getPixelData();
    // Same icon code as before, so the cached image must keep the same pixel buffer.
    alert.show (2, 1);
    EXPECT_EQ (alert.iconPicture().getPixelData(), asterisk);

    alert.show (1, 4);
    // With one button, OK at x 97 and 132 wide is centred at 163, against the box's centre of
    // 162.5.
    EXPECT_EQ (ok().getBounds(), juce::Rectangle<int> (97, 307, 132, 51));
    EXPECT_FALSE (cancel().isVisible());
    EXPECT_EQ (alert.iconCode(), 4);
    EXPECT_TRUE (samePixels (alert.iconPicture(), DalvexDialogImages::loadAlertIcon (4)));

    // Showing a shown box leaves it modal once.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
}

TEST_F (AlertInParent, ShowWithAnotherButtonCountDoesNothing)
{
    // Only counts 1 and 2 are accepted; each of these others leaves visibility, modal state, icon
    // and layout untouched.
    for (int buttons : { 0, 3, -1 })
    {
        alert.show (buttons, 4);
        EXPECT_FALSE (alert.isVisible());
        EXPECT_FALSE (alert.isCurrentlyModal (false));
        // The icon stays 1 even though 4 was passed, so the icon is not changed before the count
        // is checked.
        EXPECT_EQ (alert.iconCode(), 1);
        EXPECT_EQ (ok().getBounds(), juce::Rectangle<int>());
    }
}

TEST_F (AlertInParent, OkAndCancelCloseTheBox)
{
    for (auto* button : { &ok(), &cancel() })
    {
        alert.show (2, 1);
        // triggerClick delivers the click through the message queue, so the test waits for the box
        // to close instead of checking at once.
        button->triggerClick();
        EXPECT_TRUE (pumpUntil ([&] { return ! alert.isVisible(); })) << button->getName();
        EXPECT_FALSE (alert.isCurrentlyModal (false));
    }
}

TEST_F (AlertInParent, ModalStateIsHandedOverFromAndBackToAModalParent)
{
    // Turns on hand-over before the parent becomes modal.
    alert.needChangeParentModal (true);
    parent.enterModalState (false);

    alert.show (2, 1);
    // With hand-over the parent loses its modal state while the box is shown.
    EXPECT_FALSE (parent.isCurrentlyModal (false));
    EXPECT_TRUE (alert.isCurrentlyModal());

    // A direct call closes synchronously, unlike a button click.
    alert.okButtonClicked();
    EXPECT_FALSE (alert.isVisible());
    EXPECT_FALSE (alert.isCurrentlyModal (false));
    EXPECT_TRUE (parent.isCurrentlyModal());

    // Shown again and closed while the parent stays modal under it: the
    // parent is not made modal a second time.
    alert.show (1, 1);
    parent.enterModalState (false);
    alert.hide();
    EXPECT_TRUE (parent.isCurrentlyModal());
    // A count of one means hide ended the alert's state without stacking a second entry for the
    // parent.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
}

TEST_F (AlertInParent, WithoutHandOverTheParentsModalStateIsLeftAlone)
{
    parent.enterModalState (false);

    alert.show (1, 1);
    // Without hand-over both stay modal, with the alert in front.
    EXPECT_TRUE (parent.isCurrentlyModal (false));
    EXPECT_TRUE (alert.isCurrentlyModal());

    alert.cancelButtonClicked();
    EXPECT_TRUE (parent.isCurrentlyModal());

    // A parent that was not modal stays so.
    parent.exitModalState (0);
    alert.show (1, 1);
    alert.hide();
    EXPECT_FALSE (parent.isCurrentlyModal (false));
}

TEST_F (AlertInParent, WithHandOverAParentThatWasNotModalBecomesModalOnClose)
{
    alert.needChangeParentModal (true);
    alert.show (1, 1);
    EXPECT_FALSE (parent.isCurrentlyModal (false));
    alert.hide();
    // With hand-over, closing makes the parent modal even though it was not modal before the show.
    EXPECT_TRUE (parent.isCurrentlyModal());
}

TEST_F (AlertInParent, TitleSetsTheMessageNotTheAccessibilityTitle)
{
    // Going through the base type makes the call resolve to the alert class's setTitle, the one
    // under test.
    DalvexAlertComponent& box = alert;
    box.setTitle ("\"Factory/Big Hall.tzdp\"\nwas made using a newer version of Tavilon ZD4819.");
    EXPECT_EQ (label().getText(), "\"Factory/Big Hall.tzdp\"\nwas made using a newer version of Tavilon ZD4819.");
    // Qualified to read the accessibility title that juce::Component keeps, which must stay empty.
    EXPECT_TRUE (alert.juce::Component::getTitle().isEmpty());

    // show does not change the text.
    alert.show (1, 1);
    EXPECT_EQ (label().getText(), "\"Factory/Big Hall.tzdp\"\nwas made using a newer version of Tavilon ZD4819.");
}

TEST_F (AlertInParent, PaintDrawsTheBackgroundThenTheIconTwelvePixelsLower)
{
    // A transparent canvas the size of the box, built the way the box should paint.
    juce::Image expected (juce::Image::ARGB, 325, 454, true);
    {
        juce::Graphics g (expected);
        g.drawImageAt (juce::ImageFileFormat::loadFrom (TavilonDialogBoxBinImg::dialog_box_clean_png,
                                                        (size_t) TavilonDialogBoxBinImg::dialog_box_clean_pngSize),
                       0, 0);
        // The icon for code 1, which the fixture leaves set, is drawn 12 pixels below the top.
        g.drawImageAt (DalvexDialogImages::loadAlertIcon (1), 0, 12);
    }

    EXPECT_TRUE (samePixels (paint (alert), expected));
}

TEST (AlertBox, DeletingAShownBoxEndsItsModalState)
{
    // Counted relative to the starting value because this test has no fixture to guarantee zero.
    const int before = juce::Component::getNumCurrentlyModalComponents();
    {
        // No parent here: the box is shown and destroyed on its own.
        AlertProbe alert;
        alert.show (2, 3);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), before + 1);
    }
    // Destroying the shown box removed its modal entry without a hide.
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), before);
    pump();
}

TEST (AlertBox, ButtonImageCodesPickTheirStrips)
{
    // Each button image code with the resource strip it should load; 0 and 11 are outside the
    // listed codes and fall back to the "ok" strip.
    const std::pair<int, const char*> cases[] { { 1, "ok" },       { 2, "ok" },         { 3, "cancel" }, { 4, "cancel" },
                                                { 5, "save" },     { 6, "ok" },         { 7, "import" }, { 8, "newfolder" },
                                                { 9, "download" }, { 10, "overwrite" }, { 0, "ok" },     { 11, "ok" } };

    // Loads a named binary resource by appending "_png"; the lookup fills size through the
    // reference argument.
    const auto strip = [] (const char* name) {
        int size = 0;
        const char* data = TavilonDialogBoxBinImg::getNamedResource ((juce::String (name) + "_png").toRawUTF8(), size);
        return juce::ImageFileFormat::loadFrom (data, (size_t) size);
    };

    AlertProbe alert;

    for (auto [code, name] : cases)
        EXPECT_TRUE (samePixels (alert.loadButtonImage (code), strip (name))) << code;

    // Icon code 2 uses the "ok" strip, and codes outside 1 to 4 fall back to the asterisk.
    const std::pair<int, const char*> icons[] { { 1, "icononly_asterix" }, { 2, "ok" },
                                                { 3, "icononly_smile" },   { 4, "icononly_frown" },
                                                { 0, "icononly_asterix" }, { 9, "icononly_asterix" } };

    for (auto [code, name] : icons)
        EXPECT_TRUE (samePixels (DalvexDialogImages::loadAlertIcon (code), strip (name))) << code;
}

TEST (AboutBox, ShowsTheAboutPictureWithTheVersionAndClosesOnAClick)
{
    juce::Component window;
    window.setSize (325, 454);
    DalvexSplashScreen about ("aboutContainer_");
    window.addChildComponent (about);

    // The splash sizes itself to 325 by 454 on construction, before the parent has laid it out.
    EXPECT_EQ (about.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
    EXPECT_FALSE (about.isVisible());

    auto* version = findChild<juce::Label> (about, "versionLabel_");
    ASSERT_NE (version, nullptr);
    // The version label sits at x 150 to 250 and y 112 to 128, left-aligned to its bottom.
    EXPECT_EQ (version->getBounds(), juce::Rectangle<int> (150, 112, 100, 16));
    EXPECT_EQ (version->getJustificationType(), juce::Justification::bottomLeft);
    EXPECT_EQ (version->findColour (juce::Label::textColourId), juce::Colour (211, 211, 211));

    juce::String text ("1.0.0 (64bit)");
    about.setVersion (text);
    EXPECT_EQ (version->getText(), "1.0.0 (64bit)");

    about.show();
    // A second show must not stack a second modal entry, hence the count of one.
    about.show();
    EXPECT_TRUE (about.isVisible());
    EXPECT_TRUE (about.isCurrentlyModal());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);

    // A click on the label reaches the label; anywhere else the box, which closes.
    EXPECT_EQ (about.getComponentAt (160, 120), version);
    EXPECT_EQ (about.getComponentAt (20, 300), &about);
    // mouseDown is called directly with a synthesized event at the same point.
    about.mouseDown (mouseEvent (about, { 20.0f, 300.0f }));
    EXPECT_FALSE (about.isVisible());
    EXPECT_FALSE (about.isCurrentlyModal (false));

    // It paints the about picture over its whole size.
    const auto picture = juce::ImageFileFormat::loadFrom (TavilonZD4819BinImg::about_png, (size_t) TavilonZD4819BinImg::about_pngSize);
    about.setVisible (true);
    const auto painted = paint (about);
    // Both sample points lie outside the version label's rectangle, so the label's text cannot
    // change them.
    EXPECT_EQ (painted.getPixelAt (20, 300), picture.getPixelAt (20, 300));
    EXPECT_EQ (painted.getPixelAt (300, 440), picture.getPixelAt (300, 440));
    pump();
}

TEST_F (AlertInParent, EscapeAnswersCancel)
{
    for (int buttons : { 1, 2 })
    {
        alert.show (buttons, 1);
        // Keys other than Escape return false so they can pass up to other handlers.
        EXPECT_FALSE (alert.keyPressed (juce::KeyPress ('x')));
        EXPECT_TRUE (alert.isVisible());
        // Escape is consumed and answers Cancel for one button as well as for two.
        EXPECT_TRUE (alert.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
        EXPECT_FALSE (alert.isVisible()) << buttons;
        EXPECT_FALSE (alert.isCurrentlyModal (false));
    }
}

TEST (AboutBox, EscapeClosesIt)
{
    juce::Component window;
    window.setSize (325, 454);
    DalvexSplashScreen about ("aboutContainer_");
    window.addChildComponent (about);

    about.show();
    // The splash takes keyboard focus so that Escape reaches it.
    EXPECT_TRUE (about.getWantsKeyboardFocus());
    EXPECT_FALSE (about.keyPressed (juce::KeyPress ('x')));
    EXPECT_TRUE (about.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_FALSE (about.isVisible());
    EXPECT_FALSE (about.isCurrentlyModal (false));
}

namespace
{
// The rows of the image that hold ink (any pixel not fully transparent),
// grouped into bands, one per drawn line; each band's horizontal extent.
std::vector<juce::Range<int>> inkBands (const juce::Image& image, std::vector<juce::Range<int>>& extents)
{
    std::vector<juce::Range<int>> bands;

    for (int y = 0; y < image.getHeight(); ++y)
    {
        // -1 marks a row with no ink yet, and right is exclusive: ink at x 5 to 9 gives left 5 and
        // right 10.
        int left = -1, right = -1;
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                if (left < 0)
                    left = x;
                right = x + 1;
            }

        // Rows without ink are skipped and so split bands.
        if (left < 0)
            continue;

        // A row extends the last band only if that band ends exactly at this row, so ink on rows
        // 3, 4 and 6 gives the bands [3, 5) and [6, 7).
        if (! bands.empty() && bands.back().getEnd() == y)
        {
            bands.back().setEnd (y + 1);
            // extents is indexed in step with bands, so the caller must pass it in empty.
            extents.back() = extents.back().getUnionWith ({ left, right });
        }
        else
        {
            bands.push_back ({ y, y + 1 });
            extents.push_back ({ left, right });
        }
    }

    return bands;
}
} // namespace

TEST_F (AlertInParent, LongMessagesWrapBetweenWordsAndNoLineIsSqueezed)
{
    const juce::String messages[] {
        "\"Factory/Halls/Very Long Cathedral Preset Name.tzdp\"\nwas made using a newer version of Tavilon ZD4819.\n"
        "To use this preset correctly, please install the newest version from: https://www.dalvex.example/downloads",
        "User manual on: \"/home/somebody/Music/Audio Music Apps/Dalvex/User Manuals/TavilonZD4819 Manual.pdf\" is not available.",
        "Are you sure you want to overwrite this preset?\n\n\"Plates/" + juce::String::repeatedString ("Long", 30) + ".tzdp\"",
    };

    for (const auto& message : messages)
    {
        SCOPED_TRACE (message);
        alert.setTitle (message);
        alert.show (1, 1);

        // Only the message-label subclass exposes the wrapped lines, so the cast must succeed.
        auto* text = dynamic_cast<DalvexMessageLabel*> (&label());
        ASSERT_NE (text, nullptr);
        const auto lines = text->getLines();
        const auto font = label().getLookAndFeel().getLabelFont (label());
        // The width the text may use is the label's bounds minus its border.
        const float width = (float) label().getBorderSize().subtractedFrom (label().getLocalBounds()).getWidth();

        // Every line fits; words that fit a line are never cut; the lines
        // together are the message (its words in order).
        juce::StringArray words;
        // Words are taken paragraph by paragraph, so newlines separate words just as spaces do.
        for (const auto& paragraph : juce::StringArray::fromLines (message))
            words.addTokens (paragraph, " ", "");
        words.removeEmptyStrings();

        juce::String joined;
        for (const auto& line : lines)
        {
            EXPECT_LE (font.getStringWidthFloat (line), width) << line;
            // Spaces are removed before joining, so it does not matter on which side of a break a
            // space went.
            joined << line.removeCharacters (" ");
        }
        EXPECT_EQ (joined, words.joinIntoString (""));

        // Only words that fit one line must appear whole; a longer word may be split across lines.
        for (const auto& word : words)
            if (font.getStringWidthFloat (word) <= width)
                EXPECT_TRUE (
                    std::any_of (lines.begin(), lines.end(),
                                 [&] (const juce::String& line) { return juce::StringArray::fromTokens (line, " ", "").contains (word); }))
                    << "cut: " << word;

        // Lines are filled: the next line's first word would not have fitted.
        for (int i = 0; i + 1 < lines.size(); ++i)
            if (lines[i].isNotEmpty() && lines[i + 1].isNotEmpty()
                && message.contains (lines[i] + " " + lines[i + 1].upToFirstOccurrenceOf (" ", false, false)))
                EXPECT_GT (font.getStringWidthFloat (lines[i] + " " + lines[i + 1].upToFirstOccurrenceOf (" ", false, false)), width) << i;

        // The label draws those lines, one band of ink per non-empty line,
        // centred, each as wide as the line at the font's full width.
        const auto painted = paint (label());
        // extents must start empty for inkBands to keep it aligned with the bands.
        std::vector<juce::Range<int>> extents;
        const auto bands = inkBands (painted, extents);
        juce::StringArray inked (lines);
        inked.removeEmptyStrings();
        // Blank lines from "\n\n" draw no ink, so only the non-empty lines are counted against the
        // bands.
        ASSERT_EQ ((int) bands.size(), inked.size());

        for (int i = 0; i < inked.size(); ++i)
        {
            const float expected = font.getStringWidthFloat (inked[i]);
            // A tolerance of 3 pixels allows for antialiased edges.
            EXPECT_NEAR ((float) extents[(size_t) i].getLength(), expected, 3.0f) << inked[i];
            // The centre of each band must match the label's horizontal centre within the same 3
            // pixels.
            EXPECT_NEAR ((float) (extents[(size_t) i].getStart() + extents[(size_t) i].getEnd()) / 2.0f, label().getWidth() / 2.0f, 3.0f)
                << inked[i];
        }
    }
}

TEST_F (AlertInParent, EveryMessageStaysInsideTheDarkPanelWrappedThenShrunkThenElided)
{
    // The longest preset name the save browser takes (250 bytes) inside a
    // folder of the same length, in narrow, wide and spaced letters.
    const auto name = [] (const char* letters) { return juce::String::repeatedString (letters, 250 / (int) strlen (letters)); };
    const auto path = [&] (const char* letters) { return name (letters) + "/" + name (letters) + ".tzdp"; };
    // The single-character ellipsis that replaces the middle of an elided path.
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);

    struct Case
    {
        juce::String message;
        juce::String path; // the quoted path, which alone may be elided
        enum
        {
            whole,
            shrunk,
            elided
        } fitted;
    };

    // Each message is marked with the strongest measure it needs: none, a smaller font, or a
    // smaller font plus elision.
    const Case cases[] {
        { "Couldn't load the preset!\n\n\"Halls/Big.tzdp\"", "Halls/Big.tzdp", Case::whole },
        { "Are you sure you want to overwrite this preset?\n\n\"" + name ("a") + ".tzdp\"", name ("a") + ".tzdp", Case::shrunk },
        { "Are you sure you want to overwrite this preset?\n\n\"" + path ("il") + "\"", path ("il"), Case::shrunk },
        { "Couldn't save the preset!\n\n\"" + path ("W") + "\"", path ("W"), Case::elided },
        { "This preset belongs to another product.\n\n\"" + path ("Big Hall ") + "\"", path ("Big Hall "), Case::shrunk },
        { "\"" + path ("m")
              + "\"\nwas made using a newer version of Tavilon ZD4819.\n"
                "To use this preset correctly, please install the newest version from: https://www.dalvex.example/downloads",
          path ("m"), Case::elided },
        { "User manual on: \"/home/" + name ("W")
              + "/Music/Audio Music Apps/Dalvex/User Manuals/TavilonZD4819 Manual.pdf\" is not available.",
          "/home/" + name ("W") + "/Music/Audio Music Apps/Dalvex/User Manuals/TavilonZD4819 Manual.pdf", Case::shrunk },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message.substring (0, 80));

        // Both button counts are tried, since the buttons sit just below the message.
        for (int buttons : { 1, 2 })
        {
            alert.setTitle (c.message);
            alert.show (buttons, 1);

            auto& text = dynamic_cast<DalvexMessageLabel&> (label());
            // The label's bounds stay the same whatever the message; only the text layout adapts.
            EXPECT_EQ (label().getBounds(), juce::Rectangle<int> (32, 136, 260, 182));
            const auto ink = paintedInkBounds (label());
            ASSERT_FALSE (ink.isEmpty());
            // Ink must stay 2 pixels inside the panel's edge.
            EXPECT_TRUE (WindowLayout::DialogBox::messagePanel.reduced (2).contains (ink)) << ink.toString();
            EXPECT_LT (ink.getBottom(), ok().getY());

            // The layout gives the font chosen and the lines drawn with it.
            const auto layout = text.getLayout();
            const auto labelFont = label().getLookAndFeel().getLabelFont (label());
            const float width = (float) label().getBorderSize().subtractedFrom (label().getLocalBounds()).getWidth();

            for (const auto& line : layout.lines)
                EXPECT_LE (layout.font.getStringWidthFloat (line), width) << line;

            // Shrunk only when the lines did not fit at the label's font,
            // never below the smallest size; elided only at that size.
            if (c.fitted == Case::whole)
                EXPECT_EQ (layout.font.getHeight(), labelFont.getHeight());
            else
                EXPECT_LT (layout.font.getHeight(), labelFont.getHeight());
            EXPECT_GE (layout.font.getHeight(), DalvexMessageLabel::minimumFontHeight);

            // The drawn lines are the message, with the middle of the path
            // given way to an ellipsis when nothing else helped: the start
            // and the end of the path are kept.
            const auto drawn = layout.lines.joinIntoString ("").removeCharacters (" ");
            const auto whole = juce::StringArray::fromLines (c.message).joinIntoString ("").removeCharacters (" ");
            // Text before and after the path, with spaces and newlines removed to match the joined
            // lines.
            const auto before = c.message.upToFirstOccurrenceOf (c.path, false, false).removeCharacters (" \n");
            const auto after = c.message.fromFirstOccurrenceOf (c.path, false, false).removeCharacters (" \n");
            const auto bare = c.path.removeCharacters (" ");

            if (c.fitted == Case::elided)
            {
                EXPECT_EQ (layout.font.getHeight(), DalvexMessageLabel::minimumFontHeight);
                ASSERT_TRUE (drawn.contains (ellipsis)) << drawn;
                // At least the first and last three characters of the path survive elision, next
                // to the unchanged text around it.
                EXPECT_TRUE (drawn.startsWith (before + bare.substring (0, 3))) << drawn;
                EXPECT_TRUE (drawn.endsWith (bare.getLastCharacters (3) + after)) << drawn;
            }
            else
            {
                EXPECT_EQ (drawn, whole);
            }
        }
    }
}
