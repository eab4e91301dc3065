/*
 * Runs groups of consecutive chirp-cascade calls as a wavefront in 256-bit AVX or 512-bit AVX-512
 * registers, with the tier picked at run time. supportedTier() probes the CPU; oneChannelLanes()
 * and twoChannelLanes() pick a group size that tier provides; runOneChannel() and runTwoChannels()
 * send the call to that tier's runGroup instance with a layout. Each tier gives runGroup its
 * lanewise arithmetic and two layouts, one channel or two, that place the lanes in registers and
 * move values between the slots, the calls' samples and the registers. Without target regions the
 * sse2 tier is reported, every group size is 0 and the run functions do nothing.
 */
#include "ChirpWavefrontWide.h"

#include "../base/TargetRegion.h"

#include <cstddef>
#include <cstdint>
#include <utility>

#if TAVILON_TARGET_REGIONS

// Each tier's layouts and its instance of the wavefront group are compiled
// for that tier's instruction set alone, in a namespace of their own, so no
// code of a wider tier can end up in a path that a narrower CPU runs.
// Floating-point contraction stays off (no FMA is enabled either).

TAVILON_BEGIN_AVX_REGION

namespace AvxTier
{
using Slots = ChirpWavefrontWide::Slots;
#include "ChirpWavefrontGroup.inl"

// Zeroes each lane whose magnitude is below that lane of tiny: the sign bit is cleared for the
// compare, and andnot keeps v where the compare fails. A lane with tiny 0.0 never compares true,
// so it passes unchanged, as does NaN under the ordered compare; e.g. 1e-31 against 1e-30 becomes
// 0.
inline __m256d flushBelow (__m256d v, __m256d tiny) noexcept
{
    const __m256d absMask = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
    return _mm256_andnot_pd (_mm256_cmp_pd (_mm256_and_pd (v, absMask), tiny, _CMP_LT_OS), v);
}

// The lanewise arithmetic both layouts share.
struct Arithmetic
{
    using V = __m256d;
    static V splat (double a) noexcept { return _mm256_set1_pd (a); }
    static V sub (V u, V v) noexcept { return _mm256_sub_pd (u, v); }
    static V mul (V u, V v) noexcept { return _mm256_mul_pd (u, v); }
    static V add (V u, V v) noexcept { return _mm256_add_pd (u, v); }
};

// Lane i of a group in register i % H at position i / H of four.
struct OneChannel : Arithmetic
{
    static constexpr int width = 4;
    struct Io
    {
        Slots* s;
        double* x;
    };
    // (row0, v0, v1, v2)
    static V shiftIn (V v, V row) noexcept { return _mm256_shuffle_pd (_mm256_permute2f128_pd (v, row, 0x02), v, 0x4); }
    static V flushFirstLane (V v) noexcept { return flushBelow (v, _mm256_setr_pd (1.0e-30, 0.0, 0.0, 0.0)); }
    // Only element 0 of the row is read by shiftIn; the other positions are zero.
    static V loadRow (const Io& io, int k, unsigned phase) noexcept { return _mm256_setr_pd (io.s[k][phase], 0.0, 0.0, 0.0); }
    // Broadcast to every position; blend then takes it only at the position entering section 0.
    static V input (const Io& io, int i) noexcept { return _mm256_set1_pd (io.x[i]); }
    template <int Pos>
    static V blend (V v, V w) noexcept
    {
        return _mm256_blend_pd (v, w, 1 << Pos);
    }
    template <int Pos>
    static void output (const Io& io, int i, V v) noexcept
    {
        // Pos 0 and 1 lie in the low 128 bits, 2 and 3 in the high; even positions are the low
        // double of their half, e.g. Pos 3 is the high double of the high half.
        const __m128d half = Pos < 2 ? _mm256_castpd256_pd128 (v) : _mm256_extractf128_pd (v, 1);
        if constexpr (Pos % 2 == 0)
            _mm_storel_pd (&io.x[i], half);
        else
            _mm_storeh_pd (&io.x[i], half);
    }
    static void storeTop (const Io& io, int k, unsigned phase, V v) noexcept
    {
        // Element 3, the top of the four positions.
        _mm_storeh_pd (&io.s[k][phase], _mm256_extractf128_pd (v, 1));
    }
};

// Both channels: lanes i of the left channel at position i / H of the low
// half, of the right channel in the high half.
struct TwoChannels : Arithmetic
{
    static constexpr int width = 2;
    struct Io
    {
        Slots* l;
        Slots* r;
        double* xl;
        double* xr;
    };
    // (row0, v0, row2, v2)
    static V shiftIn (V v, V row) noexcept { return _mm256_unpacklo_pd (row, v); }
    static V flushFirstLane (V v) noexcept { return flushBelow (v, _mm256_setr_pd (1.0e-30, 0.0, 1.0e-30, 0.0)); }
    static V loadRow (const Io& io, int k, unsigned phase) noexcept { return _mm256_setr_pd (io.l[k][phase], 0.0, io.r[k][phase], 0.0); }
    // Left value in the low half, right in the high, so each channel's two positions see their own
    // input.
    static V input (const Io& io, int i) noexcept { return _mm256_setr_pd (io.xl[i], io.xl[i], io.xr[i], io.xr[i]); }
    template <int Pos>
    static V blend (V v, V w) noexcept
    {
        // Pos 0 selects elements 0 and 2, Pos 1 elements 1 and 3: the same position in both
        // channels.
        return _mm256_blend_pd (v, w, (1 << Pos) | (4 << Pos));
    }
    template <int Pos>
    static void output (const Io& io, int i, V v) noexcept
    {
        if constexpr (Pos == 0)
        {
            _mm_storel_pd (&io.xl[i], _mm256_castpd256_pd128 (v));
            _mm_storel_pd (&io.xr[i], _mm256_extractf128_pd (v, 1));
        }
        else
        {
            _mm_storeh_pd (&io.xl[i], _mm256_castpd256_pd128 (v));
            _mm_storeh_pd (&io.xr[i], _mm256_extractf128_pd (v, 1));
        }
    }
    static void storeTop (const Io& io, int k, unsigned phase, V v) noexcept
    {
        // Element 1 of each half is the top position with width 2.
        _mm_storeh_pd (&io.l[k][phase], _mm256_castpd256_pd128 (v));
        _mm_storeh_pd (&io.r[k][phase], _mm256_extractf128_pd (v, 1));
    }
};

// Only 16 lanes exist here; any other count leaves s and x untouched.
void runOne (int lanes, bool flushFirst, Slots* s, double* x, int sections, double coefficient, unsigned p0) noexcept
{
    if (lanes == 16)
        runGroup<OneChannel, 16> (flushFirst, { s, x }, sections, coefficient, p0);
}

void runTwo (int lanes, bool flushFirst, Slots* l, Slots* r, double* xl, double* xr, int sections, double coefficient, unsigned p0) noexcept
{
    // Counts other than 12 and 8 run nothing.
    if (lanes == 12)
        runGroup<TwoChannels, 12> (flushFirst, { l, r, xl, xr }, sections, coefficient, p0);
    else if (lanes == 8)
        runGroup<TwoChannels, 8> (flushFirst, { l, r, xl, xr }, sections, coefficient, p0);
}
} // namespace AvxTier

TAVILON_END_TARGET_REGION
TAVILON_BEGIN_AVX512_REGION

namespace Avx512Tier
{
using Slots = ChirpWavefrontWide::Slots;
#include "ChirpWavefrontGroup.inl"

inline __m512d flushBelow (__m512d v, __m512d tiny) noexcept
{
    // The mask marks lanes with magnitude below tiny; maskz_mov zeroes those and keeps the rest,
    // so lanes with tiny 0.0 pass unchanged.
    const __mmask8 tinyLanes = _mm512_cmp_pd_mask (_mm512_abs_pd (v), tiny, _CMP_LT_OS);
    return _mm512_maskz_mov_pd (static_cast<__mmask8> (~tinyLanes), v);
}

// Element e of a register: (e / 2)'s 128-bit part, low or high half.
template <int E>
inline void storeElement (double* p, __m512d v) noexcept
{
    // E selects a 256-bit quarter (below 4 or from 4), then a 128-bit half, then its low or high
    // double; e.g. E = 5 is the high quarter, its low half, high double.
    const __m256d quarter = E < 4 ? _mm512_castpd512_pd256 (v) : _mm512_extractf64x4_pd (v, 1);
    const __m128d half = E % 4 < 2 ? _mm256_castpd256_pd128 (quarter) : _mm256_extractf128_pd (quarter, 1);
    if constexpr (E % 2 == 0)
        _mm_storel_pd (p, half);
    else
        _mm_storeh_pd (p, half);
}

// The lanewise arithmetic both layouts share.
struct Arithmetic
{
    using V = __m512d;
    static V splat (double a) noexcept { return _mm512_set1_pd (a); }
    static V sub (V u, V v) noexcept { return _mm512_sub_pd (u, v); }
    static V mul (V u, V v) noexcept { return _mm512_mul_pd (u, v); }
    static V add (V u, V v) noexcept { return _mm512_add_pd (u, v); }
};

// Lane i of a group in register i % H at position i / H of eight.
struct OneChannel : Arithmetic
{
    static constexpr int width = 8;
    struct Io
    {
        Slots* s;
        double* x;
    };
    // (row0, v0, ..., v6)
    static V shiftIn (V v, V row) noexcept { return _mm512_permutex2var_pd (v, _mm512_setr_epi64 (8, 0, 1, 2, 3, 4, 5, 6), row); }
    static V flushFirstLane (V v) noexcept { return flushBelow (v, _mm512_setr_pd (1.0e-30, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0)); }
    static V loadRow (const Io& io, int k, unsigned phase) noexcept
    {
        return _mm512_setr_pd (io.s[k][phase], 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0);
    }
    static V input (const Io& io, int i) noexcept { return _mm512_set1_pd (io.x[i]); }
    template <int Pos>
    static V blend (V v, V w) noexcept
    {
        // Only position Pos takes w.
        return _mm512_mask_blend_pd (static_cast<__mmask8> (1 << Pos), v, w);
    }
    template <int Pos>
    static void output (const Io& io, int i, V v) noexcept
    {
        storeElement<Pos> (&io.x[i], v);
    }
    static void storeTop (const Io& io, int k, unsigned phase, V v) noexcept { storeElement<7> (&io.s[k][phase], v); }
};

// Both channels: the left channel's lanes in elements 0..3, the right
// channel's in 4..7.
struct TwoChannels : Arithmetic
{
    static constexpr int width = 4;
    struct Io
    {
        Slots* l;
        Slots* r;
        double* xl;
        double* xr;
    };
    // (row0, v0, v1, v2, row4, v4, v5, v6)
    static V shiftIn (V v, V row) noexcept { return _mm512_permutex2var_pd (v, _mm512_setr_epi64 (8, 0, 1, 2, 12, 4, 5, 6), row); }
    static V flushFirstLane (V v) noexcept { return flushBelow (v, _mm512_setr_pd (1.0e-30, 0.0, 0.0, 0.0, 1.0e-30, 0.0, 0.0, 0.0)); }
    static V loadRow (const Io& io, int k, unsigned phase) noexcept
    {
        return _mm512_setr_pd (io.l[k][phase], 0.0, 0.0, 0.0, io.r[k][phase], 0.0, 0.0, 0.0);
    }
    static V input (const Io& io, int i) noexcept
    {
        const double l = io.xl[i], r = io.xr[i];
        return _mm512_setr_pd (l, l, l, l, r, r, r, r);
    }
    template <int Pos>
    static V blend (V v, V w) noexcept
    {
        // Pos and Pos + 4: the same position in both channels.
        return _mm512_mask_blend_pd (static_cast<__mmask8> ((1 << Pos) | (16 << Pos)), v, w);
    }
    template <int Pos>
    static void output (const Io& io, int i, V v) noexcept
    {
        storeElement<Pos> (&io.xl[i], v);
        storeElement<4 + Pos> (&io.xr[i], v);
    }
    static void storeTop (const Io& io, int k, unsigned phase, V v) noexcept
    {
        // Element 3 is the left channel's top position, element 7 the right's.
        storeElement<3> (&io.l[k][phase], v);
        storeElement<7> (&io.r[k][phase], v);
    }
};

// Counts other than 64, 32 and 16 run nothing.
void runOne (int lanes, bool flushFirst, Slots* s, double* x, int sections, double coefficient, unsigned p0) noexcept
{
    if (lanes == 64)
        runGroup<OneChannel, 64> (flushFirst, { s, x }, sections, coefficient, p0);
    else if (lanes == 32)
        runGroup<OneChannel, 32> (flushFirst, { s, x }, sections, coefficient, p0);
    else if (lanes == 16)
        runGroup<OneChannel, 16> (flushFirst, { s, x }, sections, coefficient, p0);
}

void runTwo (int lanes, bool flushFirst, Slots* l, Slots* r, double* xl, double* xr, int sections, double coefficient, unsigned p0) noexcept
{
    if (lanes == 32)
        runGroup<TwoChannels, 32> (flushFirst, { l, r, xl, xr }, sections, coefficient, p0);
    else if (lanes == 16)
        runGroup<TwoChannels, 16> (flushFirst, { l, r, xl, xr }, sections, coefficient, p0);
    else if (lanes == 8)
        runGroup<TwoChannels, 8> (flushFirst, { l, r, xl, xr }, sections, coefficient, p0);
}
} // namespace Avx512Tier

TAVILON_END_TARGET_REGION

#endif

namespace ChirpWavefrontWide
{
Tier supportedTier() noexcept
{
#if TAVILON_TARGET_REGIONS
    // Fills the CPU data that __builtin_cpu_supports reads.
    __builtin_cpu_init();
    // The widest tier is tried first, so a CPU with both reports avx512.
    if (__builtin_cpu_supports ("avx512f"))
        return Tier::avx512;
    if (__builtin_cpu_supports ("avx"))
        return Tier::avx;
#endif
    return Tier::sse2;
}

namespace
{
    // Each tier's groups on one channel and on two, largest first.
    constexpr int groupSizes[3][2][3] {
        { { 0, 0, 0 }, { 0, 0, 0 } },
        { { 16, 0, 0 }, { 12, 8, 0 } },
        { { 32, 16, 0 }, { 32, 16, 8 } },
    };

    // Sections must exceed the group's calls.
    int largestGroup (Tier tier, int channels, int count, int sections) noexcept
    {
        // Rows are taken by the tier's enum value and channels must be 1 or 2. The entries run
        // largest first, so the first that is non-zero, no more than count and below sections is
        // the largest that fits; e.g. two channels, count 10, sections 100 in the row {12, 8, 0}
        // skips 12 and returns 8, while sections 8 rejects 8 too and gives 0.
        for (const int lanes : groupSizes[static_cast<int> (tier)][channels - 1])
            if (lanes > 0 && lanes <= count && lanes < sections)
                return lanes;
        // 0 tells the caller no group of this tier fits.
        return 0;
    }
} // namespace

// The first entry of the row, its largest group; 0 for a row of zeros.
int longestGroup (Tier tier, int channels) noexcept { return groupSizes[static_cast<int> (tier)][channels - 1][0]; }

// Count is the number of calls still to run; a result of 0 means none can be grouped.
int oneChannelLanes (Tier tier, int count, int sections) noexcept { return largestGroup (tier, 1, count, sections); }

int twoChannelLanes (Tier tier, int count, int sections) noexcept { return largestGroup (tier, 2, count, sections); }

// A tier other than avx512 or avx runs nothing, so lanes should come from oneChannelLanes() for
// the same tier.
void runOneChannel (Tier tier, int lanes, bool flushFirst, Slots* s, double* x, int sections, double coefficient, unsigned p0) noexcept
{
#if TAVILON_TARGET_REGIONS
    if (tier == Tier::avx512)
        Avx512Tier::runOne (lanes, flushFirst, s, x, sections, coefficient, p0);
    else if (tier == Tier::avx)
        AvxTier::runOne (lanes, flushFirst, s, x, sections, coefficient, p0);
#else
    (void) tier, (void) lanes, (void) flushFirst, (void) s, (void) x, (void) sections, (void) coefficient, (void) p0;
#endif
}

// As runOneChannel(), for the left and right slots and samples together; lanes should come from
// twoChannelLanes() for the same tier.
void runTwoChannels (Tier tier, int lanes, bool flushFirst, Slots* left, Slots* right, double* xLeft, double* xRight, int sections,
                     double coefficient, unsigned p0) noexcept
{
#if TAVILON_TARGET_REGIONS
    if (tier == Tier::avx512)
        Avx512Tier::runTwo (lanes, flushFirst, left, right, xLeft, xRight, sections, coefficient, p0);
    else if (tier == Tier::avx)
        AvxTier::runTwo (lanes, flushFirst, left, right, xLeft, xRight, sections, coefficient, p0);
#else
    (void) tier, (void) lanes, (void) flushFirst, (void) left, (void) right, (void) xLeft, (void) xRight, (void) sections,
        (void) coefficient, (void) p0;
#endif
}
} // namespace ChirpWavefrontWide
