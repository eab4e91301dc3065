#include "PluginProcessor.h"

// Audio path: preparation, processing, the on/off ramp and the type crossfade.

void TavilonZD4819AudioProcessor::prepareToPlay (double, int)
{
}

void TavilonZD4819AudioProcessor::releaseResources()
{
}

void TavilonZD4819AudioProcessor::forceCalcParams()
{
}

void TavilonZD4819AudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const int numSamples = buffer.getNumSamples();
    if (getTotalNumInputChannels() < 2 && getTotalNumOutputChannels() >= 2 && buffer.getNumChannels() >= 2 && numSamples > 0)
        buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);
}

void TavilonZD4819AudioProcessor::timerCallback()
{
    stopTimer();
}
