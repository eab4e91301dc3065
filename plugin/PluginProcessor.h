#pragma once

#include "Parameters.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include "models/ConcertHallReverb.h"
#include "models/PlateReverb3.h"
#include "models/RoomReverb.h"
#include "models/ShimmerReverb.h"
#include "models/SpringReverb.h"

#include <atomic>
#include <cstdint>
#include <memory>

// One host program: two complete parameter sets, A and B, one of them live.
// Values, the live channel and the changed-flags are shared by the audio and
// the message thread; each element is read and written whole (relaxed
// atomics), and no reader relies on two elements being consistent.
struct PresetSlot
{
    std::atomic<int> activeChannel { 0 };   // 0 = A, 1 = B
    juce::String presetPath[2];             // relative to the preset folder, '/'-separated
    std::atomic<float> values[2][numParameters] {};
};

// Status of readPreset.
enum PresetReadStatus
{
    presetNotADocument = 0,
    presetLoaded = 1,
    presetOtherProduct = 2,
    presetFromNewerVersion = 4,
    presetBankForm = 5
};

// Fixed identifier of this product in every document it writes.
extern const char* const productIdentifier;

class TavilonZD4819AudioProcessor : public juce::AudioProcessor, public juce::Timer
{
public:
    static constexpr int numPrograms = 12;

    TavilonZD4819AudioProcessor();
    ~TavilonZD4819AudioProcessor() override;

    const juce::String getName() const override;

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    bool silenceInProducesSilenceOut() const override { return false; }
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    // The index-based parameter interface. JUCE 7 marks it deprecated, but it
    // still drives the wrappers through its legacy parameter adapter.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    using juce::AudioProcessor::getParameterName;
    using juce::AudioProcessor::getParameterText;
    int getNumParameters() override;
    const juce::String getParameterName (int index) override;
    float getParameter (int index) override;
    const juce::String getParameterText (int index) override;
    float getParameterDefaultValue (int index) override;
    void setParameter (int index, float value) override;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    int getNumPrograms() override { return numPrograms; }
    int getCurrentProgram() override { return currentProgram.load (std::memory_order_relaxed); }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& dest) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& dest) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;

    const juce::String getInputChannelName (int channelIndex) const override;
    const juce::String getOutputChannelName (int channelIndex) const override;
    bool isInputChannelStereoPair (int) const override { return true; }
    bool isOutputChannelStereoPair (int) const override { return true; }

    void timerCallback() override;

    // Programs and A/B sets.
    void initDefaultPreset();
    void switchChannel (int channel);   // A/B switch of the current program
    void copyChannel();                 // live set onto the other set of the current program
    int getLiveChannel() const noexcept;
    juce::String getLivePresetPath() const;
    void setLivePresetPath (const juce::String& path);

    // Audio path.
    void forceCalcParams();
    // (audio-path observers for tests go here)

    // Preset and state documents.
    juce::XmlElement writePreset (bool asPresetFile);
    juce::XmlElement writeCurrentProgram();
    int readPreset (std::unique_ptr<juce::XmlElement> document, bool asPresetFile);
    bool readCurrentProgram (std::unique_ptr<juce::XmlElement> document);
    void readPresetElement (juce::XmlElement* firstValue);
    void storePresetElement (juce::XmlElement* firstValue, int program, int channel);
    bool comparePreset (std::unique_ptr<juce::XmlElement> document);

    // Fields the window reads and writes directly.
    std::atomic<int> currentProgram { 0 };
    PresetSlot programs[numPrograms];
    std::atomic<float> liveParams[numParameters] {};

    std::atomic<std::uint8_t> programChangedFlag { 0 };
    std::atomic<std::uint8_t> parametersChangedFlag { 0 };
    std::atomic<std::uint8_t> abChangedFlag { 0 };

    // The models, in type-index order.
    RoomReverb roomReverb;
    ConcertHallReverb hallReverb;
    PlateReverb3 plateReverb;
    SpringReverb springReverb;
    ShimmerReverb shimmerReverb;

    ModuleModel* modelOfType (int type) noexcept;

private:
    std::unique_ptr<juce::XmlElement> stateXml;

    // On/off ramp.
    struct BypassRamp
    {
        std::int16_t rampCounter = 1024;
        std::int16_t rampLength = 1024;
        float rampStep = 0.0f;
        float rampGain = 1.0f;
        float rampTarget = 1.0f;
    };

    // Reverb-type crossfade, handed from the timer to the audio thread.
    struct TypeCrossfade
    {
        std::atomic<bool> crossfading { false };
        std::atomic<bool> typeChangePending { false };
        float typeFade = 1.0f;
        float typeFadeStep = 0.0f;
    };

    bool effectOn = true;
    std::unique_ptr<float[]> dryBuffer[2];
    int scratchCapacity = 0;
    BypassRamp bypassRamp;
    std::unique_ptr<float[]> typeBuffer[2];
    std::atomic<int> activeType { 0 };
    std::atomic<int> targetType { 0 };
    TypeCrossfade typeCrossfade;
    bool lastStereoOn = false;
    float lastReverb = 0.5f, lastTone = 0.5f, lastWetLevel = 0.5f, lastDryLevel = 0.5f;

    // Keeps prepareToPlay, releaseResources and the type timer from
    // overlapping; processBlock never takes it.
    juce::CriticalSection preparationLock;

    // (private audio-path helpers go here)

    // (private document helpers go here)

    float storedValue (int program, int channel, int index) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavilonZD4819AudioProcessor)
};
