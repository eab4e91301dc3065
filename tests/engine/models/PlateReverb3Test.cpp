#include <gtest/gtest.h>

#include "AvxFormsCheck.h"
#include "ModelHarness.h"
#include "base/SampleRate.h"
#include "models/PlateReverb3.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace ModelHarness;

// The plate's own known answers: lengths, taps and chirp settings by rate,
// first arrivals, the equivalences between its paths, and its recovery after
// a type switch. What every model shares is in ModelContractTest.

namespace platereverb3test
{
constexpr double noiseSeconds = shortRuns ? 1.0 : 60.0;

enum PlateIndex
{
    bypass = 0,
    stereoOn = 1,
    reverb = 2,
    tone = 3,
    dryLevel = 4,
    wetLevel = 5
};

struct LengthColumn
{
    float fs;
    int diffusers[4], modAllpasses[4], tankAllpasses[8], lines[4], excursion, taps[8], stretch, mask;
};

// Lengths, excursion, taps and chirp settings at four rates.
// clang-format off
constexpr LengthColumn lengthTable[] {
    { 22050.0f, { 79, 107, 163, 223 }, { 379, 311, 281, 179 }, { 593, 457, 379, 281, 701, 547, 479, 569 },
      { 751, 937, 809, 1181 }, 16, { 0, 163, 149, 859, 0, 443, 0, 1087 }, 1, 1 },
    { 44100.0f, { 149, 223, 331, 431 }, { 751, 617, 557, 359 }, { 1181, 907, 751, 557, 1399, 1097, 941, 1151 },
      { 1499, 1867, 1607, 2347 }, 33, { 0, 331, 281, 1721, 0, 887, 0, 2179 }, 2, 1 },
    { 46000.0f, { 157, 223, 337, 449 }, { 787, 643, 587, 379 }, { 1231, 947, 787, 587, 1451, 1151, 983, 1187 },
      { 1559, 1949, 1693, 2447 }, 35, { 0, 337, 293, 1801, 0, 929, 0, 2267 }, 2, 1 },
    { 48000.0f, { 163, 233, 347, 467 }, { 821, 673, 607, 397 }, { 1289, 991, 821, 607, 1523, 1193, 1031, 1237 },
      { 1627, 2029, 1753, 2551 }, 36, { 0, 349, 307, 1871, 0, 967, 0, 2371 }, 2, 1 },
};
// clang-format on

//==============================================================================
TEST (PlateReverb3, ParameterTable)
{
    auto plate = std::make_unique<PlateReverb3>();
    const char* names[] { "Bypass", "StereoOn", "Reverb", "Tone", "DryLevel", "WetLevel" };
    const float defaults[] { 1.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f };

    EXPECT_EQ (plate->getName(), "PlateReverb3");
    EXPECT_EQ (plate->getParameterNum(), 6);
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_EQ (plate->getParameterName (i), names[i]) << i;
        EXPECT_EQ (plate->getDefaultParameter (i), defaults[i]) << i;
    }
    EXPECT_EQ (plate->getParameterName (6), "");
    EXPECT_EQ (plate->getDefaultParameter (6), 0.0f);

    plate->setParameter (reverb, 1.0f);
    EXPECT_FLOAT_EQ (plate->getDecayGain(), 0.99f);
    plate->setParameter (reverb, 0.5f);
    EXPECT_FLOAT_EQ (plate->getDecayGain(), 0.792f);
    plate->setParameter (reverb, std::nanf (""));
    EXPECT_FLOAT_EQ (plate->getDecayGain(), 0.792f);
}

TEST (PlateReverb3, LengthsTapsAndChirpByRate)
{
    for (const auto& column : lengthTable)
    {
        const auto plate = prepared<PlateReverb3> (column.fs);
        for (int i = 0; i < 4; ++i)
        {
            EXPECT_EQ (plate->getDiffuserLength (i), column.diffusers[i]) << column.fs << " " << i;
            EXPECT_EQ (plate->getModAllpassLength (i), column.modAllpasses[i]) << column.fs << " " << i;
            EXPECT_EQ (plate->getLineLength (i), column.lines[i]) << column.fs << " " << i;
        }
        for (int i = 0; i < 8; ++i)
        {
            EXPECT_EQ (plate->getTankAllpassLength (i), column.tankAllpasses[i]) << column.fs << " " << i;
            EXPECT_EQ (plate->getTap (i), column.taps[i]) << column.fs << " " << i;
        }
        EXPECT_EQ (plate->getExcursion(), column.excursion) << column.fs;
        EXPECT_EQ (plate->getChirpStretch(), column.stretch) << column.fs;
        EXPECT_EQ (plate->getChirpMask(), column.mask) << column.fs;
    }
}

// Chirp stretch and mask follow the rate band; a boundary belongs to the
// upper band. Each tap stays inside the line it reads at every rate.
TEST (PlateReverb3, ChirpSettingsAtBandEdges)
{
    const struct
    {
        float fs;
        int stretch, mask;
    } cases[] {
        { 22050.0f, 1, 1 },  { 32000.0f, 1, 1 },  { 34049.996f, 1, 1 }, { 34050.0f, 2, 1 },   { 67999.99f, 2, 1 },
        { 68000.0f, 4, 3 },  { 88200.0f, 4, 3 },  { 96000.0f, 4, 3 },   { 136199.98f, 4, 3 }, { 136200.0f, 8, 7 },
        { 176400.0f, 8, 7 }, { 192000.0f, 8, 7 }, { 1.2e6f, 8, 7 },
    };
    for (const auto& c : cases)
    {
        const auto plate = prepared<PlateReverb3> (c.fs);
        EXPECT_EQ (plate->getChirpStretch(), c.stretch) << c.fs;
        EXPECT_EQ (plate->getChirpMask(), c.mask) << c.fs;
        for (int i = 0; i < 8; ++i)
            EXPECT_LE (plate->getTap (i), plate->getLineLength (i % 4)) << c.fs << " " << i;
    }
}

// forceCalcParams sets the cascade to 100 sections at -0.85 and aligns the
// high band for the current stretch.
TEST (PlateReverb3, HighBandAlignedForTheStretch)
{
    const struct
    {
        float fs;
        int N;
        double c;
    } cases[] { { 22050.0f, 8, 0.988094 }, { 48000.0f, 17, 0.609750 }, { 96000.0f, 34, 0.172343 }, { 192000.0f, 69, 0.352132 } };
    for (const auto& c : cases)
    {
        const auto plate = prepared<PlateReverb3> (c.fs);
        EXPECT_EQ (plate->getHighBandDelay().getN(), c.N) << c.fs;
        EXPECT_NEAR (plate->getHighBandDelay().getC(), c.c, 1.0e-6) << c.fs;
        EXPECT_EQ (plate->getDispersionCascade().getM(), 100);
        EXPECT_EQ (plate->getDispersionCascade().getA(), static_cast<double> (-0.85f));
    }
}

// The wet signal reaches the output first through taps[2] (line 3) on the
// left and through taps[5] (line 2) on the right of wide mode: each tap k
// reads the line's input of k - 1 samples before.
TEST (PlateReverb3, FirstArrivalsThroughTheShortestTaps)
{
    for (float fs : { 44100.0f, 48000.0f, 22050.0f, 96000.0f })
    {
        auto plate = prepared<PlateReverb3> (fs, { { dryLevel, 0.0f } });
        const int first = plate->getTap (2) - 1;
        const auto out = runMono (*plate, impulse (4096));
        EXPECT_EQ (firstNonZero (out), first) << fs;

        auto wide = prepared<PlateReverb3> (fs, { { dryLevel, 0.0f }, { stereoOn, 1.0f } });
        auto left = impulse (4096), right = impulse (4096);
        runStereo (*wide, left, right);
        EXPECT_EQ (firstNonZero (left), first) << fs;
        EXPECT_EQ (firstNonZero (right), wide->getTap (5) - 1) << fs;
    }

    auto plate = prepared<PlateReverb3> (44100.0f);
    EXPECT_EQ (plate->getTap (2) - 1, 280);
    EXPECT_EQ (plate->getTap (5) - 1, 886);
}

// Mono is the graph for one channel: it equals the left output of narrow mode
// and of wide mode fed the same signal on both inputs; narrow mode gives
// identical channels for identical inputs.
TEST (PlateReverb3, MonoNarrowAndWideAgree)
{
    for (float fs : { 22050.0f, 44100.0f, 96000.0f })
    {
        const auto input = noise (12000, 3);
        const auto mono = runMono (*prepared<PlateReverb3> (fs), input);

        auto narrow = prepared<PlateReverb3> (fs);
        auto nl = input, nr = input;
        runStereo (*narrow, nl, nr, 333);
        EXPECT_EQ (nl, mono) << fs;
        EXPECT_EQ (nr, mono) << fs;

        auto wide = prepared<PlateReverb3> (fs, { { stereoOn, 1.0f } });
        auto wl = input, wr = input;
        runStereo (*wide, wl, wr, 100);
        EXPECT_EQ (wl, mono) << fs;
        EXPECT_NE (wr, mono) << fs;
    }
}

// The AVX forms (tank kernels in every mode; in narrow mode the band filters
// four to a register, the band passes of neighbouring pieces side by side)
// give what the SSE2 forms give, bit for bit, in blocks that end inside a
// piece and across chunks, at the rates of each chirp setting.
TEST (PlateReverb3, AvxFormsMatchTheSse2Forms)
{
    AvxFormsCheck::expectSameOutput<PlateReverb3> ({ { 32000.0f, 301, Path::narrow },
                                                     { 44100.0f, 37, Path::narrow },
                                                     { 48000.0f, 128, Path::mono },
                                                     { 48000.0f, 301, Path::wide },
                                                     { 96000.0f, 301, Path::narrow },
                                                     { 192000.0f, 700, Path::narrow } });
}

// The processor's type switch: resetBuffer, resetCoeffs and forceCalcParams
// must restore what resetCoeffs cleared (cascade, high-band delay, LFOs,
// filters). The modulated allpasses keep their write positions, so the
// response differs from a fresh model only by interpolation.
TEST (PlateReverb3, TypeSwitchRestoresTheSettings)
{
    auto used = prepared<PlateReverb3> (48000.0f);
    runMono (*used, noise (10000, 4));
    used->resetBuffer();
    used->resetCoeffs();
    EXPECT_EQ (used->getDispersionCascade().getA(), 0.6);
    EXPECT_EQ (used->getHighBandDelay().getN(), 0);
    used->forceCalcParams();

    const auto a = runMono (*used, impulse (20000));
    const auto b = runMono (*prepared<PlateReverb3> (48000.0f), impulse (20000));
    EXPECT_LT (maxDifference (a, b), 1.0e-3f);
    EXPECT_EQ (firstNonZero (a), firstNonZero (b));
}

// A change of stereo mode restarts the reverb from silence once the tail's wet
// signal has faded out over the fade length; the next block in the same mode
// keeps the tail.
TEST (PlateReverb3, StereoModeChangeRestartsFromSilence)
{
    auto plate = prepared<PlateReverb3> (44100.0f, { { dryLevel, 0.0f } });
    auto l = noise (4096, 5), r = noise (4096, 6);
    runStereo (*plate, l, r);

    std::vector<float> zl (2048), zr (2048);
    runStereo (*plate, zl, zr);
    EXPECT_NE (firstNonZero (zl), -1);

    plate->setParameter (stereoOn, 1.0f);
    std::vector<float> fl (static_cast<size_t> (plate->getFadeLength())), fr (fl.size());
    runStereo (*plate, fl, fr);
    EXPECT_NE (firstNonZero (fl), -1);

    std::fill (zl.begin(), zl.end(), 0.0f);
    std::fill (zr.begin(), zr.end(), 0.0f);
    runStereo (*plate, zl, zr);
    EXPECT_EQ (firstNonZero (zl), -1);
    EXPECT_EQ (firstNonZero (zr), -1);
}

// Reverb 0: nothing recirculates, so only the diffusers' and the dispersion's
// own decay is left after half a second; at Reverb 1 the tank still rings.
TEST (PlateReverb3, ReverbSetsTheRecirculation)
{
    const auto energyAfter = [] (float reverbValue) {
        auto plate = prepared<PlateReverb3> (44100.0f, { { dryLevel, 0.0f }, { reverb, reverbValue } });
        return energy (runMono (*plate, impulse (44100)), 22050);
    };
    EXPECT_LT (energyAfter (0.0f), 1.0e-3 * energyAfter (1.0f));
    EXPECT_GT (energyAfter (1.0f), 1.0e-3);
}

// Tone 1 leaves the tank unfiltered and Tone 0 lowpasses every stage, so the
// dark tail carries less high-frequency energy.
TEST (PlateReverb3, ToneDarkensTheTail)
{
    const auto roughnessAt = [] (float toneValue) {
        auto plate = prepared<PlateReverb3> (44100.0f, { { dryLevel, 0.0f }, { tone, toneValue } });
        return roughness (runMono (*plate, noise (22050, 7)));
    };
    EXPECT_LT (roughnessAt (0.0f), 0.5 * roughnessAt (1.0f));
}

// A long stretch of noise at full decay and open tone stays finite and
// bounded at every band's nominal rate, in wide and narrow mode.
TEST (PlateReverb3, LongNoiseAtFullDecayStaysFiniteAtEveryBand)
{
    for (int band = 0; band < 8; ++band)
    {
        const float fs = nominalRateOfBand (band);
        for (float wide : { 0.0f, 1.0f })
        {
            auto plate = prepared<PlateReverb3> (fs, { { reverb, 1.0f }, { tone, 1.0f }, { stereoOn, wide } });
            const int blockSize = 4096;
            const int numBlocks = static_cast<int> (noiseSeconds * fs / blockSize / (band >= 4 ? 4 : 1));
            float peak = 0.0f;
            for (int b = 0; b < numBlocks; ++b)
            {
                auto l = noise (blockSize, 100 + b), r = noise (blockSize, 200 + b);
                runStereo (*plate, l, r, blockSize);
                for (size_t i = 0; i < l.size(); ++i)
                {
                    ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << fs << " " << b;
                    peak = std::max ({ peak, std::abs (l[i]), std::abs (r[i]) });
                }
            }
            EXPECT_LT (peak, 16.0f) << fs;
        }
    }
}

// Before its first setSampleRate the model has no line memory and leaves
// buffers alone; odd rates and empty blocks are handled.
TEST (PlateReverb3, UnpreparedOddRatesAndEmptyBlocks)
{
    auto fresh = std::make_unique<PlateReverb3>();
    auto x = noise (256, 8);
    EXPECT_EQ (runMono (*fresh, x), x);
    fresh->forceCalcParams();
    EXPECT_EQ (runMono (*fresh, x), x);

    for (float fs : { 1234.5678f, 0.0f, -5.0f, std::numeric_limits<float>::infinity(), 1.2e6f })
    {
        auto plate = prepared<PlateReverb3> (fs);
        plate->process (x.data(), 0);
        auto l = noise (3000, 9), r = noise (3000, 10);
        runStereo (*plate, l, r, 7);
        for (size_t i = 0; i < l.size(); ++i)
            ASSERT_TRUE (std::isfinite (l[i]) && std::isfinite (r[i])) << fs;
    }
}

} // namespace platereverb3test
