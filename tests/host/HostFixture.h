#pragma once

#include <gtest/gtest.h>

#include <juce_audio_processors/juce_audio_processors.h>

// Loads the built VST3 bundle through JUCE's VST3 hosting, as a DAW does.
class HostedPlugin : public ::testing::Test
{
protected:
    static juce::File bundle()
    {
        // The binary lies in <bundle>/Contents/<arch>/; the host is given the bundle.
        return juce::File (TAVILON_VST3_BINARY).getParentDirectory().getParentDirectory().getParentDirectory();
    }

    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate = 44100.0, int blockSize = 512)
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle().getFullPathName());
        if (types.isEmpty())
            return nullptr;

        juce::String error;
        auto instance = format.createInstanceFromDescription (*types[0], sampleRate, blockSize, error);
        EXPECT_TRUE (error.isEmpty()) << error;
        return instance;
    }

    static juce::PluginDescription describe()
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, bundle().getFullPathName());
        return types.isEmpty() ? juce::PluginDescription() : *types[0];
    }
};
