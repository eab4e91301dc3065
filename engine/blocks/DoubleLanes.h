#pragma once

#include "PairGuard.h"

#include <cmath>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVILON_DOUBLE_LANES_SSE2 1
#endif

// Two independent double-precision signals side by side (lane 0 and lane 1),
// stored interleaved (lane l of element k at p[2k + l], 16-byte aligned), and
// a single signal with the same interface. Every operation gives each lane
// exactly what the scalar operation gives, so a recursion written once over
// these types runs either one channel or two channels (or two filters) at
// once with unchanged results.
namespace DoubleLanes
{
#if TAVILON_DOUBLE_LANES_SSE2
struct Pair
{
    using V = __m128d;
    static constexpr int stride = 2;
    static V load (const double* p) noexcept { return _mm_load_pd (p); }
    static void store (double* p, V v) noexcept { _mm_store_pd (p, v); }
    static V splat (double a) noexcept { return _mm_set1_pd (a); }
    static V set (double lane0, double lane1) noexcept { return _mm_setr_pd (lane0, lane1); }
    static V add (V a, V b) noexcept { return _mm_add_pd (a, b); }
    static V sub (V a, V b) noexcept { return _mm_sub_pd (a, b); }
    static V mul (V a, V b) noexcept { return _mm_mul_pd (a, b); }
    static double lane0 (V v) noexcept { return _mm_cvtsd_f64 (v); }
    static double lane1 (V v) noexcept { return _mm_cvtsd_f64 (_mm_unpackhi_pd (v, v)); }

    // flushTinyToZero in each lane: |x| < 1e-30 becomes 0 (NaN passes).
    static V flushTiny (V v) noexcept { return flushBelow (v, _mm_set1_pd (1.0e-30)); }
};
#else
struct Pair
{
    struct V
    {
        double l0, l1;
    };
    static constexpr int stride = 2;
    static V load (const double* p) noexcept { return { p[0], p[1] }; }
    static void store (double* p, V v) noexcept
    {
        p[0] = v.l0;
        p[1] = v.l1;
    }
    static V splat (double a) noexcept { return { a, a }; }
    static V set (double lane0, double lane1) noexcept { return { lane0, lane1 }; }
    static V add (V a, V b) noexcept { return { a.l0 + b.l0, a.l1 + b.l1 }; }
    static V sub (V a, V b) noexcept { return { a.l0 - b.l0, a.l1 - b.l1 }; }
    static V mul (V a, V b) noexcept { return { a.l0 * b.l0, a.l1 * b.l1 }; }
    static double lane0 (V v) noexcept { return v.l0; }
    static double lane1 (V v) noexcept { return v.l1; }
    static V flushTiny (V v) noexcept { return { std::abs (v.l0) < 1.0e-30 ? 0.0 : v.l0, std::abs (v.l1) < 1.0e-30 ? 0.0 : v.l1 }; }
};
#endif

struct Single
{
    using V = double;
    static constexpr int stride = 1;
    static V load (const double* p) noexcept { return *p; }
    static void store (double* p, V v) noexcept { *p = v; }
    static V splat (double a) noexcept { return a; }
    static V add (V a, V b) noexcept { return a + b; }
    static V sub (V a, V b) noexcept { return a - b; }
    static V mul (V a, V b) noexcept { return a * b; }
    static V flushTiny (V v) noexcept { return std::abs (v) < 1.0e-30 ? 0.0 : v; }
};
// One sample of two channels through a block's processLanes<Pair>: the
// process (left, right) of blocks written once over these lanes.
template <class Block>
inline void processPair (Block& block, double& left, double& right) noexcept
{
    const Pair::V y = block.template processLanes<Pair> (Pair::set (left, right));
    left = Pair::lane0 (y);
    right = Pair::lane1 (y);
}
} // namespace DoubleLanes
