#include "HostFixture.h"

#include <cmath>
#include <vector>

namespace
{
struct ChannelConfiguration
{
    int inputs, outputs;
};

// Runs a unit impulse (in every input channel) and then silence through the
// plug-in at 44.1 kHz in blocks of 512, and returns each output channel.
std::vector<std::vector<float>> impulseResponse (juce::AudioPluginInstance& plugin, ChannelConfiguration c, int numSamples)
{
    constexpr int blockSize = 512;
    plugin.prepareToPlay (44100.0, blockSize);

    juce::AudioBuffer<float> buffer (std::max (c.inputs, c.outputs), blockSize);
    juce::MidiBuffer midi;
    std::vector<std::vector<float>> out ((size_t) c.outputs);

    for (int start = 0; start < numSamples; start += blockSize)
    {
        buffer.clear();
        if (start == 0)
            for (int ch = 0; ch < c.inputs; ++ch)
                buffer.setSample (ch, 0, 1.0f);

        plugin.processBlock (buffer, midi);

        for (int ch = 0; ch < c.outputs; ++ch)
            out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch), buffer.getReadPointer (ch) + blockSize);
    }

    plugin.releaseResources();
    return out;
}

double energy (const std::vector<float>& x, size_t from, size_t to)
{
    double sum = 0.0;
    for (size_t k = from; k < to; ++k)
        sum += static_cast<double> (x[k]) * static_cast<double> (x[k]);
    return sum;
}
} // namespace

// With the default settings (Room, Reverb 0.5, Dry and Wet at unity, StereoOn
// off) an impulse comes back at once through the dry path; the room's first
// early reflection follows 180 samples later at 44.1 kHz (its first early tap
// is 181 samples), and the tail then dies away.
TEST_F (HostedPlugin, ImpulseGivesAFiniteDecayingRoomTailInEveryChannelConfiguration)
{
    const ChannelConfiguration configurations[] { { 2, 2 }, { 1, 2 }, { 1, 1 } };
    constexpr int second = 44100;

    for (const auto& c : configurations)
    {
        SCOPED_TRACE (testing::Message() << c.inputs << " in, " << c.outputs << " out");
        auto plugin = load();
        ASSERT_NE (plugin, nullptr);

        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (c.outputs));
        ASSERT_TRUE (plugin->setBusesLayout (layout));

        const auto out = impulseResponse (*plugin, c, 2 * second);

        for (const auto& channel : out)
        {
            for (float v : channel)
                ASSERT_TRUE (std::isfinite (v));

            EXPECT_EQ (channel[0], 1.0f);
            for (size_t k = 1; k < 180; ++k)
                ASSERT_EQ (channel[k], 0.0f) << "sample " << k;
            EXPECT_NE (channel[180], 0.0f);

            const double early = energy (channel, 1, second / 2);
            const double late = energy (channel, 3 * (size_t) second / 2, 2 * (size_t) second);
            EXPECT_GT (early, 1.0e-3);
            EXPECT_LT (late, early * 1.0e-2);
        }

        // StereoOn is off: both outputs carry the same dual-mono tail.
        if (c.outputs == 2)
            EXPECT_EQ (out[0], out[1]);
    }
}
