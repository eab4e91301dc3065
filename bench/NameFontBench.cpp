#include <benchmark/benchmark.h>

#include "text/DefaultLookAndFeel.h"
#include "text/FontLenders.h"
#include "text/NameFont.h"

#include <fontconfig/fontconfig.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <fstream>
#include <unistd.h>

// A name laid out in the window's label font with the fallback, with the
// machine's own fonts and font configuration, from nothing known: new
// lenders each time, so that every time fontconfig's order for the text's
// weight is found, the own font's record read and, for a name in another
// script, the lending faces opened and their glyphs loaded (fontconfig's
// configuration itself is read once per process; BM_FontConfigurationLoad
// times that on its own). Arguments: 0 a name with a character that no font
// has, 1 a Japanese name.
//
// Counters: "resident_growth", the resident memory the process gained while
// one such layout was made and held (its lenders, typefaces and the pages of
// font files it touched), measured once before the timed runs.

namespace
{
const juce::String& nameOf (int which)
{
    static const juce::String names[] { juce::String::fromUTF8 ("Guitar 🎸"), juce::String::fromUTF8 ("日本語リバーブ") };
    return names[which];
}

double residentBytes()
{
    long pages = 0, resident = 0;
    std::ifstream ("/proc/self/statm") >> pages >> resident;
    return (double) resident * (double) ::sysconf (_SC_PAGESIZE);
}

// The lenders, so that what they opened is held while the memory is read.
FontLenders::Ptr layOut (const juce::String& name)
{
    FontLenders::Ptr lenders (new FontLenders());
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (NameFont::withFallback (juce::Font (15.0f), lenders), name, 0.0f, 0.0f);
    benchmark::DoNotOptimize (glyphs.getNumGlyphs());
    return lenders;
}

void BM_NameLayoutFromNothingKnown (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto& name = nameOf ((int) state.range (0));

    // The window's own typeface (from the installed fonts, through the
    // default look-and-feel that the window installs) and fontconfig's
    // configuration, which the window has before any name is drawn.
    DefaultLookAndFeel::install();
    juce::GlyphArrangement own;
    own.addLineOfText (juce::Font (15.0f), "Hall", 0.0f, 0.0f);
    FcInit();

    const double before = residentBytes();
    {
        const auto held = layOut (name);
        state.counters["resident_growth"] =
            benchmark::Counter (residentBytes() - before, benchmark::Counter::kDefaults, benchmark::Counter::kIs1024);
    }

    for (auto _ : state)
        layOut (name);
}
BENCHMARK (BM_NameLayoutFromNothingKnown)->Arg (0)->Arg (1)->Unit (benchmark::kMillisecond);

// Reading fontconfig's configuration and its caches of every installed font,
// as a process does once.
void BM_FontConfigurationLoad (benchmark::State& state)
{
    for (auto _ : state)
    {
        auto* config = FcInitLoadConfigAndFonts();
        benchmark::DoNotOptimize (config);
        FcConfigDestroy (config);
    }
}
BENCHMARK (BM_FontConfigurationLoad)->Unit (benchmark::kMillisecond);
} // namespace
