#include <gtest/gtest.h>

#include "BlockTestSignals.h"

#include "blocks/ChirpHighDS.h"
#include "blocks/PairedChirpCascade.h"

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

// The paired cascade runs its blocks of calls in a staggered order, on one
// channel two calls to a register: it must give bit for bit what the chirp
// cascade gives one call at a time, whatever the block lengths (groups of
// up to sixteen on one channel and eight on two, and the shorter ones around
// the periodic flush), section counts (also
// fewer than a group's lanes), coefficients and tiny values, blocks that
// start on a flushing call, and keep the same
// state (checked by running both on).
namespace pairedchirpcascadetest
{
using BlockTestSignals::sameBits;

// One or two channels, and the widest registers the cascade may use.
struct CascadeCase
{
    bool twoChannels;
    ChirpWavefrontWide::Tier tier;
};

class PairedCascade : public ::testing::TestWithParam<CascadeCase>
{
};

TEST_P (PairedCascade, EqualsTheChirpCascadeOneCallAtATime)
{
    const bool twoChannels = GetParam().twoChannels;
    const auto tier = GetParam().tier;
    if (static_cast<int> (tier) > static_cast<int> (ChirpWavefrontWide::supportedTier()))
        GTEST_SKIP() << "this machine lacks the instruction set";
    std::mt19937 rng (twoChannels ? 12u : 11u);
    const auto uniform = [&] { return static_cast<double> (rng()) / 4294967296.0 - 0.5; };

    for (int trial = 0; trial < 60; ++trial)
    {
        auto reference = std::make_unique<ChirpHighDS>();
        auto paired = std::make_unique<PairedChirpCascade<ChirpHighDS::maxSections>>();
        paired->limitTier (tier);
        ASSERT_EQ (paired->getTier(), tier);

        const auto run = [&] (int n, double scale) {
            std::vector<double> l (static_cast<size_t> (n)), r (static_cast<size_t> (n));
            for (auto& v : l)
                v = scale * uniform();
            for (auto& v : r)
                v = scale * uniform();
            auto l2 = l, r2 = r;
            for (size_t i = 0; i < l.size(); ++i)
                twoChannels ? reference->process (l[i], r[i]) : reference->process (l[i]);
            twoChannels ? paired->processBlock (l2.data(), r2.data(), n) : paired->processBlock (l2.data(), n);
            return sameBits (l, l2) && (! twoChannels || sameBits (r, r2));
        };

        // Blocks that start on the flushing call (every 64th, the first
        // included), on tiny values that the flush sets to zero.
        for (int b = 0; b < 6; ++b)
        {
            const int n = b % 2 == 0 ? 64 : 128;
            ASSERT_TRUE (run (n, b == 0 ? 1.0 : 1e-28)) << "trial " << trial << ", aligned block " << b;
        }
        // A block of 9 .. 15 calls from the flushing call on: on one channel
        // a group of eight that flushes first, then the rest; the remainder
        // of the period keeps the next block aligned.
        for (int n = 9; n <= 15; ++n)
        {
            ASSERT_TRUE (run (n, 1e-28)) << "trial " << trial << ", aligned block of " << n;
            ASSERT_TRUE (run (64 - n, 1.0)) << "trial " << trial << ", rest of the period after " << n;
        }

        for (int b = 0; b < 40; ++b)
        {
            if (rng() % 4 == 0)
            {
                const auto m = static_cast<float> (rng() % 3 == 0 ? rng() % 12 : rng() % 102);
                reference->setM (m);
                paired->setM (m);
            }
            if (rng() % 8 == 0)
            {
                const float a = -0.9f + 1.8f * static_cast<float> (rng() % 1000) / 1000.0f;
                reference->setA (a);
                paired->setA (a);
            }
            const int n = static_cast<int> (rng() % 80);
            const double scale = rng() % 5 == 0 ? 0.0 : (rng() % 3 == 0 ? 1e-28 : 1.0);
            ASSERT_TRUE (run (n, scale)) << "trial " << trial << ", block " << b << " of " << n << " calls";
        }
        ASSERT_TRUE (run (300, 1.0)) << "state differs after trial " << trial;
    }
}

using Tier = ChirpWavefrontWide::Tier;
const CascadeCase cascadeCases[] { { false, Tier::sse2 }, { true, Tier::sse2 },    { false, Tier::avx },
                                   { true, Tier::avx },   { false, Tier::avx512 }, { true, Tier::avx512 } };

static std::string caseName (const ::testing::TestParamInfo<CascadeCase>& info)
{
    static const char* const tiers[] { "Sse2", "Avx", "Avx512" };
    return std::string (info.param.twoChannels ? "two" : "one") + tiers[static_cast<int> (info.param.tier)];
}

INSTANTIATE_TEST_SUITE_P (ChannelsAndRegisters, PairedCascade, ::testing::ValuesIn (cascadeCases), caseName);

} // namespace pairedchirpcascadetest
