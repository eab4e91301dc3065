#pragma once

#include "DalvexClickGuard.h"
#include "menus/DalvexPresetMenu.h"
#include "HostKeyboardFocus.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

class Dalvex2StateButton;
class Dalvex2StateKickButton;
class Dalvex2msLog25Knob;
class Dalvex4StateButton3PDT;
class DalvexAlertComponent;
class DalvexKnob;
class DalvexOverwriteComponent;
class DalvexPresetBrowser;
class DalvexSplashScreen;
class DalvexTavilonKnob;
class TavilonZD4819AudioProcessor;

// The plug-in window: a fixed 325 x 454 panel with the film-strip controls,
// the preset menu with its previous/next buttons, the A/B switch and copy
// button, the FILE menu, and four hidden overlays as large as the window
// (about box, save-preset browser, overwrite confirmation, message box) that
// are shown modally on demand.
//
// Controls never write back what they are given from the processor: they are
// set without notification, and only user changes reach the processor, via
// setParameterNotifyingHost. A 20 ms timer polls the processor's changed-flags
// and brings the controls, the A/B display and the preset name up to date.
class TavilonZD4819AudioProcessorEditor final : public juce::AudioProcessorEditor,
                                                public juce::Timer,
                                                public juce::Button::Listener,
                                                public juce::Slider::Listener,
                                                public juce::Label::Listener
{
public:
    // Ids of the FILE menu, in display order.
    enum FileMenuItem
    {
        fileMenuSavePreset = 1,
        fileMenuSavePresetAs = 2,
        fileMenuGoToPresetFolder = 3,
        fileMenuUserManual = 4,
        fileMenuWebsite = 5
    };

    static constexpr const char* websiteAddress = "https://www.dalvex.example";
    static constexpr const char* downloadPageAddress = "https://www.dalvex.example/downloads";
    static constexpr const char* versionText = "1.0.0 (64bit)";
    // Said, with the file's path relative to the preset folder, when a
    // preset chosen or stepped to cannot be loaded.
    static constexpr const char* loadFailedText = "Couldn't load the preset!";
    static constexpr const char* otherProductText = "This preset belongs to another product.";
    static constexpr int timerIntervalMs = 20;

    explicit TavilonZD4819AudioProcessorEditor (TavilonZD4819AudioProcessor* processor);
    ~TavilonZD4819AudioProcessorEditor() override;

    void paint (juce::Graphics& g) override;
    void timerCallback() override;

    // The panel has one size. When a window around it is made larger or
    // smaller (a window manager resizing the standalone application's
    // window), the next tick gives the window back the panel's size.
    void parentSizeChanged() override;

    // In the standalone application, the buttons of the window around the
    // panel ("Options", and "Settings..." on the bar that says the input is
    // muted) take no keyboard focus from a click (see keepClicksFromTakingTheKeys).
    void parentHierarchyChanged() override;
    void buttonClicked (juce::Button* button) override;
    void sliderValueChanged (juce::Slider* slider) override;
    void labelTextChanged (juce::Label* label) override;

    // Acts on an id of the FILE menu; 0 (dismissed) and unknown ids do nothing.
    void fileMenuResult (int result);

    // Makes sure the preset folder exists; a failure is left to the browser.
    static void createPresetFolder();

    // The FILE menu as the FILE button shows it.
    static juce::PopupMenu createFileMenu();

    // "TavilonZD4819 Manual.pdf" in "Audio Music Apps/Dalvex/User Manuals"
    // of the user's music folder.
    static juce::File userManualFile();

private:
    TavilonZD4819AudioProcessor& tavilonProcessor() const noexcept;

    void showFileMenu();
    // Loads the preset the menu has selected. One that cannot be loaded is
    // reported and changes nothing: the menu shows again what it showed
    // (shown, taken before the choice or step).
    void loadSelectedPreset (const DalvexPresetMenu::Shown& shown);
    void switchAB();
    void setCopyButtonImageForChannel (bool channelBLive);
    void restoreWindowSize();
    void keepClicksFromTakingTheKeys();
    void keepKeyboardFocusInOverlay();
    void leaveTheKeysWithTheHost();
    // Closes whatever is open as a cancel: overlays and the FILE menu.
    void dismissOverlays();

    // The control that shows a parameter: a button for a switch, a slider
    // otherwise; none for an index outside the parameters.
    struct ParameterControl
    {
        juce::Button* button = nullptr;
        juce::Slider* slider = nullptr;
    };
    ParameterControl controlOf (int parameter) const noexcept;
    int parameterOf (const juce::Button* button) const noexcept;
    void showParameterValues();

    juce::LookAndFeel_V3 lookAndFeel;
    juce::Image backgroundImage;
    bool presetRefreshPending = false;
    juce::int32 presetRefreshCount = 0;
    bool windowSizeCheckPending = false;
    bool fileMenuShowing = false;

    std::unique_ptr<Dalvex2StateKickButton> fileButton_;
    std::unique_ptr<Dalvex2StateKickButton> presetDecButton_;
    std::unique_ptr<Dalvex2StateKickButton> presetIncButton_;
    std::unique_ptr<DalvexPresetMenu> presetMenu_;
    std::unique_ptr<Dalvex2StateButton> abButton_;
    std::unique_ptr<Dalvex2StateKickButton> abCopyButton_;
    std::unique_ptr<Dalvex4StateButton3PDT> bypassButton_;
    std::unique_ptr<Dalvex2StateButton> stereoOnButton_;
    std::unique_ptr<Dalvex2msLog25Knob> reverbKnob_;
    std::unique_ptr<DalvexKnob> toneKnob_;
    std::unique_ptr<DalvexKnob> wetLevelKnob_;
    std::unique_ptr<DalvexKnob> dryLevelKnob_;
    std::unique_ptr<DalvexTavilonKnob> reverbTypeKnob_;
    std::unique_ptr<DalvexPresetBrowser> savePresetBrowser_;
    std::unique_ptr<DalvexOverwriteComponent> overwritePresetComponent_;
    std::unique_ptr<DalvexAlertComponent> alert_;
    std::unique_ptr<Dalvex2StateKickButton> aboutShowButton_;
    std::unique_ptr<DalvexSplashScreen> aboutContainer_;

    // Swallows the rest of a double-click on a FILE menu item, which would
    // otherwise reach the control beneath the item.
    DalvexClickGuard fileMenuClickGuard;

    // Hands the windowing system's keyboard focus back to the host's window
    // after a click (see leaveTheKeysWithTheHost).
    HostKeyboardFocus hostKeyboardFocus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavilonZD4819AudioProcessorEditor)
};
