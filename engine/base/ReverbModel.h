#pragma once

#include "DspBase.h"
#include "ModelMath.h"
#include "ModelParameters.h"
#include "SampleRate.h"
#include "../blocks/SmoothVolume.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>

// Own on/off crossfade of a model.
enum ModelFadeState
{
    fadeOff = 0, // input passes unchanged
    fadeIn = 1,
    fadeOn = 2,
    fadeOut = 3
};

// Behaviour the five reverb models share: the parameter table, the on/off
// fade, growth of the scratch buffers, the stereo-mode switch and its
// arrangement message, the dry and wet gains and the fade length.
//
// Derived is the concrete model. It provides
//   void processReverb (float* buffer, int n);
//   void processReverb (float* left, float* right, int n);
//   void setReverbValue (float v);      // decay setting, cheap
//   void setToneValue (float v);        // tone setting, cheap
//   void calcTone();                    // work for calcParameter(tone); may be empty
// and calls constructModel() at the end of its constructor, once its blocks
// exist, because virtual calls from this base's constructor would not reach it.
// Its resetBuffer() sets tailCleared. Its stereo processReverb runs the routing
// of wideStereoSeen; a model that keeps its tail across a change of stereo
// mode declares
//   static constexpr bool restartsOnStereoChange = false;
template <class Derived>
class ReverbModel : public ModuleModel
{
public:
    static constexpr const char* arrangementMessage = "ModuleViewController arrangeModelInputsOutputs";

    // A change of stereo mode clears the reverb (all but the spring).
    static constexpr bool restartsOnStereoChange = true;

    ~ReverbModel() override
    {
        delete[] parameters;
        parameters = nullptr;
    }

    // Where the model keeps its parameters (Bypass always at index 0); a
    // model that keeps them elsewhere declares a parameterLayout of its own.
    static constexpr ModelParameterLayout parameterLayout = standardModelLayout;

    float getDefaultParameter (int index) const override
    {
        return isValidIndex (index) ? Derived::parameterLayout.infoAt (index).defaultValue : 0.0f;
    }

    juce::String getParameterName (int index) const override
    {
        return isValidIndex (index) ? juce::String (Derived::parameterLayout.infoAt (index).name) : juce::String();
    }

    void setParameter (int index, float value) override
    {
        if (! isValidIndex (index))
            return;

        parameters[index] = value;

        if (index == 0)
        {
            modelOn = value > 0.0f;
        }
        else if (index == layout.stereo)
        {
            wideStereo = value > 0.0f;
            announceArrangement();
        }
        else if (index == layout.reverb)
        {
            derived().setReverbValue (value);
        }
        else if (index == layout.tone)
        {
            derived().setToneValue (value);
        }
        else if (index == layout.dry)
        {
            dryVolume.setValue (2.0f * value);
        }
        else if (index == layout.wet)
        {
            // While the wet signal fades out for a stereo-mode change, the
            // level waits in the array until the new mode's wet ramps in.
            if (! stereoFadingOut)
                wetVolume.setValue (2.0f * value);
        }
    }

    void calcParameter (int index) override
    {
        if (! isValidIndex (index))
            return;

        if (index == 0)
            triggerFade();
        else if (index == layout.dry)
            dryVolume.calc();
        else if (index == layout.wet && ! stereoFadingOut)
            wetVolume.calc();
        else if (index == layout.tone)
            derived().calcTone();
    }

    void setExpectedSampleFrame (int numSamples) override
    {
        expectedSampleFrame = numSamples;
        const auto size = static_cast<size_t> (std::max (numSamples, 0));
        scratchLeft.reset (new float[size]());
        scratchRight.reset (new float[size]());
    }

    void process (float* buffer, int numSamples) override { processWithFade (buffer, nullptr, numSamples); }
    void process (float* left, float* right, int numSamples) override { processWithFade (left, right, numSamples); }

    void processBlock (float* left, float* right, int numSamples) override
    {
        const bool wide = wideStereo;

        if (inputsUsed == 2)
        {
            process (left, right, numSamples);
        }
        else if (inputsUsed == 1)
        {
            if (! wide)
            {
                process (left, numSamples);
                copySamples (left, right, numSamples);
            }
            else
            {
                copySamples (left, right, numSamples);
                process (left, right, numSamples);
            }
        }
    }

    // The arrangement message goes out on the message thread. A model on its
    // own sends it as soon as it is due, on the thread that changed the stereo
    // mode. A model driven from an audio thread is told to defer its messages:
    // it then only records that one is due, and its owner's message-thread
    // timer sends it through sendPendingArrangementMessage, so the audio
    // thread never takes the broadcaster's lock or posts a message.
    void deferArrangementMessages() noexcept { arrangementMessagesDeferred.store (true, std::memory_order_relaxed); }

    // Message thread: sends the message if one is due; changes recorded
    // since the last call go out as one message.
    void sendPendingArrangementMessage()
    {
        if (arrangementMessagePending.exchange (false, std::memory_order_acquire))
            sendActionMessage (arrangementText());
    }

    bool isArrangementMessagePending() const noexcept { return arrangementMessagePending.load (std::memory_order_relaxed); }

    // Observers for tests and the processor.
    bool isModelOn() const noexcept { return modelOn; }
    bool isWideStereo() const noexcept { return wideStereo; }
    int getFadeState() const noexcept { return fadeState; }
    int getFadeLength() const noexcept { return fadeLength; }
    float getDecayGain() const noexcept { return decayGain; }
    float getSmoothingCoeff() const noexcept { return smoothingCoeff; }

protected:
    explicit ReverbModel (const char* modelName)
        : layout { indexOf (ModelParameter::stereoOn), indexOf (ModelParameter::reverb), indexOf (ModelParameter::tone),
                   indexOf (ModelParameter::dryLevel), indexOf (ModelParameter::wetLevel) }
    {
        static_assert (indexOf (ModelParameter::bypass) == 0, "setParameter and calcParameter take Bypass at index 0");
        name = modelName;
        parameterNum = Derived::parameterLayout.numParameters();
        parameters = new float[static_cast<size_t> (parameterNum)]();
    }

    // Second half of construction, called by the concrete model's constructor
    // when its blocks exist: applies every default through the virtual table
    // (which announces the arrangement once) and resets the model.
    void constructModel()
    {
        fadeState = fadeOff;
        modelWasOn = false;
        wideStereo = false;
        wideStereoSeen = false;
        wideStereoApplied = false;
        wideStereoAnnounced = true;

        for (int i = 0; i < parameterNum; ++i)
            setParameter (i, getDefaultParameter (i));

        scratchLeft.reset();
        scratchRight.reset();
        reset();
    }

    // Stores the rate and gives it to the two gain ramps and the smoothing
    // coefficient; the concrete model sizes its own blocks after this.
    void setSharedSampleRate (float fs)
    {
        sampleRate = fs;
        dryVolume.setSampleRate (fs);
        wetVolume.setSampleRate (fs);
        smoothingCoeff = ModelMath::smoothingCoefficient (fs);
    }

    // Start of forceCalcParams(): the fade follows modelOn without a fade, and
    // the fade length follows the sample rate. A stereo-mode change still
    // fading its wet signal out is complete: the recalculation follows a clear
    // of the buffers and sets the levels anew.
    void forceFadeFromModelOn()
    {
        if (stereoFadingOut)
        {
            stereoFadingOut = false;
            wideStereoSeen = wideStereo;
        }

        modelWasOn = modelOn;
        fadeState = modelOn ? fadeOn : fadeOff;
        fadeWetGain = modelOn ? 1.0f : 0.0f;
        fadeDryGain = modelOn ? 0.0f : 1.0f;
        fadeLength = rampLength (sampleRate);
        fadeStep = 1.0f / static_cast<float> (fadeLength);
    }

    // Dry and wet targets from the stored levels (the ramps start at calc()).
    void setLevelsFromParameters()
    {
        dryVolume.setValue (2.0f * parameters[layout.dry]);
        wetVolume.setValue (2.0f * parameters[layout.wet]);
    }

    void resetLevelCoeffs()
    {
        dryVolume.resetCoeffs();
        wetVolume.resetCoeffs();
    }

    void calcLevels()
    {
        dryVolume.calc();
        wetVolume.calc();
    }

    // A fade starts when modelOn changed since it was last acted upon.
    void triggerFade()
    {
        if (modelOn != modelWasOn)
        {
            fadeState = (! modelWasOn && modelOn) ? fadeIn : fadeOut;
            modelWasOn = modelOn;
        }
    }

    void announceArrangement()
    {
        if (getInputsUsed() == 1)
        {
            wideStereoApplied = wideStereo;
            if (wideStereoAnnounced != wideStereoApplied)
            {
                arrangementMessagePending.store (true, std::memory_order_release);
                wideStereoAnnounced = wideStereoApplied;
                if (! arrangementMessagesDeferred.load (std::memory_order_relaxed))
                    sendPendingArrangementMessage();
            }
        }
        else
        {
            wideStereoAnnounced = ! wideStereoApplied;
        }
    }

    // Block-rate view of the two mix gains: out = dry(input) + wet(reverb).
    inline double mix (double input, double wet)
    {
        dryVolume.process (input);
        wetVolume.process (wet);
        return input + wet;
    }

    inline void mix (double& left, double& right, double wetLeft, double wetRight)
    {
        dryVolume.process (left, right);
        wetVolume.process (wetLeft, wetRight);
        left += wetLeft;
        right += wetRight;
    }

    bool modelOn = true;
    bool modelWasOn = false;
    bool wideStereo = false;
    bool wideStereoSeen = false;
    // The wet signal is ramping down before the reverb is cleared for a change
    // of stereo mode; the reverb still runs in the routing of wideStereoSeen.
    bool stereoFadingOut = false;
    // Nothing has been processed since the last resetBuffer(): the reverb is
    // silent, and a change of stereo mode needs no fade.
    bool tailCleared = true;
    bool wideStereoApplied = false;
    bool wideStereoAnnounced = true;
    int fadeState = fadeOff;
    int fadeLength = 2048;
    float fadeStep = 1.0f / 2048.0f;
    float fadeWetGain = 0.0f;
    float fadeDryGain = 1.0f;
    std::unique_ptr<float[]> scratchLeft;
    std::unique_ptr<float[]> scratchRight;
    float smoothingCoeff = ModelMath::smoothingCoefficient (44100.0f);
    float decayGain = 0.0f;
    SmoothVolume dryVolume;
    SmoothVolume wetVolume;

private:
    Derived& derived() noexcept { return static_cast<Derived&> (*this); }

    bool isValidIndex (int index) const noexcept { return static_cast<unsigned> (index) < static_cast<unsigned> (parameterNum); }

    // Built once, so that sending the message does not allocate its text.
    static const juce::String& arrangementText()
    {
        static const juce::String text (arrangementMessage);
        return text;
    }

    static void copySamples (const float* from, float* to, int numSamples)
    {
        if (numSamples > 0)
            std::memcpy (to, from, static_cast<size_t> (numSamples) * sizeof (float));
    }

    void processWithFade (float* left, float* right, int numSamples)
    {
        if (numSamples > expectedSampleFrame)
            setExpectedSampleFrame (numSamples);

        switch (fadeState)
        {
            case fadeOff: return;

            case fadeOn: runReverb (left, right, numSamples); return;

            case fadeIn:
            case fadeOut: break;

            default: return;
        }

        const float* dryLeft = scratchLeft.get();
        const float* dryRight = scratchRight.get();
        copySamples (left, scratchLeft.get(), numSamples);
        if (right != nullptr)
            copySamples (right, scratchRight.get(), numSamples);

        runReverb (left, right, numSamples);

        const bool fadingIn = fadeState == fadeIn;
        for (int k = 0; k < numSamples; ++k)
        {
            left[k] = left[k] * fadeWetGain + dryLeft[k] * fadeDryGain;
            if (right != nullptr)
                right[k] = right[k] * fadeWetGain + dryRight[k] * fadeDryGain;

            if (fadingIn)
            {
                if (fadeWetGain < 1.0f)
                {
                    fadeWetGain += fadeStep;
                    fadeDryGain -= fadeStep;
                }
                else
                {
                    fadeWetGain = 1.0f;
                    fadeDryGain = 0.0f;
                    fadeState = fadeOn;
                }
            }
            else
            {
                if (fadeDryGain < 1.0f)
                {
                    fadeDryGain += fadeStep;
                    fadeWetGain -= fadeStep;
                }
                else
                {
                    fadeDryGain = 1.0f;
                    fadeWetGain = 0.0f;
                    fadeState = fadeOff;
                }
            }
        }
    }

    void runReverb (float* left, float* right, int numSamples)
    {
        if (right == nullptr)
        {
            // The mono routine ignores the stereo mode: a fade-out for a
            // change of mode turns round, and the tail goes on.
            if (stereoFadingOut)
            {
                stereoFadingOut = false;
                rampWetToLevel();
            }
            derived().processReverb (left, numSamples);
        }
        else if (Derived::restartsOnStereoChange && (wideStereo != wideStereoSeen || stereoFadingOut))
        {
            changeStereoMode (left, right, numSamples);
            return;
        }
        else
        {
            derived().processReverb (left, right, numSamples);
        }

        if (numSamples > 0)
            tailCleared = false;
    }

    // A change of stereo mode restarts the reverb from silence in the new
    // routing. Clearing a reverb that still sounds would cut its wet signal
    // off within a sample, so the wet gain first ramps down to 0 over the wet
    // ramp (the model's fade length) while the old routing runs on; then the
    // reverb is cleared and the new routing's wet signal ramps up to the wet
    // level. A reverb that holds nothing is cleared at once. A change back
    // during the ramp down turns it round and keeps the tail. The dry signal
    // is not touched.
    void changeStereoMode (float* left, float* right, int numSamples)
    {
        int done = 0;
        if (stereoFadingOut && wideStereo == wideStereoSeen)
        {
            stereoFadingOut = false;
            rampWetToLevel();
        }
        else if (! tailCleared)
        {
            if (! stereoFadingOut)
            {
                stereoFadingOut = true;
                wetVolume.setValue (0.0f);
                wetVolume.calc();
            }

            done = std::min (std::max (numSamples, 0), wetVolume.remainingRampSamples());
            derived().processReverb (left, right, done);
            if (wetVolume.remainingRampSamples() > 0)
                return;
        }

        if (wideStereo != wideStereoSeen)
        {
            wideStereoSeen = wideStereo;
            resetBuffer();
            if (stereoFadingOut)
            {
                stereoFadingOut = false;
                rampWetToLevel();
            }
        }

        derived().processReverb (left + done, right + done, numSamples - done);
        if (numSamples > done)
            tailCleared = false;
    }

    // The wet gain ramps from where it is to the stored wet level.
    void rampWetToLevel()
    {
        wetVolume.setValue (2.0f * parameters[layout.wet]);
        wetVolume.calc();
    }

    static constexpr int indexOf (ModelParameter parameter) noexcept { return Derived::parameterLayout.indexOf (parameter); }

    // The model's own index of each parameter it acts on beyond Bypass.
    struct ParameterIndices
    {
        int stereo, reverb, tone, dry, wet;
    };
    const ParameterIndices layout;

    // Raised where the message is due, cleared by the thread that sends it.
    std::atomic<bool> arrangementMessagePending { false };
    std::atomic<bool> arrangementMessagesDeferred { false };
};
