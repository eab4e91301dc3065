#pragma once

#include <juce_events/juce_events.h>

// The class tree every signal block and reverb model derives from. Blocks keep
// their settings apart from their coefficients: setters only store, calc()
// computes coefficients, resetBuffer() clears signal memory and resetCoeffs()
// returns coefficients and ramps to their start values.

class DspBase
{
public:
    DspBase() = default;
    virtual ~DspBase() = default;

    virtual void setSampleRate (float fs) { sampleRate = fs; }
    virtual float getSampleRate() const { return sampleRate; }
    virtual juce::String getName() const { return name != nullptr ? juce::String (name) : juce::String(); }
    virtual void reset()
    {
        resetBuffer();
        resetCoeffs();
    }
    virtual void resetBuffer() {}
    virtual void resetCoeffs() {}
    virtual void calc() {}

protected:
    float sampleRate = 44100.0f;
    const char* name = "DspBase";
};

// A block that processes one sample (or one left/right pair) at a time in
// doubles. The two-channel form keeps an independent state per channel.
class ModuleBase : public DspBase
{
public:
    ModuleBase() { name = "ModuleBase"; }

    virtual void process (double& x) = 0;
    virtual void process (double& left, double& right) = 0;
};

// A block that processes float buffers in place.
class FxModuleBase : public DspBase
{
public:
    FxModuleBase() { name = "FxModuleBase"; }

    virtual void process (float* buffer, int numSamples) = 0;
    virtual void process (float* left, float* right, int numSamples) = 0;
};

// An FxModuleBase with an array of normalised parameters. The array is
// allocated by the concrete model and freed by its destructor.
class FxBase : public FxModuleBase
{
public:
    virtual void setParameter (int index, float value) = 0;
    virtual void calcParameter (int index) = 0;
    virtual float getDefaultParameter (int index) const = 0;
    virtual float getParameter (int index) const
    {
        if (parameters == nullptr || index < 0 || index >= parameterNum)
            return 0.0f;
        return parameters[index];
    }
    virtual const float* getAllParameters() const { return parameters; }
    virtual juce::String getParameterName (int index) const = 0;
    virtual int getParameterNum() const { return parameterNum; }
    virtual void setExpectedSampleFrame (int numSamples) { expectedSampleFrame = numSamples; }
    virtual int getExpectedSampleFrame() const { return expectedSampleFrame; }
    virtual void setBpm (float newBpm) { bpm = newBpm; }
    virtual float getBpm() const { return bpm; }
    virtual void forceCalcParams() = 0;

protected:
    float* parameters = nullptr;
    int parameterNum = 0;
    int expectedSampleFrame = 0;
    float bpm = 120.0f;
};

// Base of the reverb models. The broadcaster carries the arrangement message
// that a model sends when its stereo mode changes.
class ModuleModel : public FxBase, public juce::ActionBroadcaster
{
public:
    ModuleModel() { name = "ModuleModel"; }

    void process (float*, int) override {}
    void process (float*, float*, int) override {}

    virtual void setInputsUsed (int n) { inputsUsed = n; }
    virtual int getInputsUsed() const { return inputsUsed; }
    virtual void setOutputsUsed (int n) { outputsUsed = n; }
    virtual int getOutputsUsed() const { return outputsUsed; }
    virtual bool isContainer() const { return false; }
    virtual void setFloorId (int id) { floorId = id; }
    virtual int getFloorId() const { return floorId; }
    virtual void setColumn (int c) { column = c; }
    virtual int getColumn() const { return column; }
    virtual bool isUiNeedsUpdate() const { return uiNeedsUpdate; }
    virtual void requestUiNeedsUpdate() { uiNeedsUpdate = true; }
    virtual void clearUiNeedsUpdate() { uiNeedsUpdate = false; }

    // Buffer entry: two inputs run the stereo path, one input runs the mono
    // path on the left buffer and copies the result to the right one.
    virtual void processBlock (float* left, float* right, int numSamples)
    {
        if (inputsUsed == 2)
        {
            process (left, right, numSamples);
        }
        else if (inputsUsed == 1)
        {
            process (left, numSamples);
            if (numSamples > 0)
                std::copy (left, left + numSamples, right);
        }
    }

protected:
    bool uiNeedsUpdate = false;
    int floorId = 0;
    int column = 0;
    int inputsUsed = 1;
    int outputsUsed = 1;
};
