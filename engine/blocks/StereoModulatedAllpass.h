#pragma once

#include "SubBlock.h"

// A stretch of samples through both channels of a modulated allpass at once,
// for the sub-block kernels of SubBlock.h: sample by sample, the left and the
// right channel in the two halves of an SSE2 register, both reading where
// SubBlock::readPositions() says. Per channel and sample, exactly as
// ModDelayingAllpassFilterS: d = (1 - f) buffer[i] + f buffer[i + 1],
// v = x - g d (set to 0 below 1e-30) written at the write position,
// y = g v + d. n <= SubBlock::longestStretch (block); the caller advances the
// write position afterwards.
namespace StereoModulatedAllpass
{
inline void run (ModDelayingAllpassFilterS& block, double* left, double* right, const SubBlock::ModulatedReads& reads, int n) noexcept
{
    DelayBuffer& d = block.memory();
    double* const bufferLeft = d.channel (0);
    double* const bufferRight = d.channel (1);
    const double g = block.getFeedback();
    int w = d.writeIndex;
    int k = 0;
#if TAVILON_SUBBLOCK_SSE2
    const __m128d gv = _mm_set1_pd (g);
    const __m128d one = _mm_set1_pd (1.0);
    const __m128d tiny = _mm_set1_pd (1.0e-30);
    const __m128d absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    for (; k < n; ++k)
    {
        const int i = reads.slot[k], j = reads.next[k];
        const __m128d f = _mm_set1_pd (reads.fraction[k]);
        const __m128d a = _mm_loadh_pd (_mm_load_sd (bufferLeft + i), bufferRight + i);
        const __m128d b = _mm_loadh_pd (_mm_load_sd (bufferLeft + j), bufferRight + j);
        const __m128d delayed = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (one, f), a), _mm_mul_pd (f, b));
        __m128d v = _mm_sub_pd (_mm_loadh_pd (_mm_load_sd (left + k), right + k), _mm_mul_pd (gv, delayed));
        v = _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (v, absMask), tiny), v);
        _mm_store_sd (bufferLeft + w, v);
        _mm_storeh_pd (bufferRight + w, v);
        const __m128d y = _mm_add_pd (_mm_mul_pd (gv, v), delayed);
        _mm_store_sd (left + k, y);
        _mm_storeh_pd (right + k, y);
        if (++w >= d.length)
            w = 0;
    }
#else
    (void) bufferLeft;
    (void) bufferRight;
    (void) g;
    (void) w;
    (void) k;
    SubBlock::modulatedAllpass (block, left, reads, n, 0);
    SubBlock::modulatedAllpass (block, right, reads, n, 1);
#endif
}
} // namespace StereoModulatedAllpass
