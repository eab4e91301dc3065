#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

// Every test binary runs with JUCE initialised (a message manager exists, as
// in a host); no display is needed.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
