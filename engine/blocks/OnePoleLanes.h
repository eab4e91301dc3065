#pragma once

#include "OnePole.h"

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

// Each lane's x through its high-pass, then its lowpass, crossfaded back
// towards the unfiltered input: y = lp + (x - lp) dry[k], as
// OnePole::processHPThenLPRun does for one lane. P registers of two lanes.
template <int P> inline void highPassThenLowPass (const Lane (&lanes)[2 * P], const double* dry, int n) noexcept
{
#if TAVILON_ONEPOLELANES_SSE2
    const __m128d tiny = _mm_set1_pd (1.0e-30);
    const __m128d absMask = _mm_castsi128_pd (_mm_set1_epi64x (0x7fffffffffffffffLL));
    const auto flush = [&] (__m128d v) { return _mm_andnot_pd (_mm_cmplt_pd (_mm_and_pd (v, absMask), tiny), v); };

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

    for (int k = 0; k < n; ++k)
    {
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
#else
    for (const Lane& lane : lanes)
        OnePole::processHPThenLPRun (*lane.hp, *lane.lp, lane.x, n, lane.channel, dry);
#endif
}
} // namespace OnePoleLanes
