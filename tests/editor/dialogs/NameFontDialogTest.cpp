/*
 * Checks that the save browser dialog's list rows, path box and file-name box, its new-folder name
 * box, and an overwrite alert each draw a CJK name differently from the same characters in reverse
 * order. NameFontPictures holds the shared check: show a name, paint the component, show the
 * reversed name, and require the pixels to differ. The fixture fills a folder with a preset file
 * and a sub-folder for each name and its reverse before opening the dialog. It calls
 * waitForListing both after opening and before resetting the dialog in TearDown.
 */
#include "DialogTestSupport.h"

#include "dialogs/DalvexAlertComponent.h"
#include "dialogs/DalvexFileBrowser.h"
#include "dialogs/DalvexNewFolderComponent.h"
#include "dialogs/DalvexOverwriteComponent.h"
#include "NamePictures.h"
#include "PaintedInk.h"

#include <functional>

using namespace dialogtest;

namespace namefontdialogtest
{
// Names drawn by the dialogs' components.
struct NameFontPictures : NamePictures
{
    // Expects component, once show has put a name into it, to draw every
    // CJK name apart from its characters in another order.
    static void expectNamesDrawnApart (juce::Component& component, const std::function<void (const juce::String&)>& show)
    {
        // Each name and its reverse go through the same component, so a pixel difference can only
        // come from the order of the characters.
        for (const auto& name : cjkNames())
        {
            SCOPED_TRACE (name);
            show (name);
            const auto forward = paintedImage (component);
            show (reversed (name));
            // The forward image is kept while the reversed name is shown. Equal pixels here mean
            // the two orders look alike on screen.
            EXPECT_FALSE (samePixels (forward, paintedImage (component)));
        }
    }
};

// The save-mode file browser dialog over a folder that holds a preset and a
// sub-folder for every name and its reverse, in a window-sized parent.
class NameFontDialogTest : public TemporaryHomeTest, protected NameFontPictures
{
protected:
    juce::Component window;
    juce::File folder;
    std::unique_ptr<DalvexFileBrowser> browser;

    void SetUp() override
    {
        TemporaryHomeTest::SetUp();
        folder = home.getChildFile ("names");

        // Both orders get a preset file and a folder under "folders". The list then holds every
        // pair side by side, and setRoot can open either order as a folder.
        for (const auto& name : cjkNames())
            for (const auto& each : { name, reversed (name) })
            {
                ASSERT_TRUE (makeFile (folder.getChildFile (each + ".tzdp")));
                ASSERT_TRUE (folder.getChildFile ("folders").getChildFile (each).createDirectory().wasOk());
            }

        window.setSize (325, 454);
        browser = std::make_unique<DalvexFileBrowser> ("savePresetBrowser_", "Save", folder, "*.tzdp", 5, 1, 5, 3, 8);
        window.addChildComponent (browser.get());
        browser->setBounds (0, 0, 325, 454);
        browser->show();
        waitForListing (*browser->getFileBrowser());
    }

    void TearDown() override
    {
        waitForListing (*browser->getFileBrowser());
        browser.reset();
        TemporaryHomeTest::TearDown();
    }
};
} // namespace namefontdialogtest

using namefontdialogtest::NameFontDialogTest;

TEST_F (NameFontDialogTest, ListRowsPathBoxAndNameBoxDrawNamesOfTheSameCharactersInAnotherOrderApart)
{
    auto& fileBrowser = *browser->getFileBrowser();
    auto* list = &fileBrowser.getFileList();

    // Matches on the listed file's name and returns its row component, or nullptr when no listed
    // entry carries that name.
    auto rowOf = [&] (const juce::String& fileName) -> juce::Component* {
        for (int i = 0; i < fileBrowser.getNumListedEntries(); ++i)
            if (fileBrowser.getListedFile (i).getFileName() == fileName)
                return list->getComponentForRowNumber (i);
        return nullptr;
    };

    for (const auto& name : cjkNames())
    {
        SCOPED_TRACE (name);
        auto* row = rowOf (name + ".tzdp");
        auto* reversedRow = rowOf (reversed (name) + ".tzdp");
        ASSERT_TRUE (row != nullptr && reversedRow != nullptr);
        // The rows must be the same size, so the pixel comparison below weighs only what is drawn,
        // not differing image dimensions.
        ASSERT_EQ (row->getBounds().withPosition (0, 0), reversedRow->getBounds().withPosition (0, 0));
        EXPECT_FALSE (samePixels (paintedImage (*row), paintedImage (*reversedRow)));
    }

    // The path box ends in the shown folder's name.
    juce::ComboBox* pathBox = nullptr;
    // The path box is the ComboBox among the browser's direct children. If there were several, the
    // last one found would win.
    for (auto* child : fileBrowser.getChildren())
        if (auto* box = dynamic_cast<juce::ComboBox*> (child))
            pathBox = box;
    ASSERT_NE (pathBox, nullptr);
    expectNamesDrawnApart (*pathBox,
                           [&] (const juce::String& name) { fileBrowser.setRoot (folder.getChildFile ("folders").getChildFile (name)); });

    // A name typed over the whole file-name box.
    auto& nameBox = *browser->getFileNameBox();
    expectNamesDrawnApart (nameBox, [&] (const juce::String& name) {
        // Selecting all the text first makes the insert replace the previous name rather than add
        // to it. The two asserts confirm the whole text is the name and the caret sits after it.
        nameBox.setHighlightedRegion ({ 0, nameBox.getTotalNumChars() });
        nameBox.insertTextAtCaret (name);
        ASSERT_EQ (nameBox.getText(), name);
        ASSERT_EQ (nameBox.getCaretPosition(), name.length());
    });
}

TEST_F (NameFontDialogTest, NewFolderNameBoxDrawsNamesOfTheSameCharactersInAnotherOrderApart)
{
    auto* dialog = findChild<DalvexNewFolderComponent> (*browser, "newFolderComponent_");
    ASSERT_NE (dialog, nullptr);
    auto* box = findChild<juce::TextEditor> (*dialog, "textEditor_");
    ASSERT_NE (box, nullptr);
    dialog->show();

    expectNamesDrawnApart (*box, [&] (const juce::String& name) {
        // Clearing first keeps each shown name alone in the box, so forward and reversed texts are
        // compared whole.
        box->clear();
        box->insertTextAtCaret (name);
    });

    dialog->hide();
}

TEST_F (NameFontDialogTest, MessageQuotingAPresetDrawsNamesOfTheSameCharactersInAnotherOrderApart)
{
    DalvexAlertComponent alert ("alert_", 1, 1, 3);
    window.addChildComponent (alert);
    alert.setBounds (0, 0, 325, 454);
    alert.show (2, 1);
    auto* message = findChild<juce::Label> (alert, "titleText_");
    ASSERT_NE (message, nullptr);

    expectNamesDrawnApart (*message, [&] (const juce::String& name) {
        // The name is quoted inside the overwrite question as "folder/<name>.tzdp", so it is drawn
        // within a longer message rather than alone.
        alert.setTitle (DalvexOverwriteComponent::overwriteQuestion ("folder/" + name + ".tzdp"));
    });

    alert.hide();
}
