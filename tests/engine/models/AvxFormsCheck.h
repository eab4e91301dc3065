#pragma once

#include <gtest/gtest.h>

#include "ModelHarness.h"
#include "base/ModelParameters.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>

// A model's AVX forms against its SSE2 forms: the same output bit for bit, in
// the given paths, rates and block sizes, from noise (different on the two
// channels) into the silent tail, with a tone change as the tail begins.
namespace AvxFormsCheck
{
struct Case
{
    float fs;
    int block;
    ModelHarness::Path path;
};

// Skips the test where the machine lacks AVX.
template <class Model>
void expectSameOutput (std::initializer_list<Case> cases)
{
    using namespace ModelHarness;
    constexpr int reverb = Model::parameterLayout.indexOf (ModelParameter::reverb);
    constexpr int stereoOn = Model::parameterLayout.indexOf (ModelParameter::stereoOn);
    constexpr int tone = Model::parameterLayout.indexOf (ModelParameter::tone);
    const auto make = [] (float fs, Path path) {
        return prepared<Model> (fs, { { reverb, 0.9f }, { stereoOn, path == Path::wide ? 1.0f : 0.0f } });
    };
    if (! make (48000.0f, Path::narrow)->usesAvxForms())
        GTEST_SKIP() << "this machine lacks AVX";

    for (const auto c : cases)
    {
        const auto n = static_cast<size_t> (c.fs / 4.0f);
        Stereo input = stereoNoise (n, 5);
        input.left.resize (2 * n, 0.0f);
        input.right.resize (2 * n, 0.0f);

        // The tone changes before the first block that starts in the tail.
        const auto block = static_cast<size_t> (c.block);
        const size_t toneChange = std::min ((n + block - 1) / block * block, 2 * n);
        const auto drive = [&] (Model& model, Stereo& s) {
            run (model, c.path, s.left.data(), s.right.data(), toneChange, c.block);
            model.setParameter (tone, 0.2f);
            run (model, c.path, s.left.data() + toneChange, s.right.data() + toneChange, 2 * n - toneChange, c.block);
        };
        auto avx = make (c.fs, c.path);
        auto sse2 = make (c.fs, c.path);
        sse2->useAvxForms (false);
        Stereo a = input, s = input;
        drive (*avx, a);
        drive (*sse2, s);
        EXPECT_EQ (a.left, s.left) << c.fs;
        EXPECT_EQ (a.right, s.right) << c.fs;
        EXPECT_NE (a.left, input.left) << c.fs;
    }
}
} // namespace AvxFormsCheck
