#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "dialogs/DalvexFileBrowser.h"
#include "DesktopWindows.h"
#include "HostLikeWindow.h"
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "PresetRoot.h"
#include "TemporaryHome.h"
#include "WindowCapture.h"
#include "WindowLayout.h"

#include <functional>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace hostwindowtest
{
// What the VST3 wrapper puts into the window that a host hands it: a
// component of the wrapper's own that holds the editor at its top left, on the
// desktop as a child of the host's window (addToDesktop with the window as
// parent). It goes before the host's window does, telling the processor.
class PluginView final : public juce::Component
{
public:
    explicit PluginView (juce::AudioProcessor& processor) : editor (processor.createEditorIfNeeded())
    {
        setOpaque (true);
        addAndMakeVisible (*editor);
        editor->setTopLeftPosition (0, 0);
        setSize (editor->getWidth(), editor->getHeight());
    }

    ~PluginView() override { editor->processor.editorBeingDeleted (editor.get()); }

    void paint (juce::Graphics& g) override { g.fillAll (juce::Colours::black); }

    const std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// The host's own event loop, beside the framework's: it answers the offers of
// the focus and takes the keys typed into the host's windows.
struct HostEventLoop final : juce::Timer
{
    explicit HostEventLoop (HostLikeWindow& window) : host (window) { startTimer (10); }
    ~HostEventLoop() override { stopTimer(); }
    void timerCallback() override { host.handleEvents(); }

    HostLikeWindow& host;
};

// The mouse presses that reached the panel.
struct PressCounter final : juce::MouseListener
{
    explicit PressCounter (juce::Component& panelToWatch) : panel (panelToWatch)
    {
        juce::Desktop::getInstance().addGlobalMouseListener (this);
    }

    ~PressCounter() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }

    void mouseDown (const juce::MouseEvent& e) override
    {
        if (e.eventComponent == &panel || panel.isParentOf (e.eventComponent))
            ++presses;
    }

    juce::Component& panel;
    int presses = 0;
};

// The plug-in's window inside a host's window on the Xvfb desktop, in a home
// folder of its own with two presets. Mouse and keys are made by the X
// server's test extension, as a user's, so that they take the path that a
// user's take through the window manager and the framework.
class PluginInAHost : public ::testing::Test
{
protected:
    std::unique_ptr<TemporaryHome> home;
    juce::File root;
    std::unique_ptr<TavilonZD4819AudioProcessor> processor;
    std::unique_ptr<HostLikeWindow> host;
    std::unique_ptr<HostEventLoop> hostEvents;
    std::unique_ptr<PluginView> view;

    void SetUp() override
    {
        home = std::make_unique<TemporaryHome> ("tavilon-window-in-a-host");
        ASSERT_TRUE (home->isReady());
        root = presetRoot();
        ASSERT_TRUE (root.createDirectory().wasOk());

        processor = std::make_unique<TavilonZD4819AudioProcessor>();
        for (const char* name : { "A.tzdp", "B.tzdp" })
            ASSERT_TRUE (root.getChildFile (name).replaceWithText (processor->writePreset (true).toString())) << name;
    }

    void TearDown() override
    {
        juce::PopupMenu::dismissAllActiveMenus();

        // The pointer goes to a corner, away from the windows of the tests
        // that follow, as after the other tests that move it.
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            movePointerTo (display->totalArea.getRight() - 1, display->totalArea.getBottom() - 1);

        view = nullptr;
        hostEvents = nullptr;
        host = nullptr;
        processor = nullptr;
        home.reset();
    }

    // Opens the host's window, active and holding the keys, and the plug-in's
    // window in it.
    void openIn (HostLikeWindow::InputModel model)
    {
        host = std::make_unique<HostLikeWindow> (model, 325, 454);
        ASSERT_TRUE (host->isOpen());
        hostEvents = std::make_unique<HostEventLoop> (*host);
        ASSERT_TRUE (pumpUntil ([this] { return host->isViewable(); }));
        host->activate();
        ASSERT_TRUE (hostGetsTheKeys()) << "the host never had the keys";

        view = std::make_unique<PluginView> (*processor);
        view->addToDesktop (0, (void*) (juce::pointer_sized_uint) host->holder());
        view->setVisible (true);
        ASSERT_TRUE (pumpUntil ([this] { return view->getPeer() != nullptr && view->editor->isShowing(); }));
        pumpFor (100); // the first ticks fill the controls
        ASSERT_EQ (focusedWindow(), host->keyWindow()) << "opening the plug-in's window took the keys";
    }

    template <typename Type>
    Type& child (const juce::String& name) const
    {
        for (auto* c : view->editor->getChildren())
            if (c->getName() == name)
                if (auto* typed = dynamic_cast<Type*> (c))
                    return *typed;
        ADD_FAILURE() << "no child " << name;
        throw std::runtime_error ("missing child");
    }

    unsigned long pluginWindow() const
    {
        auto* peer = view != nullptr ? view->getPeer() : nullptr;
        return peer != nullptr ? (unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
    }

    // A click (with a drag: press, move, release) at a point of the panel.
    void clickPanel (juce::Point<int> at, juce::Point<int> drag = {})
    {
        int x = 0, y = 0;
        host->holderOnScreen (x, y);
        ASSERT_TRUE (clickAt (x + at.x, y + at.y, drag.x, drag.y));
    }

    // Whether the host's window gets the keys and keeps them for 100 ms
    // (within three seconds), with the window that holds them if not. A
    // window manager that activates the host's window may set the focus on
    // its top-level window first, and the host then moves it.
    ::testing::AssertionResult hostGetsTheKeys()
    {
        juce::uint32 heldSince = 0;
        const auto held = [&] {
            if (focusedWindow() != host->keyWindow())
                heldSince = 0;
            else if (heldSince == 0)
                heldSince = juce::jmax (1u, juce::Time::getMillisecondCounter());

            return heldSince != 0 && juce::Time::getMillisecondCounter() - heldSince >= 100;
        };

        if (pumpUntil (held, 3000))
            return ::testing::AssertionSuccess();

        auto hex = [] (unsigned long window) { return "0x" + juce::String::toHexString ((juce::int64) window); };
        return ::testing::AssertionFailure() << hex (focusedWindow()) << " holds the keys (the plug-in's window: " << hex (pluginWindow())
                                             << ", the host's: " << hex (host->keyWindow()) << ")";
    }

    // Space, typed with the pointer on the panel, reaches the host.
    ::testing::AssertionResult spaceReachesTheHost()
    {
        const int before = host->timesTyped ("space");

        if (! pressKey ("space"))
            return ::testing::AssertionFailure() << "no keyboard";

        if (pumpUntil ([&] { return host->timesTyped ("space") > before; }, 3000))
            return ::testing::AssertionSuccess();

        return ::testing::AssertionFailure() << "space did not reach the host";
    }
};

struct HostKind
{
    const char* name;
    HostLikeWindow::InputModel model;
    // Whether the host reads its keys in a window of their own (as GTK's
    // hidden focus window): keys typed while the pointer lies over the
    // plug-in then reach the host as well. A host that reads them in its
    // top-level window does not get those: inside the window that has the
    // focus, the X server gives keys to the window under the pointer that
    // reads them, here the plug-in's.
    bool readsKeysBesideThePlugIn;
};

// How the test names a host kind in its messages.
static void PrintTo (const HostKind& kind, std::ostream* out) { *out << kind.name; }

class PluginInEachHost : public PluginInAHost, public ::testing::WithParamInterface<HostKind>
{
};

TEST_P (PluginInEachHost, ClickOnThePanelLeavesTheKeysWithTheHost)
{
    ASSERT_NO_FATAL_FAILURE (openIn (GetParam().model));
    auto& panel = *view->editor;
    PressCounter counter (panel);

    const juce::Point<int> background { 200, 290 };
    ASSERT_EQ (panel.getComponentAt (background), &panel);
    const float reverb = processor->getParameter (paramReverb);

    struct Case
    {
        const char* what;
        juce::Point<int> at, drag;
        std::function<bool()> acted;
    };

    const Case cases[] {
        { "the panel's background", background, {}, [] { return true; } },
        { "a knob, turned",
          WindowLayout::reverbKnob.getCentre(),
          { 0, -40 },
          [&] { return processor->getParameter (paramReverb) > reverb; } },
        { "the next preset button",
          WindowLayout::presetIncButton.getCentre(),
          {},
          [&] { return processor->getLivePresetPath() == "A.tzdp"; } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const int pressesBefore = counter.presses;
        clickPanel (c.at, c.drag);
        ASSERT_TRUE (pumpUntil ([&] { return counter.presses > pressesBefore && c.acted(); }, 3000)) << "the click did not reach the panel";

        EXPECT_TRUE (hostGetsTheKeys());
        if (GetParam().readsKeysBesideThePlugIn)
        {
            EXPECT_TRUE (spaceReachesTheHost());
        }
    }
}

INSTANTIATE_TEST_SUITE_P (HostInputModels, PluginInEachHost,
                          ::testing::Values (HostKind { "TakesTheFocusItself", HostLikeWindow::InputModel::takesFocusItself, true },
                                             HostKind { "FocusedOnItsWindow", HostLikeWindow::InputModel::focusedOnItsWindow, false }),
                          [] (const ::testing::TestParamInfo<HostKind>& kind) { return std::string (kind.param.name); });

TEST_F (PluginInAHost, SaveBrowserHasTheKeysWhileItIsOpenAndTheHostOnceItCloses)
{
    ASSERT_NO_FATAL_FAILURE (openIn (HostLikeWindow::InputModel::takesFocusItself));
    auto& browser = child<DalvexFileBrowser> ("savePresetBrowser_");

    // FILE, then Save Preset As... in its menu, clicked as a user clicks them.
    MenuWatcher menuWatcher;
    menuWatcher.start ([] (juce::Component& menu) {
        if (auto* item = menu.getChildComponent (1))
            clickAt (item->getScreenBounds().getCentreX(), item->getScreenBounds().getCentreY());
    });
    clickPanel (WindowLayout::fileButton.getCentre());
    ASSERT_TRUE (pumpUntil ([&] { return browser.isVisible(); })) << "the browser did not open";
    EXPECT_EQ (menuWatcher.runs, 1);

    // The name box has the keys, and keeps them while the browser is open.
    ASSERT_TRUE (pumpUntil ([&] { return focusedWindow() == pluginWindow(); }, 3000));
    EXPECT_EQ (juce::Component::getCurrentlyFocusedComponent(), browser.getFileNameBox());
    pumpFor (200);
    ASSERT_TRUE (typeText ("Long Plate"));
    EXPECT_TRUE (pumpUntil ([&] { return browser.getFileNameBox()->getText() == "Long Plate"; }, 3000))
        << browser.getFileNameBox()->getText();
    EXPECT_EQ (host->keysTyped(), 0);

    // Return saves and closes it; the host has its keys again.
    ASSERT_TRUE (pressKey ("Return"));
    ASSERT_TRUE (pumpUntil ([&] { return ! browser.isVisible(); }, 3000));
    EXPECT_TRUE (root.getChildFile ("Long Plate.tzdp").existsAsFile());
    EXPECT_TRUE (hostGetsTheKeys());
    EXPECT_TRUE (spaceReachesTheHost());
}
} // namespace hostwindowtest

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
