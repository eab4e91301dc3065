#pragma once

#include "DenormalGuard.h"
#include "OnePoleV2.h"
#include "PairGuard.h"

#include <array>
#include <cstddef>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVILON_TONEBANK_SSE2 1
#endif

// The filters of N tank stages: per stage a lowpass, then a high-pass, and the
// result crossfaded back towards the stage's unfiltered signal by a tone
// weight t: y = h + (x - h) t. Each filter is OnePoleV2 (its coefficients
// come from there), with its state held here per channel, so that the runs
// can step several stages or both channels side by side in SSE2 registers,
// each lane with the arithmetic of one sample call.
template <size_t N>
class ToneFilterBank
{
public:
    ToneFilterBank() { copyCoefficients(); }

    void setSampleRate (float fs)
    {
        for (size_t i = 0; i < N; ++i)
        {
            lowPasses[i].setSampleRate (fs);
            highPasses[i].setSampleRate (fs);
        }
    }

    void setFrequencies (float lowPassHz, float highPassHz) noexcept
    {
        for (size_t i = 0; i < N; ++i)
        {
            lowPasses[i].setFrequency (lowPassHz);
            highPasses[i].setFrequency (highPassHz);
        }
    }

    void calc()
    {
        for (size_t i = 0; i < N; ++i)
        {
            lowPasses[i].calc();
            highPasses[i].calc();
        }
        copyCoefficients();
    }

    // Until calc() every filter passes its input unchanged.
    void resetCoeffs()
    {
        for (size_t i = 0; i < N; ++i)
        {
            lowPasses[i].resetCoeffs();
            highPasses[i].resetCoeffs();
        }
        copyCoefficients();
    }

    void resetBuffer() noexcept
    {
        for (auto& filter : state)
            for (auto& stage : filter)
                stage[0] = stage[1] = 0.0;
    }

    // One sample of stage i on C channels (C = 1: the left state).
    template <size_t C>
    inline void process (size_t i, double (&y)[C], double tone) noexcept
    {
        for (size_t c = 0; c < C; ++c)
            processOne (i, c, y[c], tone);
    }

    // n samples of every stage, one channel (the left state): x[i] is stage
    // i's signal, in place; tone[k] the weight of sample k. hook (k) runs in
    // the same loop after sample k, so that another serial recursion can
    // overlap with these.
    template <class Hook>
    void run (double* const (&x)[N], int n, const double* tone, Hook&& hook) noexcept
    {
#if TAVILON_TONEBANK_SSE2
        if constexpr (N == 4)
        {
            // Stages 0 and 1 in one register, 2 and 3 in another, one loop.
            Lanes first (*this, 0, 0, 1, 0);
            Lanes second (*this, 2, 0, 3, 0);
            for (int k = 0; k < n; ++k)
            {
                const __m128d t = _mm_set1_pd (tone[k]);
                const __m128d y0 = first.step (_mm_loadh_pd (_mm_load_sd (x[0] + k), x[1] + k), t);
                const __m128d y1 = second.step (_mm_loadh_pd (_mm_load_sd (x[2] + k), x[3] + k), t);
                _mm_store_sd (x[0] + k, y0);
                _mm_storeh_pd (x[1] + k, y0);
                _mm_store_sd (x[2] + k, y1);
                _mm_storeh_pd (x[3] + k, y1);
                hook (k);
            }
            first.store (*this);
            second.store (*this);
            return;
        }
#endif
        for (int k = 0; k < n; ++k)
        {
            for (size_t i = 0; i < N; ++i)
                processOne (i, 0, x[i][k], tone[k]);
            hook (k);
        }
    }

    // n samples of every stage on both channels: x[i][c] is stage i's
    // signal on channel c, in place; hook as above.
    template <class Hook>
    void run (double* const (&x)[N][2], int n, const double* tone, Hook&& hook) noexcept
    {
#if TAVILON_TONEBANK_SSE2
        if constexpr (N == 4)
        {
            // Each stage in one register (left, right), all four in one loop.
            Lanes lanes[4] { { *this, 0, 0, 0, 1 }, { *this, 1, 0, 1, 1 }, { *this, 2, 0, 2, 1 }, { *this, 3, 0, 3, 1 } };
            for (int k = 0; k < n; ++k)
            {
                const __m128d t = _mm_set1_pd (tone[k]);
                for (size_t i = 0; i < 4; ++i)
                {
                    const __m128d y = lanes[i].step (_mm_loadh_pd (_mm_load_sd (x[i][0] + k), x[i][1] + k), t);
                    _mm_store_sd (x[i][0] + k, y);
                    _mm_storeh_pd (x[i][1] + k, y);
                }
                hook (k);
            }
            for (auto& l : lanes)
                l.store (*this);
            return;
        }
#endif
        for (int k = 0; k < n; ++k)
        {
            for (size_t i = 0; i < N; ++i)
                for (size_t c = 0; c < 2; ++c)
                    processOne (i, c, x[i][c][k], tone[k]);
            hook (k);
        }
    }

private:
    inline void processOne (size_t i, size_t c, double& y, double tone) noexcept
    {
        const double pre = y;
        double& sl = state[0][i][c];
        double& sh = state[1][i][c];
        sl = flushTinyToZero (b0[0][i] * pre - a1[0][i] * sl);
        sh = flushTinyToZero (b0[1][i] * sl - a1[1][i] * sh);
        const double h = sl - sh;
        y = h + (pre - h) * tone;
    }

#if TAVILON_TONEBANK_SSE2
    // Two filter pairs side by side: lane 0 is stage i0 on channel c0, lane 1
    // stage i1 on channel c1.
    struct Lanes
    {
        Lanes (const ToneFilterBank& bank, size_t stage0, size_t channel0, size_t stage1, size_t channel1)
            : i0 (stage0), c0 (channel0), i1 (stage1), c1 (channel1), lb0 (_mm_setr_pd (bank.b0[0][i0], bank.b0[0][i1])),
              la1 (_mm_setr_pd (bank.a1[0][i0], bank.a1[0][i1])), hb0 (_mm_setr_pd (bank.b0[1][i0], bank.b0[1][i1])),
              ha1 (_mm_setr_pd (bank.a1[1][i0], bank.a1[1][i1])), sl (_mm_setr_pd (bank.state[0][i0][c0], bank.state[0][i1][c1])),
              sh (_mm_setr_pd (bank.state[1][i0][c0], bank.state[1][i1][c1]))
        {
        }

        inline __m128d step (__m128d pre, __m128d tone) noexcept
        {
            sl = flushTinyToZeroPair (_mm_sub_pd (_mm_mul_pd (lb0, pre), _mm_mul_pd (la1, sl)));
            sh = flushTinyToZeroPair (_mm_sub_pd (_mm_mul_pd (hb0, sl), _mm_mul_pd (ha1, sh)));
            const __m128d h = _mm_sub_pd (sl, sh);
            return _mm_add_pd (h, _mm_mul_pd (_mm_sub_pd (pre, h), tone));
        }

        void store (ToneFilterBank& bank) const noexcept
        {
            _mm_store_sd (&bank.state[0][i0][c0], sl);
            _mm_storeh_pd (&bank.state[0][i1][c1], sl);
            _mm_store_sd (&bank.state[1][i0][c0], sh);
            _mm_storeh_pd (&bank.state[1][i1][c1], sh);
        }

        size_t i0, c0, i1, c1;
        __m128d lb0, la1, hb0, ha1, sl, sh;
    };
#endif

    void copyCoefficients() noexcept
    {
        for (size_t i = 0; i < N; ++i)
        {
            b0[0][i] = lowPasses[i].getB0();
            a1[0][i] = lowPasses[i].getA1();
            b0[1][i] = highPasses[i].getB0();
            a1[1][i] = highPasses[i].getA1();
        }
    }

    std::array<OnePoleV2, N> lowPasses;
    std::array<OnePoleV2, N> highPasses;

    // [0] the lowpasses, [1] the high-passes: coefficients per stage, states
    // per stage and channel.
    double b0[2][N] {};
    double a1[2][N] {};
    double state[2][N][2] {};
};
