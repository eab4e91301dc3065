/*
 * Tests the plugin editor as a real desktop window. SetUp points HOME at a fresh temporary folder
 * that holds a music folder named in .config/user-dirs.dirs. It then creates the preset root,
 * builds the processor and its editor, and places the editor on the desktop at (40, 40), waiting
 * until it has a peer and is showing. One test checks the screen capture against the editor's own
 * snapshot and the embedded panel picture, then saves the capture as a PNG. The other test closes
 * the window from inside the open file menu. TearDown closes the window as a host would, then
 * restores HOME and deletes the folder.
 */
#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "DesktopWindows.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "PresetRoot.h"
#include "TavilonZD4819BinImg.h"
#include "TemporaryHome.h"
#include "WindowCapture.h"

#include <cstdlib>
#include <functional>
#include <memory>

namespace
{
// Alpha is forced to 1 on both sides, so only colour counts. For example, a 2×2 area where one
// pixel's RGB differs returns 1.
int countDifferentPixels (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    int differing = 0;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt (x, y).withAlpha (1.0f) != b.getPixelAt (x, y).withAlpha (1.0f))
                ++differing;

    return differing;
}

// Searches direct children only and returns the first name match, or nullptr.
juce::Component* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            return c;

    return nullptr;
}

// The processor and its window as a host opens it, in a home folder of its
// own so that the preset folder lies in a fresh temporary tree.
class WindowOnDesktop : public ::testing::Test
{
protected:
    juce::File home;
    std::unique_ptr<TavilonZD4819AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;

    void SetUp() override
    {
        // If HOME was unset, savedHome stays empty and TearDown leaves the test's HOME set.
        if (const char* old = std::getenv ("HOME"))
            savedHome = old;

        home = uniqueTemporaryFolder ("tavilon-window-desktop");
        ASSERT_NE (home, juce::File());
        ASSERT_TRUE (home.getChildFile ("Musik").createDirectory().wasOk());
        ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs").create().wasOk());
        ASSERT_TRUE (home.getChildFile (".config/user-dirs.dirs").replaceWithText ("XDG_MUSIC_DIR=\"$HOME/Musik\"\n"));
        ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        // presetRoot() runs only after setenv, so it resolves inside the temporary home.
        ASSERT_TRUE (presetRoot().createDirectory().wasOk());

        processor = std::make_unique<TavilonZD4819AudioProcessor>();
        // The fixture owns the editor, and closeWindow must notify the processor before releasing
        // it.
        editor.reset (processor->createEditorIfNeeded());
        ASSERT_NE (dynamic_cast<TavilonZD4819AudioProcessorEditor*> (editor.get()), nullptr);

        editor->setTopLeftPosition (40, 40);
        editor->addToDesktop (juce::ComponentPeer::windowAppearsOnTaskbar);
        editor->setVisible (true);
        // The test stops here unless the peer exists and the editor shows before pumpUntil gives
        // up.
        ASSERT_TRUE (pumpUntil ([this] { return editor->getPeer() != nullptr && editor->isShowing(); }));
    }

    void TearDown() override
    {
        closeWindow();
        // The processor is released only after the editor is gone.
        processor = nullptr;

        if (savedHome.isNotEmpty())
            ::setenv ("HOME", savedHome.toRawUTF8(), 1);

        home.deleteRecursively();
    }

    // As a host closes the window: the processor is told first.
    void closeWindow()
    {
        // Makes a second call a no-op, as when TearDown follows a test that already closed the
        // window.
        if (editor != nullptr)
            processor->editorBeingDeleted (editor.get());

        editor = nullptr;
    }

private:
    juce::String savedHome;
};
} // namespace

TEST_F (WindowOnDesktop, ScreenShowsThe325By454Panel)
{
    auto* peer = editor->getPeer();
    // Casts the native peer handle to the integer window id that captureWindow takes.
    const auto window = (unsigned long) reinterpret_cast<uintptr_t> (peer->getNativeHandle());

    // The screen must show what the window draws by itself.
    juce::Image screen, expected;
    // Retries because the screen may lag behind drawing. It succeeds only when sizes match and
    // zero pixels differ; the failure message shows -1 when no capture was made.
    ASSERT_TRUE (pumpUntil ([&] {
        expected = editor->createComponentSnapshot (editor->getLocalBounds());
        screen = captureWindow (window);
        return screen.isValid() && screen.getBounds() == expected.getBounds()
               && countDifferentPixels (screen, expected, screen.getBounds()) == 0;
    })) << "screen and window differ in "
        << (screen.isValid() ? countDifferentPixels (screen, expected, screen.getBounds()) : -1) << " pixels";

    EXPECT_EQ (screen.getWidth(), 325);
    EXPECT_EQ (screen.getHeight(), 454);

    // Where no control lies, the screen shows the panel picture itself.
    const auto background =
        juce::ImageFileFormat::loadFrom (TavilonZD4819BinImg::background_png, (size_t) TavilonZD4819BinImg::background_pngSize);
    // Rectangles are {x, y, width, height}, so the first spans x 172–231 and y 240–349.
    EXPECT_EQ (countDifferentPixels (screen, background, { 172, 240, 60, 110 }), 0);
    EXPECT_EQ (countDifferentPixels (screen, background, { 180, 195, 140, 30 }), 0);

    juce::PNGImageFormat png;
    const juce::File shot (TAVILON_SCREENSHOT_PATH);
    // FileOutputStream appends to an existing file, so an old shot is removed first.
    shot.deleteFile();
    juce::FileOutputStream out (shot);
    ASSERT_TRUE (out.openedOk());
    EXPECT_TRUE (png.writeImageToStream (screen, out));
}

TEST_F (WindowOnDesktop, ClosingTheWindowWhileTheFileMenuIsOpenIsSafe)
{
    auto* window = dynamic_cast<TavilonZD4819AudioProcessorEditor*> (editor.get());
    auto* fileButton = dynamic_cast<juce::Button*> (findChild (*window, "fileButton_"));
    ASSERT_NE (fileButton, nullptr);

    // Runs inside the menu's nested loop once the menu is up: the user picks
    // "Save Preset" and the host closes the window before the menu call
    // returns.
    bool itemChosen = false;
    MenuWatcher menuWatcher;
    menuWatcher.start ([&] (juce::Component& menu) {
        menu.keyPressed (juce::KeyPress (juce::KeyPress::downKey));
        menu.keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
        // The item counts as chosen once the menu has stopped being modal after Return.
        itemChosen = ! menu.isCurrentlyModal();
        closeWindow();
    });

    bringToFrontWithFocus (*editor);

    juce::Component::SafePointer<juce::Component> watch (window);
    // Blocks in the menu's nested loop, where the watcher callback runs and closes the window,
    // before returning.
    window->buttonClicked (fileButton);

    EXPECT_EQ (menuWatcher.runs, 1) << "the menu did not show";
    EXPECT_TRUE (itemChosen);
    EXPECT_EQ (watch.getComponent(), nullptr);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}
