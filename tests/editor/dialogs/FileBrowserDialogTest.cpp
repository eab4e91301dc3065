/*
 * Tests the file browser dialog over a temporary home folder holding a.tzdp, b.txt and a
 * sub-folder named sub. Dialogs of a chosen mode are made inside a window-sized parent and kept
 * alive until TearDown, which first lets each browser finish its listing. The timer callback is
 * called directly to apply the OK-enabling rule instead of waiting 200 ms, and the helpers deliver
 * posted messages so that clicks and keys take effect. Other tests cover the content each mode
 * builds, where the dialog opens, modal hand-over, title overlays, colours, and the path box's
 * shortened tail.
 */
#include "DialogTestSupport.h"

#include "dialogs/DalvexBrowserLookAndFeel.h"
#include "dialogs/DalvexFileBrowser.h"
#include "dialogs/DalvexNewFolderComponent.h"
#include "FileNames.h"
#include "PaintedInk.h"
#include "TavilonDialogBoxBinImg.h"

using namespace dialogtest;

namespace
{
// Counts OK instead of closing, to see what reaches it.
class CountingBrowser final : public DalvexFileBrowser
{
public:
    using DalvexFileBrowser::DalvexFileBrowser;
    // Counts instead of closing, so a test can see how many OKs got through.
    void okButtonClicked() override { ++okClicks; }
    int okClicks = 0;
};

// A folder holding a.tzdp, b.txt and the sub-folder sub, and dialogs over it
// in a window-sized parent.
class FileBrowserDialogTest : public TemporaryHomeTest
{
protected:
    juce::Component window;
    juce::File folder;
    // Owns every dialog a test makes, so the references returned by make stay valid until
    // TearDown.
    std::vector<std::unique_ptr<DalvexFileBrowser>> dialogs;

    void SetUp() override
    {
        TemporaryHomeTest::SetUp();
        folder = home.getChildFile ("files");
        ASSERT_TRUE (makeFile (folder.getChildFile ("a.tzdp")));
        ASSERT_TRUE (makeFile (folder.getChildFile ("b.txt")));
        ASSERT_TRUE (folder.getChildFile ("sub").createDirectory().wasOk());
        // The parent has the dialogs' own size.
        window.setSize (325, 454);
    }

    void TearDown() override
    {
        // Delivers what each browser posted before its dialog is destroyed, so nothing arrives at
        // a deleted component.
        for (auto& d : dialogs)
            if (auto* b = d->getFileBrowser())
                waitForListing (*b);
        dialogs.clear();
        TemporaryHomeTest::TearDown();
    }

    template <typename Dialog = DalvexFileBrowser>
    Dialog& make (int mode, const juce::String& wildcard = "*.tzdp", int title = 1, const juce::File& root = {})
    {
        // A default-constructed root stands for the fixture's folder, so most tests pass only a
        // mode.
        auto dialog = std::make_unique<Dialog> ("browser", "Save", root == juce::File() ? folder : root, wildcard, mode, title, 5, 3, 8);
        auto& ref = *dialog;
        // Added hidden; tests call show themselves.
        window.addChildComponent (dialog.get());
        dialogs.push_back (std::move (dialog));
        return ref;
    }

    static juce::Button& okOf (DalvexFileBrowser& d) { return *findChild<juce::Button> (d, "OK"); }
};

} // namespace

TEST_F (FileBrowserDialogTest, OkIsEnabledByTheRuleOfEachMode)
{
    struct Case
    {
        int mode;
        juce::String fileName;
        bool enabled;
    };
    // Mode 1 enables OK only for an existing file that matches the pattern; mode 5 needs a name
    // that is not the folder sub; modes 2 to 4 enable it even with an empty name.
    const Case cases[] {
        { 1, "a.tzdp", true }, { 1, "missing.tzdp", false }, { 1, "", false }, { 1, "sub", false }, { 5, "", false }, { 5, "sub", false },
        { 5, "new", true },    { 5, "a.tzdp", true },        { 2, "", true },  { 3, "", true },     { 4, "", true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("mode " + juce::String (c.mode) + " \"" + c.fileName + "\"");
        auto& dialog = make (c.mode);
        dialog.show();
        // show starts the 200 ms poll that applies the enabling rule.
        EXPECT_TRUE (dialog.isTimerRunning());
        EXPECT_EQ (dialog.getTimerInterval(), 200);

        dialog.getFileBrowser()->setFileName (c.fileName);
        // Run directly so the rule applies without waiting for the timer.
        dialog.timerCallback();
        EXPECT_EQ (okOf (dialog).isEnabled(), c.enabled);
        // A disabled OK is drawn at half opacity, and alphaOf rounds away the 8-bit storage.
        EXPECT_EQ (alphaOf (okOf (dialog)), c.enabled ? 1.0f : 0.5f);

        dialog.hide();
        // hide stops the poll and leaves nothing modal.
        EXPECT_FALSE (dialog.isTimerRunning());
        EXPECT_EQ (frontModal(), nullptr);
    }
}

TEST_F (FileBrowserDialogTest, ModesBuildTheirContentAndListWhatTheyMayChoose)
{
    for (int mode = 1; mode <= 5; ++mode)
    {
        SCOPED_TRACE (mode);
        auto& dialog = make (mode);
        EXPECT_EQ (dialog.getWidth(), 325);
        EXPECT_EQ (dialog.getHeight(), 454);
        // The browser gets the same rectangle in every valid mode.
        EXPECT_EQ (dialog.getFileBrowser()->getBounds(), juce::Rectangle<int> (12, 59, 300, 275));
        EXPECT_EQ (findChild<juce::Button> (dialog, "New Folder") != nullptr, mode == 5);
        EXPECT_EQ (findChild<DalvexNewFolderComponent> (dialog, "newFolderComponent_") != nullptr, mode == 5);
    }

    auto names = [] (DalvexFileBrowser& d) {
        auto list = listedNames (*d.getFileBrowser());
        // Sorted because only which names are listed matters here, not their order.
        list.sort (false);
        return list.joinIntoString (" ");
    };
    EXPECT_EQ (names (make (1, "*.tzdp")), "a.tzdp sub");
    EXPECT_EQ (names (make (1, "")), "a.tzdp b.txt sub"); // no pattern lists every file
    // A pattern of only spaces counts as none, so every file is listed.
    EXPECT_EQ (names (make (1, "   ")), "a.tzdp b.txt sub");
    EXPECT_EQ (names (make (4, "*.tzdp")), "sub"); // folders only

    // A mode outside 1 to 5 builds nothing, and showing it does nothing.
    for (int mode : { 0, 6 })
    {
        auto& dialog = make (mode);
        // Modes 0 and 6 get no browser and no children at all.
        EXPECT_EQ (dialog.getFileBrowser(), nullptr);
        EXPECT_EQ (dialog.getNumChildComponents(), 0);
        dialog.show();
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_EQ (frontModal(), nullptr);
    }
}

TEST_F (FileBrowserDialogTest, ShowEmptiesTheNameAndRescansTheFolder)
{
    auto& dialog = make (5);
    dialog.show();
    dialog.getFileBrowser()->setFileName ("typed");
    dialog.hide();

    // The file is created while the dialog is hidden, so only a rescan on show can list it.
    ASSERT_TRUE (makeFile (folder.getChildFile ("c.tzdp")));
    dialog.show();
    // With the name box empty, the selected file is the current folder itself.
    EXPECT_EQ (dialog.getFileBrowser()->getSelectedFile (0), folder); // empty name box
    EXPECT_TRUE (listedNames (*dialog.getFileBrowser()).contains ("c.tzdp"));
}

TEST_F (FileBrowserDialogTest, OpensInTheRootFolderOnceItExistsThenWhereTheUserLeftIt)
{
    const auto root = home.getChildFile ("later/root");
    auto& dialog = make (5, "*.tzdp", 1, root);
    // The root is missing at construction, so the browser starts elsewhere.
    EXPECT_NE (dialog.getFileBrowser()->getRoot(), root); // the framework starts above a missing folder

    // Creating sub also creates the root above it.
    ASSERT_TRUE (root.getChildFile ("sub").createDirectory().wasOk());
    dialog.show();
    EXPECT_EQ (dialog.getFileBrowser()->getRoot(), root);
    dialog.getFileBrowser()->setFileName ("x");
    dialog.timerCallback();
    EXPECT_TRUE (okOf (dialog).isEnabled());

    // The user moves into sub; a later show reopens there rather than at the root.
    dialog.getFileBrowser()->setRoot (root.getChildFile ("sub"));
    dialog.hide();
    dialog.show();
    EXPECT_EQ (dialog.getFileBrowser()->getRoot(), root.getChildFile ("sub"));

    // A folder that has disappeared gives way to the root folder.
    dialog.hide();
    // The listing of sub is finished before sub is deleted.
    waitForListing (*dialog.getFileBrowser());
    ASSERT_TRUE (root.getChildFile ("sub").deleteRecursively());
    dialog.show();
    EXPECT_EQ (dialog.getFileBrowser()->getRoot(), root);
}

TEST_F (FileBrowserDialogTest, DoubleClickOnAFileActsAsOkOnlyWhileOkIsEnabled)
{
    auto& dialog = make<CountingBrowser> (5);
    dialog.show();
    EXPECT_FALSE (okOf (dialog).isEnabled());

    // OK is still disabled, so the double-click must not reach it.
    dialog.fileDoubleClicked (folder.getChildFile ("a.tzdp"));
    deliverPostedMessages();
    EXPECT_EQ (dialog.okClicks, 0);

    dialog.getFileBrowser()->setFileName ("a.tzdp");
    // The rule now enables OK, so the same double-click counts once.
    dialog.timerCallback();
    dialog.fileDoubleClicked (folder.getChildFile ("a.tzdp"));
    deliverPostedMessages();
    EXPECT_EQ (dialog.okClicks, 1);
}

TEST_F (FileBrowserDialogTest, TitleCodesOneToThreeDrawTheirOverlay)
{
    const auto background = juce::ImageFileFormat::loadFrom (TavilonDialogBoxBinImg::file_browser_clean_png,
                                                             (size_t) TavilonDialogBoxBinImg::file_browser_clean_pngSize);
    ASSERT_EQ (background.getBounds(), juce::Rectangle<int> (0, 0, 325, 454));

    juce::Image plain (juce::Image::ARGB, 325, 454, true);
    {
        juce::Graphics g (plain);
        g.drawImageAt (background, 0, 0);
    }

    std::vector<juce::Image> painted;

    // Titles 0 and 4 lie outside 1 to 3 and must paint only the background.
    for (int title = 0; title <= 4; ++title)
    {
        juce::Image image (juce::Image::ARGB, 325, 454, true);
        juce::Graphics g (image);
        // paint is called directly, so the dialog need not be shown.
        make (5, "*.tzdp", title).paint (g);
        painted.push_back (image);
    }

    EXPECT_TRUE (samePixels (painted[0], plain));
    EXPECT_TRUE (samePixels (painted[4], plain));

    for (int title = 1; title <= 3; ++title)
        EXPECT_FALSE (samePixels (painted[(size_t) title], plain)) << title;

    // Each code from 1 to 3 draws an overlay of its own.
    EXPECT_FALSE (samePixels (painted[1], painted[2]));
    EXPECT_FALSE (samePixels (painted[2], painted[3]));
}

TEST_F (FileBrowserDialogTest, ParentModalStateIsTakenOnlyWhenAsked)
{
    for (bool handOver : { false, true })
    {
        SCOPED_TRACE (handOver);
        auto& dialog = make (5);
        dialog.needChangeParentModal (handOver);
        // The window is made modal first, so the dialog's hand-over has something to take.
        window.enterModalState (false, nullptr, false);

        dialog.show();
        EXPECT_EQ (frontModal(), &dialog);
        // The window stays modal underneath only when hand-over is off.
        EXPECT_EQ (window.isCurrentlyModal (false), ! handOver);

        dialog.hide();
        // In both cases the window is back in front after hide.
        EXPECT_EQ (frontModal(), &window);

        window.exitModalState (0);
    }
}

namespace
{
// Every component below parent, depth first.
void collectDescendants (juce::Component& parent, juce::Array<juce::Component*>& out)
{
    // Pre-order depth first: a child comes before its own children.
    for (auto* child : parent.getChildren())
    {
        out.add (child);
        collectDescendants (*child, out);
    }
}

juce::Image paintOf (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, c.getWidth(), c.getHeight(), true);
    juce::Graphics g (image);
    // paintEntireComponent also paints the children, so the browser's parts appear in the image.
    c.paintEntireComponent (g, false);
    return image;
}

// Counts as dark below a perceived brightness of 0.2.
bool isDark (juce::Colour c) { return c.getPerceivedBrightness() < 0.2f; }
} // namespace

TEST_F (FileBrowserDialogTest, BrowserDrawsInTheDialogsColoursWithGreyLabels)
{
    auto& dialog = make (5);
    dialog.show();
    auto& browser = *dialog.getFileBrowser();
    waitForListing (browser);

    // The labels inside the browser ("file:", the path box's text) draw in
    // the dialog's grey, not the look-and-feel's black.
    juce::Array<juce::Component*> parts;
    collectDescendants (browser, parts);
    int labels = 0;

    for (auto* part : parts)
        if (auto* label = dynamic_cast<juce::Label*> (part))
        {
            ++labels;
            EXPECT_EQ (label->findColour (juce::Label::textColourId), juce::Colour (211, 211, 211)) << label->getText();
        }

    // At least two labels, so the loop above checked something.
    EXPECT_GE (labels, 2);

    // The list, the path box and the file-name box are dark, as the dialog is.
    const auto image = paintOf (browser);
    auto* list = &browser.getFileList();
    // 20 pixels in from the list's left edge and 5 above its bottom, past the last listed row.
    const auto listBottom = list->getBounds().getBottomLeft() + juce::Point<int> (20, -5);

    // Points in the browser's coordinates; the path box is a direct child, so its bounds can be
    // used as they are.
    for (const auto& [what, where] :
         { std::pair<const char*, juce::Point<int>> { "list", list->getBounds().getCentre() },
           { "list bottom", listBottom },
           { "path box", parts[parts.indexOf (findChild<juce::ComboBox> (browser, "path"))]->getBounds().getCentre().withX (20) },
           { "file-name box", dialog.getFileNameBox()->getBounds().getTopRight() + juce::Point<int> (-4, 4) } })
        EXPECT_TRUE (isDark (image.getPixelAt (where.x, where.y)))
            << what << ": " << image.getPixelAt (where.x, where.y).toDisplayString (false);
}

TEST_F (FileBrowserDialogTest, NameThatIsNoUtf8DrawsAsThePresetMenuShowsIt)
{
    auto& dialog = make (5);
    auto& list = dialog.getFileBrowser()->getFileList();
    DalvexBrowserLookAndFeel lookAndFeel;

    const auto row = [&] (const juce::String& name) {
        juce::Image image (juce::Image::ARGB, 200, 20, true);
        juce::Graphics g (image);
        DalvexFileBrowserComponent::ListedEntry entry;
        entry.name = name;
        lookAndFeel.drawFileListRow (g, 200, 20, entry, false, list);
        return image;
    };

    // "Café Latin1.tzdp" named in Latin-1: é is the single byte E9.
    const auto name = FileNames::fromBytes ("Caf\xe9 Latin1.tzdp");
    // The replacement character takes the place of the byte that is not valid UTF-8.
    const auto readable = "Caf" + juce::String::charToString ((juce::juce_wchar) 0xfffd) + " Latin1.tzdp";
    // The two rows are drawn identically, so an undecodable byte is shown as the replacement
    // character.
    EXPECT_TRUE (samePixels (row (name), row (readable)));
}

TEST_F (FileBrowserDialogTest, PathBoxShowsTheEndOfALongPath)
{
    const auto deep = folder.getChildFile ("Audio Music Apps/Dalvex/Presets/TavilonZD4819");
    ASSERT_TRUE (deep.createDirectory().wasOk());
    auto& dialog = make (5, "*.tzdp", 1, deep);
    dialog.show();
    auto& browser = *dialog.getFileBrowser();
    waitForListing (browser);

    auto* pathBox = findChild<juce::ComboBox> (browser, "path");
    ASSERT_NE (pathBox, nullptr);
    juce::Label* pathLabel = nullptr;
    for (auto* c : pathBox->getChildren())
        if (auto* l = dynamic_cast<juce::Label*> (c))
            pathLabel = l;
    ASSERT_NE (pathLabel, nullptr);
    // The path box holds the full path; only its drawing is shortened.
    ASSERT_EQ (pathLabel->getText(), deep.getFullPathName());

    const auto font = pathLabel->getLookAndFeel().getLabelFont (*pathLabel);
    const auto width = (float) pathLabel->getBorderSize().subtractedFrom (pathLabel->getLocalBounds()).getWidth();
    // Precondition: shortening must be needed, or the checks below would prove nothing.
    ASSERT_GT (font.getStringWidthFloat (deep.getFullPathName()), width) << "the path must be too long for the box";

    // What the box draws: the end of the path, from a folder boundary, with
    // the current folder's name whole.
    const auto shown = DalvexBrowserLookAndFeel::tailThatFits (deep.getFullPathName(), font, width);
    EXPECT_TRUE (shown.startsWith (".../")) << shown;
    EXPECT_TRUE (shown.endsWith ("/TavilonZD4819")) << shown;
    EXPECT_LE (font.getStringWidthFloat (shown), width);
    // substring(3) drops the leading "...", so the rest must be a real suffix of the path.
    EXPECT_TRUE (deep.getFullPathName().endsWith (shown.substring (3)));

    // A path that fits is shown whole; a name longer than the box shows its end.
    EXPECT_EQ (DalvexBrowserLookAndFeel::tailThatFits ("/short", font, width), "/short");
    const juce::String longName = "/" + juce::String::repeatedString ("x", 200) + "END";
    // One folder name wider than the box keeps only its end, not a whole name.
    const auto tail = DalvexBrowserLookAndFeel::tailThatFits (longName, font, width);
    EXPECT_TRUE (tail.startsWith ("...") && tail.endsWith ("END")) << tail;
    EXPECT_LE (font.getStringWidthFloat (tail), width);

    // The painted box shows the same pixels as the shown text drawn in its place.
    auto painted = paintOf (*pathLabel);
    juce::Image expected (juce::Image::ARGB, pathLabel->getWidth(), pathLabel->getHeight(), true);
    {
        juce::Graphics g (expected);
        g.fillAll (pathLabel->findColour (juce::Label::backgroundColourId));
        g.setColour (pathLabel->findColour (juce::Label::textColourId));
        g.setFont (font);
        // Drawn left-aligned inside the border while keeping the label's vertical alignment, which
        // is how the box draws the tail.
        g.drawText (shown, pathLabel->getBorderSize().subtractedFrom (pathLabel->getLocalBounds()),
                    pathLabel->getJustificationType().getOnlyVerticalFlags() | juce::Justification::left, false);
    }
    EXPECT_TRUE (samePixels (painted, expected));
}

TEST_F (FileBrowserDialogTest, EscapeAndReturnActAsCancelAndOk)
{
    auto& dialog = make<CountingBrowser> (5);
    dialog.show();
    auto* nameBox = dialog.getFileNameBox();

    // The text box posts the key, whose handler posts the button's click.
    const auto deliverKeyAndClick = [] {
        deliverPostedMessages();
        deliverPostedMessages();
    };
    ASSERT_NE (nameBox, nullptr);

    // Return in the file-name box right after typing: the enabling rule is
    // applied at once, so the name typed just now is saved.
    nameBox->setText ("fresh", true);
    EXPECT_FALSE (okOf (dialog).isEnabled()); // the 200 ms poll has not run yet
    // Return is consumed even though OK still looked disabled, because the rule is applied on
    // Return.
    EXPECT_TRUE (nameBox->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    deliverKeyAndClick();
    EXPECT_EQ (dialog.okClicks, 1);

    // Return with an empty name does nothing.
    nameBox->setText ({}, true);
    // The rule leaves OK disabled for an empty name, so the posted click is dropped.
    nameBox->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    deliverKeyAndClick();
    EXPECT_EQ (dialog.okClicks, 1);

    // Escape in the file-name box, and anywhere else in the dialog, cancels.
    EXPECT_TRUE (nameBox->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    deliverKeyAndClick();
    EXPECT_FALSE (dialog.isVisible());

    dialog.show();
    // Escape on the dialog itself needs only one delivery, for the Cancel click.
    EXPECT_TRUE (dialog.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    deliverPostedMessages();
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (dialog.okClicks, 1);
    // Other keys are not consumed by the dialog.
    EXPECT_FALSE (dialog.keyPressed (juce::KeyPress ('a')));
}
