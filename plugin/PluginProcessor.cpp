/*
 * Implements the processor with a fixed array of programs, each holding two channels of parameter
 * values and a preset path for each channel, plus liveParams holding the values in effect. Host
 * parameter calls read and write the current program's active channel through relaxed atomics, and
 * raise flags and a type-change count for the timer started in the constructor. Switching program
 * or channel sends every stored value back through setParameterNotifyingHost, which calls
 * setParameter and so refreshes liveParams and informs the host. modelOfType maps a reverb type
 * index to one of the five models.
 */
#include "PluginProcessor.h"

#include "text/DefaultLookAndFeel.h"
#include "PluginEditor.h"
#include "PresetRoot.h"

#include <cmath>

namespace
{
// Each value lives in its own atomic and publishes nothing else. The one ordering need,
// typeChangeCount after a type value, uses release explicitly.
constexpr auto relaxed = std::memory_order_relaxed;

using Parameters::isParameterIndex;

// Any channel other than 1, negative or too large included, maps to 0, so indexing the two-channel
// arrays stays in bounds.
int clampedChannel (int channel) noexcept { return channel == 1 ? 1 : 0; }
} // namespace

TavilonZD4819AudioProcessor::TavilonZD4819AudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
{
    // The flags are cleared and the defaults loaded before the timer starts, so its first tick
    // sees a settled state.
    programChangedFlag.store (0, relaxed);
    parametersChangedFlag.store (0, relaxed);
    abChangedFlag.store (0, relaxed);
    initDefaultPreset();

    // The models announce stereo-mode changes from the audio thread too; their
    // messages wait for the timer, which sends them on the message thread.
    forEachModel ([] (auto& model) { model.deferArrangementMessages(); });
    startTimer (timerIntervalMs);

    // The standalone application's window creates the processor before it
    // draws or measures any text of its own (its title, its Options button),
    // so that all of it takes its typefaces from the installed fonts rather
    // than from the framework's list of them.
    if (juce::JUCEApplicationBase::isStandaloneApp() && juce::MessageManager::existsAndIsCurrentThread())
        DefaultLookAndFeel::install();
}

TavilonZD4819AudioProcessor::~TavilonZD4819AudioProcessor() { stopTimer(); }

const juce::String TavilonZD4819AudioProcessor::getName() const { return "Tavilon ZD4819"; }

bool TavilonZD4819AudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();

    // Accepts mono to mono, mono to stereo and stereo to stereo. Stereo input with mono output is
    // refused.
    return (in == mono && out == mono) || (in == mono && out == stereo) || (in == stereo && out == stereo);
}

juce::AudioProcessorEditor* TavilonZD4819AudioProcessor::createEditor() { return new TavilonZD4819AudioProcessorEditor (this); }

//==============================================================================
// Parameters

JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

int TavilonZD4819AudioProcessor::getNumParameters() { return numParameters; }

const juce::String TavilonZD4819AudioProcessor::getParameterName (int index)
{
    return isParameterIndex (index) ? juce::String (Parameters::table[index].name) : juce::String();
}

float TavilonZD4819AudioProcessor::getParameterDefaultValue (int index)
{
    return isParameterIndex (index) ? Parameters::table[index].defaultValue : 0.0f;
}

// Reads the stored value of the current program's active channel, whereas getParameterText reads
// liveParams.
float TavilonZD4819AudioProcessor::getParameter (int index)
{
    if (! isParameterIndex (index))
        return 0.0f;
    const int program = currentProgram.load (relaxed);
    return storedValue (program, programs[program].activeChannel.load (relaxed), index);
}

const juce::String TavilonZD4819AudioProcessor::getParameterText (int index)
{
    if (! isParameterIndex (index))
        return {};
    return Parameters::displayText (index, liveParams[index].load (relaxed));
}

void TavilonZD4819AudioProcessor::setParameter (int index, float value)
{
    if (! isParameterIndex (index))
        return;

    // A value that is not a number is ignored: it must never reach a model
    // or select a reverb type.
    if (std::isnan (value))
        return;

    // Example: 1.3 is stored as 1 and -0.2 as 0.
    const float clamped = Parameters::clampValue (value);
    const int program = currentProgram.load (relaxed);
    const int channel = clampedChannel (programs[program].activeChannel.load (relaxed));

    // Writes both the program's stored value and the live copy, so getParameter and
    // getParameterText agree after a host change.
    programs[program].values[channel][index].store (clamped, relaxed);
    liveParams[index].store (clamped, relaxed);
    parametersChangedFlag.store (1, relaxed);

    // The timer makes one switch once no type change has come for 50 ms. The
    // count is published after the value, so a tick that sees it sees the value.
    if (index == paramReverbType)
        typeChangeCount.fetch_add (1, std::memory_order_release);
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE

float TavilonZD4819AudioProcessor::storedValue (int program, int channel, int index) const noexcept
{
    // program must already be a valid index; only the channel is clamped here.
    return programs[program].values[clampedChannel (channel)][index].load (relaxed);
}

//==============================================================================
// Programs

void TavilonZD4819AudioProcessor::initDefaultPreset()
{
    // Every program and both channels get the defaults and the path "Init.tzdp". liveParams is
    // rewritten with the same defaults each pass, so it ends at them.
    currentProgram.store (0, relaxed);
    for (auto& program : programs)
    {
        program.activeChannel.store (0, relaxed);
        for (int c = 0; c < 2; ++c)
        {
            program.presetPath[c] = "Init.tzdp";
            for (int i = 0; i < numParameters; ++i)
            {
                const float value = getParameterDefaultValue (i);
                program.values[c][i].store (value, relaxed);
                liveParams[i].store (value, relaxed);
            }
        }
    }
}

void TavilonZD4819AudioProcessor::setCurrentProgram (int index)
{
    // An index outside the program range is ignored, with no flags raised.
    if (index < 0 || index >= numPrograms)
        return;

    currentProgram.store (index, relaxed);
    const auto& program = programs[index];
    const int channel = clampedChannel (program.activeChannel.load (relaxed));

    // Each stored value goes through setParameter back into the same slot, which also updates
    // liveParams and tells the host the new value.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    for (int p = 0; p < numParameters; ++p)
        setParameterNotifyingHost (p, program.values[channel][p].load (relaxed));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    abChangedFlag.store (1, relaxed);
    programChangedFlag.store (1, relaxed);
    parametersChangedFlag.store (1, relaxed);
}

const juce::String TavilonZD4819AudioProcessor::getProgramName (int index)
{
    if (index < 0 || index >= numPrograms)
        return {};

    // The name comes from the preset path of that program's active channel, taken under
    // presetRoot().
    const auto path = copyPresetPath (index, programs[index].activeChannel.load (relaxed));
    auto name = presetNameOf (presetRoot().getChildFile (path).getFullPathName());

    // Hosts show program names in lists; a VST3 program name is never empty.
    if (name.isEmpty())
        name = "Program " + juce::String (index + 1);
    return name;
}

int TavilonZD4819AudioProcessor::getLiveChannel() const noexcept
{
    return clampedChannel (programs[currentProgram.load (relaxed)].activeChannel.load (relaxed));
}

juce::String TavilonZD4819AudioProcessor::getLivePresetPath() const
{
    return copyPresetPath (currentProgram.load (relaxed), getLiveChannel());
}

void TavilonZD4819AudioProcessor::setLivePresetPath (const juce::String& path)
{
    assignPresetPath (currentProgram.load (relaxed), getLiveChannel(), path);
}

// After the active channel changes, getParameter reads the new channel, so re-sending each value
// moves liveParams and the host to it. updateHostDisplay lets the host refresh the program name,
// which depends on the active channel's path.
void TavilonZD4819AudioProcessor::switchChannel (int channel)
{
    programs[currentProgram.load (relaxed)].activeChannel.store (clampedChannel (channel), relaxed);

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    for (int i = 0; i < numParameters; ++i)
        setParameterNotifyingHost (i, getParameter (i));
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    programChangedFlag.store (1, relaxed);
    parametersChangedFlag.store (1, relaxed);
    updateHostDisplay();
}

// Copies the active channel's values over the other channel. Example: with channel 0 active,
// channel 1 is overwritten. No flag is raised and liveParams is untouched, since the active
// channel is unchanged.
void TavilonZD4819AudioProcessor::copyChannel()
{
    auto& program = programs[currentProgram.load (relaxed)];
    const int from = clampedChannel (program.activeChannel.load (relaxed));
    const int to = 1 - from;
    for (int i = 0; i < numParameters; ++i)
        program.values[to][i].store (program.values[from][i].load (relaxed), relaxed);
}

//==============================================================================
// Channels

const juce::String TavilonZD4819AudioProcessor::getInputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }

const juce::String TavilonZD4819AudioProcessor::getOutputChannelName (int channelIndex) const { return juce::String (channelIndex + 1); }

// Types 0 to 4 give their models. Anything else, including the -1 that reverbTypeOf returns for
// NaN, gives nullptr.
ModuleModel* TavilonZD4819AudioProcessor::modelOfType (int type) noexcept
{
    switch (type)
    {
        case typeRoom: return &roomReverb;
        case typeHall: return &hallReverb;
        case typePlate: return &plateReverb;
        case typeSpring: return &springReverb;
        case typeShimmer: return &shimmerReverb;
        default: return nullptr;
    }
}

//==============================================================================

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter() { return new TavilonZD4819AudioProcessor(); }
