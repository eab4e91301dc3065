#pragma once

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVILON_PAIRGUARD_SSE2 1

// flushTinyToZero on the lanes of an SSE2 register without a branch: a lane
// whose magnitude is below the same lane of tiny becomes +0; others (NaN
// included) pass. A lane of tiny that is 0 leaves its lane alone.
inline __m128d flushBelow (__m128d v, __m128d tiny) noexcept
{
    const __m128d absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    return _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (v, absMask), tiny), v);
}

// flushTinyToZero on both lanes of an SSE2 register: a lane below 1e-30 in
// magnitude becomes 0, others (NaN included) pass. One test covers both lanes
// and the usual case, nothing to flush, is a predicted branch, so the value
// goes on to the next recursion step without waiting for the compare.
inline __m128d flushTinyToZeroPair (__m128d v) noexcept
{
    const __m128d tiny = _mm_set1_pd (1.0e-30);
    const __m128d absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    const __m128d small = _mm_cmplt_pd (_mm_and_pd (v, absMask), tiny);
    if (__builtin_expect (_mm_movemask_pd (small) == 0, 1))
        return v;
    return _mm_andnot_pd (small, v);
}
#endif
