#include "WindowTestSupport.h"

#include "PaintedInk.h"

#include "dialogs/DalvexFileBrowser.h"
#include "dialogs/DalvexNewFolderComponent.h"
#include "DalvexSplashScreen.h"
#include "WindowLayout.h"

#include <functional>

using namespace windowtest;

namespace windowkeyboardtest
{
// Stands in for the window that holds the panel on a desktop, without a
// display: the framework gives the keyboard focus only inside a window that
// has it, and mouse presses and keys reach the components through their
// window, as here. Nothing is drawn.
class HeadlessPeer final : public juce::ComponentPeer
{
public:
    HeadlessPeer (juce::Component& window, int flags) : juce::ComponentPeer (window, flags) {}

    using juce::ComponentPeer::globalToLocal;
    using juce::ComponentPeer::localToGlobal;

    // Whether the window holds the desktop's keyboard focus.
    bool focused = true;

    void* getNativeHandle() const override { return nullptr; }
    void setVisible (bool) override {}
    void setTitle (const juce::String&) override {}
    void setBounds (const juce::Rectangle<int>& newBounds, bool) override { bounds = newBounds; }
    juce::Rectangle<int> getBounds() const override { return bounds; }
    juce::Point<float> localToGlobal (juce::Point<float> p) override { return p + bounds.getPosition().toFloat(); }
    juce::Point<float> globalToLocal (juce::Point<float> p) override { return p - bounds.getPosition().toFloat(); }
    void setMinimised (bool) override {}
    bool isMinimised() const override { return false; }
    void setFullScreen (bool) override {}
    bool isFullScreen() const override { return false; }
    void setIcon (const juce::Image&) override {}
    bool contains (juce::Point<int> p, bool) const override { return bounds.withZeroOrigin().contains (p); }
    OptionalBorderSize getFrameSizeIfPresent() const override { return {}; }
    juce::BorderSize<int> getFrameSize() const override { return {}; }
    bool setAlwaysOnTop (bool) override { return true; }
    void toFront (bool) override {}
    void toBehind (juce::ComponentPeer*) override {}
    bool isFocused() const override { return focused; }
    void grabFocus() override {}
    void repaint (const juce::Rectangle<int>&) override {}
    void performAnyPendingRepaintsNow() override {}
    void setAlpha (float) override {}
    juce::StringArray getAvailableRenderingEngines() override { return {}; }
    void textInputRequired (juce::Point<int>, juce::TextInputTarget&) override {}

private:
    juce::Rectangle<int> bounds;
};

// The host's window: a bar with a button above the panel, as the standalone
// application shows its notice with a Settings button. A plug-in host's
// window takes no keys itself; the standalone application's does (a
// framework top-level window).
class HostWindow final : public juce::Component
{
public:
    static constexpr int barHeight = 30;

    juce::TextButton barButton { "Settings..." };
    int barButtonClicks = 0;

    HostWindow (juce::Component& panel, bool takesKeys)
    {
        setWantsKeyboardFocus (takesKeys);
        setSize (panel.getWidth(), barHeight + panel.getHeight());
        addAndMakeVisible (barButton);
        barButton.setBounds (4, 4, 100, barHeight - 8);
        barButton.onClick = [this] { ++barButtonClicks; };
        addAndMakeVisible (panel);
        panel.setTopLeftPosition (0, barHeight);
    }

    juce::ComponentPeer* createNewPeer (int styleFlags, void*) override { return new HeadlessPeer (*this, styleFlags); }
};

// Counts the clicks of the FILE button in place of the window's handler: its
// menu needs a display.
struct FileMenuCounter final : juce::Button::Listener
{
    int opened = 0;
    void buttonClicked (juce::Button*) override { ++opened; }
};

// Everything a key repeating a click could change.
struct PanelState
{
    Values live, setA, setB;
    int channel = 0;
    juce::String livePreset, shownPreset;
    int fileMenuOpenings = 0;
    int modalComponents = 0;
};

// The panel in a window on the desktop; the user clicks at points of the
// panel and types keys into the window.
class WindowKeyboard : public WindowTest
{
protected:
    std::unique_ptr<HostWindow> window;
    FileMenuCounter fileMenu;
    juce::int64 clock = juce::Time::currentTimeMillis();

    void TearDown() override
    {
        closeDesktopWindow();
        WindowTest::TearDown();
    }

    void openOnDesktop (bool windowTakesKeys = false)
    {
        openWindow();
        tick();

        auto& fileButton = child<juce::Button> ("fileButton_");
        fileButton.removeListener (editor.get());
        fileButton.addListener (&fileMenu);

        window = std::make_unique<HostWindow> (*editor, windowTakesKeys);
        window->addToDesktop (0);
        window->setVisible (true);
        ASSERT_TRUE (editor->isShowing());
    }

    void closeDesktopWindow()
    {
        if (window == nullptr)
            return;

        window->removeAllChildren();
        window->removeFromDesktop();
        window = nullptr;
    }

    HeadlessPeer& peer() const { return *dynamic_cast<HeadlessPeer*> (window->getPeer()); }

    void mouseAt (juce::Point<int> at, bool down)
    {
        // Presses a second apart: no two make a double-click.
        clock += down ? 1000 : 50;
        const auto mods = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        juce::ModifierKeys::currentModifiers = mods;
        peer().handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
    }

    // A click at a point of the panel, and what it set off.
    void clickAt (juce::Point<int> onPanel)
    {
        const auto at = window->getLocalPoint (editor.get(), onPanel);
        mouseAt (at, false);
        mouseAt (at, true);
        mouseAt (at, false);
        deliverPostedMessages();
    }

    void type (const juce::KeyPress& key)
    {
        peer().handleKeyPress (key);
        deliverPostedMessages();
    }

    // Keys, each followed by a tick of the window's timer.
    void typeKeys (std::initializer_list<int> codes)
    {
        for (int code : codes)
        {
            type (juce::KeyPress (code, juce::ModifierKeys(), code == juce::KeyPress::spaceKey ? ' ' : 0));
            tick();
        }
    }

    // Return and space reach nothing in the window. Tab may lead them to the
    // host's own button, but never onto the panel.
    void expectKeysChangeNothing()
    {
        const auto before = panelState();
        const int barButtonClicks = window->barButtonClicks;

        typeKeys ({ juce::KeyPress::returnKey, juce::KeyPress::spaceKey });
        EXPECT_EQ (window->barButtonClicks, barButtonClicks) << "the button above the panel was pressed";
        typeKeys ({ juce::KeyPress::tabKey, juce::KeyPress::returnKey, juce::KeyPress::spaceKey });
        expectSame (panelState(), before);
    }

    PanelState panelState() const
    {
        PanelState s;
        s.live = liveValues();
        s.setA = storedValues (processor->getCurrentProgram(), 0);
        s.setB = storedValues (processor->getCurrentProgram(), 1);
        s.channel = processor->getLiveChannel();
        s.livePreset = processor->getLivePresetPath();
        s.shownPreset = presetName();
        s.fileMenuOpenings = fileMenu.opened;
        s.modalComponents = juce::Component::getNumCurrentlyModalComponents();
        return s;
    }

    static void expectSame (const PanelState& after, const PanelState& before)
    {
        EXPECT_EQ (after.live, before.live);
        EXPECT_EQ (after.setA, before.setA);
        EXPECT_EQ (after.setB, before.setB);
        EXPECT_EQ (after.channel, before.channel);
        EXPECT_EQ (after.livePreset, before.livePreset);
        EXPECT_EQ (after.shownPreset, before.shownPreset);
        EXPECT_EQ (after.fileMenuOpenings, before.fileMenuOpenings) << "the FILE menu opened";
        EXPECT_EQ (after.modalComponents, before.modalComponents);
    }

    // Writes three presets that differ in every value but the switches.
    void writePresets()
    {
        writePreset ("1 Room.tzdp", { 1.0f, 0.0f, 0.0f, 0.2f, 0.3f, 0.4f, 0.5f });
        writePreset ("2 Hall.tzdp", { 1.0f, 0.25f, 0.0f, 0.6f, 0.7f, 0.8f, 0.9f });
        writePreset ("3 Plate.tzdp", { 1.0f, 0.5f, 0.0f, 0.9f, 0.1f, 0.2f, 0.3f });
    }
};

// The dialog's buttons that are shown, in the order Tab reaches them.
juce::Array<juce::Button*> buttonsOf (juce::Component& dialog)
{
    juce::Array<juce::Button*> buttons;
    for (auto* name : { "New Folder", "OK", "CANCEL" })
        for (auto* c : dialog.getChildren())
            if (c->getName() == name && c->isVisible())
                if (auto* b = dynamic_cast<juce::Button*> (c))
                    buttons.add (b);
    return buttons;
}

// The name of the control inside dialog that holds the keyboard focus.
juce::String stopNameIn (const juce::Component& dialog)
{
    auto* focused = juce::Component::getCurrentlyFocusedComponent();
    return focused != nullptr && dialog.isParentOf (focused) ? focused->getName() : juce::String ("<outside>");
}

} // namespace windowkeyboardtest

using namespace windowkeyboardtest;

TEST_F (WindowKeyboard, KeysAfterAClickOnAPanelControlChangeNothing)
{
    struct Case
    {
        const char* control;
        juce::Point<int> at;
        bool presets; // without any, a press on the preset name opens no menu (a menu needs a display)
    };

    const Case cases[] {
        { "fileButton_", WindowLayout::fileButton.getCentre(), true },
        { "presetDecButton_", WindowLayout::presetDecButton.getCentre(), true },
        { "presetIncButton_", WindowLayout::presetIncButton.getCentre(), true },
        { "presetMenu_", WindowLayout::presetMenu.getCentre(), false },
        { "abButton_", WindowLayout::abButton.getCentre(), true },
        { "abCopyButton_", WindowLayout::abCopyButton.getCentre(), true },
        { "bypassButton_", WindowLayout::bypassButton.getCentre(), true },
        { "stereoOnButton_", WindowLayout::stereoOnButton.getCentre(), true },
        { "reverbKnob_", WindowLayout::reverbKnob.getCentre(), true },
        { "toneKnob_", WindowLayout::toneKnob.getCentre(), true },
        { "wetLevelKnob_", WindowLayout::wetLevelKnob.getCentre(), true },
        { "dryLevelKnob_", WindowLayout::dryLevelKnob.getCentre(), true },
        { "reverbTypeKnob_", WindowLayout::inWindow (WindowLayout::typeLabel (typeHall)).getCentre(), true }, // the HALL label
        { "reverbTypeKnob_", WindowLayout::typeKnobAreaInWindow.getCentre(), true },                          // the knob
        { "aboutShowButton_", WindowLayout::aboutShowButton.getCentre(), true },
    };

    // The component that each mouse press reached.
    struct PressWatcher final : juce::MouseListener
    {
        juce::Component::SafePointer<juce::Component> reached;
        void mouseDown (const juce::MouseEvent& e) override { reached = e.eventComponent; }
    } presses;
    juce::Desktop::getInstance().addGlobalMouseListener (&presses);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.control) + " at " + c.at.toString());
        closeDesktopWindow();
        editor = nullptr;
        ASSERT_TRUE (root.deleteRecursively() && root.createDirectory().wasOk());
        if (c.presets)
            writePresets();
        processor->setLivePresetPath (c.presets ? "2 Hall.tzdp" : "Init.tzdp");
        openOnDesktop();
        ticks (3);

        const int menuOpeningsBefore = fileMenu.opened;
        clickAt (c.at);
        EXPECT_EQ (presses.reached.getComponent(), &child<juce::Component> (c.control));
        tick();

        // The host moves a knob, so that a copy repeated by a key would show.
        processor->setParameter (paramTone, 0.0625f);
        tick();

        expectKeysChangeNothing();
        EXPECT_EQ (fileMenu.opened, menuOpeningsBefore + (juce::String (c.control) == "fileButton_" ? 1 : 0));
    }

    juce::Desktop::getInstance().removeGlobalMouseListener (&presses);
}

TEST_F (WindowKeyboard, OverlayClosedByKeyboardLeavesTheKeysOffThePanel)
{
    writePreset ("Live.tzdp", defaults);
    processor->setLivePresetPath ("Live.tzdp");

    struct Case
    {
        const char* what;
        std::function<void()> open;
        int closingKey;
    };

    const Case cases[] {
        { "about box, Escape", [this] { clickAt (WindowLayout::aboutShowButton.getCentre()); }, juce::KeyPress::escapeKey },
        { "message box, Escape", [this] { editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuUserManual); },
          juce::KeyPress::escapeKey },
        { "message box, Return on OK", [this] { editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuUserManual); },
          juce::KeyPress::returnKey },
        { "overwrite question, Escape", [this] { editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePreset); },
          juce::KeyPress::escapeKey },
        { "save browser, Escape", [this] { editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs); },
          juce::KeyPress::escapeKey },
    };

    for (bool windowTakesKeys : { false, true })
    {
        closeDesktopWindow();
        editor = nullptr;
        openOnDesktop (windowTakesKeys);
        ticks (3);

        for (const auto& c : cases)
        {
            SCOPED_TRACE (juce::String (c.what) + (windowTakesKeys ? " (standalone)" : " (plug-in host)"));
            const auto before = panelState();

            c.open();
            ASSERT_EQ (juce::Component::getNumCurrentlyModalComponents(), 1);
            type (juce::KeyPress (c.closingKey));
            ASSERT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);

            auto* focused = juce::Component::getCurrentlyFocusedComponent();
            EXPECT_FALSE (editor->isParentOf (focused)) << focused->getName();

            expectKeysChangeNothing();
            expectSame (panelState(), before);
        }
    }
}

TEST_F (WindowKeyboard, FocusedDialogButtonIsFramedAndReturnPressesIt)
{
    writePreset ("Live.tzdp", defaults);
    processor->setLivePresetPath ("Live.tzdp");
    const auto live = root.getChildFile ("Live.tzdp").loadFileAsString();
    openOnDesktop();

    struct Case
    {
        const char* what;
        std::function<juce::Component&()> open;
        int buttons;
    };

    const Case cases[] {
        { "overwrite question",
          [this]() -> juce::Component& {
              editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePreset);
              return child<juce::Component> ("overwritePresetComponent_");
          },
          2 },
        { "save browser with a name typed",
          [this]() -> juce::Component& {
              editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
              auto& browser = child<DalvexFileBrowser> ("savePresetBrowser_");
              browser.getFileNameBox()->setText ("Not saved", true);
              browser.timerCallback();
              return browser;
          },
          3 },
        { "new-folder dialog with a name typed",
          [this]() -> juce::Component& {
              editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
              auto& browser = child<DalvexFileBrowser> ("savePresetBrowser_");
              browser.createNewFolder();
              juce::Component* dialog = nullptr;
              for (auto* c : browser.getChildren())
                  if (dynamic_cast<DalvexNewFolderComponent*> (c) != nullptr)
                      dialog = c;
              if (dialog == nullptr)
                  throw std::runtime_error ("no new-folder dialog");
              for (auto* c : dialog->getChildren())
                  if (auto* box = dynamic_cast<juce::TextEditor*> (c))
                      box->setText ("Not made", true);
              dynamic_cast<juce::Timer*> (dialog)->timerCallback();
              return *dialog;
          },
          2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& dialog = c.open();
        ASSERT_TRUE (dialog.isVisible());
        const auto buttons = buttonsOf (dialog);
        ASSERT_EQ (buttons.size(), c.buttons);

        // Each button as drawn without the focus; then Tab reaches each in
        // turn, and the one that has the focus alone is drawn differently.
        std::vector<juce::Image> plain;
        for (auto* b : buttons)
        {
            if (b->hasKeyboardFocus (false))
                type (juce::KeyPress (juce::KeyPress::tabKey));
            ASSERT_FALSE (b->hasKeyboardFocus (false));
            plain.push_back (paint (*b));
        }

        for (int i = 0; i < buttons.size(); ++i)
        {
            auto* b = buttons[i];
            for (int tabs = 0; tabs < 10 && ! b->hasKeyboardFocus (false); ++tabs)
                type (juce::KeyPress (juce::KeyPress::tabKey));
            ASSERT_TRUE (b->hasKeyboardFocus (false)) << b->getName();

            EXPECT_FALSE (samePixels (paint (*b), plain[(size_t) i])) << b->getName();
            for (int j = 0; j < buttons.size(); ++j)
            {
                if (j != i)
                {
                    EXPECT_TRUE (samePixels (paint (*buttons[j]), plain[(size_t) j])) << buttons[j]->getName();
                }
            }
        }

        // Return presses the one that has the focus, CANCEL: the dialog
        // closes having done nothing.
        ASSERT_EQ (buttons.getLast()->getName(), "CANCEL");
        type (juce::KeyPress (juce::KeyPress::returnKey));
        EXPECT_FALSE (dialog.isVisible());

        // Whatever is still open (the browser under the new-folder dialog) closes.
        for (int i = 0; i < 3 && juce::Component::getNumCurrentlyModalComponents() > 0; ++i)
            type (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }

    EXPECT_EQ (root.getChildFile ("Live.tzdp").loadFileAsString(), live);
    EXPECT_FALSE (root.getChildFile ("Not saved.tzdp").exists());
    EXPECT_FALSE (root.getChildFile ("Not made").exists());
}

TEST_F (WindowKeyboard, OverlayOpenedWhileTheWindowHadNoFocusTakesTheKeysWhenItGetsIt)
{
    openOnDesktop();
    auto& browser = child<DalvexFileBrowser> ("savePresetBrowser_");

    struct Case
    {
        const char* what;
        juce::Component* hadTheKeys; // when the window lost the focus
    };

    const Case cases[] {
        { "the panel's window", editor.get() },
        { "the button above the panel", &window->barButton },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        c.hadTheKeys->grabKeyboardFocus();
        ASSERT_TRUE (c.hadTheKeys->hasKeyboardFocus (false));

        // The browser opens while the window has no focus (a pop-up menu
        // has just closed), and cannot take it.
        peer().focused = false;
        peer().handleFocusLoss();
        editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
        ASSERT_TRUE (browser.isVisible());

        // The framework gives the keys back to what had them, beneath the
        // browser; the next tick moves them into the browser's name box.
        peer().focused = true;
        peer().handleFocusGain();
        ASSERT_EQ (juce::Component::getCurrentlyFocusedComponent(), c.hadTheKeys);
        tick();
        EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), browser.getFileNameBox());

        type (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_FALSE (browser.isVisible());
    }
}

TEST_F (WindowKeyboard, TabGoesRoundEveryDialogAndEachStopShowsTheFocus)
{
    writePreset ("Live.tzdp", defaults);
    processor->setLivePresetPath ("Live.tzdp");
    openOnDesktop (true);
    ticks (3);
    auto& browser = child<DalvexFileBrowser> ("savePresetBrowser_");

    // A stop as the test names it: a control's own name, else what it is.
    const auto stopName = [&browser] (juce::Component* c) -> juce::String {
        if (c == nullptr)
            return "<nothing>";
        if (c == browser.getFileNameBox())
            return "name box";
        if (c->findParentComponentOfClass<juce::ComboBox>() != nullptr)
            return "path box";
        if (dynamic_cast<juce::ListBox*> (c) != nullptr)
            return "list";
        return c->getName();
    };

    const auto openBrowser = [this, &browser] (const juce::String& name) -> juce::Component& {
        editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
        browser.getFileNameBox()->setText (name, true);
        browser.timerCallback();
        return browser;
    };

    const auto openNewFolderDialog = [&browser, &openBrowser] (const juce::String& name) -> juce::Component& {
        openBrowser ({});
        browser.createNewFolder();
        auto& dialog = inside<DalvexNewFolderComponent> (browser, "newFolderComponent_");
        inside<juce::TextEditor> (dialog, "textEditor_").setText (name);
        dialog.timerCallback();
        return dialog;
    };

    struct Case
    {
        const char* what;
        std::function<juce::Component&()> open;
        std::vector<juce::String> stops; // from where the dialog puts the focus, in Tab order
    };

    const Case cases[] {
        { "message box",
          [this]() -> juce::Component& {
              editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuUserManual);
              return child<juce::Component> ("alert_");
          },
          { "OK" } },
        { "overwrite question",
          [this]() -> juce::Component& {
              editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePreset);
              return child<juce::Component> ("overwritePresetComponent_");
          },
          { "OK", "CANCEL" } },
        { "save browser",
          [&]() -> juce::Component& { return openBrowser ({}); },
          { "name box", "path box", "up", "list", "New Folder", "CANCEL" } },
        { "save browser with a name typed",
          [&]() -> juce::Component& { return openBrowser ("abc"); },
          { "name box", "path box", "up", "list", "New Folder", "OK", "CANCEL" } },
        { "overwrite question over the save browser",
          [&]() -> juce::Component& {
              openBrowser ("Live");
              click (inside<juce::Button> (browser, "OK"));
              return inside<juce::Component> (browser, "overwriteComponent_");
          },
          { "OK", "CANCEL" } },
        { "new-folder dialog", [&]() -> juce::Component& { return openNewFolderDialog ({}); }, { "textEditor_", "CANCEL" } },
        { "new-folder dialog with a name typed",
          [&]() -> juce::Component& { return openNewFolderDialog ("abc"); },
          { "textEditor_", "OK", "CANCEL" } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto& dialog = c.open();
        ASSERT_TRUE (dialog.isShowing());
        ASSERT_EQ (juce::Component::getCurrentlyModalComponent(), &dialog);
        auto* start = juce::Component::getCurrentlyFocusedComponent();
        ASSERT_EQ (stopName (start), c.stops.front());

        // Twice round with Tab, then back round with Shift+Tab: every stop in
        // order, wrapping at both ends.
        const int n = (int) c.stops.size();
        for (int i = 1; i <= 2 * n; ++i)
        {
            type (juce::KeyPress (juce::KeyPress::tabKey));
            EXPECT_EQ (stopName (juce::Component::getCurrentlyFocusedComponent()), c.stops[(size_t) (i % n)]) << "Tab " << i;
        }
        for (int i = 1; i <= 2 * n; ++i)
        {
            type (juce::KeyPress (juce::KeyPress::tabKey, juce::ModifierKeys::shiftModifier, 0));
            EXPECT_EQ (stopName (juce::Component::getCurrentlyFocusedComponent()), c.stops[(size_t) ((2 * n - i) % n)])
                << "Shift+Tab " << i;
        }

        // Each stop looks different while it has the focus.
        juce::Component::unfocusAllComponents();
        const auto unfocused = paint (dialog);
        for (int i = 0; i < n; ++i)
        {
            auto* stop = i == 0 ? start : juce::Component::getCurrentlyFocusedComponent();
            if (i == 0)
                start->grabKeyboardFocus();
            ASSERT_EQ (stopName (stop), c.stops[(size_t) i]);
            const auto area = dialog.getLocalArea (stop, stop->getLocalBounds()).expanded (2).getIntersection (dialog.getLocalBounds());
            EXPECT_FALSE (samePixels (paint (dialog).getClippedImage (area), unfocused.getClippedImage (area))) << c.stops[(size_t) i];
            type (juce::KeyPress (juce::KeyPress::tabKey));
        }

        for (int i = 0; i < 3 && juce::Component::getNumCurrentlyModalComponents() > 0; ++i)
            type (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }
}

// Escape in the new-folder dialog closes that dialog alone, wherever its focus
// is: the save browser stays open with its typed name and takes the keys
// again, and the browser reopens without the dialog.
TEST_F (WindowKeyboard, EscapeInTheNewFolderDialogClosesThatDialogAlone)
{
    openOnDesktop (true);
    ticks (3);
    auto& browser = child<DalvexFileBrowser> ("savePresetBrowser_");
    auto& dialog = inside<DalvexNewFolderComponent> (browser, "newFolderComponent_");
    auto& nameBox = inside<juce::TextEditor> (dialog, "textEditor_");

    for (const juce::String stop : { "textEditor_", "OK", "CANCEL" })
    {
        SCOPED_TRACE (stop);
        editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
        ASSERT_TRUE (browser.isVisible());
        browser.getFileNameBox()->setText ("MyName", true);
        browser.createNewFolder();
        ASSERT_TRUE (dialog.isVisible());
        nameBox.setText ("ZZfolder");
        dialog.timerCallback();

        // The focus moves on to the stop by Tab, as the user moves it.
        for (int i = 0; i < 3 && stopNameIn (dialog) != stop; ++i)
            type (juce::KeyPress (juce::KeyPress::tabKey));
        ASSERT_EQ (stopNameIn (dialog), stop);

        type (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_TRUE (browser.isVisible());
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &browser);
        EXPECT_EQ (browser.getFileNameBox()->getText(), "MyName");
        EXPECT_FALSE (NativeFiles::exists (root.getChildFile ("ZZfolder")));
        EXPECT_TRUE (browser.isParentOf (juce::Component::getCurrentlyFocusedComponent()));

        // Closed and opened again: no new-folder dialog over it.
        type (juce::KeyPress (juce::KeyPress::escapeKey));
        EXPECT_FALSE (browser.isVisible());
        editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
        EXPECT_TRUE (browser.isVisible());
        EXPECT_FALSE (dialog.isVisible());
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &browser);
        type (juce::KeyPress (juce::KeyPress::escapeKey));
        ASSERT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    }

    // A browser closed while its new-folder dialog is open takes the dialog
    // with it.
    editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
    browser.createNewFolder();
    ASSERT_TRUE (dialog.isVisible());
    browser.hide();
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
    editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
    EXPECT_FALSE (dialog.isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), &browser);
}
