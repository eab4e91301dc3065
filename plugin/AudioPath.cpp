#include "PluginProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Audio path: preparation, processing, the on/off ramp and the type crossfade.
//
// Nothing here waits on the audio thread: processBlock and setParameter take
// no lock, allocate nothing and make no system call. The processor's timer
// ticks on the message thread for the processor's whole life; the audio side
// only raises atomic counts and flags that the ticks read (type changes, the
// models' pending arrangement messages).
//
// The type switch is prepared on the message thread and handed to the audio
// thread without a lock. The timer never touches a model the audio thread may
// be running: it announces the switch (targetType, then typeChangePending),
// waits until no block that began before the announcement is still running
// (processBlock keeps blockCounter odd while it runs), prepares the incoming
// model and raises `crossfading` with a release store. A block that sees the
// announcement leaves the incoming model alone until `crossfading` is raised.

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Gains at or below this count as silence (single precision, as the ramps run).
constexpr float silentGain = 1e-15f;

// The scratch buffers hold at least this many samples whatever the host's block size.
constexpr int minimumScratchSamples = 16384;

// Rate used when a host reports none that is usable (zero, negative, not a number).
constexpr double fallbackSampleRate = 44100.0;

void copySamples (const float* from, float* to, int numSamples) noexcept
{
    if (numSamples > 0)
        std::memcpy (to, from, static_cast<size_t> (numSamples) * sizeof (float));
}

// Reverb type of a "reverbType" value; a value that selects no model keeps `current`.
int typeFromValue (float value, int current) noexcept
{
    const int type = Parameters::reverbTypeOf (value);
    return (type >= 0 && type < numReverbTypes) ? type : current;
}

// A value that is not a number on either side counts as changed.
bool differs (float value, float lastPassed) noexcept { return ! (value == lastPassed); }

// Keeps the block counter odd from the start of a block to its end.
class RunningBlock final
{
public:
    explicit RunningBlock (std::atomic<std::uint32_t>& c) noexcept : counter (c) { counter.fetch_add (1, std::memory_order_seq_cst); }

    ~RunningBlock() { counter.fetch_add (1, std::memory_order_release); }

private:
    std::atomic<std::uint32_t>& counter;

    JUCE_DECLARE_NON_COPYABLE (RunningBlock)
};
} // namespace

//==============================================================================
// Preparation

void TavilonZD4819AudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    const juce::ScopedLock preparing (preparationLock);

    const double rate = (std::isfinite (sampleRate) && sampleRate > 0.0) ? sampleRate : fallbackSampleRate;
    bypassRamp.rampLength = static_cast<std::int16_t> (rampLength (rate));
    bypassRamp.rampCounter = bypassRamp.rampLength;

    const int capacity = std::max (maximumBlockSize, minimumScratchSamples);
    for (auto* scratch : { &typeBuffer[0], &typeBuffer[1], &dryBuffer[0], &dryBuffer[1] })
    {
        scratch->reset();
        scratch->reset (new float[static_cast<size_t> (capacity)]());
    }
    scratchCapacity = capacity;

    for (int type = 0; type < numReverbTypes; ++type)
    {
        auto* model = modelOfType (type);
        model->setSampleRate (static_cast<float> (rate));
        model->setExpectedSampleFrame (capacity);
    }

    forceCalcParams();
}

void TavilonZD4819AudioProcessor::releaseResources()
{
    const juce::ScopedLock preparing (preparationLock);

    for (auto* scratch : { &typeBuffer[0], &typeBuffer[1], &dryBuffer[0], &dryBuffer[1] })
        scratch->reset();
    scratchCapacity = 0;
}

void TavilonZD4819AudioProcessor::forceCalcParams()
{
    effectOn = liveParams[paramOnBypass].load (relaxed) > 0.0f;
    bypassRamp.rampStep = 0.0f;
    bypassRamp.rampCounter = bypassRamp.rampLength;
    bypassRamp.rampGain = bypassRamp.rampTarget = effectOn ? 1.0f : 0.0f;

    const int type = typeFromValue (liveParams[paramReverbType].load (relaxed), targetType.load (relaxed));
    activeType.store (type, relaxed);
    targetType.store (type, relaxed);

    auto& fade = typeCrossfade;
    fade.crossfading.store (false, relaxed);
    fade.typeChangePending.store (false, relaxed);
    fade.typeFade = 1.0f;
    fade.typeFadeStep = 0.0f;

    for (int t = 0; t < numReverbTypes; ++t)
    {
        modelOfType (t)->resetBuffer();
        modelOfType (t)->resetCoeffs();
    }

    for (int t = 0; t < numReverbTypes; ++t)
        modelOfType (t)->setParameter (modelLayouts[t].indexOf (ModelParameter::bypass), 1.0f);

    forEachLiveModelValue ([this] (int parameter, float value) {
        lastPassed[parameter] = value;
        for (int t = 0; t < numReverbTypes; ++t)
            modelOfType (t)->setParameter (modelIndexOf (parameter, t), value);
    });

    for (int t = 0; t < numReverbTypes; ++t)
        modelOfType (t)->forceCalcParams();

    fade.typeChangePending.store (false, relaxed);
}

//==============================================================================
// Processing

void TavilonZD4819AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const RunningBlock running (typeCrossfade.blockCounter);

    const int numSamples = buffer.getNumSamples();
    const int numChannels = buffer.getNumChannels();
    const int numInputs = std::min (getTotalNumInputChannels(), numChannels);
    const int numOutputs = std::min (getTotalNumOutputChannels(), numChannels);
    if (numOutputs < 1 || numSamples < 0)
        return;

    float* left = buffer.getWritePointer (0);
    float* right = numOutputs >= 2 ? buffer.getWritePointer (1) : nullptr;

    // Mono input feeding a stereo output: both sides start as the input.
    if (numInputs < 2 && right != nullptr)
        copySamples (left, right, numSamples);

    // Not prepared (no scratch buffers): the block passes as it came in.
    if (scratchCapacity <= 0)
        return;

    // The type state is read once and holds for the whole block. The
    // announcement is read in the timer's reverse order, so a block that sees
    // typeChangePending also sees the new targetType.
    bool blockCrossfading = typeCrossfade.crossfading.load (std::memory_order_acquire);
    const bool announced = typeCrossfade.typeChangePending.load (std::memory_order_seq_cst);
    const int blockTargetType = targetType.load (std::memory_order_seq_cst);
    const int skippedType = (announced && ! blockCrossfading) ? blockTargetType : -1;

    // On/off edge: switching on restarts every model from silence.
    const float onValue = liveParams[paramOnBypass].load (relaxed);
    const bool on = onValue > 0.0f;
    if (on != effectOn)
    {
        effectOn = on;
        if (on)
            for (int t = 0; t < numReverbTypes; ++t)
                if (t != skippedType)
                    modelOfType (t)->resetBuffer();
    }

    // Off and settled: the input passes untouched.
    if (onValue == 0.0f && bypassRamp.rampGain < silentGain)
    {
        if (numInputs == 1)
            for (int channel = numInputs; channel < numOutputs; ++channel)
                copySamples (left, buffer.getWritePointer (channel), numSamples);
        return;
    }

    // Every model gets every live value; only the selected one recomputes,
    // and only what changed. A model being prepared is left alone and catches
    // up through calcParameter once it is handed over, because its last-passed
    // values stay behind meanwhile.
    forEachLiveModelValue ([&] (int parameter, float value) {
        if (handOverValue (parameter, value, differs (value, lastPassed[parameter]), blockTargetType, skippedType))
            lastPassed[parameter] = value;
    });

    // A block longer than the scratch buffers runs in pieces that fit them,
    // which also keeps the models from growing their own buffers here.
    int start = 0;
    do
    {
        const int length = std::min (numSamples - start, scratchCapacity);
        processSegment (left + start, right != nullptr ? right + start : nullptr, length, blockTargetType, blockCrossfading);
        start += length;
    } while (start < numSamples);
}

bool TavilonZD4819AudioProcessor::handOverValue (int parameter, float value, bool changed, int calcType, int skippedType)
{
    for (int t = 0; t < numReverbTypes; ++t)
        if (t != skippedType)
            modelOfType (t)->setParameter (modelIndexOf (parameter, t), value);

    if (! changed)
        return false;

    if (skippedType >= 0 && calcType == skippedType)
        return false;

    if (auto* model = modelOfType (calcType))
        model->calcParameter (modelIndexOf (parameter, calcType));

    return true;
}

void TavilonZD4819AudioProcessor::processSegment (float* left, float* right, int numSamples, int blockTargetType, bool& blockCrossfading)
{
    // Copies of the input: the dry side of the on/off ramp, and the incoming
    // model's input during a type crossfade.
    copySamples (left, dryBuffer[0].get(), numSamples);
    if (right != nullptr)
        copySamples (right, dryBuffer[1].get(), numSamples);

    if (blockCrossfading)
    {
        copySamples (left, typeBuffer[0].get(), numSamples);
        if (right != nullptr)
            copySamples (right, typeBuffer[1].get(), numSamples);
    }

    if (auto* model = modelOfType (activeType.load (relaxed)))
    {
        if (right != nullptr)
            model->process (left, right, numSamples);
        else
            model->process (left, numSamples);
    }

    if (blockCrossfading)
        crossfadeTypes (left, right, numSamples, blockTargetType, blockCrossfading);

    applyBypassRamp (left, right, numSamples);
}

void TavilonZD4819AudioProcessor::crossfadeTypes (float* left, float* right, int numSamples, int blockTargetType, bool& blockCrossfading)
{
    float* incomingLeft = typeBuffer[0].get();
    float* incomingRight = right != nullptr ? typeBuffer[1].get() : nullptr;

    if (auto* incoming = modelOfType (blockTargetType))
    {
        if (right != nullptr)
            incoming->process (incomingLeft, incomingRight, numSamples);
        else
            incoming->process (incomingLeft, numSamples);
    }

    // f is the outgoing model's weight: 1 down to exactly 0 after rampLength
    // samples, since the step is minus one over a power of two.
    auto& fade = typeCrossfade;
    const float step = fade.typeFadeStep;
    float weight = fade.typeFade;
    bool ended = false;

    for (int k = 0; k < numSamples; ++k)
    {
        float f = weight;
        if (f > silentGain)
        {
            f += step;
            weight = f;
        }
        if (f <= silentGain)
        {
            weight = 0.0f;
            ended = true;
            f = 0.0f;
        }

        left[k] = (1.0f - f) * incomingLeft[k] + f * left[k];
        if (right != nullptr)
            right[k] = (1.0f - f) * incomingRight[k] + f * right[k];
    }

    fade.typeFade = weight;

    // The audio thread alone ends a crossfade; the release store publishes
    // the new activeType and the fade fields to the timer.
    if (ended)
    {
        activeType.store (blockTargetType, relaxed);
        blockCrossfading = false;
        fade.crossfading.store (false, std::memory_order_release);
    }
}

void TavilonZD4819AudioProcessor::applyBypassRamp (float* left, float* right, int numSamples) noexcept
{
    auto& ramp = bypassRamp;
    const float target = effectOn ? 1.0f : 0.0f;
    if (target != ramp.rampTarget)
    {
        ramp.rampStep = (target - ramp.rampGain) * (1.0f / static_cast<float> (ramp.rampLength));
        ramp.rampCounter = 0;
        ramp.rampTarget = target;
    }

    // Settled on: the mix would give the processed signal back unchanged.
    if (ramp.rampCounter >= ramp.rampLength && ramp.rampGain == 1.0f)
        return;

    const float* dryLeft = dryBuffer[0].get();
    const float* dryRight = dryBuffer[1].get();
    std::int16_t counter = ramp.rampCounter;
    float gain = ramp.rampGain;

    for (int k = 0; k < numSamples; ++k)
    {
        if (counter < ramp.rampLength)
        {
            ++counter;
            gain += ramp.rampStep;
            if (gain > 1.0f)
                gain = 1.0f;
            else if (gain < silentGain)
                gain = 0.0f;
        }

        left[k] = gain * left[k] + (1.0f - gain) * dryLeft[k];
        if (right != nullptr)
            right[k] = gain * right[k] + (1.0f - gain) * dryRight[k];
    }

    ramp.rampCounter = counter;
    ramp.rampGain = gain;
}

//==============================================================================
// The timer, on the message thread

void TavilonZD4819AudioProcessor::timerCallback() { onTimerTick (juce::Time::getMillisecondCounterHiRes()); }

void TavilonZD4819AudioProcessor::onTimerTick (double nowMs)
{
    // A run of type changes leads to one switch, typeChangeDelayMs after the
    // tick that saw the last of them.
    const auto changes = typeChangeCount.load (std::memory_order_acquire);
    if (changes != typeChangeCountSeen)
    {
        typeChangeCountSeen = changes;
        typeChangeSeenAtMs = nowMs;
        typeSwitchWaiting = true;
    }

    if (typeSwitchWaiting && nowMs - typeChangeSeenAtMs >= typeChangeDelayMs)
        typeSwitchWaiting = ! switchType();

    // Last, so that the incoming model's own announcement goes out in this tick.
    sendPendingArrangementMessages();
}

bool TavilonZD4819AudioProcessor::isTypeSwitchWaiting() const noexcept
{
    return typeSwitchWaiting || typeChangeCount.load (std::memory_order_acquire) != typeChangeCountSeen;
}

void TavilonZD4819AudioProcessor::sendPendingArrangementMessages()
{
    forEachModel ([] (auto& model) { model.sendPendingArrangementMessage(); });
}

// Makes the switch to the live type, or the next step of it. Returns false
// while the switch has to wait for a later tick: a block that began before the
// announcement is still running, or a crossfade has still to end.
bool TavilonZD4819AudioProcessor::switchType()
{
    const juce::ScopedLock preparing (preparationLock);
    auto& fade = typeCrossfade;

    // Inactive: prepareToPlay selects the type from the live value anyway.
    if (scratchCapacity <= 0)
        return true;

    if (fade.typeChangePending.load (std::memory_order_seq_cst))
    {
        // A block that began before the announcement may still use the incoming model.
        if (fade.blockCounter.load (std::memory_order_seq_cst) == fade.blockCountAtAnnouncement)
            return false;

        completeTypeChange();
    }
    else
    {
        const int current = targetType.load (relaxed);
        const int type = typeFromValue (liveParams[paramReverbType].load (relaxed), current);
        if (type == current)
            return true;

        // A new switch waits until the audio thread has ended the running crossfade.
        if (fade.crossfading.load (std::memory_order_acquire))
            return false;

        targetType.store (type, std::memory_order_seq_cst);
        fade.typeChangePending.store (true, std::memory_order_seq_cst);

        const auto count = fade.blockCounter.load (std::memory_order_seq_cst);
        if ((count & 1u) != 0)
        {
            fade.blockCountAtAnnouncement = count;
            return false;
        }

        completeTypeChange();
    }

    // A change that arrived meanwhile is taken up once this crossfade has ended.
    const int wanted = typeFromValue (liveParams[paramReverbType].load (relaxed), targetType.load (relaxed));
    return wanted == targetType.load (relaxed);
}

void TavilonZD4819AudioProcessor::completeTypeChange()
{
    if (auto* incoming = modelOfType (targetType.load (relaxed)))
    {
        incoming->resetBuffer();
        incoming->resetCoeffs();
        incoming->forceCalcParams();
    }

    auto& fade = typeCrossfade;
    fade.typeFade = 1.0f;
    fade.typeFadeStep = -(1.0f / static_cast<float> (bypassRamp.rampLength));
    fade.crossfading.store (true, std::memory_order_release);
    fade.typeChangePending.store (false, std::memory_order_seq_cst);
}
