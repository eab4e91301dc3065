#pragma once

// Regions of a source file compiled for a wider instruction set than the
// baseline x86-64 of the rest of the build, so that one shipped binary runs
// everywhere and uses wider registers where the CPU has them. Code in a region
// runs only after a run-time check of the CPU (avxTankKernelsAvailable,
// ChirpWavefrontWide::supportedTier). Neither region enables FMA's contraction:
// the engine builds with -ffp-contract=off, and every product and sum rounds as
// in the baseline code.
//
//   #include "../base/TargetRegion.h"
//   #if TAVILON_TARGET_REGIONS
//   TAVILON_BEGIN_AVX_REGION
//   ... functions for AVX ...
//   TAVILON_END_TARGET_REGION
//   #endif
//
// A region holds the functions defined in it (GCC's target pragma, clang's
// attribute push): headers with inline functions belong before it.

#if defined(__x86_64__) || defined(__i386__)
#define TAVILON_TARGET_REGIONS 1
#include <immintrin.h>
#endif

#define TAVILON_PRAGMA(text) _Pragma (#text)

#if defined(__clang__)
#define TAVILON_BEGIN_AVX_REGION TAVILON_PRAGMA (clang attribute push (__attribute__ ((target ("avx"))), apply_to = function))
#define TAVILON_BEGIN_AVX512_REGION \
    TAVILON_PRAGMA (clang attribute push (__attribute__ ((target ("avx,avx2,avx512f"))), apply_to = function))
#define TAVILON_END_TARGET_REGION TAVILON_PRAGMA (clang attribute pop)
#else
#define TAVILON_BEGIN_AVX_REGION TAVILON_PRAGMA (GCC push_options) TAVILON_PRAGMA (GCC target ("avx"))
#define TAVILON_BEGIN_AVX512_REGION TAVILON_PRAGMA (GCC push_options) TAVILON_PRAGMA (GCC target ("avx512f"))
#define TAVILON_END_TARGET_REGION TAVILON_PRAGMA (GCC pop_options)
#endif
