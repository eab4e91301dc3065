#include <gtest/gtest.h>

#include "ModelHarness.h"
#include "models/ConcertHallReverb.h"
#include "models/PlateReverb3.h"
#include "models/RoomReverb.h"
#include "models/ShimmerReverb.h"
#include "models/SpringReverb.h"

#include <juce_core/juce_core.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Every output sample of every model, byte for byte, against golden data kept
// in tests/engine/golden/ (one file per model and stereo mode). Each case runs
// a scripted session at one sample rate: an impulse, noise, automation of all
// four controls in irregular blocks (0, 1 and up to more than the expected
// frame), the model's own fade out and in, two stereo-mode switches and a
// long silent tail. A case keeps a 64-bit hash of its whole output, hashes of
// 16 equal segments and its first samples, so a mismatch shows where the
// output first changed.
//
// The golden files are written anew only when TAVILON_REGENERATE_GOLDEN=1.
// Speed work on a model must leave them untouched.

using ModelHarness::Path;
using ModelHarness::pathName;

namespace
{
// One row per model: adding a model to the harness is adding a row.
struct ModelRow
{
    const char* name;
    std::function<std::unique_ptr<ModuleModel>()> make;
    ModelParameterLayout layout;
    // Whether the 8 kHz case's 16 s tail ends in exact zeros: the spring's
    // output lowpass keeps a tiny rounding cycle for good, and the shimmer's
    // octave feedback takes about 19 s at 8 kHz to die away.
    bool silentWithinTail = true;
};

const std::vector<ModelRow>& modelRows()
{
    static const std::vector<ModelRow> rows {
        { "RoomReverb", [] { return std::make_unique<RoomReverb>(); }, RoomReverb::parameterLayout },
        { "ConcertHallReverb", [] { return std::make_unique<ConcertHallReverb>(); }, ConcertHallReverb::parameterLayout },
        { "PlateReverb3", [] { return std::make_unique<PlateReverb3>(); }, PlateReverb3::parameterLayout },
        { "SpringReverb", [] { return std::make_unique<SpringReverb>(); }, SpringReverb::parameterLayout, false },
        { "ShimmerReverb", [] { return std::make_unique<ShimmerReverb>(); }, ShimmerReverb::parameterLayout, false },
    };
    return rows;
}

// One session: its rate, how long the tail runs and the Reverb value the
// tail decays with.
struct SessionCase
{
    double rate;
    double tailSeconds;
    float tailReverb;
    bool endsInSilence; // the tail decays past the flush threshold into exact zeros
};

// The bands 22.05 to 192 kHz, an odd rate, and two rates so low that the
// shortest lines hold only a few samples. The long 22.05 kHz tail with a short
// decay runs every state down past the engine's flush-to-zero threshold, where
// a float would otherwise go subnormal; so does the 8 kHz tail with no
// recirculation, down to exact silence.
// Every build runs the same cases (the golden data is one for all builds);
// the high rates keep their tails short so that the sanitizer build stays
// quick.
constexpr double highRateTail = 0.5;

const SessionCase sessionCases[] {
    { 44100.0, 3.0, 0.5f, false },          { 48000.0, 3.0, 0.8f, false },           { 22050.0, 6.0, 0.15f, false },
    { 96000.0, highRateTail, 0.6f, false }, { 192000.0, highRateTail, 0.9f, false }, { 37111.37, 1.0, 1.0f, false },
    { 8000.0, 16.0, 0.0f, true },           { 1234.5678, 4.0, 0.7f, false },
};

// 64-bit FNV-1a over bytes.
struct Hash
{
    uint64_t value = 14695981039346656037ull;

    void add (float x) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &x, sizeof bits);
        for (int i = 0; i < 4; ++i)
        {
            value ^= (bits >> (8 * i)) & 0xffu;
            value *= 1099511628211ull;
        }
    }
};

constexpr int numSegments = 16;
constexpr int numLeadingSamples = 6;
constexpr int expectedFrame = 4096;

struct CaseResult
{
    int64_t frames = 0;
    uint64_t whole = 0;
    uint64_t segments[numSegments] {};
    uint32_t leading[numLeadingSamples] {};
    int64_t lastNonZero = -1; // not kept in the golden files
};

std::string toLine (const std::string& key, const CaseResult& r)
{
    std::ostringstream s;
    s << key << ' ' << r.frames << ' ' << std::hex << r.whole;
    for (auto h : r.segments)
        s << ' ' << h;
    for (auto b : r.leading)
        s << ' ' << b;
    return s.str();
}

bool fromLine (const std::string& line, std::string& key, CaseResult& r)
{
    std::istringstream s (line);
    s >> key >> std::dec >> r.frames >> std::hex >> r.whole;
    for (auto& h : r.segments)
        s >> h;
    for (auto& b : r.leading)
        s >> b;
    return ! s.fail();
}

// Deterministic pseudo-random numbers for the script.
struct Lcg
{
    uint32_t state;
    uint32_t next() noexcept { return state = state * 1664525u + 1013904223u; }
    float unit() noexcept { return static_cast<float> (next() >> 8) / 16777216.0f; }
    float signedUnit() noexcept { return 2.0f * unit() - 1.0f; }
};

// Drives one model through a session and hashes what it outputs.
class Session
{
public:
    Session (const ModelRow& row, Path mode, const SessionCase& c) : row (row), mode (mode), c (c) {}

    int indexOf (ModelParameter parameter) const noexcept { return row.layout.indexOf (parameter); }

    CaseResult run()
    {
        model = row.make();
        model->setSampleRate (static_cast<float> (c.rate));
        model->setExpectedSampleFrame (expectedFrame);
        set (indexOf (ModelParameter::stereoOn), mode == Path::wide ? 1.0f : 0.0f);
        set (indexOf (ModelParameter::reverb), 0.7f);
        set (indexOf (ModelParameter::tone), 0.4f);
        model->setParameter (0, 1.0f);
        model->forceCalcParams();

        const auto at = [this] (double seconds) { return static_cast<int64_t> (seconds * c.rate); };
        const int64_t noiseStart = at (0.05), noiseEnd = at (0.6);
        const int64_t fadeOutAt = at (0.2), fadeInAt = at (0.3);
        const int64_t switchAt = at (0.4), switchBackAt = at (0.45);
        const int64_t tailStart = at (0.65);
        const int64_t total = tailStart + at (c.tailSeconds);

        result.frames = total;
        segmentLength = std::max<int64_t> (1, (total + numSegments - 1) / numSegments);

        Lcg script { static_cast<uint32_t> (c.rate) * 31u + static_cast<uint32_t> (mode) };
        Lcg signal { 4819u };
        static const int blockSizes[] { 0, 1, 1, 2, 3, 7, 31, 64, 100, 127, 128, 129, 255, 256, 333, 511, 512, 1000, 2047, 4096 };

        std::vector<float> left, right;
        bool fadedOut = false, fadedIn = false, switched = false, switchedBack = false, tailSet = false;
        int64_t pos = 0;
        while (pos < total)
        {
            // Automation before about a third of the blocks while sound plays.
            if (pos < tailStart && script.next() % 3 == 0)
            {
                const int which = static_cast<int> (script.next() % 4);
                const float v = script.unit();
                const int index = which == 0   ? indexOf (ModelParameter::reverb)
                                  : which == 1 ? indexOf (ModelParameter::tone)
                                  : which == 2 ? indexOf (ModelParameter::dryLevel)
                                               : indexOf (ModelParameter::wetLevel);
                set (index, which >= 2 ? 0.2f + 0.6f * v : v);
            }
            if (! fadedOut && pos >= fadeOutAt)
            {
                set (0, 0.0f);
                fadedOut = true;
            }
            if (! fadedIn && pos >= fadeInAt)
            {
                set (0, 1.0f);
                fadedIn = true;
            }
            if (! switched && pos >= switchAt)
            {
                set (indexOf (ModelParameter::stereoOn), mode == Path::wide ? 0.0f : 1.0f);
                switched = true;
            }
            if (! switchedBack && pos >= switchBackAt)
            {
                set (indexOf (ModelParameter::stereoOn), mode == Path::wide ? 1.0f : 0.0f);
                switchedBack = true;
            }
            if (! tailSet && pos >= tailStart)
            {
                set (indexOf (ModelParameter::reverb), c.tailReverb);
                set (indexOf (ModelParameter::tone), 0.5f);
                set (indexOf (ModelParameter::dryLevel), 0.5f);
                set (indexOf (ModelParameter::wetLevel), 0.5f);
                tailSet = true;
            }

            int n = blockSizes[script.next() % std::size (blockSizes)];
            if (pos < 4096 && n > 64)
                n = 64;
            n = static_cast<int> (std::min<int64_t> (n, total - pos));
            if (pos + n > tailStart && pos < tailStart)
                n = static_cast<int> (tailStart - pos);
            if (pos + n > noiseEnd && pos < noiseEnd)
                n = static_cast<int> (noiseEnd - pos);

            left.assign (static_cast<size_t> (n) + 1, 0.0f);
            right.assign (static_cast<size_t> (n) + 1, 0.0f);
            for (int k = 0; k < n; ++k)
            {
                const int64_t t = pos + k;
                if (t == 0)
                {
                    left[0] = 1.0f;
                    right[0] = -0.75f;
                }
                else if (t >= noiseStart && t < noiseEnd)
                {
                    left[static_cast<size_t> (k)] = 0.5f * signal.signedUnit();
                    right[static_cast<size_t> (k)] = t % 5000 < 1000 ? left[static_cast<size_t> (k)] : 0.5f * signal.signedUnit();
                }
            }

            if (mode == Path::mono)
                model->process (left.data(), n);
            else
                model->process (left.data(), right.data(), n);

            for (int k = 0; k < n; ++k)
            {
                record (pos + k, left[static_cast<size_t> (k)]);
                if (mode != Path::mono)
                    record (pos + k, right[static_cast<size_t> (k)]);
            }
            pos += n;
        }
        return result;
    }

private:
    // A value change as the processor makes it: store, then apply.
    void set (int index, float v)
    {
        model->setParameter (index, v);
        model->calcParameter (index);
    }

    void record (int64_t frame, float x)
    {
        const auto s = static_cast<int> (frame / segmentLength);
        if (s != currentSegment)
        {
            segment = Hash();
            currentSegment = s;
        }
        segment.add (x);
        whole.add (x);
        if (x != 0.0f)
            result.lastNonZero = frame;
        result.segments[s] = segment.value;
        result.whole = whole.value;
        if (recorded < numLeadingSamples)
            std::memcpy (&result.leading[recorded++], &x, sizeof (uint32_t));
    }

    const ModelRow& row;
    Path mode;
    SessionCase c;
    std::unique_ptr<ModuleModel> model;
    CaseResult result;
    Hash whole, segment;
    int64_t segmentLength = 1;
    int currentSegment = -1;
    int recorded = 0;
};

std::string caseKey (const SessionCase& c) { return juce::String (c.rate, 2).toStdString() + "Hz"; }

juce::File goldenFile (const ModelRow& row, Path mode)
{
    const juce::String name = juce::String (row.name) + "-" + pathName (mode) + ".golden";
    if (const char* source = std::getenv ("TAVILON_SOURCE_DIR"))
        return juce::File (source).getChildFile ("tests/engine/golden").getChildFile (name);
    return juce::File (__FILE__).getParentDirectory().getSiblingFile ("golden").getChildFile (name);
}

bool regenerating()
{
    const char* regenerate = std::getenv ("TAVILON_REGENERATE_GOLDEN");
    return regenerate != nullptr && juce::String (regenerate) == "1";
}

std::string firstDifference (const CaseResult& expected, const CaseResult& actual)
{
    for (int i = 0; i < numLeadingSamples; ++i)
        if (expected.leading[i] != actual.leading[i])
            return "output value " + std::to_string (i) + " differs";
    for (int s = 0; s < numSegments; ++s)
        if (expected.segments[s] != actual.segments[s])
            return "first difference in segment " + std::to_string (s) + " of " + std::to_string (numSegments);
    return "segments equal, whole hash differs";
}

struct IdentityParam
{
    size_t row;
    Path mode;
};

class BitIdentity : public ::testing::TestWithParam<IdentityParam>
{
};
} // namespace

TEST_P (BitIdentity, OutputMatchesGoldenByteForByte)
{
    const auto& row = modelRows()[GetParam().row];
    const Path mode = GetParam().mode;
    const auto file = goldenFile (row, mode);

    std::vector<std::pair<std::string, CaseResult>> actual;
    for (const auto& c : sessionCases)
    {
        actual.emplace_back (caseKey (c), Session (row, mode, c).run());
        if (c.endsInSilence && row.silentWithinTail)
            EXPECT_LT (actual.back().second.lastNonZero, actual.back().second.frames - static_cast<int64_t> (0.5 * c.rate))
                << caseKey (c) << ": the tail never reached exact silence";
    }

    if (regenerating())
    {
        juce::String text;
        for (const auto& [key, r] : actual)
            text << toLine (key, r) << "\n";
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        ASSERT_TRUE (file.replaceWithText (text));
        return;
    }

    ASSERT_TRUE (file.existsAsFile()) << "missing golden file " << file.getFullPathName()
                                      << " (run with TAVILON_REGENERATE_GOLDEN=1 once, before changing the model)";
    std::map<std::string, CaseResult> expected;
    juce::StringArray lines;
    lines.addLines (file.loadFileAsString());
    for (const auto& line : lines)
    {
        std::string key;
        CaseResult r;
        if (line.isNotEmpty() && fromLine (line.toStdString(), key, r))
            expected[key] = r;
    }

    for (const auto& [key, r] : actual)
    {
        SCOPED_TRACE (std::string (row.name) + " " + pathName (mode) + " " + key);
        const auto found = expected.find (key);
        ASSERT_NE (found, expected.end()) << "no golden case";
        EXPECT_EQ (found->second.frames, r.frames);
        EXPECT_EQ (found->second.whole, r.whole) << firstDifference (found->second, r);
    }
}

static std::vector<IdentityParam> identityParams()
{
    std::vector<IdentityParam> params;
    for (size_t row = 0; row < modelRows().size(); ++row)
        for (Path mode : { Path::mono, Path::narrow, Path::wide })
            params.push_back ({ row, mode });
    return params;
}

INSTANTIATE_TEST_SUITE_P (AllModels, BitIdentity, ::testing::ValuesIn (identityParams()),
                          [] (const ::testing::TestParamInfo<IdentityParam>& info) {
                              return std::string (modelRows()[info.param.row].name) + "_" + pathName (info.param.mode);
                          });
