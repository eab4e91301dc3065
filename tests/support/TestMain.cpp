#include <gtest/gtest.h>

#include <juce_events/juce_events.h>

#include <cstdio>
#include <cstdlib>

#if TAVILON_FIXTURE_FONTS
#include "FixtureFonts.h"
#endif

// Every test binary runs with JUCE initialised (a message manager exists, as
// in a host) and without a display.
int main (int argc, char** argv)
{
    ::testing::InitGoogleTest (&argc, argv);

    // Headless means headless: without DISPLAY the framework falls back to
    // ":0.0" and would use any X server that happens to run there (and fail
    // the run when it goes away). No server ever runs on this display.
    ::setenv ("DISPLAY", ":65535", 1);

#if TAVILON_FIXTURE_FONTS
    // fontconfig reads FONTCONFIG_FILE when it is first initialised, which
    // only the name fonts and the window's typefaces do, in a test.
    const auto& fonts = fixturefonts::FixtureFonts::forThisProcess();
    if (! fonts.isReady())
    {
        std::fprintf (stderr, "The fixture fonts could not be written (fonts-dejavu-core is needed)\n");
        return 1;
    }
    ::setenv ("FONTCONFIG_FILE", fonts.configurationFile().getFullPathName().toRawUTF8(), 1);

    // The framework's own list of fonts (made by text drawn before the
    // window installs its default look-and-feel, and by the framework's
    // typefaces made from a font file's data) lists the fixture's folder
    // rather than the machine's font folders and the home's.
    ::setenv ("JUCE_FONT_PATH", fonts.getFolder().getFullPathName().toRawUTF8(), 1);
#endif
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    return RUN_ALL_TESTS();
}
