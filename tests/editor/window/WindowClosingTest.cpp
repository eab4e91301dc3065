/*
 * Checks what happens when the host destroys the editor while a dialog is open, and that the panel
 * keeps a fixed 325 by 454 size. Each case in the closing test has a lambda that opens one dialog
 * on a freshly opened window. The preset folder is snapshotted before the case runs and compared
 * after the editor is gone, so any write, rename or new folder made by a dialog on its way out
 * shows up as a difference. The editor's components must be deleted, no modal component may
 * remain, and the processor's live preset path must be unchanged.
 */
#include "WindowTestSupport.h"

#include "dialogs/DalvexAlertComponent.h"
#include "dialogs/DalvexFileBrowser.h"
#include "dialogs/DalvexNewFolderComponent.h"
#include "dialogs/DalvexOverwriteComponent.h"
#include "dialogs/DalvexPresetBrowser.h"
#include "DalvexSplashScreen.h"

#include <functional>

using namespace windowtest;

namespace
{
using Editor = TavilonZD4819AudioProcessorEditor;

// A host may close the window at any moment: whatever is open then closes
// as a cancel.
class WindowClosing : public WindowTest
{
protected:
    // Looked up again on every call, because each case opens a new window and the previous browser
    // is deleted with its editor.
    DalvexPresetBrowser& browser() const { return child<DalvexPresetBrowser> ("savePresetBrowser_"); }

    // Everything in the preset folder, with its contents.
    juce::StringArray presetFolderState() const
    {
        // One entry per file or folder under root. A folder gives "Sub/" and a file gives
        // "Mine.tzdp=" followed by its text, so a change to a preset's contents counts as a
        // difference, not just a new name.
        juce::StringArray state;
        for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            state.add (f.getRelativePathFrom (root) + (f.isDirectory() ? "/" : "=" + f.loadFileAsString()));
        // Case-sensitive sort, so the comparison does not depend on the order in which the file
        // system lists entries.
        state.sort (false);
        return state;
    }
};
} // namespace

TEST_F (WindowClosing, ClosingWithAnyDialogOpenCancelsItAndWritesNothing)
{
    // This file is what the cases collide with: "Mine" typed in the save browser, "Mine.tzdp"
    // typed as a new folder's name, and a plain save to the live path.
    writePreset ("Mine.tzdp", defaults);

    struct Case
    {
        const char* what;
        std::function<void()> open;
    };

    const Case cases[] {
        { "save browser with a new name typed",
          [this] {
              editor->fileMenuResult (Editor::fileMenuSavePresetAs);
              browser().getFileNameBox()->setText ("New one", true);
              // Runs the browser's timer once by hand instead of waiting for it to fire.
              browser().timerCallback();
          } },
        { "overwrite question over the save browser",
          [this] {
              editor->fileMenuResult (Editor::fileMenuSavePresetAs);
              browser().getFileNameBox()->setText ("Mine", true);
              browser().timerCallback();
              // OK with the name of an existing preset brings up the overwrite question inside the
              // browser rather than saving.
              click (inside<juce::Button> (browser(), "OK"));
              ASSERT_TRUE (inside<juce::Component> (browser(), "overwriteComponent_").isVisible());
          } },
        { "new-folder dialog with a name typed",
          [this] {
              editor->fileMenuResult (Editor::fileMenuSavePresetAs);
              browser().createNewFolder();
              auto& dialog = inside<DalvexNewFolderComponent> (browser(), "newFolderComponent_");
              ASSERT_TRUE (dialog.isVisible());
              inside<juce::TextEditor> (dialog, "textEditor_").setText ("Folder");
          } },
        { "message box over the new-folder dialog",
          [this] {
              editor->fileMenuResult (Editor::fileMenuSavePresetAs);
              browser().createNewFolder();
              auto& dialog = inside<DalvexNewFolderComponent> (browser(), "newFolderComponent_");
              // A folder name equal to the existing file's name, so confirming it brings up the
              // message box asserted below.
              inside<juce::TextEditor> (dialog, "textEditor_").setText ("Mine.tzdp");
              dialog.timerCallback();
              click (inside<juce::Button> (dialog, "OK"));
              ASSERT_TRUE (inside<juce::Component> (dialog, "alertComponent_").isVisible());
          } },
        { "window's overwrite question",
          [this] {
              editor->fileMenuResult (Editor::fileMenuSavePreset);
              ASSERT_TRUE (child<juce::Component> ("overwritePresetComponent_").isVisible());
          } },
        { "message box",
          [this] {
              editor->fileMenuResult (Editor::fileMenuUserManual);
              ASSERT_TRUE (child<juce::Component> ("alert_").isVisible());
          } },
        { "about box",
          [this] {
              click (child<juce::Button> ("aboutShowButton_"));
              ASSERT_TRUE (child<juce::Component> ("aboutContainer_").isVisible());
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        processor->setLivePresetPath ("Mine.tzdp");
        // Tone differs from the saved file, so any save made on close would change the folder
        // state compared at the end.
        processor->setParameter (paramTone, 0.125f); // differs from the file
        const auto before = presetFolderState();

        openWindow();
        tick();
        c.open();
        // Every case must leave a modal component open, or the case would not test closing over a
        // dialog.
        ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);

        // Becomes null once the preset menu is deleted, which shows the editor's children go with
        // it.
        juce::Component::SafePointer<juce::Component> menu (&child<juce::Component> ("presetMenu_"));
        editor = nullptr;
        // Runs anything posted while closing before the checks, so a deferred save or callback
        // would be caught too.
        deliverPostedMessages();

        EXPECT_EQ (menu.getComponent(), nullptr);
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_EQ (presetFolderState(), before);
        EXPECT_EQ (processor->getLivePresetPath(), "Mine.tzdp");
    }
}

TEST_F (WindowClosing, PanelKeepsItsSizeAndSaysItCannotBeResized)
{
    openWindow();

    EXPECT_FALSE (editor->isResizable());
    auto* constrainer = editor->getConstrainer();
    ASSERT_NE (constrainer, nullptr);
    EXPECT_EQ (constrainer->getMinimumWidth(), 325);
    EXPECT_EQ (constrainer->getMaximumWidth(), 325);
    EXPECT_EQ (constrainer->getMinimumHeight(), 454);
    EXPECT_EQ (constrainer->getMaximumHeight(), 454);

    // A host's window that places the panel in a larger area keeps the
    // panel's size.
    editor->setBoundsConstrained ({ 0, 30, 600, 800 });
    // Position is kept, but the constrainer cuts the size from 600 by 800 back to 325 by 454.
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 30, 325, 454));

    // A window that is resized and sizes the panel with it: the next tick
    // gives the panel its size back.
    juce::Component parent;
    parent.setSize (325, 454);
    parent.addAndMakeVisible (editor.get());
    parent.setSize (600, 800);
    editor->setBounds (parent.getLocalBounds());
    tick();
    EXPECT_EQ (editor->getBounds(), juce::Rectangle<int> (0, 0, 325, 454));
    // Detached before the local parent goes out of scope, since the editor lives on in the
    // fixture.
    parent.removeChildComponent (editor.get());
}
