#pragma once

#include "OnePole.h"
#include "PairGuard.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVILON_ONEPOLELANES_SSE2 1
#endif

// Several independent one-pole recursions over the same stretch of samples in
// one loop, two per SSE2 register and several registers side by side, so that
// their latency chains overlap. Each lane does exactly the arithmetic of the
// per-sample calls of its filters.
namespace OnePoleLanes
{
// One lane: channel `channel` of a high-pass `hp` followed by a lowpass `lp`,
// in place on x.
struct Lane
{
    OnePole* hp;
    OnePole* lp;
    double* x;
    int channel;
};

// An independent high-pass then lowpass (no crossfade) on `channels` (1 or
// 2) channels of hp and lp over m samples of x0 (and x1), in place, as
// OnePole::processHPThenLPRun2 (or processHPThenLPRun on channel 0) runs it;
// m = 0 runs nothing. It shares the loop below so that its latency chain
// overlaps the lanes'.
struct Extra
{
    OnePole* hp = nullptr;
    OnePole* lp = nullptr;
    double* x0 = nullptr;
    double* x1 = nullptr;
    int channels = 0;
    int m = 0;
};

#if TAVILON_ONEPOLELANES_SSE2
// The extra pair in an SSE2 register, its states held from construction to
// finish(); step (k) runs sample k. With one channel both halves run channel
// 0 alike and only the first is kept.
class ExtraRun
{
public:
    explicit ExtraRun (const Extra& e) noexcept : extra (e), x0 (e.x0), x1 (e.channels == 2 ? e.x1 : e.x0)
    {
        if (extra.m > 0)
        {
            hb0 = _mm_set1_pd (extra.hp->getB0());
            ha1 = _mm_set1_pd (extra.hp->getA1());
            lb0 = _mm_set1_pd (extra.lp->getB0());
            la1 = _mm_set1_pd (extra.lp->getA1());
            const int c1 = extra.channels == 2 ? 1 : 0;
            sh = _mm_setr_pd (extra.hp->state (0), extra.hp->state (c1));
            sl = _mm_setr_pd (extra.lp->state (0), extra.lp->state (c1));
        }
    }

    inline void step (int k) noexcept
    {
        const __m128d tiny = _mm_set1_pd (1.0e-30);
        const __m128d x = _mm_loadh_pd (_mm_load_sd (x0 + k), x1 + k);
        sh = flushBelow (_mm_sub_pd (_mm_mul_pd (hb0, x), _mm_mul_pd (ha1, sh)), tiny);
        sl = flushBelow (_mm_sub_pd (_mm_mul_pd (lb0, _mm_sub_pd (x, sh)), _mm_mul_pd (la1, sl)), tiny);
        _mm_store_sd (x0 + k, sl);
        _mm_storeh_pd (x1 + k, sl);
    }

    // Stores the states back (when the pair ran at all).
    void finish() noexcept
    {
        if (extra.m <= 0)
            return;
        _mm_store_sd (&extra.hp->state (0), sh);
        _mm_store_sd (&extra.lp->state (0), sl);
        if (extra.channels == 2)
        {
            _mm_storeh_pd (&extra.hp->state (1), sh);
            _mm_storeh_pd (&extra.lp->state (1), sl);
        }
    }

private:
    const Extra& extra;
    double* const x0;
    double* const x1;
    __m128d hb0 = _mm_setzero_pd(), ha1 = hb0, lb0 = hb0, la1 = hb0, sh = hb0, sl = hb0;
};
#endif

// Each lane's x through its high-pass, then its lowpass, crossfaded back
// towards the unfiltered input: y = lp + (x - lp) dry[k], as
// OnePole::processHPThenLPRun does for one lane. P registers of two lanes;
// the extra pair runs in the same loop.
template <int P>
inline void highPassThenLowPass (const Lane (&lanes)[2 * P], const double* dry, int n, const Extra& extra = {}) noexcept
{
#if TAVILON_ONEPOLELANES_SSE2
    const __m128d tiny = _mm_set1_pd (1.0e-30);
    const auto flush = [&] (__m128d v) { return flushBelow (v, tiny); };

    __m128d hb0[P], ha1[P], lb0[P], la1[P], sh[P], sl[P];
    for (int p = 0; p < P; ++p)
    {
        const Lane& u = lanes[2 * p];
        const Lane& v = lanes[2 * p + 1];
        hb0[p] = _mm_setr_pd (u.hp->getB0(), v.hp->getB0());
        ha1[p] = _mm_setr_pd (u.hp->getA1(), v.hp->getA1());
        lb0[p] = _mm_setr_pd (u.lp->getB0(), v.lp->getB0());
        la1[p] = _mm_setr_pd (u.lp->getA1(), v.lp->getA1());
        sh[p] = _mm_setr_pd (u.hp->state (u.channel), v.hp->state (v.channel));
        sl[p] = _mm_setr_pd (u.lp->state (u.channel), v.lp->state (v.channel));
    }

    ExtraRun extraRun (extra);
    const int m = extra.m;
    for (int k = 0; k < n; ++k)
    {
        if (k < m)
            extraRun.step (k);
        const __m128d d = _mm_set1_pd (dry[k]);
        for (int p = 0; p < P; ++p)
        {
            double* const x0 = lanes[2 * p].x + k;
            double* const x1 = lanes[2 * p + 1].x + k;
            const __m128d pre = _mm_loadh_pd (_mm_load_sd (x0), x1);
            sh[p] = flush (_mm_sub_pd (_mm_mul_pd (hb0[p], pre), _mm_mul_pd (ha1[p], sh[p])));
            const __m128d h = _mm_sub_pd (pre, sh[p]);
            sl[p] = flush (_mm_sub_pd (_mm_mul_pd (lb0[p], h), _mm_mul_pd (la1[p], sl[p])));
            const __m128d y = _mm_add_pd (sl[p], _mm_mul_pd (_mm_sub_pd (pre, sl[p]), d));
            _mm_store_sd (x0, y);
            _mm_storeh_pd (x1, y);
        }
    }

    for (int p = 0; p < P; ++p)
    {
        const Lane& u = lanes[2 * p];
        const Lane& v = lanes[2 * p + 1];
        _mm_store_sd (&u.hp->state (u.channel), sh[p]);
        _mm_storeh_pd (&v.hp->state (v.channel), sh[p]);
        _mm_store_sd (&u.lp->state (u.channel), sl[p]);
        _mm_storeh_pd (&v.lp->state (v.channel), sl[p]);
    }

    for (int k = n; k < m; ++k)
        extraRun.step (k);
    extraRun.finish();
#else
    for (const Lane& lane : lanes)
        OnePole::processHPThenLPRun (*lane.hp, *lane.lp, lane.x, n, lane.channel, dry);
    if (extra.m > 0)
    {
        if (extra.channels == 2)
            OnePole::processHPThenLPRun2 (*extra.hp, *extra.lp, extra.x0, extra.x1, extra.m);
        else
            OnePole::processHPThenLPRun (*extra.hp, *extra.lp, extra.x0, extra.m, 0);
    }
#endif
}
} // namespace OnePoleLanes
