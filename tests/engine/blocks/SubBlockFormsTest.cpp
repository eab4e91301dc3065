/*
 * Checks that the block-at-a-time forms of several spring blocks match repeated per-sample
 * process() calls bit for bit. Each test builds reference and tested objects with identical
 * settings and feeds them the same seeded noise in stretches of random length, including empty
 * ones. The results are compared with sameBits or memcmp. The band-filter test then runs the
 * reference and the tested object on with process() to confirm they were left in the same state.
 * The line test bounds every stretch by longestReadAhead(), and a last test checks which settings
 * make that bound non-positive.
 */
#include <gtest/gtest.h>

#include "BlockTestSignals.h"

#include "blocks/ChirpDelayLine.h"
#include "blocks/ChirpDownSampleFilter.h"
#include "blocks/ChirpHighDS.h"
#include "blocks/ChirpLowDS.h"
#include "blocks/CrossHigh10k.h"
#include "blocks/LP4k2_6P.h"

#include <cstring>
#include <memory>
#include <random>
#include <vector>

// The sub-block forms of the spring's blocks (cascade passes with a chosen
// number of samples in flight or two cascades in one register, band-filter
// runs over arrays, line read-ahead) must give exactly what the same calls of
// process() give, one by one, whatever the stretch lengths, and leave the same
// state behind (checked by running on with process()).
namespace subblockformstest
{
using BlockTestSignals::sameBits;

// Seeded, so every run draws the same numbers and a failing stretch can be reproduced.
struct Noise
{
    std::mt19937 rng;
    // Maps the 32-bit draw to [-0.5, 0.5) and then scales it, so a draw of 2^31 gives exactly 0.
    double next (double scale) { return scale * (static_cast<double> (rng()) / 4294967296.0 - 0.5); }
    // n must be positive; below (41) yields 0 to 40.
    int below (int n) { return static_cast<int> (rng() % static_cast<uint32_t> (n)); }
};

// Stretch lengths 0 .. 40 with values at full scale, silence or tiny enough
// for the cascades' periodic flush to act.
static double stretchScale (Noise& noise)
{
    // Picks 0 and 1 of six give silence and tiny values, so four stretches in six run at full
    // scale.
    const int pick = noise.below (6);
    return pick == 0 ? 0.0 : (pick == 1 ? 1.0e-28 : 1.0);
}

TEST (SubBlockForms, CascadePassesEqualOneCallAtATime)
{
    Noise noise { std::mt19937 (7u) };
    for (int trial = 0; trial < 30; ++trial)
    {
        // Reference: process() one call at a time. Under test: six in flight
        // per channel pair, per single channel, and two cascades in one pass.
        auto refA = std::make_unique<ChirpLowDS>(), refB = std::make_unique<ChirpLowDS>();
        auto pairA = std::make_unique<ChirpLowDS>(), monoA = std::make_unique<ChirpLowDS>();
        auto twoA = std::make_unique<ChirpLowDS>(), twoB = std::make_unique<ChirpLowDS>();
        // Lengths from 1 to 110 samples, shared by all six cascades so they stay comparable.
        const float m = static_cast<float> (1 + noise.below (110));
        for (auto* c : { refA.get(), refB.get(), pairA.get(), monoA.get(), twoA.get(), twoB.get() })
            c->setM (m);
        for (auto* c : { refA.get(), pairA.get(), monoA.get(), twoA.get() })
            c->setA (0.7f);
        // The second cascade of processBlockTwo gets its own coefficient and its own reference, so
        // swapping the two cascades inside that pass would be caught.
        for (auto* c : { refB.get(), twoB.get() })
            c->setA (0.777f);

        for (int b = 0; b < 40; ++b)
        {
            // n may be 0, which checks that an empty stretch leaves every form's state untouched.
            const int n = noise.below (41);
            const double scale = stretchScale (noise);
            std::vector<double> l (static_cast<size_t> (n)), r (static_cast<size_t> (n));
            for (size_t i = 0; i < l.size(); ++i)
            {
                l[i] = noise.next (scale);
                r[i] = noise.next (scale);
            }
            // refB0 copies r because t1, the second cascade's input, is r.
            auto refL = l, refR = r, refB0 = r;
            for (size_t i = 0; i < l.size(); ++i)
                refA->process (refL[i], refR[i]);

            // Each form gets a private copy, since every form processes in place.
            auto pl = l, pr = r, ml = l, t0 = l, t1 = r;
            pairA->processBlockLanes<6> (pl.data(), pr.data(), n);
            monoA->processBlockLanes<6> (ml.data(), n);
            ChirpLowDS::processBlockTwo<6> (*twoA, t0.data(), *twoB, t1.data(), n);

            ASSERT_TRUE (sameBits (refL, pl) && sameBits (refR, pr)) << "pair, trial " << trial << " stretch " << b;
            // refB is advanced only on stretches that reached this point, and every stretch does
            // because the earlier assert aborts the test.
            for (size_t i = 0; i < l.size(); ++i)
                refB->process (refB0[i]);
            ASSERT_TRUE (sameBits (refB0, t1)) << "two cascades, second, trial " << trial << " stretch " << b;
            // The single-channel passes follow the reference's left channel,
            // which saw the same inputs.
            ASSERT_TRUE (sameBits (refL, ml)) << "mono, trial " << trial << " stretch " << b;
            ASSERT_TRUE (sameBits (refL, t0)) << "two cascades, first, trial " << trial << " stretch " << b;
        }
    }
}

// A band filter's run over arrays with history room, in one lane layout.
template <class Filter, class Lanes>
void runFilter (Filter& f, std::vector<double>& x)
{
    // The stride is the number of doubles per frame, so n counts frames rather than elements.
    constexpr int st = Lanes::stride;
    const int n = static_cast<int> (x.size()) / st;
    // With n below 64 and a stride of at most 2, st * (historyLength + n) stays within 2 *
    // (historyLength + 64). These buffers are static so the 16-byte alignment holds without a heap
    // allocation.
    alignas (16) static double in[2 * (Filter::historyLength + 64)];
    alignas (16) static double out[2 * (Filter::historyLength + 64)];
    // The run starts historyLength frames into each array, leaving room in front for past input
    // and output.
    double* const i0 = in + st * Filter::historyLength;
    double* const o0 = out + st * Filter::historyLength;
    f.template beginRun<Lanes> (i0, o0);
    const auto k = f.template coefficients<Lanes>();
    typename Lanes::V last = f.template lastOutput<Lanes>();
    for (int j = 0; j < n; ++j)
    {
        const typename Lanes::V v = Lanes::load (x.data() + st * j);
        Lanes::store (i0 + st * j, v);
        // step gets the current input's slot inside the input array, so it can read the earlier
        // frames stored before it, and it gets the previous output as its feedback.
        last = Filter::template step<Lanes> (k, v, i0 + st * j, last, o0 + st * j);
        // The output is stored back so that later steps see it as output history.
        Lanes::store (o0 + st * j, last);
        Lanes::store (x.data() + st * j, last);
    }
    // endRun is told how many frames ran, and the check after the loop confirms that process()
    // then carries on identically.
    f.template endRun<Lanes> (i0, o0, n);
}

template <class Filter>
void checkFilterRuns (unsigned seed)
{
    Noise noise { std::mt19937 (seed) };
    for (const float rate : { 22050.0f, 44100.0f, 48000.0f, 96000.0f })
    {
        Filter refPair, pair, refMono, mono;
        for (auto* f : { &refPair, &pair, &refMono, &mono })
            f->setSampleRate (rate);
        for (int b = 0; b < 60; ++b)
        {
            // Lengths from 0 to 63, both shorter and longer than the history.
            const int n = noise.below (64); // shorter and longer than the history
            std::vector<double> x (static_cast<size_t> (2 * n)), s (static_cast<size_t> (n));
            for (auto& v : x)
                v = noise.next (1.0);
            for (auto& v : s)
                v = noise.next (1.0);
            auto refX = x, refS = s;
            for (int j = 0; j < n; ++j)
            {
                refPair.process (refX[size_t (2 * j)], refX[size_t (2 * j + 1)]);
                refMono.process (refS[size_t (j)]);
            }
            runFilter<Filter, DoubleLanes::Pair> (pair, x);
            runFilter<Filter, DoubleLanes::Single> (mono, s);
            ASSERT_TRUE (sameBits (refX, x)) << "pair at " << rate << ", stretch " << b;
            ASSERT_TRUE (sameBits (refS, s)) << "single at " << rate << ", stretch " << b;
        }
        // Same state: process() goes on alike.
        std::vector<double> a (200), c (200);
        for (size_t j = 0; j < a.size(); ++j)
            a[j] = c[j] = noise.next (1.0);
        auto a2 = a, c2 = c;
        for (size_t j = 0; j < a.size(); ++j)
        {
            refPair.process (a[j], c[j]);
            pair.process (a2[j], c2[j]);
        }
        ASSERT_TRUE (sameBits (a, a2) && sameBits (c, c2)) << "state at " << rate;
    }
}

TEST (SubBlockForms, BandFilterRunsEqualOneCallAtATime)
{
    checkFilterRuns<CrossHigh10k> (11u);
    checkFilterRuns<LP4k2_6P> (12u);
    checkFilterRuns<ChirpDownSampleFilter> (13u);
}

TEST (SubBlockForms, LineReadAheadEqualsOneCallAtATime)
{
    std::vector<float> table (ChirpDelayLine::noiseTableSize);
    Noise noise { std::mt19937 (5u) };
    for (auto& v : table)
        v = static_cast<float> (noise.rng() >> 8) / 16777216.0f;

    const auto make = [&] {
        auto line = std::make_unique<ChirpDelayLine>();
        line->setNoiseTable (table.data(), 1234);
        line->setRandom (6.0f);
        line->setDelayDepth (13.0f);
        line->setGecho (0.09f);
        line->setGripple (0.095f);
        line->setL (300, 5.5f);
        return line;
    };
    auto refStereo = make(), stereo = make(), refMono = make(), mono = make();
    // The read-ahead bound limits every stretch below. It must allow more than 40 samples and must
    // fit inside the main line.
    const int longest = stereo->longestReadAhead();
    ASSERT_GT (longest, 40);
    ASSERT_LE (longest, stereo->getMainLength());

    for (int b = 0; b < 400; ++b)
    {
        const int n = noise.below (longest + 1);
        std::vector<float> lfo (static_cast<size_t> (n));
        for (auto& v : lfo)
            v = static_cast<float> (noise.rng() >> 8) / 16777216.0f;
        // s holds 2n values because the mono form uses only every other element.
        std::vector<double> x (static_cast<size_t> (2 * n)), s (static_cast<size_t> (2 * n));
        for (auto& v : x)
            v = noise.next (1.0);
        for (auto& v : s)
            v = noise.next (1.0);

        auto refX = x, refS = s;
        for (int j = 0; j < n; ++j)
        {
            refStereo->process (refX[size_t (2 * j)], refX[size_t (2 * j + 1)], lfo[size_t (j)]);
            refMono->process (refS[size_t (2 * j)], lfo[size_t (j)]);
        }

        alignas (16) static double out[2 * 400];
        // As in process(), all outputs are read before the stretch's inputs are written. This is
        // exact only while n stays within longestReadAhead().
        stereo->readAhead (out, lfo.data(), n);
        stereo->writeBehind (x.data(), n);
        std::vector<double> got (out, out + 2 * n);
        ASSERT_TRUE (sameBits (refX, got)) << "stereo, stretch " << b;

        // The mono form reads and writes every other element.
        mono->readAhead (out, 2, lfo.data(), n);
        mono->writeBehind (s.data(), 2, n);
        for (int j = 0; j < n; ++j)
            ASSERT_EQ (0, std::memcmp (&out[2 * j], &refS[size_t (2 * j)], sizeof (double))) << "mono, stretch " << b << " sample " << j;
    }
}

TEST (SubBlockForms, LineReadAheadRefusedWhereUnsafe)
{
    struct Case
    {
        int L;
        float random, depth;
        bool safe;
    };
    // Only the first setting should allow read-ahead. The others make longestReadAhead() return 0
    // or less.
    const Case cases[] {
        { 300, 6.0f, 13.0f, true },
        { 300, -1.0f, 13.0f, false }, // reads could come nearer than L
        { 300, 6.0f, -1.0f, false },
        { 16370, 6.0f, 13.0f, false }, // reads reach round the buffer
    };
    for (const auto& c : cases)
    {
        auto line = std::make_unique<ChirpDelayLine>();
        line->setRandom (c.random);
        line->setDelayDepth (c.depth);
        line->setL (c.L, 5.5f);
        // A positive bound means read-ahead is allowed, and anything else means it is refused.
        EXPECT_EQ (c.safe, line->longestReadAhead() > 0) << "L " << c.L << " random " << c.random << " depth " << c.depth;
    }
}

} // namespace subblockformstest
