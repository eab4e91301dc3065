#include "PluginEditor.h"

#include "controls/Dalvex2StateButton.h"
#include "controls/Dalvex2StateKickButton.h"
#include "controls/Dalvex2msLog25Knob.h"
#include "controls/Dalvex4StateButton3PDT.h"
#include "dialogs/DalvexAlertComponent.h"
#include "controls/DalvexKnob.h"
#include "dialogs/DalvexOverwriteComponent.h"
#include "dialogs/DalvexPresetBrowser.h"
#include "menus/DalvexPresetMenu.h"
#include "DalvexSplashScreen.h"
#include "controls/DalvexTavilonKnob.h"
#include "text/DefaultLookAndFeel.h"
#include "DesktopOpener.h"
#include "FileNames.h"
#include "PluginProcessor.h"
#include "PresetRoot.h"
#include "TavilonZD4819BinImg.h"
#include "TavilonZD4819UpperPanelBinImg.h"
#include "WindowLayout.h"

#include <functional>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Codes of the message box and the dialogs' buttons and titles.
constexpr int alertOkOnly = 1;
constexpr int alertOkAndCancel = 2;
constexpr int iconAsterisk = 1;
constexpr int iconFrown = 4;
constexpr int buttonImageOk = 1;
constexpr int buttonImageCancel = 3;
constexpr int buttonImageSave = 5;
constexpr int buttonImageNewFolder = 8;
constexpr int browserModeSave = 5;
constexpr int browserTitleSaveAs = 1;

juce::Image decode (const char* data, int size) { return juce::ImageFileFormat::loadFrom (data, (size_t) size); }

juce::String newerVersionMessage (const juce::String& presetPath)
{
    return "\"" + FileNames::readable (presetPath) + "\"\n" + "was made using a newer version of " + "Tavilon ZD4819" + ".\n"
           + "To use this preset correctly, please install the newest version from: "
           + TavilonZD4819AudioProcessorEditor::downloadPageAddress;
}

juce::String loadFailedMessage (int status, const juce::String& presetPath)
{
    return juce::String (status == presetOtherProduct ? TavilonZD4819AudioProcessorEditor::otherProductText
                                                      : TavilonZD4819AudioProcessorEditor::loadFailedText)
           + "\n\n\"" + FileNames::readable (presetPath) + "\"";
}

juce::String missingManualMessage (const juce::File& manual)
{
    return "User manual on: \"" + manual.getFullPathName() + "\" is not available.";
}
} // namespace

TavilonZD4819AudioProcessorEditor::TavilonZD4819AudioProcessorEditor (TavilonZD4819AudioProcessor* p) : juce::AudioProcessorEditor (p)
{
    // Before any text of the window is drawn or measured.
    DefaultLookAndFeel::install();

    auto& proc = tavilonProcessor();

    setLookAndFeel (&lookAndFeel);

    backgroundImage = decode (TavilonZD4819BinImg::background_png, TavilonZD4819BinImg::background_pngSize);
    setSize (backgroundImage.getWidth(), backgroundImage.getHeight());

    // A fixed panel: the host and the standalone window learn that the
    // window cannot be resized.
    setResizable (false, false);
    setResizeLimits (getWidth(), getHeight(), getWidth(), getHeight());

    // Children 1 to 14, in stacking order. Values from the processor are set
    // without notification: opening the window writes no parameter.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    auto addKickButton = [this] (std::unique_ptr<Dalvex2StateKickButton>& button, const char* name, juce::Image strip,
                                 juce::Rectangle<int> bounds) {
        button = std::make_unique<Dalvex2StateKickButton> (name);
        addAndMakeVisible (button.get());
        button->setImage (strip);
        button->setBounds (bounds);
        button->addListener (this);
    };

    addKickButton (fileButton_, "fileButton_",
                   decode (TavilonZD4819UpperPanelBinImg::file_png, TavilonZD4819UpperPanelBinImg::file_pngSize), WindowLayout::fileButton);
    addKickButton (presetDecButton_, "presetDecButton_",
                   decode (TavilonZD4819UpperPanelBinImg::left_png, TavilonZD4819UpperPanelBinImg::left_pngSize),
                   WindowLayout::presetDecButton);
    addKickButton (presetIncButton_, "presetIncButton_",
                   decode (TavilonZD4819UpperPanelBinImg::right_png, TavilonZD4819UpperPanelBinImg::right_pngSize),
                   WindowLayout::presetIncButton);

    presetMenu_ = std::make_unique<DalvexPresetMenu> ("presetMenu_");
    addAndMakeVisible (presetMenu_.get());
    presetMenu_->setDirectoryPath (presetRoot().getFullPathName());
    presetMenu_->setFileExtension ("*.tzdp");
    presetMenu_->setSelectedFilePath (proc.getLivePresetPath());
    presetMenu_->setBounds (WindowLayout::presetMenu);
    presetMenu_->setColour (juce::Label::textColourId, juce::Colour::fromRGB (0, 0, 0));
    presetMenu_->addListener (this);

    // The A/B switch and the copy button show channel A until the first tick.
    abButton_ = std::make_unique<Dalvex2StateButton> ("abButton_");
    addAndMakeVisible (abButton_.get());
    abButton_->setImage (decode (TavilonZD4819UpperPanelBinImg::ab_png, TavilonZD4819UpperPanelBinImg::ab_pngSize));
    abButton_->setBounds (WindowLayout::abButton);
    abButton_->addListener (this);

    addKickButton (abCopyButton_, "abCopyButton_",
                   decode (TavilonZD4819UpperPanelBinImg::atob_png, TavilonZD4819UpperPanelBinImg::atob_pngSize),
                   WindowLayout::abCopyButton);

    bypassButton_ = std::make_unique<Dalvex4StateButton3PDT> ("bypassButton_");
    addAndMakeVisible (bypassButton_.get());
    bypassButton_->setImage (decode (TavilonZD4819BinImg::bypass_png, TavilonZD4819BinImg::bypass_pngSize));
    bypassButton_->setBounds (WindowLayout::bypassButton);
    bypassButton_->addListener (this);

    stereoOnButton_ = std::make_unique<Dalvex2StateButton> ("stereoOnButton_");
    addAndMakeVisible (stereoOnButton_.get());
    stereoOnButton_->setImage (decode (TavilonZD4819UpperPanelBinImg::stereo_png, TavilonZD4819UpperPanelBinImg::stereo_pngSize));
    stereoOnButton_->setBounds (WindowLayout::stereoOnButton);
    stereoOnButton_->addListener (this);

    auto setUpLevelKnob = [this] (DalvexKnob& knob, juce::Image strip, juce::Rectangle<int> bounds) {
        addAndMakeVisible (knob);
        knob.setImage (strip, 101, false);
        knob.setBounds (bounds);
        knob.addListener (this);
    };

    reverbKnob_ = std::make_unique<Dalvex2msLog25Knob> ("reverbKnob_");
    setUpLevelKnob (*reverbKnob_, decode (TavilonZD4819BinImg::reverb_png, TavilonZD4819BinImg::reverb_pngSize), WindowLayout::reverbKnob);
    toneKnob_ = std::make_unique<DalvexKnob> ("toneKnob_");
    setUpLevelKnob (*toneKnob_, decode (TavilonZD4819BinImg::tone_png, TavilonZD4819BinImg::tone_pngSize), WindowLayout::toneKnob);
    wetLevelKnob_ = std::make_unique<DalvexKnob> ("wetLevelKnob_");
    setUpLevelKnob (*wetLevelKnob_, decode (TavilonZD4819BinImg::wetlevel_png, TavilonZD4819BinImg::wetlevel_pngSize),
                    WindowLayout::wetLevelKnob);
    dryLevelKnob_ = std::make_unique<DalvexKnob> ("dryLevelKnob_");
    setUpLevelKnob (*dryLevelKnob_, decode (TavilonZD4819BinImg::drylevel_png, TavilonZD4819BinImg::drylevel_pngSize),
                    WindowLayout::dryLevelKnob);

    // One frame and one label per position; the labels in a column right of the knob.
    const int typePositions = Parameters::table[paramReverbType].steps + 1;
    reverbTypeKnob_ = std::make_unique<DalvexTavilonKnob> ("reverbTypeKnob_");
    addAndMakeVisible (reverbTypeKnob_.get());
    reverbTypeKnob_->setBounds (WindowLayout::reverbTypeKnob);
    const auto knobArea = WindowLayout::typeKnobArea;
    reverbTypeKnob_->setImage (decode (TavilonZD4819BinImg::type_png, TavilonZD4819BinImg::type_pngSize), typePositions, knobArea.getX(),
                               knobArea.getY(), knobArea.getWidth(), knobArea.getHeight());
    for (int i = 0; i < typePositions; ++i)
    {
        const auto label = WindowLayout::typeLabel (i);
        reverbTypeKnob_->addSelection (label.getX(), label.getY(), label.getWidth(), label.getHeight(), i);
    }
    reverbTypeKnob_->addListener (this);

    // Each parameter's control takes its steps or its double-click value and
    // shows the processor's value.
    for (int i = 0; i < numParameters; ++i)
    {
        const auto& parameter = Parameters::table[i];
        const auto control = controlOf (i);
        if (control.slider == nullptr)
            continue;

        if (parameter.kind == ParameterKind::stepped)
            control.slider->setRange (0.0, 1.0, 1.0 / parameter.steps);
        else
            control.slider->setDoubleClickReturnValue (true, parameter.defaultValue);
    }
    showParameterValues();

    // A transparent hot-spot over the product name.
    aboutShowButton_ = std::make_unique<Dalvex2StateKickButton> ("aboutShowButton_");
    addAndMakeVisible (aboutShowButton_.get());
    aboutShowButton_->setBounds (WindowLayout::aboutShowButton);
    aboutShowButton_->addListener (this);

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    // The panel never takes the keyboard focus, by click or by Tab: a button
    // that kept it after a click would press itself again on Return, and a
    // click on a knob or on the preset name would hand it to the first
    // button, with nothing on the panel to show it. Keys pass by the panel
    // to the host (whose Return and space run the transport); only an open
    // overlay takes them.
    // The children so far are the panel's controls; the overlays come next.
    for (auto* control : getChildren())
    {
        control->setWantsKeyboardFocus (false);
        control->setMouseClickGrabsKeyboardFocus (false);
    }

    // The window itself takes the focus that a closing overlay gives up (the
    // framework offers it to the overlay's parent, then to the first control
    // of the windows around, such as the standalone application's Settings
    // button). It uses no key, so keys still pass on to the host. Tab moves
    // the focus within the window only: round an open overlay's controls,
    // never onto the window itself, which the overlay blocks. A click on the
    // panel's background takes no focus either: the host keeps its keys (and
    // gets back the windowing system's focus, which the framework takes for
    // its window on every press: leaveTheKeysWithTheHost).
    setWantsKeyboardFocus (true);
    setMouseClickGrabsKeyboardFocus (false);
    setFocusContainerType (juce::Component::FocusContainerType::keyboardFocusContainer);

    // The overlays, hidden; the about picture is decoded here for its size only.
    const auto aboutImage = decode (TavilonZD4819BinImg::about_png, TavilonZD4819BinImg::about_pngSize);
    aboutContainer_ = std::make_unique<DalvexSplashScreen> ("aboutContainer_");
    addChildComponent (aboutContainer_.get());
    aboutContainer_->setBounds (0, 0, aboutImage.getWidth(), aboutImage.getHeight());

    savePresetBrowser_ =
        std::make_unique<DalvexPresetBrowser> ("savePresetBrowser_", "Save", presetRoot(), "*.tzdp", browserModeSave, browserTitleSaveAs,
                                               buttonImageSave, buttonImageCancel, buttonImageNewFolder, &proc, presetMenu_.get());
    addChildComponent (savePresetBrowser_.get());
    savePresetBrowser_->needChangeParentModal (false);
    savePresetBrowser_->setBounds (WindowLayout::overlay);

    overwritePresetComponent_ = std::make_unique<DalvexOverwriteComponent> ("overwritePresetComponent_", &proc, presetMenu_.get());
    addChildComponent (overwritePresetComponent_.get());
    overwritePresetComponent_->needChangeParentModal (false);
    overwritePresetComponent_->setBounds (WindowLayout::overlay);

    alert_ = std::make_unique<DalvexAlertComponent> ("alert_", iconAsterisk, buttonImageOk, buttonImageCancel);
    addChildComponent (alert_.get());
    alert_->needChangeParentModal (false);
    alert_->setBounds (WindowLayout::overlay);

    // A save that fails is reported in the window's message box, which lies
    // above both save dialogs.
    savePresetBrowser_->setMessageBox (alert_.get());
    overwritePresetComponent_->setMessageBox (alert_.get());

    // The first tick fills every control, the A/B display and the preset name.
    proc.parametersChangedFlag.store (1, relaxed);
    proc.abChangedFlag.store (1, relaxed);
    proc.programChangedFlag.store (1, relaxed);

    presetRefreshPending = true;
    presetRefreshCount = 0;

    startTimer (timerIntervalMs);
}

TavilonZD4819AudioProcessorEditor::~TavilonZD4819AudioProcessorEditor()
{
    stopTimer();
    dismissOverlays();

    // The save browser and the overwrite dialog hold pointers to the preset
    // menu, so the menu goes last.
    fileButton_ = nullptr;
    presetDecButton_ = nullptr;
    presetIncButton_ = nullptr;
    abButton_ = nullptr;
    abCopyButton_ = nullptr;
    bypassButton_ = nullptr;
    stereoOnButton_ = nullptr;
    reverbKnob_ = nullptr;
    toneKnob_ = nullptr;
    wetLevelKnob_ = nullptr;
    dryLevelKnob_ = nullptr;
    reverbTypeKnob_ = nullptr;
    aboutShowButton_ = nullptr;
    aboutContainer_ = nullptr;
    savePresetBrowser_ = nullptr;
    overwritePresetComponent_ = nullptr;
    alert_ = nullptr;
    presetMenu_ = nullptr;

    setLookAndFeel (nullptr);
}

void TavilonZD4819AudioProcessorEditor::dismissOverlays()
{
    // Nothing is written: each open overlay closes as its CANCEL would.
    if (fileMenuShowing)
        juce::PopupMenu::dismissAllActiveMenus();

    if (alert_ != nullptr && alert_->isVisible())
        alert_->hide();

    if (overwritePresetComponent_ != nullptr && overwritePresetComponent_->isVisible())
        overwritePresetComponent_->hide();

    if (savePresetBrowser_ != nullptr && savePresetBrowser_->isVisible())
        savePresetBrowser_->hide();

    if (aboutContainer_ != nullptr && aboutContainer_->isVisible())
        aboutContainer_->hide();
}

TavilonZD4819AudioProcessor& TavilonZD4819AudioProcessorEditor::tavilonProcessor() const noexcept
{
    return static_cast<TavilonZD4819AudioProcessor&> (processor);
}

void TavilonZD4819AudioProcessorEditor::paint (juce::Graphics& g)
{
    const int w = backgroundImage.getWidth();
    const int h = backgroundImage.getHeight();
    g.drawImage (backgroundImage, 0, 0, w, h, 0, 0, w, h);
}

//==============================================================================
// Controls

auto TavilonZD4819AudioProcessorEditor::controlOf (int parameter) const noexcept -> ParameterControl
{
    switch (parameter)
    {
        case paramOnBypass: return { bypassButton_.get(), nullptr };
        case paramReverbType: return { nullptr, reverbTypeKnob_.get() };
        case paramStereoOn: return { stereoOnButton_.get(), nullptr };
        case paramReverb: return { nullptr, reverbKnob_.get() };
        case paramTone: return { nullptr, toneKnob_.get() };
        case paramWetLevel: return { nullptr, wetLevelKnob_.get() };
        case paramDryLevel: return { nullptr, dryLevelKnob_.get() };
        default: return {};
    }
}

void TavilonZD4819AudioProcessorEditor::showParameterValues()
{
    auto& proc = tavilonProcessor();

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    for (int i = 0; i < numParameters; ++i)
    {
        const auto control = controlOf (i);
        if (control.button != nullptr)
            control.button->setToggleState (proc.getParameter (i) > 0.0f, juce::dontSendNotification);
        // A type label click not yet reported keeps its value: the report
        // sends the slider's value as it is then.
        if (control.slider == reverbTypeKnob_.get() && reverbTypeKnob_->isSelectionReportPending())
            continue;
        if (control.slider != nullptr)
            control.slider->setValue (proc.getParameter (i), juce::dontSendNotification);
    }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

void TavilonZD4819AudioProcessorEditor::sliderValueChanged (juce::Slider* slider)
{
    for (int i = 0; i < numParameters; ++i)
    {
        if (controlOf (i).slider == slider)
        {
            JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
            tavilonProcessor().setParameterNotifyingHost (i, (float) slider->getValue());
            JUCE_END_IGNORE_WARNINGS_GCC_LIKE
            return;
        }
    }
}

// The parameter a switch button sets; -1 for any other button.
int TavilonZD4819AudioProcessorEditor::parameterOf (const juce::Button* button) const noexcept
{
    for (int i = 0; i < numParameters; ++i)
        if (controlOf (i).button == button)
            return i;
    return -1;
}

void TavilonZD4819AudioProcessorEditor::buttonClicked (juce::Button* button)
{
    auto& proc = tavilonProcessor();

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

    if (const int parameter = parameterOf (button); parameter >= 0)
        proc.setParameterNotifyingHost (parameter, button->getToggleState() ? 1.0f : 0.0f);
    else if (button == abButton_.get())
        switchAB();
    else if (button == abCopyButton_.get())
        proc.copyChannel(); // from the live channel, whatever the switch shows before its first refresh
    else if (button == presetDecButton_.get())
    {
        const auto shown = presetMenu_->getShown();
        presetMenu_->previousResult();
        loadSelectedPreset (shown);
    }
    else if (button == presetIncButton_.get())
    {
        const auto shown = presetMenu_->getShown();
        presetMenu_->nextResult();
        loadSelectedPreset (shown);
    }
    else if (button == fileButton_.get())
        showFileMenu();
    else if (button == aboutShowButton_.get())
    {
        aboutContainer_->setVersion (versionText);
        aboutContainer_->show();
    }

    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}

void TavilonZD4819AudioProcessorEditor::labelTextChanged (juce::Label* label)
{
    // The menu reports a choice while its label still shows the live preset.
    if (label == presetMenu_.get())
        loadSelectedPreset (presetMenu_->getShown());
}

void TavilonZD4819AudioProcessorEditor::switchAB()
{
    auto& proc = tavilonProcessor();
    const int channel = abButton_->getToggleState() ? 1 : 0;

    proc.programs[proc.getCurrentProgram()].activeChannel.store (channel, relaxed);
    presetMenu_->setSelectedFilePath (proc.getLivePresetPath());
    setCopyButtonImageForChannel (channel == 1);

    // Makes the channel's stored values live, tells the host and raises the
    // program and parameter flags.
    proc.switchChannel (channel);
}

void TavilonZD4819AudioProcessorEditor::setCopyButtonImageForChannel (bool channelBLive)
{
    abCopyButton_->setImage (channelBLive ? decode (TavilonZD4819UpperPanelBinImg::btoa_png, TavilonZD4819UpperPanelBinImg::btoa_pngSize)
                                          : decode (TavilonZD4819UpperPanelBinImg::atob_png, TavilonZD4819UpperPanelBinImg::atob_pngSize));
}

void TavilonZD4819AudioProcessorEditor::loadSelectedPreset (const DalvexPresetMenu::Shown& shown)
{
    auto& proc = tavilonProcessor();

    const auto path = presetMenu_->getSelectedFilePath();
    const int status = presetMenu_->readPreset (&proc, path);

    // A missing file, one that is no preset, or another product's preset:
    // nothing was applied, so the live preset, its name and its marker stay.
    if (status != presetLoaded && status != presetFromNewerVersion)
    {
        presetMenu_->refusePreset (proc.getLivePresetPath(), shown);
        alert_->setTitle (loadFailedMessage (status, path));
        alert_->show (alertOkOnly, iconAsterisk);
        return;
    }

    proc.setLivePresetPath (path);

    if (status == presetFromNewerVersion)
    {
        alert_->setTitle (newerVersionMessage (proc.getLivePresetPath()));
        alert_->show (alertOkOnly, iconAsterisk);
    }

    // The next tick refreshes the controls and the name.
    proc.programChangedFlag.store (1, relaxed);
    proc.parametersChangedFlag.store (1, relaxed);
    proc.updateHostDisplay();
}

//==============================================================================
// FILE menu

juce::PopupMenu TavilonZD4819AudioProcessorEditor::createFileMenu()
{
    juce::PopupMenu menu;
    menu.addItem (fileMenuSavePreset, "Save Preset", true, false);
    menu.addItem (fileMenuSavePresetAs, "Save Preset As...", true, false);
    menu.addSeparator();
    menu.addItem (fileMenuGoToPresetFolder, "Go to Preset Folder...", true, false);
    menu.addSeparator();
    menu.addItem (fileMenuUserManual, "User Manual", true, false);
    menu.addSeparator();
    menu.addItem (fileMenuWebsite, "Dalvex Website", true, false);
    return menu;
}

void TavilonZD4819AudioProcessorEditor::showFileMenu()
{
    // The menu runs a nested message loop in which the host may close the
    // window; nothing of it may be touched afterwards.
    juce::Component::SafePointer<TavilonZD4819AudioProcessorEditor> safeThis (this);

    fileMenuShowing = true;
    fileMenuClickGuard.openingMenu (*this);
    const int result = createFileMenu().showMenu (juce::PopupMenu::Options().withTargetComponent (fileButton_.get()));

    if (safeThis == nullptr)
        return;

    fileMenuShowing = false;
    fileMenuClickGuard.coverAfterMenu();

    fileMenuResult (result);
    fileMenuClickGuard.coverWhatTheChoiceOpened();
}

void TavilonZD4819AudioProcessorEditor::fileMenuResult (int result)
{
    switch (result)
    {
        case fileMenuSavePreset:
            // The confirmation writes only an existing file inside the preset
            // folder; a live preset path from host state that leads elsewhere,
            // or a preset never saved, is saved through the browser instead.
            if (overwritePresetComponent_->askToOverwriteLivePreset())
                break;
            [[fallthrough]];

        case fileMenuSavePresetAs:
            createPresetFolder();
            savePresetBrowser_->show();
            break;

        // The folder is not created first; a failure is not reported.
        case fileMenuGoToPresetFolder: DesktopOpener::openFile (presetRoot()); break;

        case fileMenuUserManual:
        {
            const auto manual = userManualFile();

            if (NativeFiles::isFile (manual))
            {
                DesktopOpener::openFile (manual);
            }
            else
            {
                alert_->setTitle (missingManualMessage (manual));
                alert_->show (alertOkOnly, iconFrown);
            }
            break;
        }

        case fileMenuWebsite: DesktopOpener::openWebAddress (websiteAddress); break;

        default: break;
    }
}

void TavilonZD4819AudioProcessorEditor::createPresetFolder() { NativeFiles::createFolders (presetRoot()); }

juce::File TavilonZD4819AudioProcessorEditor::userManualFile()
{
    return juce::File::getSpecialLocation (juce::File::userMusicDirectory)
        .getChildFile ("Audio Music Apps")
        .getChildFile ("Dalvex")
        .getChildFile ("User Manuals")
        .getChildFile ("TavilonZD4819 Manual.pdf");
}

//==============================================================================
// Synchronisation

void TavilonZD4819AudioProcessorEditor::parentSizeChanged() { windowSizeCheckPending = true; }

void TavilonZD4819AudioProcessorEditor::parentHierarchyChanged() { keepClicksFromTakingTheKeys(); }

void TavilonZD4819AudioProcessorEditor::keepClicksFromTakingTheKeys()
{
    // A framework button keeps the keyboard focus after a click, and Return
    // or space press it again. The panel's controls take no focus, so after
    // the standalone application's Options menu was opened by a click and
    // closed, Return anywhere in the window would open it again, and Up,
    // Return would then reset the whole state. The buttons of the
    // application's window therefore take no focus from a click (the panel
    // or the window keeps it, as after the panel's own dialogs); Tab still
    // reaches them. Only our own standalone application's window is touched,
    // never a host's. The window is built before the panel is placed in it
    // and rebuilt around a new panel, so this runs each time the panel is
    // placed.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_Standalone)
        return;

    std::function<void (juce::Component&)> visit = [this, &visit] (juce::Component& c) {
        if (&c == this)
            return;
        if (auto* button = dynamic_cast<juce::Button*> (&c))
            button->setMouseClickGrabsKeyboardFocus (false);
        for (auto* child : c.getChildren())
            visit (*child);
    };

    if (auto* window = getTopLevelComponent(); window != this)
        visit (*window);
}

void TavilonZD4819AudioProcessorEditor::restoreWindowSize()
{
    const int width = backgroundImage.getWidth();
    const int height = backgroundImage.getHeight();

    // A parent that set another size on the panel: the panel takes its own
    // size back, and a window that fits itself to its content follows.
    if (getWidth() != width || getHeight() != height)
    {
        setSize (width, height);
        return;
    }

    // A window that cannot be resized, whose content holds the panel, but
    // that a window manager made larger or smaller: its content gets back
    // the size that holds the panel (the standalone application's content
    // may show a notice above the panel).
    auto* window = dynamic_cast<juce::ResizableWindow*> (getTopLevelComponent());

    if (window == nullptr || window->isResizable() || window->isFullScreen() || window->getContentComponent() != getParentComponent())
        return;

    if (auto* content = window->getContentComponent(); content->getWidth() != getRight() || content->getHeight() != getBottom())
        window->setContentComponentSize (getRight(), getBottom());
}

void TavilonZD4819AudioProcessorEditor::keepKeyboardFocusInOverlay()
{
    // An overlay that opens while the host's window is not yet focused (just
    // after a pop-up menu closed) cannot take the keyboard focus. When the
    // window gets it back, the framework gives the focus to what had it last,
    // beneath the overlay (this window, a button of the window around it), or
    // to nothing; typing would be lost. So while an overlay is open, keys
    // that would reach the window that holds the panel, or nothing while
    // that window is the focused one, go to the overlay. Keys that another
    // window holds stay there.
    auto* modal = juce::Component::getCurrentlyModalComponent();

    if (modal == nullptr || ! isParentOf (modal) || ! modal->isShowing())
        return;

    auto* focused = juce::Component::getCurrentlyFocusedComponent();

    if (focused == modal || modal->isParentOf (focused))
        return;

    bool keysComeHere = false;

    if (focused != nullptr)
    {
        auto* window = getTopLevelComponent();
        keysComeHere = focused == window || window->isParentOf (focused);
    }
    else if (juce::Process::isForegroundProcess())
    {
        // The windowing system is asked only while the application is
        // active: each question is a round trip to the display server.
        auto* peer = getPeer();
        keysComeHere = peer != nullptr && peer->isFocused();
    }

    if (keysComeHere)
        modal->grabKeyboardFocus();
}

void TavilonZD4819AudioProcessorEditor::leaveTheKeysWithTheHost()
{
    // On every mouse button press, the framework gives the window that holds
    // the panel the windowing system's keyboard focus. Inside a host, the
    // host's keys (space for its transport, Home, Ctrl+S) would then reach
    // this window, which uses none of them, until the user clicked one of
    // the host's own windows. So in a host the focus goes back to the host's
    // window once the click is over (no mouse button is held) and nothing
    // that takes keys is open: no overlay and no menu. An overlay (a dialog,
    // its text box) takes the focus when it opens and keeps it while it is
    // open, and keys reach an open menu only through this window: a menu
    // closes itself as soon as the framework's windows lose the focus. When
    // the overlay or the menu closes, the next tick gives the focus back.
    // The standalone application's window keeps the focus that it was given.
    if (processor.wrapperType == juce::AudioProcessor::wrapperType_Standalone)
        return;

    // The windowing system is asked only while the framework counts the
    // application active, that is after one of its windows took the focus:
    // each question is a round trip to the display server.
    if (! juce::Process::isForegroundProcess() || juce::Component::getCurrentlyModalComponent() != nullptr
        || juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown())
        return;

    if (auto* peer = getPeer())
        hostKeyboardFocus.giveToHost (*peer);
}

void TavilonZD4819AudioProcessorEditor::timerCallback()
{
    auto& proc = tavilonProcessor();

    if (windowSizeCheckPending)
    {
        windowSizeCheckPending = false;
        restoreWindowSize();
    }

    keepKeyboardFocusInOverlay();
    leaveTheKeysWithTheHost();

    // Each flag is taken and cleared in one step, so a raise from the audio
    // thread while the controls are being read is seen on the next tick.
    if (proc.parametersChangedFlag.exchange (0, relaxed) != 0)
    {
        showParameterValues();

        if (proc.abChangedFlag.exchange (0, relaxed) != 0)
        {
            abButton_->setToggleState (proc.getLiveChannel() != 0, juce::dontSendNotification);
            setCopyButtonImageForChannel (abButton_->getToggleState());
        }

        // A parameter change that comes without a program change marks the name.
        if (proc.programChangedFlag.exchange (0, relaxed) != 0)
        {
            presetRefreshPending = true;
            presetRefreshCount = 0;
        }
        else
        {
            presetMenu_->setPresetHasChanged();
        }
    }

    // Three refreshes of the preset name on consecutive ticks after each program change.
    if (presetRefreshPending && presetRefreshCount <= 2)
    {
        presetMenu_->setSelectedFilePath (proc.getLivePresetPath());
        presetMenu_->compareAndMarkPreset (&proc);
        ++presetRefreshCount;
    }
}
