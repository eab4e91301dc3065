#include <gtest/gtest.h>

#include "BlockTestSignals.h"

#include "blocks/ChirpHighDS.h"

#include <cstring>
#include <memory>
#include <random>
#include <vector>

// The cascade's block form runs several calls at once in a staggered order;
// it must give exactly what the same calls of process() give, one by one,
// whatever the block lengths, section counts, coefficients and the tiny
// values that trigger its periodic denormal flush, and leave the same state
// behind (checked by running both on with process()).
namespace
{
using BlockTestSignals::sameBits;

class CascadeBlockForm : public ::testing::TestWithParam<bool>
{
};
} // namespace

TEST_P (CascadeBlockForm, EqualsOneCallAtATime)
{
    const bool pair = GetParam();
    std::mt19937 rng (pair ? 2u : 1u);
    const auto uniform = [&] { return static_cast<double> (rng()) / 4294967296.0 - 0.5; };

    for (int trial = 0; trial < 100; ++trial)
    {
        auto single = std::make_unique<ChirpHighDS>();
        auto block = std::make_unique<ChirpHighDS>();

        const auto run = [&] (int n, double scale, bool blockForm) {
            std::vector<double> l (static_cast<size_t> (n)), r (static_cast<size_t> (n));
            for (auto& v : l)
                v = scale * uniform();
            for (auto& v : r)
                v = scale * uniform();
            auto l2 = l, r2 = r;
            for (int i = 0; i < n; ++i)
                pair ? single->process (l[size_t (i)], r[size_t (i)]) : single->process (l[size_t (i)]);
            if (blockForm)
                pair ? block->processBlock (l2.data(), r2.data(), n) : block->processBlock (l2.data(), n);
            else
                for (int i = 0; i < n; ++i)
                    pair ? block->process (l2[size_t (i)], r2[size_t (i)]) : block->process (l2[size_t (i)]);
            return sameBits (l, l2) && (! pair || sameBits (r, r2));
        };

        for (int b = 0; b < 60; ++b)
        {
            if (rng() % 4 == 0)
            {
                const auto m = static_cast<float> (rng() % 102);
                single->setM (m);
                block->setM (m);
            }
            if (rng() % 8 == 0)
            {
                const float a = -0.9f + 1.8f * static_cast<float> (rng() % 1000) / 1000.0f;
                single->setA (a);
                block->setA (a);
            }
            const int n = static_cast<int> (rng() % 40);
            const double scale = rng() % 5 == 0 ? 0.0 : (rng() % 3 == 0 ? 1e-28 : 1.0);
            ASSERT_TRUE (run (n, scale, true)) << "trial " << trial << ", block " << b << " of " << n << " calls";
        }
        // Same state: the next 300 calls of process() agree too.
        ASSERT_TRUE (run (300, 1.0, false)) << "state differs after trial " << trial;
    }
}

INSTANTIATE_TEST_SUITE_P (MonoAndPair, CascadeBlockForm, ::testing::Bool(), [] (const auto& info) { return info.param ? "pair" : "mono"; });
