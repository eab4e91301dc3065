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

// Each lane's x through its high-pass, then its lowpass, crossfaded back
// towards the unfiltered input: y = lp + (x - lp) dry[k], as
// OnePole::processHPThenLPRun does for one lane. P registers of two lanes;
// the extra pair runs in the same loop.
template <int P> inline void highPassThenLowPass (const Lane (&lanes)[2 * P], const double* dry, int n, const Extra& extra = {}) noexcept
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

    // The extra pair: with one channel both halves run channel 0 alike and
    // only the first is kept.
    const int m = extra.m;
    double* const e0 = extra.x0;
    double* const e1 = extra.channels == 2 ? extra.x1 : extra.x0;
    __m128d eh = _mm_setzero_pd(), el = _mm_setzero_pd(), ehb0 = eh, eha1 = eh, elb0 = eh, ela1 = eh;
    if (m > 0)
    {
        ehb0 = _mm_set1_pd (extra.hp->getB0());
        eha1 = _mm_set1_pd (extra.hp->getA1());
        elb0 = _mm_set1_pd (extra.lp->getB0());
        ela1 = _mm_set1_pd (extra.lp->getA1());
        const int c1 = extra.channels == 2 ? 1 : 0;
        eh = _mm_setr_pd (extra.hp->state (0), extra.hp->state (c1));
        el = _mm_setr_pd (extra.lp->state (0), extra.lp->state (c1));
    }
    const auto extraStep = [&] (int k)
    {
        const __m128d x = _mm_loadh_pd (_mm_load_sd (e0 + k), e1 + k);
        eh = flush (_mm_sub_pd (_mm_mul_pd (ehb0, x), _mm_mul_pd (eha1, eh)));
        el = flush (_mm_sub_pd (_mm_mul_pd (elb0, _mm_sub_pd (x, eh)), _mm_mul_pd (ela1, el)));
        _mm_store_sd (e0 + k, el);
        _mm_storeh_pd (e1 + k, el);
    };

    for (int k = 0; k < n; ++k)
    {
        if (k < m)
            extraStep (k);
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
        extraStep (k);
    if (m > 0)
    {
        _mm_store_sd (&extra.hp->state (0), eh);
        _mm_store_sd (&extra.lp->state (0), el);
        if (extra.channels == 2)
        {
            _mm_storeh_pd (&extra.hp->state (1), eh);
            _mm_storeh_pd (&extra.lp->state (1), el);
        }
    }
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
