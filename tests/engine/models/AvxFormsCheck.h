#pragma once

#include <gtest/gtest.h>

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <vector>

// A model's AVX forms against its SSE2 forms: the same output bit for bit, in
// the given stereo modes, rates and block sizes, from noise (different on the
// two channels) into the silent tail, with a tone change as the tail begins.
namespace AvxFormsCheck
{
enum class Mode
{
    mono,
    narrow,
    wide
};

struct Case
{
    float fs;
    int block;
    Mode mode;
};

// make (fs, wide) returns a prepared model (a smart pointer), in wide mode
// when wide; toneIndex is its "Tone" parameter. Skips the test where the
// machine lacks AVX.
template <class Make> void expectSameOutput (Make&& make, int toneIndex, std::initializer_list<Case> cases)
{
    if (! make (48000.0f, false)->usesAvxForms())
        GTEST_SKIP() << "this machine lacks AVX";

    for (const auto c : cases)
    {
        const auto n = static_cast<size_t> (c.fs / 4.0f);
        std::vector<float> left (2 * n, 0.0f), right (2 * n, 0.0f);
        juce::Random random (5);
        for (size_t k = 0; k < n; ++k)
        {
            left[k] = random.nextFloat() - 0.5f;
            right[k] = random.nextFloat() - 0.5f;
        }

        const auto run = [&] (auto& model, std::vector<float>& l, std::vector<float>& r)
        {
            for (size_t start = 0; start < l.size(); start += static_cast<size_t> (c.block))
            {
                if (start >= n)
                    model.setParameter (toneIndex, 0.2f);
                const int m = static_cast<int> (std::min (static_cast<size_t> (c.block), l.size() - start));
                if (c.mode == Mode::mono)
                    model.process (l.data() + start, m);
                else
                    model.process (l.data() + start, r.data() + start, m);
            }
        };
        auto avx = make (c.fs, c.mode == Mode::wide);
        auto sse2 = make (c.fs, c.mode == Mode::wide);
        sse2->useAvxForms (false);
        auto al = left, ar = right, sl = left, sr = right;
        run (*avx, al, ar);
        run (*sse2, sl, sr);
        EXPECT_EQ (al, sl) << c.fs;
        EXPECT_EQ (ar, sr) << c.fs;
        EXPECT_NE (al, left) << c.fs;
    }
}
} // namespace AvxFormsCheck
