#pragma once

#include "DelayLineS.h"
#include "DelayingAllpassFilterS.h"
#include "DenormalGuard.h"
#include "ModDelayingAllpassFilterS.h"
#include "PairGuard.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVILON_SUBBLOCK_SSE2 1
#endif

// Kernels that run a stretch of n samples through one delay block at once,
// with exactly the arithmetic of the blocks' per-sample calls, so that a model
// can process its graph stage by stage over a sub-block instead of sample by
// sample.
//
// A stretch may be at most as long as the block (for a modulated allpass, its
// length less its excursion and two): then every slot a sample reads was
// written before the stretch began, or is read before it is overwritten, so
// no sample depends on another of the same stretch and the order in which the
// samples are computed does not matter. The kernels work on one channel and do
// not move the write position; the caller advances it once per block, after
// every channel has run (DelayBuffer::advance (n)).
namespace SubBlock
{
// Longest sub-block the models use.
constexpr int maxLength = 128;

// The longest stretch a modulated allpass takes: its reads lie up to e + 1
// slots after the write position.
inline int longestStretch (ModDelayingAllpassFilterS& block) noexcept { return block.memory().length - block.getExcursion() - 2; }

inline int longestStretch (DelayingAllpassFilterS& block) noexcept { return block.memory().length; }
inline int longestStretch (DelayLineS& block) noexcept { return block.memory().length; }

namespace detail
{
    // Schroeder allpass over consecutive slots, no wrap: d = slot, v = x - g d
    // (flushed when tiny), slot = v, y = g v + d.
    inline void allpassSpan (double* slot, double* x, int n, double g) noexcept
    {
        int k = 0;
#if TAVILON_SUBBLOCK_SSE2
        const __m128d gv = _mm_set1_pd (g);
        const __m128d tiny = _mm_set1_pd (1.0e-30);
        for (; k + 2 <= n; k += 2)
        {
            const __m128d d = _mm_loadu_pd (slot + k);
            __m128d v = _mm_sub_pd (_mm_loadu_pd (x + k), _mm_mul_pd (gv, d));
            v = flushBelow (v, tiny);
            _mm_storeu_pd (slot + k, v);
            _mm_storeu_pd (x + k, _mm_add_pd (_mm_mul_pd (gv, v), d));
        }
#endif
        for (; k < n; ++k)
        {
            const double d = slot[k];
            const double v = flushTinyToZero (x[k] - g * d);
            slot[k] = v;
            x[k] = g * v + d;
        }
    }

    // Swaps x with consecutive slots: the line's output replaces its input.
    inline void lineSpan (double* slot, double* x, int n) noexcept
    {
        int k = 0;
#if TAVILON_SUBBLOCK_SSE2
        for (; k + 2 <= n; k += 2)
        {
            const __m128d y = _mm_loadu_pd (slot + k);
            _mm_storeu_pd (slot + k, _mm_loadu_pd (x + k));
            _mm_storeu_pd (x + k, y);
        }
#endif
        for (; k < n; ++k)
        {
            const double y = slot[k];
            slot[k] = x[k];
            x[k] = y;
        }
    }

    // Calls span (slotPointer, offset, count) for the slots w .. w + n - 1 of a
    // circular buffer of `length` slots, split at most once where it wraps.
    template <class Span>
    inline void forSlots (double* buffer, int length, int w, int n, Span&& span)
    {
        const int first = std::min (n, length - w);
        span (buffer + w, 0, first);
        if (first < n)
            span (buffer, first, n - first);
    }
} // namespace detail

// Plain allpass section, channel c, n <= length.
inline void allpass (DelayingAllpassFilterS& block, double* x, int n, int c) noexcept
{
    DelayBuffer& d = block.memory();
    const double g = block.getFeedback();
    detail::forSlots (d.channel (c), d.length, d.writeIndex, n,
                      [&] (double* slot, int offset, int count) { detail::allpassSpan (slot, x + offset, count, g); });
}

// Where a modulated allpass reads for each sample of a sub-block: the slot
// floor(r), the one after it and the fraction r - floor(r), as
// ModDelayingAllpassFilterS computes them.
struct ModulatedReads
{
    int slot[maxLength];
    int next[maxLength];
    double fraction[maxLength];
};

// Read positions of a modulated allpass for n samples of modulation values m
// (the same for every channel of the block).
inline void readPositions (ModDelayingAllpassFilterS& block, const float* m, ModulatedReads& reads, int n) noexcept
{
    const DelayBuffer& d = block.memory();
    const int length = d.length;
    int k = 0;
#if TAVILON_SUBBLOCK_SSE2
    // Four samples at a time, with the single-precision steps of
    // readPositionAt: m clamped to 0..1 (NaN to 0), r = w + e m, one wrap;
    // a position that would need a second wrap takes the scalar path.
    if (length >= 4)
    {
        const __m128 zero = _mm_setzero_ps();
        const __m128 one = _mm_set1_ps (1.0f);
        const __m128 lengthF = _mm_set1_ps (static_cast<float> (length));
        const __m128 excursionF = _mm_set1_ps (static_cast<float> (block.getExcursion()));
        const __m128i lengthI = _mm_set1_epi32 (length);
        const __m128i lastI = _mm_set1_epi32 (length - 1);
        const __m128i four = _mm_set1_epi32 (4);
        const __m128i oneI = _mm_set1_epi32 (1);
        const int w0 = d.writeIndex;
        __m128i w = _mm_setr_epi32 (w0, w0 + 1, w0 + 2, w0 + 3);
        w = _mm_sub_epi32 (w, _mm_and_si128 (_mm_cmpgt_epi32 (w, lastI), lengthI));
        for (; k + 4 <= n; k += 4)
        {
            const __m128 mv = _mm_min_ps (_mm_max_ps (_mm_loadu_ps (m + k), zero), one);
            __m128 r = _mm_add_ps (_mm_cvtepi32_ps (w), _mm_mul_ps (excursionF, mv));
            r = _mm_sub_ps (r, _mm_and_ps (_mm_cmpge_ps (r, lengthF), lengthF));
            if (_mm_movemask_ps (_mm_cmpge_ps (r, lengthF)) != 0)
                break;

            const __m128i i = _mm_cvttps_epi32 (r);
            const __m128 fraction = _mm_sub_ps (r, _mm_cvtepi32_ps (i));
            const __m128i next = _mm_add_epi32 (i, oneI);
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (reads.slot + k), i);
            _mm_storeu_si128 (reinterpret_cast<__m128i*> (reads.next + k), _mm_and_si128 (_mm_cmplt_epi32 (next, lengthI), next));
            _mm_storeu_pd (reads.fraction + k, _mm_cvtps_pd (fraction));
            _mm_storeu_pd (reads.fraction + k + 2, _mm_cvtps_pd (_mm_movehl_ps (fraction, fraction)));

            w = _mm_add_epi32 (w, four);
            w = _mm_sub_epi32 (w, _mm_and_si128 (_mm_cmpgt_epi32 (w, lastI), lengthI));
        }
    }
#endif
    int w = d.writeIndex + k;
    if (w >= length)
        w -= length;
    for (; k < n; ++k)
    {
        const float r = block.readPositionAt (w, m[k]);
        const int i = static_cast<int> (r);
        reads.slot[k] = i;
        reads.next[k] = i + 1 < length ? i + 1 : 0;
        reads.fraction[k] = static_cast<double> (r - static_cast<float> (i));
        if (++w >= length)
            w = 0;
    }
}

// Modulated allpass, channel c, reading where readPositions() says;
// n <= longestStretch (block). Per sample: d = (1 - f) buffer[i] + f
// buffer[i + 1], v = x - g d (flushed when tiny) written at the write
// position, y = g v + d. A sample's reads lie at least two slots away from
// the slot the sample before writes, so two samples can run side by side.
inline void modulatedAllpass (ModDelayingAllpassFilterS& block, double* x, const ModulatedReads& reads, int n, int c) noexcept
{
    DelayBuffer& d = block.memory();
    double* const buffer = d.channel (c);
    const double g = block.getFeedback();
    int w = d.writeIndex;
    int k = 0;
#if TAVILON_SUBBLOCK_SSE2
    const __m128d gv = _mm_set1_pd (g);
    const __m128d one = _mm_set1_pd (1.0);
    const __m128d tiny = _mm_set1_pd (1.0e-30);
    for (; k + 2 <= n; k += 2)
    {
        const __m128d f = _mm_loadu_pd (reads.fraction + k);
        const __m128d a = _mm_loadh_pd (_mm_load_sd (buffer + reads.slot[k]), buffer + reads.slot[k + 1]);
        const __m128d b = _mm_loadh_pd (_mm_load_sd (buffer + reads.next[k]), buffer + reads.next[k + 1]);
        const __m128d delayed = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (one, f), a), _mm_mul_pd (f, b));
        __m128d v = _mm_sub_pd (_mm_loadu_pd (x + k), _mm_mul_pd (gv, delayed));
        v = flushBelow (v, tiny);
        _mm_store_sd (buffer + w, v);
        if (++w >= d.length)
            w = 0;
        _mm_storeh_pd (buffer + w, v);
        if (++w >= d.length)
            w = 0;
        _mm_storeu_pd (x + k, _mm_add_pd (_mm_mul_pd (gv, v), delayed));
    }
#endif
    for (; k < n; ++k)
    {
        const double f = reads.fraction[k];
        const double delayed = (1.0 - f) * buffer[reads.slot[k]] + f * buffer[reads.next[k]];
        const double v = flushTinyToZero (x[k] - g * delayed);
        buffer[w] = v;
        x[k] = g * v + delayed;
        if (++w >= d.length)
            w = 0;
    }
}

// The feed into a modulated allpass, formed in the same pass: x = feed gain + in
// (gain[0] for every sample), or with perSampleGain x = gain[k] feed + in,
// then the allpass as modulatedAllpass() runs it; the result goes to out
// (which may be feed). Channel c, n <= longestStretch (block).
template <bool perSampleGain>
inline void fedModulatedAllpass (ModDelayingAllpassFilterS& block, const double* feed, const double* in, const double* gain, double* out,
                                 const ModulatedReads& reads, int n, int c) noexcept
{
    DelayBuffer& d = block.memory();
    double* const buffer = d.channel (c);
    const double g = block.getFeedback();
    int w = d.writeIndex;
    int k = 0;
#if TAVILON_SUBBLOCK_SSE2
    const __m128d gv = _mm_set1_pd (g);
    const __m128d one = _mm_set1_pd (1.0);
    const __m128d tiny = _mm_set1_pd (1.0e-30);
    const __m128d fixedGain = _mm_set1_pd (gain[0]);
    for (; k + 2 <= n; k += 2)
    {
        const __m128d x = perSampleGain ? _mm_add_pd (_mm_mul_pd (_mm_loadu_pd (gain + k), _mm_loadu_pd (feed + k)), _mm_loadu_pd (in + k))
                                        : _mm_add_pd (_mm_mul_pd (_mm_loadu_pd (feed + k), fixedGain), _mm_loadu_pd (in + k));
        const __m128d f = _mm_loadu_pd (reads.fraction + k);
        const __m128d a = _mm_loadh_pd (_mm_load_sd (buffer + reads.slot[k]), buffer + reads.slot[k + 1]);
        const __m128d b = _mm_loadh_pd (_mm_load_sd (buffer + reads.next[k]), buffer + reads.next[k + 1]);
        const __m128d delayed = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (one, f), a), _mm_mul_pd (f, b));
        __m128d v = _mm_sub_pd (x, _mm_mul_pd (gv, delayed));
        v = flushBelow (v, tiny);
        _mm_store_sd (buffer + w, v);
        if (++w >= d.length)
            w = 0;
        _mm_storeh_pd (buffer + w, v);
        if (++w >= d.length)
            w = 0;
        _mm_storeu_pd (out + k, _mm_add_pd (_mm_mul_pd (gv, v), delayed));
    }
#endif
    for (; k < n; ++k)
    {
        const double x = perSampleGain ? gain[k] * feed[k] + in[k] : feed[k] * gain[0] + in[k];
        const double f = reads.fraction[k];
        const double delayed = (1.0 - f) * buffer[reads.slot[k]] + f * buffer[reads.next[k]];
        const double v = flushTinyToZero (x - g * delayed);
        buffer[w] = v;
        out[k] = g * v + delayed;
        if (++w >= d.length)
            w = 0;
    }
}

// The same on both channels at once (two copies of a graph that share the
// modulation): per sample, the left and right values side by side in one
// SSE2 register, both reading at the same positions.
template <bool perSampleGain>
inline void fedModulatedAllpass2 (ModDelayingAllpassFilterS& block, const double* const (&feed)[2], const double* const (&in)[2],
                                  const double* gain, double* const (&out)[2], const ModulatedReads& reads, int n) noexcept
{
#if TAVILON_SUBBLOCK_SSE2
    DelayBuffer& d = block.memory();
    double* const left = d.channel (0);
    double* const right = d.channel (1);
    const __m128d gv = _mm_set1_pd (block.getFeedback());
    const __m128d one = _mm_set1_pd (1.0);
    const __m128d tiny = _mm_set1_pd (1.0e-30);
    __m128d fixedGain = _mm_set1_pd (gain[0]);
    int w = d.writeIndex;
    for (int k = 0; k < n; ++k)
    {
        if (perSampleGain)
            fixedGain = _mm_set1_pd (gain[k]);
        const __m128d fed = _mm_loadh_pd (_mm_load_sd (feed[0] + k), feed[1] + k);
        const __m128d x = _mm_add_pd (perSampleGain ? _mm_mul_pd (fixedGain, fed) : _mm_mul_pd (fed, fixedGain),
                                      _mm_loadh_pd (_mm_load_sd (in[0] + k), in[1] + k));
        const int i = reads.slot[k], j = reads.next[k];
        const __m128d f = _mm_set1_pd (reads.fraction[k]);
        const __m128d a = _mm_loadh_pd (_mm_load_sd (left + i), right + i);
        const __m128d b = _mm_loadh_pd (_mm_load_sd (left + j), right + j);
        const __m128d delayed = _mm_add_pd (_mm_mul_pd (_mm_sub_pd (one, f), a), _mm_mul_pd (f, b));
        __m128d v = _mm_sub_pd (x, _mm_mul_pd (gv, delayed));
        v = flushBelow (v, tiny);
        _mm_store_sd (left + w, v);
        _mm_storeh_pd (right + w, v);
        if (++w >= d.length)
            w = 0;
        const __m128d y = _mm_add_pd (_mm_mul_pd (gv, v), delayed);
        _mm_store_sd (out[0] + k, y);
        _mm_storeh_pd (out[1] + k, y);
    }
#else
    for (int c = 0; c < 2; ++c)
        fedModulatedAllpass<perSampleGain> (block, feed[c], in[c], gain, out[c], reads, n, c);
#endif
}

// Delay line, channel c, n <= length: x becomes what the line returns.
inline void line (DelayLineS& block, double* x, int n, int c) noexcept
{
    DelayBuffer& d = block.memory();
    detail::forSlots (d.channel (c), d.length, d.writeIndex, n,
                      [&] (double* slot, int offset, int count) { detail::lineSpan (slot, x + offset, count); });
}

// Delay line that only stores x (what it returns is not used), channel c.
inline void store (DelayLineS& block, const double* x, int n, int c) noexcept
{
    DelayBuffer& d = block.memory();
    detail::forSlots (d.channel (c), d.length, d.writeIndex, n, [&] (double* slot, int offset, int count) {
        std::memcpy (slot, x + offset, static_cast<size_t> (count) * sizeof (double));
    });
}

// What the line will return for the next n samples, channel c, n <= length,
// read before the line runs them.
inline void output (DelayLineS& block, double* out, int n, int c) noexcept
{
    DelayBuffer& d = block.memory();
    detail::forSlots (d.channel (c), d.length, d.writeIndex, n, [&] (double* slot, int offset, int count) {
        std::memcpy (out + offset, slot, static_cast<size_t> (count) * sizeof (double));
    });
}

// Tap k (0..length; 0 reads as length) for each of the next n samples, as
// getSample (k) returns it right after the line has taken that sample, channel
// c. Called before the line runs the stretch, with `in` the stretch's input:
// tap k of sample j is the input of sample j - k + 1, from `in` when that lies
// in the stretch and from the line's memory otherwise.
inline void tap (DelayLineS& block, const double* in, int k, double* out, int n, int c) noexcept
{
    const DelayBuffer& d = block.memory();
    if (k == 0)
        k = d.length;

    const int fromMemory = std::min (n, k - 1);
    if (fromMemory > 0)
    {
        int w = d.writeIndex - k + 1;
        if (w < 0)
            w += d.length;
        detail::forSlots (d.channel (c), d.length, w, fromMemory, [&] (double* slot, int offset, int count) {
            std::memcpy (out + offset, slot, static_cast<size_t> (count) * sizeof (double));
        });
    }
    if (fromMemory < n)
        std::memcpy (out + std::max (fromMemory, 0), in + std::max (fromMemory, 0) - k + 1,
                     static_cast<size_t> (n - std::max (fromMemory, 0)) * sizeof (double));
}

// Advances the shared write position of a block by n samples.
template <class Block>
inline void advance (Block& block, int n) noexcept
{
    block.memory().advance (n);
}
} // namespace SubBlock
