#pragma once

#include "ChirpWavefrontWide.h"
#include "CrossfadedLowpassRuns.h"
#include "OnePoleLanes.h"
#include "SubBlock.h"

// The sub-block kernels of a tank that the models' stage-by-stage code is
// written over, as one set: these baseline SSE2 ones, or the AVX set of
// TankKernelsAvx.h where the machine has AVX. Every set does exactly the same
// operations on every value, so both give the same output bit for bit.
struct Sse2TankKernels
{
    // Channel c's stretch x through a plain allpass (SubBlock::allpass).
    static void allpass (DelayingAllpassFilterS& block, double* x, int n, int c) noexcept { SubBlock::allpass (block, x, n, c); }

    // CrossfadedLowpassRuns::run.
    template <int Count>
    static void crossfadedLowpasses (const CrossfadedLowpassRuns::Filter (&filters)[Count], const double* w, int n) noexcept
    {
        CrossfadedLowpassRuns::run (filters, w, n);
    }

    // OnePoleLanes::highPassThenLowPass.
    template <int P>
    static void highPassThenLowPass (const OnePoleLanes::Lane (&lanes)[2 * P], const double* dry, int n,
                                     const OnePoleLanes::Extra& extra) noexcept
    {
        OnePoleLanes::highPassThenLowPass<P> (lanes, dry, n, extra);
    }
};

// Whether this machine runs the AVX set: the chirp cascade's check of the CPU
// and the OS, whose AVX and AVX-512 tiers both mean AVX.
inline bool avxTankKernelsAvailable() noexcept { return ChirpWavefrontWide::supportedTier() != ChirpWavefrontWide::Tier::sse2; }
