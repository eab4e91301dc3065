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
    std::atomic<int> activeChannel { 0 }; // 0 = A, 1 = B
    juce::String presetPath[2];           // relative to the preset folder, '/'-separated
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

    // The processor's timer runs on the message thread for the processor's
    // whole life, one tick every timerIntervalMs. It sends the models'
    // arrangement messages and makes a change of reverb type once no further
    // change has come for typeChangeDelayMs. The audio thread never starts or
    // stops it: setParameter only counts type changes, which the ticks read.
    static constexpr int timerIntervalMs = 10;
    static constexpr int typeChangeDelayMs = 50;
    void timerCallback() override;
    void onTimerTick (double nowMs); // one tick at the given time (message thread)

    // Programs and A/B sets.
    void initDefaultPreset();
    void switchChannel (int channel); // A/B switch of the current program
    void copyChannel();               // live set onto the other set of the current program
    int getLiveChannel() const noexcept;
    juce::String getLivePresetPath() const;
    void setLivePresetPath (const juce::String& path);

    // Audio path.
    void forceCalcParams();
    // (audio-path observers for tests go here)
    // Read-only views of the audio-path state. The ramp and fade values are
    // the audio thread's own: read them between blocks, not during one.
    int getActiveType() const noexcept { return activeType.load (std::memory_order_relaxed); }
    int getTargetType() const noexcept { return targetType.load (std::memory_order_relaxed); }
    bool isCrossfading() const noexcept { return typeCrossfade.crossfading.load (std::memory_order_acquire); }
    bool isTypeChangePending() const noexcept { return typeCrossfade.typeChangePending.load (std::memory_order_acquire); }
    float getTypeFade() const noexcept { return typeCrossfade.typeFade; }
    float getRampGain() const noexcept { return bypassRamp.rampGain; }
    int getRampLength() const noexcept { return bypassRamp.rampLength; }
    int getScratchCapacity() const noexcept { return scratchCapacity; }
    bool isBlockRunning() const noexcept { return (typeCrossfade.blockCounter.load (std::memory_order_acquire) & 1u) != 0; }
    // A type change the timer has still to make (message thread).
    bool isTypeSwitchWaiting() const noexcept;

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

    // Where each type's model keeps its parameters, in type-index order.
    static constexpr ModelParameterLayout modelLayouts[numReverbTypes] {
        RoomReverb::parameterLayout,   ConcertHallReverb::parameterLayout, PlateReverb3::parameterLayout,
        SpringReverb::parameterLayout, ShimmerReverb::parameterLayout,
    };

    // Index under which the model of a type takes a processor parameter; -1
    // for a parameter no model receives.
    static constexpr int modelIndexOf (int parameter, int type) noexcept
    {
        if (! Parameters::isParameterIndex (parameter) || type < 0 || type >= numReverbTypes)
            return -1;
        return modelLayouts[type].indexOf (Parameters::table[parameter].modelParameter);
    }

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

        // processBlock keeps blockCounter odd while it runs. The timer announces
        // a switch (targetType, then typeChangePending) and touches the incoming
        // model only once no block that began before the announcement still runs.
        std::atomic<std::uint32_t> blockCounter { 0 };
        std::uint32_t blockCountAtAnnouncement = 0;
    };

    bool effectOn = true;
    std::unique_ptr<float[]> dryBuffer[2];
    int scratchCapacity = 0;
    BypassRamp bypassRamp;
    std::unique_ptr<float[]> typeBuffer[2];
    std::atomic<int> activeType { 0 };
    std::atomic<int> targetType { 0 };
    TypeCrossfade typeCrossfade;
    // The value last passed to the models, for each parameter they receive.
    float lastPassed[numParameters] {};

    // Changes of "reverbType" counted by setParameter on any thread; the
    // timer's own record of the last count it saw, when it saw it, and
    // whether a switch is still to be made.
    std::atomic<std::uint32_t> typeChangeCount { 0 };
    std::uint32_t typeChangeCountSeen = 0;
    double typeChangeSeenAtMs = 0.0;
    bool typeSwitchWaiting = false;

    // Keeps prepareToPlay, releaseResources and the type timer from
    // overlapping; processBlock never takes it.
    juce::CriticalSection preparationLock;

    // (private audio-path helpers go here)
    bool handOverValue (int parameter, float value, bool changed, int calcType, int skippedType);
    void processSegment (float* left, float* right, int numSamples, int blockTargetType, bool& blockCrossfading);
    void crossfadeTypes (float* left, float* right, int numSamples, int blockTargetType, bool& blockCrossfading);
    void applyBypassRamp (float* left, float* right, int numSamples) noexcept;
    bool switchType();
    void completeTypeChange();
    void sendPendingArrangementMessages();

    template <class Function>
    void forEachModel (Function&& function)
    {
        function (roomReverb);
        function (hallReverb);
        function (plateReverb);
        function (springReverb);
        function (shimmerReverb);
    }

    // Calls function (parameter, value) for each parameter the models
    // receive, in index order, with its live value as the models take it.
    template <class Function>
    void forEachLiveModelValue (Function&& function)
    {
        for (const auto& row : Parameters::table)
            if (Parameters::reachesModels (row))
                function (static_cast<int> (row.index),
                          Parameters::modelValueOf (row, liveParams[row.index].load (std::memory_order_relaxed)));
    }

    // (private document helpers go here)

    // The host may make its state calls on a thread of its own while the
    // window reads and writes preset paths on the message thread. Every copy
    // of a presetPath string that the documents make goes through this lock;
    // it is held only for the copy and never taken on the audio thread.
    mutable juce::SpinLock presetPathLock;
    juce::String copyPresetPath (int program, int channel) const;
    void assignPresetPath (int program, int channel, const juce::String& path);

    float storedValue (int program, int channel, int index) const noexcept;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TavilonZD4819AudioProcessor)
};
