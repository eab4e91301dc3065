/*
 * Checks what a VST3 host sees after loading the bundle through the HostedPlugin fixture: the
 * bundle's description, latency, tail and MIDI flags, the parameter list with defaults and display
 * texts, automation, programs and the accepted bus layouts. Every test except the description one
 * loads its own fresh instance, so no test depends on another's parameter or program changes. The
 * expectedParameters table is compared against the host's list by index.
 */
#include "HostFixture.h"

namespace
{
// One row per parameter as the host lists it: text is what getCurrentValueAsText shows at the
// default.
struct ParameterSeen
{
    const char* name;
    float defaultValue;
    const char* text;
};

// The seven parameters as a host lists them, then the two the VST3 wrapper adds.
const ParameterSeen expectedParameters[] {
    { "onBypass", 1.0f, "On" }, { "reverbType", 0.0f, "Room" }, { "stereoOn", 0.0f, "Off" },  { "reverb", 0.5f, "5.00" },
    { "tone", 0.5f, "5.00" },   { "wetLevel", 0.5f, "5.00" },   { "dryLevel", 0.5f, "5.00" },
};
} // namespace

TEST_F (HostedPlugin, BundleDescribesTheProduct)
{
    const auto description = describe();
    EXPECT_EQ (description.name, "Tavilon ZD4819");
    EXPECT_EQ (description.manufacturerName, "Dalvex");
    EXPECT_EQ (description.version, "1.0.0");
    EXPECT_EQ (description.pluginFormatName, "VST3");
    EXPECT_FALSE (description.isInstrument);
    EXPECT_TRUE (description.category.contains ("Reverb")) << description.category;
}

TEST_F (HostedPlugin, ReportsNoLatencyNoTailNoMidi)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    EXPECT_EQ (plugin->getName(), "Tavilon ZD4819");
    EXPECT_EQ (plugin->getLatencySamples(), 0);
    EXPECT_EQ (plugin->getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (plugin->acceptsMidi());
    EXPECT_FALSE (plugin->producesMidi());
    EXPECT_TRUE (plugin->hasEditor());
}

TEST_F (HostedPlugin, ListsSevenParametersThenWrapperBypassAndProgram)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    const auto& parameters = plugin->getParameters();
    // Seven own parameters plus the wrapper's Bypass and Program, whose names are checked after
    // the loop.
    ASSERT_EQ (parameters.size(), 9);

    for (int i = 0; i < 7; ++i)
    {
        const auto& expected = expectedParameters[i];
        auto* parameter = parameters[i];
        SCOPED_TRACE (expected.name);
        // The 100 is a length limit on the returned name; every expected name is shorter, so the
        // whole name must match.
        EXPECT_EQ (parameter->getName (100), expected.name);
        EXPECT_FLOAT_EQ (parameter->getDefaultValue(), expected.defaultValue);
        // The value is checked as well as the default, so a fresh instance must actually start at
        // its defaults.
        EXPECT_FLOAT_EQ (parameter->getValue(), expected.defaultValue);
        EXPECT_EQ (parameter->getCurrentValueAsText(), expected.text);
    }

    EXPECT_EQ (parameters[7]->getName (100), "Bypass");
    EXPECT_EQ (parameters[8]->getName (100), "Program");
}

TEST_F (HostedPlugin, HostAutomationChangesValueAndText)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    auto* reverbType = plugin->getParameters()[1];
    // A normalised 0.5 on reverbType shows as "Plate", while the default 0.0 shows as "Room".
    reverbType->setValueNotifyingHost (0.5f);
    EXPECT_FLOAT_EQ (reverbType->getValue(), 0.5f);
    EXPECT_EQ (reverbType->getCurrentValueAsText(), "Plate");

    auto* tone = plugin->getParameters()[4];
    tone->setValueNotifyingHost (0.123f);
    // The level texts are ten times the normalised value with two decimals: 0.5 gives "5.00" and
    // 0.123 gives "1.23".
    EXPECT_EQ (tone->getCurrentValueAsText(), "1.23");
}

TEST_F (HostedPlugin, TwelveProgramsNamedInitAndProgramChange)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    ASSERT_EQ (plugin->getNumPrograms(), 12);
    for (int i = 0; i < 12; ++i)
        EXPECT_EQ (plugin->getProgramName (i), "Init") << i;

    EXPECT_EQ (plugin->getCurrentProgram(), 0);
    plugin->setCurrentProgram (5);
    EXPECT_EQ (plugin->getCurrentProgram(), 5);
}

TEST_F (HostedPlugin, AcceptsStereoMonoToStereoAndMonoOnly)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);

    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    struct Case
    {
        juce::AudioChannelSet in, out;
        bool accepted;
    };
    // Only stereo in to mono out is refused; the three accepted cases match the layouts the audio
    // tests run.
    const Case cases[] { { stereo, stereo, true }, { mono, stereo, true }, { mono, mono, true }, { stereo, mono, false } };

    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (plugin->checkBusesLayoutSupported (layout), c.accepted) << c.in.size() << " in, " << c.out.size() << " out";
    }
}
