#pragma once

#include "PluginProcessor.h"
#include "PresetRoot.h"

#include <cmath>
#include <cstdlib>

// One processor for the whole run, with JUCE initialised as in a host; each
// input starts from the default programs so that runs are reproducible. Both
// live until the process exits: destroyed among the other statics, JUCE's
// shutdown would run after the statics it cleans up are gone.
inline TavilonZD4819AudioProcessor& fuzzProcessor()
{
    static auto* const initialiser = new juce::ScopedJuceInitialiser_GUI();
    static auto* const processor = new TavilonZD4819AudioProcessor();
    juce::ignoreUnused (initialiser);
    processor->initDefaultPreset();
    return *processor;
}

// What must hold after any input: indices in range, values finite.
inline void checkInvariants (TavilonZD4819AudioProcessor& processor)
{
    const int current = processor.currentProgram.load();
    if (current < 0 || current >= TavilonZD4819AudioProcessor::numPrograms)
        std::abort();
    for (auto& program : processor.programs)
    {
        const int channel = program.activeChannel.load();
        if (channel != 0 && channel != 1)
            std::abort();
        for (auto& set : program.values)
            for (auto& value : set)
                if (! std::isfinite (value.load()))
                    std::abort();
    }
    for (auto& value : processor.liveParams)
        if (! std::isfinite (value.load()) || value.load() < 0.0f || value.load() > 1.0f)
            std::abort();
}
