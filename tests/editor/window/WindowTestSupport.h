#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "PresetRoot.h"
#include "TemporaryHome.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace windowtest
{
// The child of parent with that component name, or a test failure.
template <typename Type>
Type& inside (const juce::Component& parent, const juce::String& name)
{
    for (auto* c : parent.getChildren())
        if (c->getName() == name)
            if (auto* typed = dynamic_cast<Type*> (c))
                return *typed;

    ADD_FAILURE() << "no child " << name;
    throw std::runtime_error ("missing child");
}

// What the host hears from the processor: parameter changes and display updates.
struct HostListener final : juce::AudioProcessorListener
{
    std::vector<std::pair<int, float>> changes;
    int displayUpdates = 0;

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override { changes.emplace_back (index, value); }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override { ++displayUpdates; }

    void clear()
    {
        changes.clear();
        displayUpdates = 0;
    }
};

using Values = std::array<float, numParameters>;

// The seven parameters' defaults, in parameter order.
const Values defaults { 1.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };

// A processor and its window in a home folder of their own: JUCE reads HOME
// on every call and finds the music folder through ~/.config/user-dirs.dirs,
// so presetRoot() and the user manual lie in a fresh temporary tree. The
// window's own timer is stopped once it has been checked; tests call
// timerCallback() themselves, one tick at a time.
class WindowTest : public ::testing::Test
{
protected:
    juce::File home;
    juce::File root; // presetRoot(), created
    std::unique_ptr<TavilonZD4819AudioProcessor> processor;
    std::unique_ptr<TavilonZD4819AudioProcessorEditor> editor;
    HostListener host;

    void SetUp() override
    {
        temporaryHome = std::make_unique<TemporaryHome> ("tavilon-window-home");
        home = temporaryHome->getFolder();
        ASSERT_TRUE (temporaryHome->isReady());

        root = presetRoot();
        ASSERT_EQ (root, home.getChildFile ("Musik/Audio Music Apps/Dalvex/Presets/TavilonZD4819"));
        ASSERT_TRUE (root.createDirectory().wasOk());

        processor = std::make_unique<TavilonZD4819AudioProcessor>();
        processor->addListener (&host);
    }

    void TearDown() override
    {
        editor = nullptr;

        if (processor != nullptr)
            processor->removeListener (&host);

        processor = nullptr;

        temporaryHome.reset();
    }

    // Opens the window as the host does and stops its timer.
    void openWindow()
    {
        editor = std::make_unique<TavilonZD4819AudioProcessorEditor> (processor.get());
        editor->stopTimer();
    }

    void tick() { editor->timerCallback(); }

    void ticks (int n)
    {
        for (int i = 0; i < n; ++i)
            tick();
    }

    // The window's child with that component name, or a test failure.
    template <typename Type>
    Type& child (const juce::String& name) const
    {
        return inside<Type> (*editor, name);
    }

    juce::String presetName() const { return child<juce::Label> ("presetMenu_").getText(); }

    // Sets a channel of a program directly, as stored state would.
    void setChannel (int program, int channel, const Values& values, const juce::String& path)
    {
        auto& slot = processor->programs[program];
        slot.presetPath[channel] = path;

        for (int i = 0; i < numParameters; ++i)
            slot.values[channel][i].store (values[(size_t) i]);
    }

    Values storedValues (int program, int channel) const
    {
        Values v {};

        for (int i = 0; i < numParameters; ++i)
            v[(size_t) i] = processor->programs[program].values[channel][i].load();

        return v;
    }

    Values liveValues() const
    {
        Values v {};

        JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
        for (int i = 0; i < numParameters; ++i)
            v[(size_t) i] = processor->getParameter (i);
        JUCE_END_IGNORE_WARNINGS_GCC_LIKE

        return v;
    }

    // A preset file as the window's preset menu writes it.
    juce::File writePreset (const juce::String& relPath, const Values& v, const juce::String& productId = productIdentifier,
                            const juce::String& presetVersion = "1.0") const
    {
        auto number = [] (float x) { return juce::String (x, 5); };
        const int type = juce::jlimit (0, 4, (int) std::ceil (v[1] * 4.0f));

        const juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                  "<dalvexPatch version=\"1.0\">\n"
                                  "  <DeviceName>Tavilon ZD4819</DeviceName>\n"
                                  "  <Properties deviceProductID=\""
                                  + productId + "\" deviceVersion=\"1.0.0\" presetVersion=\"" + presetVersion
                                  + "\">\n"
                                    "    <Value property=\"onBypass\" type=\"boolean\">"
                                  + (v[0] > 0 ? "true" : "false")
                                  + "</Value>\n"
                                    "    <Value property=\"reverbType\" type=\"number\">"
                                  + juce::String (type)
                                  + "</Value>\n"
                                    "    <Value property=\"stereoOn\" type=\"boolean\">"
                                  + (v[2] > 0 ? "true" : "false")
                                  + "</Value>\n"
                                    "    <Value property=\"reverb\" type=\"number\">"
                                  + number (v[3])
                                  + "</Value>\n"
                                    "    <Value property=\"tone\" type=\"number\">"
                                  + number (v[4])
                                  + "</Value>\n"
                                    "    <Value property=\"wetLevel\" type=\"number\">"
                                  + number (v[5])
                                  + "</Value>\n"
                                    "    <Value property=\"dryLevel\" type=\"number\">"
                                  + number (v[6])
                                  + "</Value>\n"
                                    "  </Properties>\n"
                                    "</dalvexPatch>\n";

        const auto file = root.getChildFile (relPath);
        EXPECT_TRUE (makeFile (file, text)) << relPath;
        return file;
    }

    // Values as the processor reads them back from a preset file: the type
    // is stored as its index and read as index / 4.000001 in single precision.
    static Values asRead (Values v)
    {
        v[1] = (float) (int) std::ceil (v[1] * 4.0f) / 4.000001f;
        return v;
    }

    std::array<std::uint8_t, 3> flags() const
    {
        return { processor->parametersChangedFlag.load(), processor->programChangedFlag.load(), processor->abChangedFlag.load() };
    }

private:
    std::unique_ptr<TemporaryHome> temporaryHome;
};

// Clicks a button as the user would; toggle buttons flip before the listeners run.
inline void click (juce::Button& button)
{
    button.triggerClick();
    deliverPostedMessages();
}

inline juce::Image paint (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// Whether the painted image shows frame `frame` of the strip, pixel for pixel.
inline bool showsFrame (const juce::Image& painted, const juce::Image& strip, int frame)
{
    const int h = painted.getHeight();

    for (int y = 0; y < h; ++y)
        for (int x = 0; x < painted.getWidth(); ++x)
            if (painted.getPixelAt (x, y).withAlpha (1.0f) != strip.getPixelAt (x, frame * h + y).withAlpha (1.0f))
                return false;

    return true;
}

inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, now, downPosition, now, clicks, false);
}

// The message text of an alert box (its label "titleText_").
inline juce::String messageOf (const juce::Component& alert)
{
    for (auto* c : alert.getChildren())
        if (c->getName() == "titleText_")
            if (auto* label = dynamic_cast<juce::Label*> (c))
                return label->getText();

    return "<no label>";
}
} // namespace windowtest
