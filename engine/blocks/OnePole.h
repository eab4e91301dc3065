#pragma once

#include "../base/DspBase.h"
#include "DenormalGuard.h"
#include "DoubleLanes.h"
#include "PairGuard.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVILON_ONEPOLE_SSE2 1
#endif

// First-order lowpass y = (1 - a) x + a y[-1], a = exp(-2 pi f / fs), and the
// highpass x - lowpass(x) built on the same state; one state per channel.
// After resetCoeffs() it outputs silence until calc().
class OnePole : public ModuleBase
{
public:
    void setFrequency (float frequencyHz) noexcept { frequency = frequencyHz; }
    float getFrequency() const noexcept { return frequency; }

    void calc() override;
    void resetBuffer() override;
    void resetCoeffs() override;

    inline void processLP (double& x) noexcept { x = lowpass (stateLeft, x); }

    inline void processLP (double& left, double& right) noexcept
    {
        left = lowpass (stateLeft, left);
        right = lowpass (stateRight, right);
    }

    inline void processHP (double& x) noexcept { x -= lowpass (stateLeft, x); }

    inline void processHP (double& left, double& right) noexcept
    {
        left -= lowpass (stateLeft, left);
        right -= lowpass (stateRight, right);
    }

    // A stretch of n samples of one channel (0 left, 1 right) in place, with
    // the arithmetic of the per-sample calls.
    inline void processLPRun (double* x, int n, int channel) noexcept
    {
        double& state = channel == 0 ? stateLeft : stateRight;
        double s = state;
        for (int k = 0; k < n; ++k)
            x[k] = s = flushTinyToZero (b0 * x[k] - a1 * s);
        state = s;
    }

    inline void processHPRun (double* x, int n, int channel) noexcept
    {
        double& state = channel == 0 ? stateLeft : stateRight;
        double s = state;
        for (int k = 0; k < n; ++k)
        {
            s = flushTinyToZero (b0 * x[k] - a1 * s);
            x[k] -= s;
        }
        state = s;
    }

    // x through the high-pass of `hp`, then the lowpass of `lp`, one channel:
    // the two recursions interleaved in one pass. With `dry` given, the output
    // crossfades back towards the unfiltered input: y = lp + (x - lp) dry[k].
    static inline void processHPThenLPRun (OnePole& hp, OnePole& lp, double* x, int n, int channel, const double* dry = nullptr) noexcept
    {
        if (dry != nullptr)
        {
            double& hpState = channel == 0 ? hp.stateLeft : hp.stateRight;
            double& lpState = channel == 0 ? lp.stateLeft : lp.stateRight;
            double sh = hpState, sl = lpState;
            const double hb0 = hp.b0, ha1 = hp.a1, lb0 = lp.b0, la1 = lp.a1;
            for (int k = 0; k < n; ++k)
            {
                const double pre = x[k];
                sh = flushTinyToZero (hb0 * pre - ha1 * sh);
                const double h = pre - sh;
                sl = flushTinyToZero (lb0 * h - la1 * sl);
                x[k] = sl + (pre - sl) * dry[k];
            }
            hpState = sh;
            lpState = sl;
            return;
        }

        double& hpState = channel == 0 ? hp.stateLeft : hp.stateRight;
        double& lpState = channel == 0 ? lp.stateLeft : lp.stateRight;
        double sh = hpState, sl = lpState;
        const double hb0 = hp.b0, ha1 = hp.a1, lb0 = lp.b0, la1 = lp.a1;
        for (int k = 0; k < n; ++k)
        {
            sh = flushTinyToZero (hb0 * x[k] - ha1 * sh);
            const double h = x[k] - sh;
            x[k] = sl = flushTinyToZero (lb0 * h - la1 * sl);
        }
        hpState = sh;
        lpState = sl;
    }

    // The same runs on both channels at once, left in x0 and right in x1, the
    // two recursions side by side in one SSE2 register.
    static inline void processLPRun2 (OnePole& lp, double* x0, double* x1, int n) noexcept
    {
        runTwoChannels<false, true> (lp, lp, x0, x1, n);
    }

    static inline void processHPRun2 (OnePole& hp, double* x0, double* x1, int n) noexcept
    {
        runTwoChannels<true, false> (hp, hp, x0, x1, n);
    }

    static inline void processHPThenLPRun2 (OnePole& hp, OnePole& lp, double* x0, double* x1, int n, const double* dry = nullptr) noexcept
    {
        runTwoChannels<true, true> (hp, lp, x0, x1, n, dry);
    }

    // The high-pass of `hp` on xh (channel ch) and, independently, the lowpass
    // of `lp` on xl (channel cl), the two recursions side by side.
    static inline void processHPAndLPRun (OnePole& hp, double* xh, int ch, OnePole& lp, double* xl, int cl, int n) noexcept
    {
        double& hpState = ch == 0 ? hp.stateLeft : hp.stateRight;
        double& lpState = cl == 0 ? lp.stateLeft : lp.stateRight;
#if TAVILON_ONEPOLE_SSE2
        const __m128d tiny = _mm_set1_pd (1.0e-30);
        const __m128d b0 = _mm_setr_pd (hp.b0, lp.b0), a1 = _mm_setr_pd (hp.a1, lp.a1);
        __m128d state = _mm_setr_pd (hpState, lpState);
        for (int k = 0; k < n; ++k)
        {
            const __m128d x = _mm_loadh_pd (_mm_load_sd (xh + k), xl + k);
            const __m128d v = _mm_sub_pd (_mm_mul_pd (b0, x), _mm_mul_pd (a1, state));
            state = flushBelow (v, tiny);
            _mm_store_sd (xh + k, _mm_sub_pd (x, state));
            _mm_storeh_pd (xl + k, state);
        }
        _mm_store_sd (&hpState, state);
        _mm_storeh_pd (&lpState, state);
#else
        hp.processHPRun (xh, n, ch);
        lp.processLPRun (xl, n, cl);
        (void) hpState;
        (void) lpState;
#endif
    }

    inline void process (double& x) final { processLP (x); }
    inline void process (double& left, double& right) final { processLP (left, right); }

    double getB0() const noexcept { return b0; }
    double getA1() const noexcept { return a1; }

    // State of channel 0 (left) or 1 (right), for kernels that run several
    // filters side by side (OnePoleLanes.h).
    double& state (int channel) noexcept { return channel == 0 ? stateLeft : stateRight; }

    // For sub-block kernels in the lanes of DoubleLanes: a kernel takes the
    // state into a register (Pair: left and right state; Single: the left
    // one), steps it per sample with exactly the arithmetic of processHP,
    // and puts it back.
    template <class Lanes>
    typename Lanes::V loadState() const noexcept
    {
        if constexpr (Lanes::stride == 2)
            return Lanes::set (stateLeft, stateRight);
        else
            return stateLeft;
    }

    template <class Lanes>
    void storeState (typename Lanes::V s) noexcept
    {
        if constexpr (Lanes::stride == 2)
        {
            stateLeft = Lanes::lane0 (s);
            stateRight = Lanes::lane1 (s);
        }
        else
        {
            stateLeft = s;
        }
    }

    template <class Lanes>
    struct Coefficients
    {
        typename Lanes::V b0, a1;
    };

    template <class Lanes>
    Coefficients<Lanes> coefficients() const noexcept
    {
        return { Lanes::splat (b0), Lanes::splat (a1) };
    }

    // processHP: s = b0 x - a1 s (tiny values to 0), output x - s.
    template <class Lanes>
    static forcedinline typename Lanes::V highpass (const Coefficients<Lanes>& k, typename Lanes::V x, typename Lanes::V& s) noexcept
    {
        s = Lanes::flushTiny (Lanes::sub (Lanes::mul (k.b0, x), Lanes::mul (k.a1, s)));
        return Lanes::sub (x, s);
    }

private:
    template <bool highPass, bool lowPass>
    static inline void runTwoChannels (OnePole& hp, OnePole& lp, double* x0, double* x1, int n, const double* dry = nullptr) noexcept
    {
#if TAVILON_ONEPOLE_SSE2
        const __m128d tiny = _mm_set1_pd (1.0e-30);
        const auto flush = [&] (__m128d v) { return flushBelow (v, tiny); };
        const __m128d hb0 = _mm_set1_pd (hp.b0), ha1 = _mm_set1_pd (hp.a1);
        const __m128d lb0 = _mm_set1_pd (lp.b0), la1 = _mm_set1_pd (lp.a1);
        __m128d sh = _mm_setr_pd (hp.stateLeft, hp.stateRight);
        __m128d sl = _mm_setr_pd (lp.stateLeft, lp.stateRight);
        for (int k = 0; k < n; ++k)
        {
            __m128d x = _mm_loadh_pd (_mm_load_sd (x0 + k), x1 + k);
            const __m128d pre = x;
            if constexpr (highPass)
            {
                sh = flush (_mm_sub_pd (_mm_mul_pd (hb0, x), _mm_mul_pd (ha1, sh)));
                x = _mm_sub_pd (x, sh);
            }
            if constexpr (lowPass)
            {
                sl = flush (_mm_sub_pd (_mm_mul_pd (lb0, x), _mm_mul_pd (la1, sl)));
                x = sl;
                if (dry != nullptr)
                    x = _mm_add_pd (sl, _mm_mul_pd (_mm_sub_pd (pre, sl), _mm_set1_pd (dry[k])));
            }
            _mm_store_sd (x0 + k, x);
            _mm_storeh_pd (x1 + k, x);
        }
        if constexpr (highPass)
        {
            _mm_store_sd (&hp.stateLeft, sh);
            _mm_storeh_pd (&hp.stateRight, sh);
        }
        if constexpr (lowPass)
        {
            _mm_store_sd (&lp.stateLeft, sl);
            _mm_storeh_pd (&lp.stateRight, sl);
        }
#else
        for (int c = 0; c < 2; ++c)
        {
            double* const x = c == 0 ? x0 : x1;
            if constexpr (highPass && lowPass)
                processHPThenLPRun (hp, lp, x, n, c, dry);
            else if constexpr (highPass)
                hp.processHPRun (x, n, c);
            else
                lp.processLPRun (x, n, c);
        }
#endif
    }

protected:
    // y = b0 x - a1 s; the lowpass output is the new state s.
    inline double lowpass (double& state, double x) const noexcept
    {
        state = flushTinyToZero (b0 * x - a1 * state);
        return state;
    }

    float frequency = 0.0f;
    double b0 = 0.0;
    double a1 = 0.0;
    double stateLeft = 0.0;
    double stateRight = 0.0;
};
