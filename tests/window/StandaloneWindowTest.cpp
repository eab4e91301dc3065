#include <gtest/gtest.h>

#include <juce_audio_utils/juce_audio_utils.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <juce_audio_plugin_client/Standalone/juce_StandaloneFilterWindow.h>

#include "dialogs/DalvexPresetBrowser.h"
#include "DesktopWindows.h"
#include "HostileNames.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "PresetRoot.h"
#include "TemporaryHome.h"
#include "WindowCapture.h"
#include "WindowLayout.h"

#include <functional>
#include <memory>
#include <stdexcept>

namespace standalonewindowtest
{
// The standalone application's own window, as the application opens it: the
// framework's title bar with its Options button, the bar that says the input
// is muted with its Settings button, and the panel. Mouse and keys are
// synthesised at the windows' peers, as the X server would deliver them.
class StandaloneWindow : public ::testing::Test
{
protected:
    std::unique_ptr<TemporaryHome> home;
    std::unique_ptr<juce::StandaloneFilterWindow> window;
    juce::int64 clock = 0;

    void SetUp() override
    {
        home = std::make_unique<TemporaryHome> ("tavilon-standalone");
        ASSERT_TRUE (home->isReady());
        prepareHome();

        window = std::make_unique<juce::StandaloneFilterWindow> ("Tavilon ZD4819", juce::Colours::darkgrey, nullptr, false);
        window->setTopLeftPosition (40, 40);
        window->setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return window->getPeer() != nullptr && editor().isShowing(); }));
        ASSERT_TRUE (bringToFrontWithFocus (*window));
        clock = juce::Time::currentTimeMillis();
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();
        closeDialogs();
        window = nullptr;
        home.reset();
    }

    // What the home holds before the application starts.
    virtual void prepareHome() {}

    juce::AudioProcessorEditor& editor() const { return *window->getAudioProcessor()->getActiveEditor(); }

    // The window's button with that text, wherever it lies in the window.
    juce::Button& button (const juce::String& text) const
    {
        juce::Button* found = nullptr;
        std::function<void (juce::Component&)> search = [&] (juce::Component& c) {
            if (auto* b = dynamic_cast<juce::Button*> (&c); b != nullptr && b->getButtonText() == text)
                found = b;
            for (auto* child : c.getChildren())
                search (*child);
        };
        search (*window);
        if (found == nullptr)
            throw std::runtime_error ("no button " + text.toStdString());
        return *found;
    }

    // The framework's dialog windows on the desktop (the audio settings).
    static juce::Array<juce::DialogWindow*> dialogs()
    {
        juce::Array<juce::DialogWindow*> found;
        auto& desktop = juce::Desktop::getInstance();
        for (int i = 0; i < desktop.getNumComponents(); ++i)
            if (auto* d = dynamic_cast<juce::DialogWindow*> (desktop.getComponent (i)))
                found.add (d);
        return found;
    }

    static void closeDialogs()
    {
        for (auto* d : dialogs())
            delete d;
    }

    void mouseAt (juce::ComponentPeer& target, juce::Point<int> at, bool down)
    {
        clock = juce::jmax (clock + (down ? 60 : 40), juce::Time::currentTimeMillis());
        const auto mods = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        juce::ModifierKeys::currentModifiers = mods;
        target.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
    }

    // A click, and then what it set off unless pump is false.
    void click (juce::Component& c, juce::Point<int> at, bool pump = true)
    {
        const auto p = window->getLocalPoint (&c, at);
        mouseAt (*window->getPeer(), p, false);
        mouseAt (*window->getPeer(), p, true);
        mouseAt (*window->getPeer(), p, false);

        if (pump)
            pumpFor (50);
    }

    // A click on a button of the window: it takes no keyboard focus (checked
    // before the dialog it opens, on a later turn of the message loop, takes
    // the focus in its turn).
    void clickWindowButton (juce::Button& b)
    {
        click (b, b.getLocalBounds().getCentre(), false);
        EXPECT_FALSE (b.hasKeyboardFocus (false)) << b.getButtonText();
        pumpFor (50);
    }

    static bool menuShowing()
    {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && modal->getName() == "menu";
    }

    void typeKey (juce::ComponentPeer& target, int key)
    {
        target.handleKeyPress (juce::KeyPress (key));
        pumpFor (50);
    }

    float footswitch() const { return window->getAudioProcessor()->getParameter (paramOnBypass); }
};

TEST_F (StandaloneWindow, ReturnAfterTheApplicationsMenuOrDialogOpensNothing)
{
    auto& peer = *window->getPeer();
    auto& options = button ("Options");
    auto& settings = button ("Settings...");
    ASSERT_TRUE (settings.isShowing());

    struct Case
    {
        const char* what;
        std::function<void()> openAndClose;
    };

    const Case cases[] {
        { "the Options menu, closed by Escape",
          [&] {
              clickWindowButton (options);
              ASSERT_TRUE (pumpUntil (menuShowing, 3000));
              typeKey (peer, juce::KeyPress::escapeKey);
              ASSERT_TRUE (pumpUntil ([] { return ! menuShowing(); }, 3000));
          } },
        { "the Options menu, closed by a click on the panel",
          [&] {
              clickWindowButton (options);
              ASSERT_TRUE (pumpUntil (menuShowing, 3000));
              click (editor(), WindowLayout::presetDecButton.getCentre().translated (0, 40)); // the panel's background
              ASSERT_TRUE (pumpUntil ([] { return ! menuShowing(); }, 3000));
          } },
        { "the audio settings, closed by Escape",
          [&] {
              clickWindowButton (settings);
              ASSERT_TRUE (pumpUntil ([] { return dialogs().size() == 1 && dialogs().getFirst()->isShowing(); }, 5000));
              auto* dialog = dialogs().getFirst();
              ASSERT_TRUE (bringToFrontWithFocus (*dialog));
              typeKey (*dialog->getPeer(), juce::KeyPress::escapeKey);
              ASSERT_TRUE (pumpUntil ([] { return dialogs().isEmpty(); }, 3000));
              // The window gets the focus back from the window manager, as
              // after any dialog: the framework then gives the keys to
              // what had them before the dialog opened.
              peer.toFront (true);
              ASSERT_TRUE (
                  pumpUntil ([&] { return peer.isFocused() && juce::Component::getCurrentlyFocusedComponent() != nullptr; }, 5000));
              pumpFor (100);
          } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.openAndClose();

        // A click on the footswitch, then Return, space and Return: the
        // click alone counts, and nothing opens.
        const float before = footswitch();
        click (editor(), WindowLayout::bypassButton.getCentre());
        const float switched = footswitch();
        EXPECT_NE (switched, before);

        for (int key : { juce::KeyPress::returnKey, juce::KeyPress::spaceKey, juce::KeyPress::returnKey })
            typeKey (peer, key);
        pumpFor (200);

        EXPECT_FALSE (menuShowing());
        EXPECT_TRUE (dialogs().isEmpty());
        EXPECT_EQ (footswitch(), switched);
        EXPECT_FALSE (options.hasKeyboardFocus (false));
        EXPECT_FALSE (settings.hasKeyboardFocus (false));

        juce::PopupMenu::dismissAllActiveMenus();
        closeDialogs();
        pumpFor (50);
    }
}
// The application started over a preset folder of names of any bytes: a
// preset of each name, and a folder of each name holding a preset.
class StandaloneHostileNames : public StandaloneWindow
{
protected:
    int entries = 0;

    void prepareHome() override
    {
        const auto root = presetRoot();
        for (const auto& stem : hostilenames::stems())
            ASSERT_TRUE (makeFile (NativeFiles::childOf (root, hostilenames::text (stem + ".tzdp"))));
        for (const auto& folder : hostilenames::folderStems())
            ASSERT_TRUE (makeFile (NativeFiles::childOf (root, hostilenames::text (folder)).getChildFile ("inside.tzdp")));
        entries = (int) NativeFiles::list (root).size();
    }
};

// Clicks and keys go through the X server as a user's do (XTest), so that
// the menus see the real pointer where the click was made.
TEST_F (StandaloneHostileNames, StartsAndOpensItsPresetMenuAndSaveBrowser)
{
    MenuWatcher menuWatcher;
    const auto onScreen = [this] (juce::Rectangle<int> control) { return editor().localPointToGlobal (control.getCentre()); };

    // The preset menu, by a click on its label: shown, then closed by Escape.
    int presetMenuShown = 0;
    menuWatcher.start ([&] (juce::Component& menu) {
        presetMenuShown += menu.isShowing() ? 1 : 0;
        pressKey ("Escape");
    });
    const auto label = onScreen (WindowLayout::presetMenu);
    ASSERT_TRUE (clickAt (label.x, label.y));
    ASSERT_TRUE (pumpUntil ([&] { return presetMenuShown == 1 && ! menuShowing(); }, 10000));

    // FILE, then "Save Preset As..." by the keyboard.
    menuWatcher.start ([&] (juce::Component&) {
        for (const char* key : { "Down", "Down", "Return" })
            pressKey (key);
    });
    const auto file = onScreen (WindowLayout::fileButton);
    ASSERT_TRUE (clickAt (file.x, file.y));

    DalvexPresetBrowser* browser = nullptr;
    for (auto* c : editor().getChildren())
        if (c->getName() == "savePresetBrowser_")
            browser = dynamic_cast<DalvexPresetBrowser*> (c);
    ASSERT_NE (browser, nullptr);
    ASSERT_TRUE (pumpUntil ([browser] { return browser->isShowing(); }, 10000));
    EXPECT_EQ (browser->getFileBrowser()->getRoot(), presetRoot());
    EXPECT_EQ (browser->getFileBrowser()->getNumListedEntries(), entries);
    pumpFor (100);

    pressKey ("Escape");
    EXPECT_TRUE (pumpUntil ([browser] { return ! browser->isVisible(); }, 5000));
}
} // namespace standalonewindowtest
