#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/DalvexFileBrowser.h"
#include "menus/DalvexOptionMenuTree.h"
#include "DesktopWindows.h"
#include "menus/MenuItemText.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "PresetRoot.h"
#include "TemporaryHome.h"
#include "WindowCapture.h"
#include "WindowLayout.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace windowinusetest
{
// The menu that an item of an open menu opened (its sub-menu), once it
// shows; null when none shows within three seconds.
static juce::Component* waitForSubMenu (const juce::Component& parentMenu)
{
    const auto subMenu = [&]() -> juce::Component* {
        auto* modal = juce::Component::getCurrentlyModalComponent();
        return modal != nullptr && modal != &parentMenu && modal->isShowing() ? modal : nullptr;
    };
    pumpUntil ([&] { return subMenu() != nullptr; }, 3000);
    return subMenu();
}

// Closes every menu when a fatal check failed inside a menu's loop, so that
// the menu does not wait for a choice and the test goes on.
struct DismissMenusOnFatalFailure
{
    ~DismissMenusOnFatalFailure()
    {
        if (::testing::Test::HasFatalFailure())
            juce::PopupMenu::dismissAllActiveMenus();
    }
};

// The components that mouse presses reached (or, blocked by a dialog or
// menu, were made on) while it lives, in the order in which each press was
// done with: a press that opens a menu is done with once the menu has closed.
struct PressesReached final : juce::MouseListener
{
    std::vector<juce::Component::SafePointer<juce::Component>> reached;

    PressesReached() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    ~PressesReached() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }
    void mouseDown (const juce::MouseEvent& e) override { reached.emplace_back (e.eventComponent); }

    juce::Component* last() const { return reached.empty() ? nullptr : reached.back().getComponent(); }
    bool anyReached (const juce::Component& c) const
    {
        return std::any_of (reached.begin(), reached.end(), [&c] (const auto& r) { return r.getComponent() == &c; });
    }
};

// The item of a menu's window that the framework highlights (it gives it the
// accessibility focus); null when none is.
static juce::Component* highlightedItem (juce::Component& menu)
{
    for (auto* item : menu.getChildren())
        if (auto* handler = item->getAccessibilityHandler(); handler != nullptr && handler->hasFocus (false))
            return item;
    return nullptr;
}

// The menus follow the real pointer, which the tests move as a user's mouse
// would be moved; it is left in a corner of the screen, away from the menus
// of the tests that follow.
struct PointerToCorner
{
    juce::Point<int> corner;
    ~PointerToCorner() { movePointerTo (corner.x, corner.y); }
};

// The window the standalone application shows: JUCE's own title bar with
// minimise and close buttons, the editor as content, resizable only if the
// editor says so. Its close button only counts here; the test closes.
class StandaloneLikeWindow final : public juce::DocumentWindow
{
public:
    StandaloneLikeWindow()
        : juce::DocumentWindow ("Tavilon ZD4819", juce::Colours::darkgrey,
                                juce::DocumentWindow::minimiseButton | juce::DocumentWindow::closeButton)
    {
    }

    void closeButtonPressed() override { ++closeRequests; }

    int closeRequests = 0;
};

// The editor in a standalone-like window on the Xvfb desktop, in a home
// folder of its own. Mouse and keys are synthesised at the window's peer, as
// the X server would deliver them.
class WindowInUse : public ::testing::Test
{
protected:
    std::unique_ptr<TemporaryHome> home;
    juce::File root;
    std::unique_ptr<TavilonZD4819AudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editorOwner;
    TavilonZD4819AudioProcessorEditor* editor = nullptr;
    std::unique_ptr<StandaloneLikeWindow> window;
    juce::int64 clock = 0;

    void SetUp() override
    {
        home = std::make_unique<TemporaryHome> ("tavilon-window-in-use");
        ASSERT_TRUE (home->isReady());
        root = presetRoot();
        ASSERT_TRUE (root.createDirectory().wasOk());

        processor = std::make_unique<TavilonZD4819AudioProcessor>();
        reopen();
    }

    void reopen()
    {
        editorOwner.reset (processor->createEditorIfNeeded());
        editor = dynamic_cast<TavilonZD4819AudioProcessorEditor*> (editorOwner.get());
        ASSERT_NE (editor, nullptr);

        window = std::make_unique<StandaloneLikeWindow>();
        window->setContentNonOwned (editor, true);
        window->setResizable (editor->isResizable(), false);
        window->setTopLeftPosition (40, 40);
        window->setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return window->getPeer() != nullptr && editor->isShowing(); }));
        pumpFor (100); // the first ticks fill the controls
        clock = juce::Time::currentTimeMillis();
    }

    void TearDown() override
    {
        closeAll();
        processor = nullptr;
        home.reset();
    }

    // As the standalone application quits: the window goes, then the editor.
    void closeAll()
    {
        if (window != nullptr)
            window->clearContentComponent();

        window = nullptr;

        if (editorOwner != nullptr)
            processor->editorBeingDeleted (editorOwner.get());

        editorOwner = nullptr;
        editor = nullptr;
    }

    juce::ComponentPeer& peer() const { return *window->getPeer(); }

    template <typename Type>
    Type& child (const juce::String& name) const
    {
        for (auto* c : editor->getChildren())
            if (c->getName() == name)
                if (auto* typed = dynamic_cast<Type*> (c))
                    return *typed;
        ADD_FAILURE() << "no child " << name;
        throw std::runtime_error ("missing child");
    }

    // One mouse event at a point of a window (its peer's coordinates); the
    // clock moves on as a user's would.
    void mouseAt (juce::ComponentPeer& target, juce::Point<int> at, bool down, int millisecondsLater)
    {
        clock = juce::jmax (clock + millisecondsLater, juce::Time::currentTimeMillis());
        const auto mods = down ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier) : juce::ModifierKeys();
        juce::ModifierKeys::currentModifiers = mods;
        target.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, at.toFloat(), mods,
                                 juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, clock);
    }

    void mouseAt (juce::Point<int> at, bool down, int millisecondsLater) { mouseAt (peer(), at, down, millisecondsLater); }

    // Clicks (times = 2: a double-click) at a point of the editor.
    void clickEditor (juce::Point<int> at, int times = 1)
    {
        const auto p = window->getLocalPoint (editor, at);
        mouseAt (p, false, 10);

        for (int i = 0; i < times; ++i)
        {
            mouseAt (p, true, 60);
            mouseAt (p, false, 40);
        }
    }

    // Clicks a pop-up menu at a point of the screen: the item there is chosen
    // and the menu closes.
    void clickMenu (juce::Component& menu, juce::Point<int> onScreen)
    {
        auto* menuPeer = menu.getPeer();
        ASSERT_NE (menuPeer, nullptr);
        const auto at = menuPeer->globalToLocal (onScreen.toFloat()).roundToInt();
        mouseAt (*menuPeer, at, false, 10);
        mouseAt (*menuPeer, at, true, 60);
        mouseAt (*menuPeer, at, false, 40);
    }

    // The centre of a menu's item on the screen (separators count as items).
    static juce::Point<int> menuItemOnScreen (juce::Component& menu, int index)
    {
        auto* item = menu.getChildComponent (index);
        return item != nullptr ? item->getScreenBounds().getCentre() : juce::Point<int>();
    }

    juce::Point<int> onScreen (juce::Point<int> inEditor) const { return editor->localPointToGlobal (inEditor); }
    juce::Point<int> inEditor (juce::Point<int> onScreenPoint) const { return editor->getLocalPoint (nullptr, onScreenPoint); }

    MenuWatcher menuWatcher;

    void clickCloseButton()
    {
        auto* close = window->getCloseButton();
        ASSERT_NE (close, nullptr);
        const auto p = window->getLocalPoint (close, close->getLocalBounds().getCentre());
        mouseAt (p, false, 10);
        mouseAt (p, true, 60);
        mouseAt (p, false, 40);
    }

    void bringToFront() { bringToFrontWithFocus (*window); }

    void typeKey (const juce::KeyPress& key) { peer().handleKeyPress (key); }

    void typeText (const juce::String& text)
    {
        for (auto c : text)
            typeKey (juce::KeyPress ((int) c, juce::ModifierKeys(), c));
    }

    // Lets the double-click interval pass, so that the next click is a new one.
    void waitPastDoubleClick() { pumpFor (juce::MouseEvent::getDoubleClickTimeout() + 150); }

    void openSaveBrowserWithName (const juce::String& name)
    {
        editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
        auto& browser = child<DalvexFileBrowser> ("savePresetBrowser_");
        ASSERT_TRUE (browser.isVisible());
        browser.getFileNameBox()->setText (name, true);
        browser.timerCallback();
    }

    // Preset files in the preset folder that hold the live set.
    void writeLivePresetAs (std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            ASSERT_TRUE (root.getChildFile (name).replaceWithText (processor->writePreset (true).toString())) << name;
    }

    bool switchedOn() { return processor->getParameter (paramOnBypass) > 0.0f; }
    float reverbType() { return processor->getParameter (paramReverbType); }

    // count preset files holding the live set in folder (made if need be; the
    // preset folder itself when empty), named prefix and a number of at least
    // three digits from 001.
    void writeNumberedPresets (const juce::String& folder, const juce::String& prefix, int count)
    {
        const auto inFolder = root.getChildFile (folder);
        ASSERT_TRUE (inFolder.createDirectory().wasOk());
        const auto document = processor->writePreset (true).toString();
        for (int i = 1; i <= count; ++i)
            ASSERT_TRUE (inFolder.getChildFile (prefix + juce::String (i).paddedLeft ('0', 3) + ".tzdp").replaceWithText (document));
    }

    // Makes presetPath (a file of the preset folder whose reverb type is
    // typeInTheFiles) the live preset, unedited, then edits it with a click on
    // a type label that neither the file nor the live set has: the label then
    // marks the name with "*". The caller checks the mark.
    void editLivePreset (const juce::String& presetPath, int typeInTheFiles)
    {
        auto& tree = child<DalvexOptionMenuTree> ("presetMenu_");
        const auto marked = presetPath.upToLastOccurrenceOf (".", false, false) + "*";

        processor->setLivePresetPath (presetPath);
        processor->programChangedFlag.store (1);
        processor->parametersChangedFlag.store (1);
        pumpUntil ([&] { return processor->programChangedFlag.load() == 0; }, 3000);

        int editedType = typeRoom;
        while (editedType == typeInTheFiles || editedType == (int) (reverbType() * 4.0f))
            ++editedType;
        clickEditor (WindowLayout::inWindow (WindowLayout::typeLabel (editedType)).getCentre());
        pumpUntil ([&] { return (int) (reverbType() * 4.0f) == editedType && tree.getText() == marked; }, 3000);
    }
};

// Window coordinates of the controls clicked, and of dialog buttons that lie
// over controls.
static juce::Point<int> middleOfBoth (juce::Rectangle<int> a, juce::Rectangle<int> b) { return a.getIntersection (b).getCentre(); }

const auto saveButton = middleOfBoth (WindowLayout::FileBrowser::okButton, WindowLayout::bypassButton);       // SAVE over the footswitch
const auto cancelButton = middleOfBoth (WindowLayout::FileBrowser::cancelButton, WindowLayout::bypassButton); // CANCEL over the footswitch
const auto footswitch = WindowLayout::bypassButton.getCentre();
const auto springLabel = WindowLayout::inWindow (WindowLayout::typeLabel (typeSpring)).getCentre();
const auto hallLabel = WindowLayout::inWindow (WindowLayout::typeLabel (typeHall)).getCentre();
const auto stereoSwitch = WindowLayout::stereoOnButton.getCentre();
const auto abSwitch = WindowLayout::abButton.getCentre(); // beneath the first item of either menu
const auto fileButton = WindowLayout::fileButton.getCentre();
const auto presetLabel = WindowLayout::presetMenu.getCentre();
const auto previousButton = WindowLayout::presetDecButton.getCentre();
const auto nextButton = WindowLayout::presetIncButton.getCentre();
const auto aboutHotSpot = WindowLayout::aboutShowButton.getCentre();
// The message box's OK alone over the type selector's knob.
const auto messageOkButton = middleOfBoth (WindowLayout::DialogBox::okButtonAlone, WindowLayout::typeKnobAreaInWindow);

TEST_F (WindowInUse, ClickThatClosesADialogNeverReachesTheControlsBeneath)
{
    struct Case
    {
        const char* what;
        std::function<void()> open;
        juce::Point<int> at;
        bool closesBySave;
    };

    const Case cases[] {
        { "double-click on SAVE", [this] { openSaveBrowserWithName ("Kept"); }, saveButton, true },
        { "double-click on CANCEL", [this] { openSaveBrowserWithName ("Dropped"); }, cancelButton, false },
        { "double-click on the about box over the footswitch", [this] { clickEditor (aboutHotSpot); }, footswitch, false },
        { "double-click on the about box over the SPRING label", [this] { clickEditor (aboutHotSpot); }, springLabel, false },
        { "double-click on the message box's OK over the type selector",
          [this] { editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuUserManual); }, messageOkButton, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        waitPastDoubleClick();
        c.open();
        ASSERT_NE (juce::Component::getCurrentlyModalComponent(), nullptr);
        const bool wasOn = switchedOn();
        const float type = reverbType();
        const bool stereo = child<juce::Button> ("stereoOnButton_").getToggleState();

        clickEditor (c.at, 2);
        // A single click elsewhere within the interval reaches its target.
        clickEditor (stereoSwitch);
        pumpFor (50);

        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        EXPECT_EQ (switchedOn(), wasOn);
        EXPECT_EQ (child<juce::Button> ("bypassButton_").getToggleState(), wasOn);
        EXPECT_EQ (reverbType(), type);
        EXPECT_NE (child<juce::Button> ("stereoOnButton_").getToggleState(), stereo);
        if (c.closesBySave)
        {
            EXPECT_TRUE (root.getChildFile ("Kept.tzdp").existsAsFile());
        }
        EXPECT_FALSE (root.getChildFile ("Dropped.tzdp").exists());
    }

    // Once the interval has passed, the panel takes clicks again.
    waitPastDoubleClick();
    const bool wasOn = switchedOn();
    clickEditor (footswitch);
    EXPECT_NE (switchedOn(), wasOn);
}

TEST_F (WindowInUse, SecondClickOfADoubleClickOnAMenuItemIsSwallowedAndNothingElse)
{
    writeLivePresetAs ({ "A.tzdp", "B.tzdp", "C.tzdp" });

    bringToFront();
    auto& ab = child<juce::Button> ("abButton_");
    const bool before = ab.getToggleState();

    // The preset menu opens on a press on its label; the first item lies
    // over the A/B switch and is double-clicked there.
    menuWatcher.start ([this] (juce::Component& menu) {
        ASSERT_TRUE (menu.getScreenBounds().contains (onScreen (abSwitch)));
        clickMenu (menu, onScreen (abSwitch));
    });
    clickEditor (presetLabel);
    ASSERT_EQ (menuWatcher.runs, 1);
    EXPECT_EQ (processor->getLivePresetPath(), "A.tzdp");
    clickEditor (abSwitch);
    EXPECT_EQ (ab.getToggleState(), before);

    // The FILE menu's first item, Save Preset, lies there too; with no
    // preset file of the live preset it opens the save browser, which takes
    // the second click.
    waitPastDoubleClick();
    processor->setLivePresetPath ("Missing.tzdp");
    menuWatcher.start ([this] (juce::Component& menu) { clickMenu (menu, onScreen (abSwitch)); });
    clickEditor (fileButton);
    ASSERT_EQ (menuWatcher.runs, 1);
    auto& browser = child<DalvexFileBrowser> ("savePresetBrowser_");
    ASSERT_TRUE (browser.isVisible());
    clickEditor (abSwitch);
    EXPECT_EQ (ab.getToggleState(), before);
    typeKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }, 3000));

    // Once the interval has passed, the switch takes clicks there again.
    waitPastDoubleClick();
    clickEditor (abSwitch);
    EXPECT_NE (ab.getToggleState(), before);
}

TEST_F (WindowInUse, SecondPressOfADoubleClickOnAMenuItemNeverReachesTheTypeLabelBeneath)
{
    // Presets with long names in Cyrillic letters, enough for the preset
    // menu's rows to reach down over the type labels.
    const auto prefix = juce::String::repeatedString (juce::String::charToString ((juce::juce_wchar) 0x0416), 60) + " ";
    writeNumberedPresets ({}, prefix, 20);
    const int typeInTheFiles = (int) (reverbType() * 4.0f);
    ASSERT_NE (typeInTheFiles, typeSpring);
    ASSERT_NE (typeInTheFiles, typeHall);

    bringToFront();
    auto& tree = child<DalvexOptionMenuTree> ("presetMenu_");
    auto& typeSelector = child<juce::Component> ("reverbTypeKnob_");
    const auto spring = onScreen (springLabel);
    const auto springInWindow = window->getLocalPoint (editor, springLabel);

    // The second press of the double-click on the row over SPRING, as the
    // display delivers it to the plug-in window: 120 ms after the release
    // that chose the row, held for 60 ms.
    auto secondPress = [&] {
        mouseAt (springInWindow, true, 120);
        mouseAt (springInWindow, false, 60);
    };

    enum class Delivered
    {
        beforeTheMenusCallReturns, // the menu's window is gone, its loop still runs
        afterALateReturn,          // the menu's call returns late, the press comes later
    };

    struct Case
    {
        const char* what;
        Delivered delivered;
    };

    const Case cases[] {
        { "second press before the menu's call has returned", Delivered::beforeTheMenusCallReturns },
        { "menu's call returned late, second press more than the double-click interval after the first", Delivered::afterALateReturn },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        waitPastDoubleClick();
        const PressesReached presses;
        juce::String chosen;
        juce::int64 firstPress = 0;

        menuWatcher.start ([&] (juce::Component& menu) {
            const DismissMenusOnFatalFailure dismissOnFailure;
            mouseAt (window->getLocalPoint (editor, presetLabel), false, 40);

            auto* row = menu.getComponentAt (menu.getLocalPoint (nullptr, spring));
            ASSERT_TRUE (row != nullptr && row != &menu) << "no row over the SPRING label";
            chosen = prefix + juce::String (menu.getIndexOfChildComponent (row) + 1).paddedLeft ('0', 3) + ".tzdp";

            juce::Component::SafePointer<juce::Component> open (&menu);
            clickMenu (menu, spring);
            firstPress = juce::Desktop::getInstance().getMainMouseSource().getLastMouseDownTime().toMilliseconds();

            if (c.delivered == Delivered::beforeTheMenusCallReturns)
            {
                ASSERT_TRUE (pumpUntil ([&] { return open == nullptr; }, 3000)) << "the menu's window stayed";
                secondPress();
            }
            else
            {
                pumpFor (250);
            }
        });
        clickEditor (presetLabel);
        ASSERT_EQ (menuWatcher.runs, 1);
        ASSERT_TRUE (chosen.isNotEmpty());

        if (c.delivered == Delivered::afterALateReturn)
        {
            // Past the double-click interval since the first press's own time.
            pumpUntil ([&] { return juce::Time::currentTimeMillis() > firstPress + juce::MouseEvent::getDoubleClickTimeout() + 50; }, 1000);
            secondPress();
        }

        // A click on a type label is reported on a later turn of the loop.
        pumpFor (100);
        EXPECT_FALSE (presses.anyReached (typeSelector)) << "the second press reached the type selector";
        EXPECT_EQ (processor->getLivePresetPath(), chosen);
        EXPECT_EQ ((int) (reverbType() * 4.0f), typeInTheFiles);
        EXPECT_EQ (tree.getText(), chosen.upToLastOccurrenceOf (".", false, false));

        // A click beside it, on the HALL label, reaches its label at once.
        clickEditor (hallLabel);
        EXPECT_TRUE (pumpUntil ([&] { return (int) (reverbType() * 4.0f) == typeHall; }, 1000));
    }
}

TEST_F (WindowInUse, QuickSingleClicksAfterAMenuClosesReachTheirTargets)
{
    writeLivePresetAs ({ "A.tzdp", "B.tzdp", "C.tzdp" });

    bringToFront();

    // A preset chosen from the menu, then at once the arrows and the label.
    auto chooseFirstPreset = [this] {
        waitPastDoubleClick();
        menuWatcher.start ([this] (juce::Component& menu) { clickMenu (menu, menuItemOnScreen (menu, 0)); });
        clickEditor (presetLabel);
        ASSERT_EQ (menuWatcher.runs, 1);
        ASSERT_EQ (processor->getLivePresetPath(), "A.tzdp");
    };

    chooseFirstPreset();
    clickEditor (nextButton);
    EXPECT_EQ (processor->getLivePresetPath(), "B.tzdp");

    chooseFirstPreset();
    clickEditor (previousButton);
    EXPECT_EQ (processor->getLivePresetPath(), "C.tzdp");

    chooseFirstPreset();
    menuWatcher.start ([this] (juce::Component& menu) { clickMenu (menu, menuItemOnScreen (menu, 1)); });
    clickEditor (presetLabel);
    EXPECT_EQ (menuWatcher.runs, 1) << "the menu did not open";
    EXPECT_EQ (processor->getLivePresetPath(), "B.tzdp");

    // The FILE menu closed by Escape: the switch beneath it takes a click at once.
    waitPastDoubleClick();
    auto& ab = child<juce::Button> ("abButton_");
    const bool before = ab.getToggleState();
    menuWatcher.start ([] (juce::Component& menu) { menu.keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); });
    clickEditor (fileButton);
    ASSERT_EQ (menuWatcher.runs, 1);
    clickEditor (abSwitch);
    EXPECT_NE (ab.getToggleState(), before);
}

TEST_F (WindowInUse, QuickClickOnADialogOpenedFromTheFileMenuReachesIt)
{
    bringToFront();
    auto& browser = child<DalvexFileBrowser> ("savePresetBrowser_");

    struct Case
    {
        const char* what;
        std::function<void (juce::Component& menu)> choose; // Save Preset As...
    };

    const Case cases[] {
        { "chosen with the keyboard",
          [] (juce::Component& menu) {
              for (auto key : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey })
                  menu.keyPressed (juce::KeyPress (key));
          } },
        { "chosen with the mouse", [this] (juce::Component& menu) { clickMenu (menu, menuItemOnScreen (menu, 1)); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        waitPastDoubleClick();
        menuWatcher.start (c.choose);
        clickEditor (fileButton);
        ASSERT_EQ (menuWatcher.runs, 1);
        ASSERT_TRUE (browser.isVisible());

        // CANCEL at once: it closes the browser.
        clickEditor (cancelButton);
        EXPECT_FALSE (browser.isVisible());
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    }
}

TEST_F (WindowInUse, GuardNeverLiesOverADialogThatOpensAfterIt)
{
    // FILE "Save Preset" asks before overwriting the live preset; the save
    // then fails (a folder has taken the file's place), and the message box
    // opens with its OK where the second click of a double-click on the
    // question's OK lands. That click answers the message box.
    writeLivePresetAs ({ "Live.tzdp" });
    const auto live = root.getChildFile ("Live.tzdp");
    processor->setLivePresetPath ("Live.tzdp");
    editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePreset);
    auto& question = child<juce::Component> ("overwritePresetComponent_");
    auto& alert = child<juce::Component> ("alert_");
    ASSERT_TRUE (question.isVisible());
    ASSERT_TRUE (live.deleteFile() && live.createDirectory().wasOk());

    // OK of the question, beside CANCEL, and of the message, alone.
    const auto bothOks = middleOfBoth (WindowLayout::DialogBox::okButton, WindowLayout::DialogBox::okButtonAlone);
    clickEditor (bothOks);
    ASSERT_TRUE (alert.isVisible());
    clickEditor (bothOks);
    EXPECT_FALSE (alert.isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (WindowInUse, TypingGoesIntoTheFileNameAndReturnAndEscapeAnswer)
{
    editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
    auto& browser = child<DalvexFileBrowser> ("savePresetBrowser_");
    ASSERT_TRUE (browser.isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), browser.getFileNameBox());

    // Typed at once and saved with Return, before any poll of the dialog.
    typeText ("Typed Hall");
    EXPECT_EQ (browser.getFileNameBox()->getText(), "Typed Hall");
    typeKey (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }, 3000));
    EXPECT_TRUE (root.getChildFile ("Typed Hall.tzdp").existsAsFile());

    // Escape cancels the browser, the overwrite question, the message box
    // and the about box.
    editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePresetAs);
    typeText ("Not saved");
    typeKey (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }, 3000));
    EXPECT_FALSE (root.getChildFile ("Not saved.tzdp").exists());

    processor->setParameter (paramTone, 0.125f);
    const auto before = root.getChildFile ("Typed Hall.tzdp").loadFileAsString();
    editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuSavePreset);
    auto& question = child<juce::Component> ("overwritePresetComponent_");
    ASSERT_TRUE (question.isVisible());
    typeKey (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpFor (50);
    EXPECT_FALSE (question.isVisible());
    EXPECT_EQ (root.getChildFile ("Typed Hall.tzdp").loadFileAsString(), before);

    editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuUserManual);
    auto& alert = child<juce::Component> ("alert_");
    ASSERT_TRUE (alert.isVisible());
    typeKey (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpFor (50);
    EXPECT_FALSE (alert.isVisible());

    waitPastDoubleClick();
    clickEditor (aboutHotSpot);
    auto& about = child<juce::Component> ("aboutContainer_");
    ASSERT_TRUE (about.isVisible());
    typeKey (juce::KeyPress (juce::KeyPress::escapeKey));
    pumpFor (50);
    EXPECT_FALSE (about.isVisible());
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (WindowInUse, CloseButtonWorksWhateverIsOpen)
{
    struct Case
    {
        const char* what;
        std::function<void()> open;
    };

    const Case cases[] {
        { "nothing", [] {} },
        { "save browser", [this] { openSaveBrowserWithName ("Unsaved"); } },
        { "message box", [this] { editor->fileMenuResult (TavilonZD4819AudioProcessorEditor::fileMenuUserManual); } },
        { "about box", [this] { clickEditor (aboutHotSpot); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        waitPastDoubleClick();
        window->closeRequests = 0;
        c.open();
        clickCloseButton();
        EXPECT_EQ (window->closeRequests, 1);

        // The application would now quit; here the window is reopened.
        closeAll();
        EXPECT_EQ (juce::Component::getNumCurrentlyModalComponents(), 0);
        EXPECT_FALSE (root.getChildFile ("Unsaved.tzdp").exists());
        reopen();
    }
}

TEST_F (WindowInUse, CloseButtonWorksAtTheFirstClickWhileTheFileMenuIsOpen)
{
    // Runs inside the menu's nested loop once the menu is up: the user
    // clicks the window's close button, and the menu is gone at once. A menu
    // still open is closed here, so that a failure ends the test.
    bool menuStayedOpen = false;
    menuWatcher.start ([this, &menuStayedOpen] (juce::Component&) {
        clickCloseButton();
        menuStayedOpen = juce::Component::getCurrentlyModalComponent() != nullptr;

        if (menuStayedOpen)
            juce::PopupMenu::dismissAllActiveMenus();
    });
    bringToFront();
    editor->buttonClicked (&child<juce::Button> ("fileButton_"));

    EXPECT_EQ (menuWatcher.runs, 1);
    EXPECT_FALSE (menuStayedOpen);
    EXPECT_EQ (window->closeRequests, 1);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (WindowInUse, StandaloneWindowKeepsThePanelsSize)
{
    EXPECT_FALSE (editor->isResizable());
    EXPECT_FALSE (window->isResizable());

    const auto fitted = window->getBounds();
    EXPECT_EQ (editor->getBounds().getWidth(), 325);
    EXPECT_EQ (editor->getBounds().getHeight(), 454);

    // A window manager makes the window 600 x 800: the window returns to
    // the size that holds the panel, and the panel keeps its size.
    struct Widest final : juce::ComponentListener
    {
        int width = 0;
        void componentMovedOrResized (juce::Component& c, bool, bool) override { width = juce::jmax (width, c.getWidth()); }
    } widest;
    window->addComponentListener (&widest);

    const auto handle = (unsigned long) reinterpret_cast<uintptr_t> (peer().getNativeHandle());
    ASSERT_TRUE (resizeWindowAsWindowManager (handle, 600, 800));

    // A request of the framework's own that waits for the server's reply
    // (here a focus query) reads the resize into Xlib's queue, unseen: it
    // must still reach the window without the pointer moving.
    juce::Thread::sleep (200);
    peer().isFocused();
    EXPECT_TRUE (pumpUntil ([&] { return widest.width == 600; }, 5000)) << "the resize did not arrive";
    window->removeComponentListener (&widest);

    EXPECT_TRUE (
        pumpUntil ([&] { return window->getBounds().getWidth() == fitted.getWidth() && window->getHeight() == fitted.getHeight(); }, 3000))
        << window->getBounds().toString();
    EXPECT_EQ (editor->getWidth(), 325);
    EXPECT_EQ (editor->getHeight(), 454);

    int width = 0, height = 0;
    EXPECT_TRUE (pumpUntil (
        [&] {
            windowSizeOnServer (handle, width, height);
            return width == fitted.getWidth() && height == fitted.getHeight();
        },
        3000))
        << width << " x " << height;
}

TEST_F (WindowInUse, EveryMenuItemCanBeChosenWithALongPresetName)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto screen = display->totalArea;
    const int maxItemWidth = MenuItemText::maxItemWidth (screen.getWidth());

    const PointerToCorner pointerToCorner { screen.getBottomRight() - juce::Point<int> (1, 1) };

    // 250 characters, the longest name the save browser takes (written
    // directly: a temporary file beside it would have too long a name).
    const auto longName = juce::String ("Long ") + juce::String::repeatedString ("Hall ", 48) + "Tails";
    juce::StringArray names { longName + ".tzdp", "Many/" + longName + ".tzdp" };
    for (int i = 1; i <= 60; ++i)
        names.add ("Many/Preset " + juce::String (i).paddedLeft ('0', 2) + ".tzdp");
    ASSERT_TRUE (root.getChildFile ("Many").createDirectory().wasOk());
    for (const auto& name : names)
        ASSERT_TRUE (
            juce::FileOutputStream (root.getChildFile (name)).writeText (processor->writePreset (true).toString(), false, false, nullptr))
            << name;

    bringToFront();
    auto& tree = child<DalvexOptionMenuTree> ("presetMenu_");

    // The press on the label opened the menu; the button is released before
    // the pointer goes into the menu, as a user's would be.
    auto releaseButton = [this] { mouseAt (window->getLocalPoint (editor, presetLabel), false, 40); };

    // Points at an item of an open menu and clicks it. A click that chooses
    // nothing fails, and the menus are closed, so that the test goes on.
    auto pointAndChoose = [this] (juce::Component& menuWindow, juce::Point<int> item) {
        juce::Component::SafePointer<juce::Component> menu (&menuWindow);
        movePointerTo (item.x, item.y);
        clickMenu (menuWindow, item);

        if (! pumpUntil ([&] { return menu == nullptr || ! menu->isCurrentlyModal (false); }, 1000))
        {
            ADD_FAILURE() << "the click chose nothing";
            juce::PopupMenu::dismissAllActiveMenus();
        }
    };

    // Each item of an open menu is no wider than the bound, at least as wide
    // as its text needs, and lies wholly on the screen in its menu's window.
    auto expectUsable = [&] (juce::Component& menuWindow, const juce::PopupMenu& menu) {
        const juce::PopupMenu::Options options;
        int index = 0;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++index)
        {
            const auto& text = it.getItem().text;
            SCOPED_TRACE (text);
            auto* item = menuWindow.getChildComponent (index);
            ASSERT_NE (item, nullptr);
            int width = 0, height = 0;
            menuWindow.getLookAndFeel().getIdealPopupMenuItemSizeWithOptions (text, false, options.getStandardItemHeight(), width, height,
                                                                              options);
            EXPECT_LE (width, maxItemWidth);
            EXPECT_GE (item->getWidth(), width);
            EXPECT_TRUE (menuWindow.getLocalBounds().contains (item->getBounds())) << item->getBounds().toString();
            EXPECT_TRUE (screen.contains (item->getScreenBounds())) << item->getScreenBounds().toString();
        }

        EXPECT_EQ (menuWindow.getNumChildComponents(), index);
    };

    // Over "Many", its menu opens beside the root menu; its last preset is clicked.
    int rootMenuWidth = 0;
    menuWatcher.start ([&] (juce::Component& rootWindow) {
        const DismissMenusOnFatalFailure dismissOnFailure;

        releaseButton();
        rootMenuWidth = rootWindow.getWidth();
        const auto* rootMenu = tree.getMenu (tree.getNumMenus() - 1);
        ASSERT_NE (rootMenu, nullptr);
        ASSERT_EQ (rootMenu->getNumItems(), 2); // Many, then the long one
        expectUsable (rootWindow, *rootMenu);

        const auto many = menuItemOnScreen (rootWindow, 0);
        ASSERT_TRUE (movePointerTo (many.x, many.y));
        auto* manyWindow = waitForSubMenu (rootWindow);
        ASSERT_NE (manyWindow, nullptr);

        const auto* manyMenu = tree.getMenu (0);
        ASSERT_NE (manyMenu, nullptr);
        ASSERT_EQ (manyMenu->getNumItems(), 61); // the long one, then Preset 01 to 60
        expectUsable (*manyWindow, *manyMenu);

        // The framework takes no click on a menu in its first 250 ms.
        pumpFor (300);
        pointAndChoose (*manyWindow, menuItemOnScreen (*manyWindow, 60));
    });
    clickEditor (presetLabel);
    ASSERT_EQ (menuWatcher.runs, 1);
    EXPECT_EQ (processor->getLivePresetPath(), "Many/Preset 60.tzdp");

    // The long one, shortened in the root menu, loads the whole file.
    waitPastDoubleClick();
    menuWatcher.start ([&] (juce::Component& rootWindow) {
        releaseButton();
        pointAndChoose (rootWindow, menuItemOnScreen (rootWindow, 1));
    });
    clickEditor (presetLabel);
    ASSERT_EQ (menuWatcher.runs, 1);
    EXPECT_EQ (processor->getLivePresetPath(), longName + ".tzdp");
    EXPECT_EQ (tree.getText(), longName);

    // With the root menu in the middle of the screen, its long item leaves
    // the least room on either side; Many's menu, as wide, still opens beside
    // Many, and its long preset is clicked.
    window->setTopLeftPosition (screen.getCentreX() - rootMenuWidth / 2 - (tree.getScreenX() - window->getX()), 40);
    pumpFor (200);
    bringToFront();
    waitPastDoubleClick();
    menuWatcher.start ([&] (juce::Component& rootWindow) {
        const DismissMenusOnFatalFailure dismissOnFailure;

        releaseButton();
        auto* many = rootWindow.getChildComponent (0);
        ASSERT_NE (many, nullptr);
        const auto manyOnScreen = many->getScreenBounds();
        ASSERT_TRUE (movePointerTo (manyOnScreen.getCentreX(), manyOnScreen.getCentreY()));
        auto* manyWindow = waitForSubMenu (rootWindow);
        ASSERT_NE (manyWindow, nullptr);
        EXPECT_FALSE (manyWindow->getScreenBounds().intersects (manyOnScreen)) << manyWindow->getScreenBounds().toString();
        EXPECT_TRUE (screen.contains (manyWindow->getScreenBounds())) << manyWindow->getScreenBounds().toString();

        pumpFor (300);
        pointAndChoose (*manyWindow, menuItemOnScreen (*manyWindow, 0));
    });
    clickEditor (presetLabel);
    ASSERT_EQ (menuWatcher.runs, 1);
    EXPECT_EQ (processor->getLivePresetPath(), "Many/" + longName + ".tzdp");
}

TEST_F (WindowInUse, DoubleClickOnAFileMenuItemActsOnceOverTheDialogItOpens)
{
    writeLivePresetAs ({ "Live.tzdp" });
    const auto live = root.getChildFile ("Live.tzdp").loadFileAsString();
    bringToFront();
    auto& browser = child<DalvexFileBrowser> ("savePresetBrowser_");

    const PressesReached presses;

    struct Case
    {
        const char* what;
        int item; // separators count
        const char* dialog;
    };

    const Case cases[] {
        { "Save Preset on an existing file: the overwrite question", 0, "overwritePresetComponent_" },
        { "Save Preset As...: the save browser", 1, "savePresetBrowser_" },
        { "User Manual, missing: the message box", 5, "alert_" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        waitPastDoubleClick();
        processor->setLivePresetPath ("Live.tzdp");

        juce::Point<int> item;
        menuWatcher.start ([&] (juce::Component& menu) {
            item = menuItemOnScreen (menu, c.item);
            clickMenu (menu, item);
        });
        clickEditor (fileButton);
        ASSERT_EQ (menuWatcher.runs, 1);
        auto& dialog = child<juce::Component> (c.dialog);
        ASSERT_TRUE (dialog.isVisible());
        ASSERT_TRUE (editor->getScreenBounds().contains (item));

        // The second press of the double-click, where the first one was.
        clickEditor (inEditor (item));
        EXPECT_TRUE (dialog.isVisible());
        ASSERT_NE (presses.last(), nullptr);
        EXPECT_FALSE (presses.last() == &dialog || dialog.isParentOf (presses.last())) << presses.last()->getName();

        if (&dialog == &browser)
        {
            EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), browser.getFileNameBox());
            EXPECT_EQ (browser.getFileBrowser()->getRoot(), root);
            typeText ("Lead Vocal");
            EXPECT_EQ (browser.getFileNameBox()->getText(), "Lead Vocal");
            typeKey (juce::KeyPress (juce::KeyPress::returnKey));
            ASSERT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }, 3000));
            EXPECT_TRUE (root.getChildFile ("Lead Vocal.tzdp").existsAsFile());
        }
        else
        {
            typeKey (juce::KeyPress (juce::KeyPress::escapeKey));
            ASSERT_TRUE (pumpUntil ([&] { return ! dialog.isVisible(); }, 3000));
        }
    }

    EXPECT_EQ (root.getChildFile ("Live.tzdp").loadFileAsString(), live);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST_F (WindowInUse, PressThatOpensAMenuNeverChoosesFromItByItsRelease)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto screen = display->totalArea;

    const PointerToCorner pointerToCorner { screen.getBottomRight() - juce::Point<int> (1, 1) };

    auto writePresets = [this] (int first, int last) {
        const auto document = processor->writePreset (true).toString();
        for (int i = first; i <= last; ++i)
            ASSERT_TRUE (root.getChildFile ("Preset " + juce::String (i).paddedLeft ('0', 3) + ".tzdp").replaceWithText (document));
    };

    auto& tree = child<DalvexOptionMenuTree> ("presetMenu_");
    const int belowTheWindowAtTheBottom = screen.getBottom() - 1;

    struct Case
    {
        const char* what;
        int presets;
        juce::Point<int> windowAt;        // top left; y past the bottom: as low as the window fits
        bool frameworkWouldCoverThePress; // as the framework places a menu of its own accord
        bool thenChooseAnItem = false;    // Preset 020, with a click
    };

    const Case cases[] {
        { "30 presets, the window low on the screen", 30, { 40, 250 }, true, true },
        { "30 presets, the window at the bottom", 30, { 40, belowTheWindowAtTheBottom }, true },
        { "30 presets, the window at the top", 30, { 40, 0 }, false },
        { "330 presets, the window at the left", 330, { 0, 0 }, true },
        { "330 presets, the window at the right", 330, { screen.getRight(), 150 }, true },
    };

    int written = 0;
    const int typeInTheFiles = (int) (reverbType() * 4.0f); // Preset 010 is written in the first case

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        writePresets (written + 1, c.presets);
        written = juce::jmax (written, c.presets);

        // The window where the case puts it, kept on the screen.
        window->setTopLeftPosition (juce::jmin (c.windowAt.x, screen.getRight() - window->getWidth()),
                                    juce::jmin (c.windowAt.y, screen.getBottom() - window->getHeight()));
        pumpFor (200);
        bringToFront();

        // An edit marks the live preset's name.
        editLivePreset ("Preset 010.tzdp", typeInTheFiles);
        ASSERT_EQ (tree.getText(), "Preset 010*");
        const auto edited = processor->getParameter (paramReverbType);

        const auto controlOnScreen = tree.getScreenBounds();
        const auto press = controlOnScreen.getCentre();

        // The case is real: the framework's own placement lays the menu over the press.
        bool covered = false;
        menuWatcher.start ([&] (juce::Component& menu) {
            covered = menu.getScreenBounds().contains (press);
            juce::PopupMenu::dismissAllActiveMenus();
        });
        tree.createPopupMenu().showMenu (juce::PopupMenu::Options().withTargetComponent (&tree));
        ASSERT_EQ (menuWatcher.runs, 1);
        EXPECT_EQ (covered, c.frameworkWouldCoverThePress);

        // A press held 400 ms and released without motion: the menu stays open
        // and nothing is chosen. The real pointer lies where the press is.
        waitPastDoubleClick();
        ASSERT_TRUE (movePointerTo (press.x, press.y));
        const auto pressInWindow = window->getLocalPoint (nullptr, press);
        bool stayedOpen = false;
        menuWatcher.start ([&] (juce::Component& menu) {
            juce::Component::SafePointer<juce::Component> open (&menu);
            EXPECT_FALSE (menu.getScreenBounds().intersects (controlOnScreen)) << menu.getScreenBounds().toString();
            EXPECT_TRUE (screen.contains (menu.getScreenBounds())) << menu.getScreenBounds().toString();

            pumpFor (100);
            mouseAt (pressInWindow, false, 400);
            pumpFor (300);
            stayedOpen = open != nullptr && open->isCurrentlyModal (false);
            EXPECT_EQ (processor->getLivePresetPath(), "Preset 010.tzdp");
            EXPECT_EQ (tree.getText(), "Preset 010*");

            // A click on an item still chooses it.
            if (stayedOpen && c.thenChooseAnItem)
            {
                const auto item = menuItemOnScreen (menu, 19);
                movePointerTo (item.x, item.y);
                clickMenu (menu, item);
                pumpUntil ([&] { return open == nullptr || ! open->isCurrentlyModal (false); }, 1000);
            }

            if (open != nullptr && open->isCurrentlyModal (false))
                open->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
        });
        mouseAt (pressInWindow, false, 10);
        mouseAt (pressInWindow, true, 60);
        ASSERT_EQ (menuWatcher.runs, 1);
        EXPECT_TRUE (stayedOpen);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

        if (c.thenChooseAnItem)
        {
            EXPECT_EQ (processor->getLivePresetPath(), "Preset 020.tzdp");
            pumpFor (100);
            EXPECT_EQ (tree.getText(), "Preset 020");
        }
        else
        {
            EXPECT_EQ (processor->getParameter (paramReverbType), edited);
        }
    }
}

TEST_F (WindowInUse, NoSubMenuCoversTheItemThatOpenedIt)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto screen = display->totalArea;
    const PointerToCorner pointerToCorner { screen.getBottomRight() - juce::Point<int> (1, 1) };

    // A few presets in the root folder, and a sub-folder "Big" of 300 whose
    // menu is wider than the room on either side of the root menu.
    writeLivePresetAs ({ "A.tzdp", "B.tzdp", "C.tzdp" });
    writeNumberedPresets ("Big", "G", 300);
    const int typeInTheFiles = (int) (reverbType() * 4.0f);

    auto& tree = child<DalvexOptionMenuTree> ("presetMenu_");

    enum class Open
    {
        restThenClick,       // click the label, rest on Big until its menu opens, click Big
        dragRestRelease,     // press the label, drag onto Big, rest, release there
        dragRestOntoAPreset, // press the label, drag onto Big, rest, drag onto a preset, release
    };
    enum class Choose
    {
        byClick,
        byKeyboard,
        byTheDrag, // the release of dragRestOntoAPreset
    };

    // The window near the middle of the screen, where the room on either side
    // of the root menu is narrower than the framework's own layout of Big's menu.
    struct Case
    {
        const char* what;
        int labelFromCentre; // the label's left edge, from the screen's centre
        Open open;
        Choose choose;
    };

    const int leftOfCentre = -100, rightOfCentre = 20;
    const Case cases[] {
        { "Big left of the centre, rest and click, then a click", leftOfCentre, Open::restThenClick, Choose::byClick },
        { "Big left of the centre, drag and release, then the keyboard", leftOfCentre, Open::dragRestRelease, Choose::byKeyboard },
        { "Big left of the centre, drag onto a preset", leftOfCentre, Open::dragRestOntoAPreset, Choose::byTheDrag },
        { "Big right of the centre, rest and click, then the keyboard", rightOfCentre, Open::restThenClick, Choose::byKeyboard },
        { "Big right of the centre, drag and release, then a click", rightOfCentre, Open::dragRestRelease, Choose::byClick },
        { "Big right of the centre, drag onto a preset", rightOfCentre, Open::dragRestOntoAPreset, Choose::byTheDrag },
    };

    int checkedAt = 0; // labelFromCentre of the place where the case was last shown to be real

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        window->setTopLeftPosition (screen.getCentreX() + c.labelFromCentre - (tree.getScreenX() - window->getX()), 100);
        pumpFor (200);
        bringToFront();
        editLivePreset ("B.tzdp", typeInTheFiles);
        ASSERT_EQ (tree.getText(), "B*");
        const auto edited = reverbType();

        // Each menu opens with the real pointer on the label, where the press is.
        const auto press = tree.getScreenBounds().getCentre();
        auto pointAtTheLabel = [&] {
            ASSERT_TRUE (movePointerTo (press.x, press.y));
            ASSERT_TRUE (pumpUntil ([&] { return tree.isMouseOver(); }, 3000));
        };

        // The case is real: resting on Big, the framework lays its menu over Big.
        if (checkedAt != c.labelFromCentre)
        {
            checkedAt = c.labelFromCentre;
            pointAtTheLabel();
            bool covered = false;
            menuWatcher.start ([&] (juce::Component& rootWindow) {
                const auto big = menuItemOnScreen (rootWindow, 0);
                movePointerTo (big.x, big.y);
                if (auto* bigMenu = waitForSubMenu (rootWindow))
                    covered = bigMenu->getScreenBounds().contains (big);
                juce::PopupMenu::dismissAllActiveMenus();
            });
            tree.createPopupMenu().showMenu (juce::PopupMenu::Options().withTargetComponent (&tree));
            ASSERT_EQ (menuWatcher.runs, 1);
            EXPECT_TRUE (covered);
            waitPastDoubleClick();
        }

        pointAtTheLabel();

        // The button held and the pointer moved as a user's mouse would: the
        // window that took the press gets the motion.
        auto dragTo = [&] (juce::Point<int> to) {
            movePointerTo (to.x, to.y);
            mouseAt (window->getLocalPoint (nullptr, to), true, 40);
        };

        juce::String chosen;
        menuWatcher.start ([&] (juce::Component& rootWindow) {
            const DismissMenusOnFatalFailure dismissOnFailure;
            juce::Component::SafePointer<juce::Component> rootMenu (&rootWindow);
            auto* bigItem = rootWindow.getChildComponent (0);
            ASSERT_NE (bigItem, nullptr);
            const auto big = bigItem->getScreenBounds().getCentre();

            if (c.open == Open::restThenClick)
            {
                mouseAt (window->getLocalPoint (nullptr, press), false, 40);
                movePointerTo (big.x, big.y);
            }
            else
            {
                dragTo (big);
            }

            // Beside the root menu, on the screen, in more than one column (its
            // last preset lies right of its first).
            juce::Component::SafePointer<juce::Component> bigMenu (waitForSubMenu (rootWindow));
            ASSERT_NE (bigMenu, nullptr);
            const auto bigMenuOnScreen = bigMenu->getScreenBounds();
            EXPECT_FALSE (bigMenuOnScreen.intersects (rootWindow.getScreenBounds()))
                << bigMenuOnScreen.toString() << " over " << rootWindow.getScreenBounds().toString();
            EXPECT_TRUE (screen.contains (bigMenuOnScreen)) << bigMenuOnScreen.toString();
            EXPECT_GT (bigMenu->getChildComponent (bigMenu->getNumChildComponents() - 1)->getX(), 0);

            // The preset at the middle of Big's menu.
            auto* middleItem = bigMenu->getComponentAt (bigMenu->getLocalBounds().getCentre());
            ASSERT_NE (middleItem, nullptr);
            const int middleIndex = bigMenu->getIndexOfChildComponent (middleItem);
            ASSERT_GE (middleIndex, 0);
            const auto middlePreset = middleItem->getScreenBounds().getCentre();

            // The framework takes no click on a menu in its first 250 ms.
            pumpFor (300);

            if (c.open == Open::dragRestOntoAPreset)
            {
                dragTo (middlePreset);
                auto* handler = middleItem->getAccessibilityHandler();
                ASSERT_NE (handler, nullptr);
                ASSERT_TRUE (pumpUntil ([&] { return handler->hasFocus (false); }, 3000)) << "the preset is not highlighted";
                chosen = "Big/G" + juce::String (middleIndex + 1).paddedLeft ('0', 3) + ".tzdp";
                mouseAt (window->getLocalPoint (nullptr, middlePreset), false, 40);
                return;
            }

            if (c.open == Open::restThenClick)
                clickMenu (rootWindow, big);
            else
                mouseAt (window->getLocalPoint (nullptr, big), false, 40);

            // Nothing is chosen: both menus stay open, the edit is kept.
            pumpFor (300);
            EXPECT_TRUE (rootMenu != nullptr && bigMenu != nullptr && bigMenu->isCurrentlyModal (false));
            EXPECT_EQ (processor->getLivePresetPath(), "B.tzdp");
            EXPECT_EQ (tree.getText(), "B*");
            EXPECT_EQ (reverbType(), edited);
            if (bigMenu == nullptr || ! bigMenu->isCurrentlyModal (false))
            {
                juce::PopupMenu::dismissAllActiveMenus();
                return;
            }

            // A preset is still chosen by a click or the keyboard.
            if (c.choose == Choose::byClick)
            {
                chosen = "Big/G" + juce::String (middleIndex + 1).paddedLeft ('0', 3) + ".tzdp";
                movePointerTo (middlePreset.x, middlePreset.y);
                clickMenu (*bigMenu, middlePreset);
            }
            else
            {
                chosen = "Big/G002.tzdp";
                for (auto key : { juce::KeyPress::downKey, juce::KeyPress::downKey, juce::KeyPress::returnKey })
                    typeKey (juce::KeyPress (key));
            }
        });
        mouseAt (window->getLocalPoint (nullptr, press), true, 60);
        ASSERT_EQ (menuWatcher.runs, 1);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        ASSERT_TRUE (chosen.isNotEmpty());
        EXPECT_EQ (processor->getLivePresetPath(), chosen);
        pumpUntil ([&] { return ! tree.getText().endsWith ("*"); }, 3000);
        EXPECT_EQ (tree.getText(), chosen.fromFirstOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".", false, false));
        waitPastDoubleClick();
    }
}

TEST_F (WindowInUse, NoSubMenuOfASubMenuCoversTheItemThatOpenedIt)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto screen = display->totalArea;
    const PointerToCorner pointerToCorner { screen.getBottomRight() - juce::Point<int> (1, 1) };

    // "Nest" holds a few presets and "Deep", a sub-folder of 300.
    writeLivePresetAs ({ "A.tzdp", "B.tzdp" });
    writeNumberedPresets ("Nest", "N", 5);
    writeNumberedPresets ("Nest/Deep", "D", 300);
    processor->setLivePresetPath ("B.tzdp");
    bringToFront();
    auto& tree = child<DalvexOptionMenuTree> ("presetMenu_");

    // Rests on Nest in the root menu, then on Deep in Nest's menu; calls
    // whenOpen with Deep's item and its menu, or fails.
    auto restOnNestThenDeep =
        [] (juce::Component& rootWindow,
            const std::function<void (juce::Component & nestMenu, juce::Component & deepItem, juce::Component & deepMenu)>& whenOpen) {
            const DismissMenusOnFatalFailure dismissOnFailure;
            const auto nest = menuItemOnScreen (rootWindow, 0);
            ASSERT_TRUE (movePointerTo (nest.x, nest.y));
            auto* nestMenu = waitForSubMenu (rootWindow);
            ASSERT_NE (nestMenu, nullptr);
            auto* deepItem = nestMenu->getChildComponent (0);
            ASSERT_NE (deepItem, nullptr);
            const auto deep = deepItem->getScreenBounds().getCentre();
            ASSERT_TRUE (movePointerTo (deep.x, deep.y));
            auto* deepMenu = waitForSubMenu (*nestMenu);
            ASSERT_NE (deepMenu, nullptr);
            whenOpen (*nestMenu, *deepItem, *deepMenu);
        };

    // Nest's menu beside the root menu, Deep's with too little room on either
    // side for the framework's own layout.
    for (const int labelFromCentre : { -200, -50 })
    {
        SCOPED_TRACE (labelFromCentre);
        window->setTopLeftPosition (screen.getCentreX() + labelFromCentre - (tree.getScreenX() - window->getX()), 100);
        pumpFor (200);
        bringToFront();
        const auto press = tree.getScreenBounds().getCentre();

        // The case is real: the framework lays Deep's menu over Deep.
        waitPastDoubleClick();
        ASSERT_TRUE (movePointerTo (press.x, press.y));
        ASSERT_TRUE (pumpUntil ([&] { return tree.isMouseOver(); }, 3000));
        bool covered = false;
        menuWatcher.start ([&] (juce::Component& rootWindow) {
            restOnNestThenDeep (rootWindow, [&] (juce::Component&, juce::Component& deepItem, juce::Component& deepMenu) {
                covered = deepMenu.getScreenBounds().contains (deepItem.getScreenBounds().getCentre());
            });
            juce::PopupMenu::dismissAllActiveMenus();
        });
        tree.createPopupMenu().showMenu (juce::PopupMenu::Options().withTargetComponent (&tree));
        ASSERT_EQ (menuWatcher.runs, 1);
        EXPECT_TRUE (covered);

        // Deep's menu lies beside Nest's; a click on Deep chooses nothing, a
        // click on a preset of Deep's menu chooses it.
        waitPastDoubleClick();
        ASSERT_TRUE (movePointerTo (press.x, press.y));
        ASSERT_TRUE (pumpUntil ([&] { return tree.isMouseOver(); }, 3000));
        juce::String chosen;
        menuWatcher.start ([&] (juce::Component& rootWindow) {
            mouseAt (window->getLocalPoint (nullptr, press), false, 40);
            restOnNestThenDeep (rootWindow, [&] (juce::Component& nestMenu, juce::Component& deepItem, juce::Component& deepMenu) {
                juce::Component::SafePointer<juce::Component> open (&deepMenu);
                const auto deepMenuOnScreen = deepMenu.getScreenBounds();
                EXPECT_FALSE (deepMenuOnScreen.intersects (nestMenu.getScreenBounds()))
                    << deepMenuOnScreen.toString() << " over " << nestMenu.getScreenBounds().toString();
                EXPECT_TRUE (screen.contains (deepMenuOnScreen)) << deepMenuOnScreen.toString();

                pumpFor (300);
                clickMenu (nestMenu, deepItem.getScreenBounds().getCentre());
                pumpFor (300);
                ASSERT_TRUE (open != nullptr && open->isCurrentlyModal (false)) << "the click on Deep closed the menus";
                EXPECT_EQ (processor->getLivePresetPath(), "B.tzdp");

                auto* middleItem = deepMenu.getComponentAt (deepMenu.getLocalBounds().getCentre());
                ASSERT_NE (middleItem, nullptr);
                chosen = "Nest/Deep/D" + juce::String (deepMenu.getIndexOfChildComponent (middleItem) + 1).paddedLeft ('0', 3) + ".tzdp";
                const auto middlePreset = middleItem->getScreenBounds().getCentre();
                movePointerTo (middlePreset.x, middlePreset.y);
                clickMenu (deepMenu, middlePreset);
            });
        });
        mouseAt (window->getLocalPoint (nullptr, press), true, 60);
        ASSERT_EQ (menuWatcher.runs, 1);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
        ASSERT_TRUE (chosen.isNotEmpty());
        EXPECT_EQ (processor->getLivePresetPath(), chosen);
        processor->setLivePresetPath ("B.tzdp");
    }
}

TEST_F (WindowInUse, ItemThatTheKeyboardHighlightsInAScrollingSubMenuIsShownAndChosen)
{
    const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay();
    ASSERT_NE (display, nullptr);
    const auto screen = display->totalArea;
    const PointerToCorner pointerToCorner { screen.getBottomRight() - juce::Point<int> (1, 1) };
    ASSERT_TRUE (movePointerTo (pointerToCorner.corner.x, pointerToCorner.corner.y));

    // A folder of 1000 presets, whose menu scrolls in columns that scroll together.
    writeNumberedPresets ("F1000", "P", 1000);
    bringToFront();
    auto& tree = child<DalvexOptionMenuTree> ("presetMenu_");

    // After Down (F1000) and Right (its first preset), these keys.
    struct Case
    {
        const char* what;
        std::vector<int> keys;
        int highlighted; // the item's index in F1000's menu
    };

    const Case cases[] {
        { "Down 50 times", std::vector<int> (50, juce::KeyPress::downKey), 50 },
        { "Up from the top wraps to the last", { juce::KeyPress::upKey }, 999 },
        { "Up, then Down wraps back to the first", { juce::KeyPress::upKey, juce::KeyPress::downKey }, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        menuWatcher.start ([&] (juce::Component& rootWindow) {
            const DismissMenusOnFatalFailure dismissOnFailure;
            mouseAt (window->getLocalPoint (editor, presetLabel), false, 40);

            typeKey (juce::KeyPress (juce::KeyPress::downKey));
            typeKey (juce::KeyPress (juce::KeyPress::rightKey));
            auto* subMenu = waitForSubMenu (rootWindow);
            ASSERT_NE (subMenu, nullptr);
            ASSERT_EQ (subMenu->getNumChildComponents(), 1000);
            ASSERT_TRUE (subMenu->getChildComponent (999)->getBottom() > subMenu->getHeight()) << "the menu does not scroll";

            for (const int key : c.keys)
                typeKey (juce::KeyPress (key));

            // The highlighted item lies in the menu's window, on the screen,
            // and shows in the highlight's colour (no arrow drawn over it).
            auto* item = highlightedItem (*subMenu);
            ASSERT_NE (item, nullptr);
            EXPECT_EQ (subMenu->getIndexOfChildComponent (item), c.highlighted);
            EXPECT_TRUE (subMenu->getLocalBounds().contains (item->getBounds()))
                << item->getBounds().toString() << " outside " << subMenu->getLocalBounds().toString();
            EXPECT_TRUE (screen.contains (item->getScreenBounds())) << item->getScreenBounds().toString();

            const auto highlight = subMenu->getLookAndFeel().findColour (juce::PopupMenu::highlightedBackgroundColourId);
            const auto inRow = juce::Point<int> (item->getX() + 3, item->getBounds().getCentreY());
            const auto handle = (unsigned long) reinterpret_cast<uintptr_t> (subMenu->getPeer()->getNativeHandle());
            EXPECT_TRUE (pumpUntil (
                [&] {
                    const auto shot = captureWindow (handle);
                    return shot.isValid() && shot.getBounds().contains (inRow)
                           && shot.getPixelAt (inRow.x, inRow.y).withAlpha (1.0f) == highlight.withAlpha (1.0f);
                },
                3000))
                << "the highlighted item does not show";

            typeKey (juce::KeyPress (juce::KeyPress::returnKey));
        });
        clickEditor (presetLabel);
        ASSERT_EQ (menuWatcher.runs, 1);
        EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);

        // Return chose that item, and no other.
        const auto name = "P" + juce::String (c.highlighted + 1).paddedLeft ('0', 3);
        EXPECT_EQ (processor->getLivePresetPath(), "F1000/" + name + ".tzdp");
        EXPECT_TRUE (pumpUntil ([&] { return tree.getText() == name; }, 3000)) << tree.getText();
    }
}

} // namespace windowinusetest

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
