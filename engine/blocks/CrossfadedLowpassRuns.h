#pragma once

#include "DenormalGuard.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVILON_CROSSFADED_LOWPASS_SSE2 1
#endif

// Independent first-order lowpasses, each over its own run of n samples, each
// output crossfaded back towards the filter's input by a shared weight:
//   s = b0 x - a1 s (set to 0 below 1e-30, as OnePole does),
//   x = s + (x - s) w[k].
// The filters run side by side, two to an SSE2 register, so that their
// sample-serial recursions overlap instead of running one after the other;
// each lane does exactly the scalar operations.
namespace CrossfadedLowpassRuns
{
struct Filter
{
    double* x;     // the run, filtered in place
    double* state; // the filter's state, read before and written after the run
    double b0, a1;
};

template <int Count>
inline void run (const Filter (&filters)[Count], const double* w, int n) noexcept
{
    int f = 0;
#if TAVILON_CROSSFADED_LOWPASS_SSE2
    constexpr int pairs = Count / 2;
    if constexpr (pairs > 0)
    {
        const __m128d tiny = _mm_set1_pd (1.0e-30);
        const __m128d absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
        __m128d b0[pairs], a1[pairs], s[pairs];
        double* lo[pairs];
        double* hi[pairs];
        for (int p = 0; p < pairs; ++p)
        {
            const Filter& a = filters[2 * p];
            const Filter& b = filters[2 * p + 1];
            b0[p] = _mm_setr_pd (a.b0, b.b0);
            a1[p] = _mm_setr_pd (a.a1, b.a1);
            s[p] = _mm_setr_pd (*a.state, *b.state);
            lo[p] = a.x;
            hi[p] = b.x;
        }
        for (int k = 0; k < n; ++k)
        {
            const __m128d wk = _mm_set1_pd (w[k]);
#pragma GCC unroll 4
            for (int p = 0; p < pairs; ++p)
            {
                const __m128d x = _mm_loadh_pd (_mm_load_sd (lo[p] + k), hi[p] + k);
                const __m128d v = _mm_sub_pd (_mm_mul_pd (b0[p], x), _mm_mul_pd (a1[p], s[p]));
                s[p] = _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (v, absMask), tiny), v);
                const __m128d y = _mm_add_pd (s[p], _mm_mul_pd (_mm_sub_pd (x, s[p]), wk));
                _mm_store_sd (lo[p] + k, y);
                _mm_storeh_pd (hi[p] + k, y);
            }
        }
        for (int p = 0; p < pairs; ++p)
        {
            _mm_store_sd (filters[2 * p].state, s[p]);
            _mm_storeh_pd (filters[2 * p + 1].state, s[p]);
        }
        f = 2 * pairs;
    }
#endif
    for (; f < Count; ++f)
    {
        const Filter& filter = filters[f];
        double s = *filter.state;
        for (int k = 0; k < n; ++k)
        {
            const double x = filter.x[k];
            s = flushTinyToZero (filter.b0 * x - filter.a1 * s);
            filter.x[k] = s + (x - s) * w[k];
        }
        *filter.state = s;
    }
}
} // namespace CrossfadedLowpassRuns
