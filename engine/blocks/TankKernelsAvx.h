#pragma once

// The AVX set of tank kernels (see TankKernels.h). Include this only inside a
// region compiled for AVX (a GCC target pragma or a clang attribute push),
// after TankKernels.h and <immintrin.h>, and call it only where
// avxTankKernelsAvailable(). Everything here has internal linkage, so that
// each such file keeps its own copy, compiled for its own region.

namespace
{
// (lo, hi) as the low and high halves of one register.
inline __m256d halves (__m128d lo, __m128d hi) noexcept { return _mm256_insertf128_pd (_mm256_castpd128_pd256 (lo), hi, 1); }

// flushBelow on four lanes: a lane below tiny in magnitude becomes +0.
inline __m256d flushBelowAvx (__m256d v, __m256d tiny) noexcept
{
    const __m256d absMask = _mm256_castsi256_pd (_mm256_set1_epi64x (0x7fffffffffffffffLL));
    return _mm256_andnot_pd (_mm256_cmp_pd (_mm256_and_pd (v, absMask), tiny, _CMP_LT_OS), v);
}

// The values of four runs at sample k in one register, and back.
inline __m256d loadLanes (double* const (&x)[4], int k) noexcept
{
    return halves (_mm_loadh_pd (_mm_load_sd (x[0] + k), x[1] + k), _mm_loadh_pd (_mm_load_sd (x[2] + k), x[3] + k));
}

inline void storeLanes (double* const (&x)[4], int k, __m256d y) noexcept
{
    const __m128d lo = _mm256_castpd256_pd128 (y), hi = _mm256_extractf128_pd (y, 1);
    _mm_store_sd (x[0] + k, lo);
    _mm_storeh_pd (x[1] + k, lo);
    _mm_store_sd (x[2] + k, hi);
    _mm_storeh_pd (x[3] + k, hi);
}

// Schroeder allpass over consecutive slots, four samples to a register, as
// SubBlock's span does it two at a time.
inline void allpassSpanAvx (double* slot, double* x, int n, double g) noexcept
{
    int k = 0;
    const __m256d gv = _mm256_set1_pd (g);
    const __m256d tiny = _mm256_set1_pd (1.0e-30);
    for (; k + 4 <= n; k += 4)
    {
        const __m256d d = _mm256_loadu_pd (slot + k);
        const __m256d v = flushBelowAvx (_mm256_sub_pd (_mm256_loadu_pd (x + k), _mm256_mul_pd (gv, d)), tiny);
        _mm256_storeu_pd (slot + k, v);
        _mm256_storeu_pd (x + k, _mm256_add_pd (_mm256_mul_pd (gv, v), d));
    }
    for (; k < n; ++k)
    {
        const double d = slot[k];
        const double v = flushTinyToZero (x[k] - g * d);
        slot[k] = v;
        x[k] = g * v + d;
    }
}

struct AvxTankKernels
{
    static void allpass (DelayingAllpassFilterS& block, double* x, int n, int c) noexcept
    {
        DelayBuffer& d = block.memory();
        double* const buffer = d.channel (c);
        const double g = block.getFeedback();
        const int first = std::min (n, d.length - d.writeIndex);
        allpassSpanAvx (buffer + d.writeIndex, x, first, g);
        if (first < n)
            allpassSpanAvx (buffer, x + first, n - first, g);
    }

    // s = b0 x - a1 s (0 below 1e-30), x = s + (x - s) w[k], four filters to
    // a register.
    template <int Count>
    static void crossfadedLowpasses (const CrossfadedLowpassRuns::Filter (&filters)[Count], const double* w, int n) noexcept
    {
        static_assert (Count % 4 == 0, "the filters fill whole registers");
        constexpr int quads = Count / 4;
        const __m256d tiny = _mm256_set1_pd (1.0e-30);
        __m256d b0[quads], a1[quads], s[quads];
        double* x[quads][4];
        for (int q = 0; q < quads; ++q)
        {
            const CrossfadedLowpassRuns::Filter* f = filters + 4 * q;
            b0[q] = _mm256_setr_pd (f[0].b0, f[1].b0, f[2].b0, f[3].b0);
            a1[q] = _mm256_setr_pd (f[0].a1, f[1].a1, f[2].a1, f[3].a1);
            s[q] = _mm256_setr_pd (*f[0].state, *f[1].state, *f[2].state, *f[3].state);
            for (int l = 0; l < 4; ++l)
                x[q][l] = f[l].x;
        }
        for (int k = 0; k < n; ++k)
        {
            const __m256d wk = _mm256_set1_pd (w[k]);
            for (int q = 0; q < quads; ++q)
            {
                const __m256d in = loadLanes (x[q], k);
                s[q] = flushBelowAvx (_mm256_sub_pd (_mm256_mul_pd (b0[q], in), _mm256_mul_pd (a1[q], s[q])), tiny);
                storeLanes (x[q], k, _mm256_add_pd (s[q], _mm256_mul_pd (_mm256_sub_pd (in, s[q]), wk)));
            }
        }
        for (int q = 0; q < quads; ++q)
        {
            alignas (32) double lane[4];
            _mm256_store_pd (lane, s[q]);
            for (int l = 0; l < 4; ++l)
                *filters[4 * q + l].state = lane[l];
        }
    }

    // OnePoleLanes::highPassThenLowPass with the lanes four to a register;
    // the extra pair stays in an SSE2 register in the same loop.
    template <int P>
    static void highPassThenLowPass (const OnePoleLanes::Lane (&lanes)[2 * P], const double* dry, int n,
                                     const OnePoleLanes::Extra& extra) noexcept
    {
        static_assert (P % 2 == 0, "the lanes fill whole registers");
        constexpr int quads = P / 2;
        const __m256d tiny = _mm256_set1_pd (1.0e-30);
        __m256d hb0[quads], ha1[quads], lb0[quads], la1[quads], sh[quads], sl[quads];
        double* x[quads][4];
        for (int q = 0; q < quads; ++q)
        {
            const OnePoleLanes::Lane* u = lanes + 4 * q;
            hb0[q] = _mm256_setr_pd (u[0].hp->getB0(), u[1].hp->getB0(), u[2].hp->getB0(), u[3].hp->getB0());
            ha1[q] = _mm256_setr_pd (u[0].hp->getA1(), u[1].hp->getA1(), u[2].hp->getA1(), u[3].hp->getA1());
            lb0[q] = _mm256_setr_pd (u[0].lp->getB0(), u[1].lp->getB0(), u[2].lp->getB0(), u[3].lp->getB0());
            la1[q] = _mm256_setr_pd (u[0].lp->getA1(), u[1].lp->getA1(), u[2].lp->getA1(), u[3].lp->getA1());
            sh[q] = _mm256_setr_pd (u[0].hp->state (u[0].channel), u[1].hp->state (u[1].channel), u[2].hp->state (u[2].channel),
                                    u[3].hp->state (u[3].channel));
            sl[q] = _mm256_setr_pd (u[0].lp->state (u[0].channel), u[1].lp->state (u[1].channel), u[2].lp->state (u[2].channel),
                                    u[3].lp->state (u[3].channel));
            for (int l = 0; l < 4; ++l)
                x[q][l] = u[l].x;
        }

        // The extra pair, as OnePoleLanes runs it.
        OnePoleLanes::ExtraRun extraRun (extra);
        const int m = extra.m;

        for (int k = 0; k < n; ++k)
        {
            if (k < m)
                extraRun.step (k);
            const __m256d d = _mm256_set1_pd (dry[k]);
            for (int q = 0; q < quads; ++q)
            {
                const __m256d pre = loadLanes (x[q], k);
                sh[q] = flushBelowAvx (_mm256_sub_pd (_mm256_mul_pd (hb0[q], pre), _mm256_mul_pd (ha1[q], sh[q])), tiny);
                const __m256d h = _mm256_sub_pd (pre, sh[q]);
                sl[q] = flushBelowAvx (_mm256_sub_pd (_mm256_mul_pd (lb0[q], h), _mm256_mul_pd (la1[q], sl[q])), tiny);
                storeLanes (x[q], k, _mm256_add_pd (sl[q], _mm256_mul_pd (_mm256_sub_pd (pre, sl[q]), d)));
            }
        }

        for (int q = 0; q < quads; ++q)
        {
            alignas (32) double hs[4], ls[4];
            _mm256_store_pd (hs, sh[q]);
            _mm256_store_pd (ls, sl[q]);
            for (int l = 0; l < 4; ++l)
            {
                const OnePoleLanes::Lane& u = lanes[4 * q + l];
                u.hp->state (u.channel) = hs[l];
                u.lp->state (u.channel) = ls[l];
            }
        }

        for (int k = n; k < m; ++k)
            extraRun.step (k);
        extraRun.finish();
    }
};
} // namespace
