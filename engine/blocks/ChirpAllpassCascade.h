#pragma once

#include "../base/DspBase.h"
#include "ChirpCascadeState.h"
#include "DenormalGuard.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__GNUC__)
#define TAVILON_CASCADE_INLINE_LAMBDA __attribute__ ((always_inline))
#else
#define TAVILON_CASCADE_INLINE_LAMBDA
#endif

// A cascade of M identical first-order allpass sections
// H(z) = (a + z^-1) / (1 + a z^-1), M up to MaxSections. Its group delay,
// M (1 - a^2) / (1 + 2 a cos w + a^2) samples, depends on frequency, so an
// impulse leaves it as a sweep (the chirp of a spring or plate).
//
// Each section keeps its internal value for the current and the previous
// sample in two slots that a phase bit swaps, so nothing is copied from one
// sample to the next. With p the current slot and q the other one:
//   s[0][p] = x - a s[0][q]
//   s[k][p] = (s[k-1][p] - s[k][q]) a + s[k-1][q]        k = 1 .. M-1
//   y = s[M][p] = a s[M-1][p] + s[M-1][q]
//
// Denormal guard: in silence the sections decay geometrically and, once
// subnormal, stay there for good (a times the smallest subnormal rounds back
// to itself), making every later call many times slower. Every 64th call the
// cascade sets the values below 1e-30 (600 dB under full scale) to 0, after
// the sample's sections have run. A value needs thousands of calls to fall
// from 1e-30 into the subnormal range, so none gets there; above 1e-30 the
// output is untouched, and the loop itself carries no extra work.
template <int MaxSections>
class ChirpAllpassCascade : public ChirpCascadeState<MaxSections>
{
    using Base = ChirpCascadeState<MaxSections>;
    using Base::coefficient;
    using Base::flushPeriodMask;
    using Base::flushTinyState;
    using Base::phaseCounter;
    using Base::sections;
    using Base::state;
    using typename Base::Slots;

public:
    inline void process (double& x) override
    {
        const unsigned p = phaseCounter & 1u;
        x = run (state[0], x, p);
        if ((phaseCounter & flushPeriodMask) == 0)
            flushTinyState (state[0]);
        ++phaseCounter;
    }

    inline void process (double& left, double& right) override
    {
        const unsigned p = phaseCounter & 1u;
        runPair (state[0], state[1], left, right, p);
        if ((phaseCounter & flushPeriodMask) == 0)
        {
            flushTinyState (state[0]);
            flushTinyState (state[1]);
        }
        ++phaseCounter;
    }

    // n calls of process (x[i]) (or process (left[i], right[i])) in one go,
    // the outputs in place: the same values and the same state afterwards.
    // Section k of a sample needs only section k-1 of the same sample and
    // section k of the sample before, so up to eight samples run at once, each
    // one section behind the one before it (a wavefront): their dependency
    // chains overlap in the CPU instead of running one after the other. Every
    // value is computed with the same operations in the same order as in
    // process().
    void processBlock (double* x, int n) noexcept { runCalls<false> (x, nullptr, n); }
    void processBlock (double* left, double* right, int n) noexcept { runCalls<true> (left, right, n); }

    // processBlock with at most Lanes samples in flight: with six, every
    // running value of both channels stays in an SSE2 register.
    template <int Lanes>
    void processBlockLanes (double* x, int n) noexcept
    {
        runCalls<false, Lanes> (x, nullptr, n);
    }
    template <int Lanes>
    void processBlockLanes (double* left, double* right, int n) noexcept
    {
        runCalls<true, Lanes> (left, right, n);
    }

    // first.processBlock (x0, n) and second.processBlock (x1, n) (each on its
    // one channel) in one pass, the two cascades in the two halves of a
    // register, each with its own coefficient. Cascades with different M or
    // call counts run one after the other.
    template <int Lanes>
    static void processBlockTwo (ChirpAllpassCascade& first, double* x0, ChirpAllpassCascade& second, double* x1, int n) noexcept
    {
#if defined(__SSE2__)
        if (first.sections == second.sections && first.phaseCounter == second.phaseCounter)
        {
            int i = 0;
            while (i < n)
            {
                const uint32_t callsBeforeFlush = (0u - first.phaseCounter) & flushPeriodMask;
                const int count = static_cast<int> (std::min<uint32_t> (
                    std::min<uint32_t> (static_cast<uint32_t> (n - i), static_cast<uint32_t> (Lanes)), callsBeforeFlush + 1u));
                const unsigned p = first.phaseCounter & 1u;
                first.template runGroup<Lanes> (
                    TwoCascades { first.state[0], second.state[0], x0 + i, x1 + i, first.coefficient, second.coefficient }, count, p);
                if (count == static_cast<int> (callsBeforeFlush + 1u))
                {
                    flushTinyState (first.state[0]);
                    flushTinyState (second.state[0]);
                }
                first.phaseCounter += static_cast<uint32_t> (count);
                second.phaseCounter += static_cast<uint32_t> (count);
                i += count;
            }
            return;
        }
#endif
        first.processBlockLanes<Lanes> (x0, n);
        second.processBlockLanes<Lanes> (x1, n);
    }

private:
    inline double run (Slots* s, double x, unsigned p) const noexcept
    {
        const unsigned q = p ^ 1u;
        const double a = coefficient;
        const int m = sections;

        s[0][p] = x - a * s[0][q];
        for (int k = 1; k < m; ++k)
            s[k][p] = (s[k - 1][p] - s[k][q]) * a + s[k - 1][q];
        s[m][p] = a * s[m - 1][p] + s[m - 1][q];
        return s[m][p];
    }

    // Both channels in one pass: the two dependency chains interleave, each
    // value computed exactly as run() computes it.
    inline void runPair (Slots* l, Slots* r, double& xl, double& xr, unsigned p) const noexcept
    {
        const unsigned q = p ^ 1u;
        const double a = coefficient;
        const int m = sections;

        // The running values stay in registers: the compiler cannot tell
        // that the two channels' stores never meet.
        double vl = xl - a * l[0][q];
        double vr = xr - a * r[0][q];
        l[0][p] = vl;
        r[0][p] = vr;
        for (int k = 1; k < m; ++k)
        {
            vl = (vl - l[k][q]) * a + l[k - 1][q];
            vr = (vr - r[k][q]) * a + r[k - 1][q];
            l[k][p] = vl;
            r[k][p] = vr;
        }
        xl = a * vl + l[m - 1][q];
        xr = a * vr + r[m - 1][q];
        l[m][p] = xl;
        r[m][p] = xr;
    }

    static constexpr int maxLanes = 8;

    // Groups of up to maxLanes calls; a group ends at latest on a call that
    // flushes, so that the flush happens between the same calls as in process().
    template <bool Pair, int Lanes = maxLanes>
    void runCalls (double* left, double* right, int n) noexcept
    {
        int i = 0;
        while (i < n)
        {
            const uint32_t callsBeforeFlush = (0u - phaseCounter) & flushPeriodMask;
            const int count = static_cast<int> (std::min<uint32_t> (
                std::min<uint32_t> (static_cast<uint32_t> (n - i), static_cast<uint32_t> (Lanes)), callsBeforeFlush + 1u));
            const unsigned p = phaseCounter & 1u;
            if constexpr (! Pair)
                runGroup<Lanes> (OneChannel { state[0], left + i }, count, p);
            else
            {
#if defined(__SSE2__)
                runGroup<Lanes> (TwoChannels { state[0], state[1], left + i, right + i }, count, p);
#else
                runGroup<Lanes> (OneChannel { state[0], left + i }, count, p);
                runGroup<Lanes> (OneChannel { state[1], right + i }, count, p);
#endif
            }
            if (count == static_cast<int> (callsBeforeFlush + 1u))
            {
                flushTinyState (state[0]);
                if constexpr (Pair)
                    flushTinyState (state[1]);
            }
            phaseCounter += static_cast<uint32_t> (count);
            i += count;
        }
    }

    // Where a group's values come from and go to: one channel in doubles, or
    // (with SSE2) both channels in the two halves of a register, which runs
    // the same operations on each half.
    struct OneChannel
    {
        using V = double;
        Slots* s;
        double* x;
        static V splat (double a) noexcept { return a; }
        static V sub (V u, V v) noexcept { return u - v; }
        static V mul (V u, V v) noexcept { return u * v; }
        static V add (V u, V v) noexcept { return u + v; }
        V load (int k, unsigned slot) const noexcept { return s[k][slot]; }
        void store (int k, unsigned slot, V v) const noexcept { s[k][slot] = v; }
        V input (int i) const noexcept { return x[i]; }
        void output (int i, V v) const noexcept { x[i] = v; }
        static V coefficients (double a) noexcept { return a; }
    };

#if defined(__SSE2__)
    struct TwoChannels
    {
        using V = __m128d;
        Slots* l;
        Slots* r;
        double* xl;
        double* xr;
        static V splat (double a) noexcept { return _mm_set1_pd (a); }
        static V sub (V u, V v) noexcept { return _mm_sub_pd (u, v); }
        static V mul (V u, V v) noexcept { return _mm_mul_pd (u, v); }
        static V add (V u, V v) noexcept { return _mm_add_pd (u, v); }
        V load (int k, unsigned slot) const noexcept { return _mm_set_pd (r[k][slot], l[k][slot]); }
        void store (int k, unsigned slot, V v) const noexcept
        {
            _mm_storel_pd (&l[k][slot], v);
            _mm_storeh_pd (&r[k][slot], v);
        }
        V input (int i) const noexcept { return _mm_set_pd (xr[i], xl[i]); }
        void output (int i, V v) const noexcept
        {
            _mm_storel_pd (&xl[i], v);
            _mm_storeh_pd (&xr[i], v);
        }
        static V coefficients (double a) noexcept { return _mm_set1_pd (a); }
    };

    // Two cascades' first channels side by side, each with its coefficient.
    struct TwoCascades : TwoChannels
    {
        TwoCascades (Slots* first, Slots* second, double* x0, double* x1, double firstA, double secondA) noexcept
            : TwoChannels { first, second, x0, x1 }, a0 (firstA), a1 (secondA)
        {
        }
        double a0, a1;
        __m128d coefficients (double) const noexcept { return _mm_set_pd (a1, a0); }
    };
#endif

    // count calls, at most Lanes of them in flight (count >= Lanes runs Lanes).
    template <int Lanes, class Channels>
    void runGroup (const Channels& io, int count, unsigned p) const noexcept
    {
        if constexpr (Lanes > 1)
        {
            if (count < Lanes)
            {
                runGroup<Lanes - 1> (io, count, p);
                return;
            }
        }
        runLanes<Lanes> (io, p);
    }

    // L consecutive calls, the first on slot p0. Lane i (call i of the group)
    // works on section k = t - i at step t, so it takes the values of lane
    // i-1 (the sample before) for sections k and k-1 from the last two steps;
    // lane 0 takes them from the stored slots of the sample before the group.
    // Only the last two lanes store their sections: the slots of the earlier
    // calls would be overwritten by the later ones anyway.
    template <int L, class Channels>
    inline void runLanes (const Channels& io, unsigned p0) const noexcept
    {
        using V = typename Channels::V;
        const unsigned q0 = p0 ^ 1u;
        const V a = io.coefficients (coefficient);
        const int m = sections;

        V cur[static_cast<size_t> (L)], prev[static_cast<size_t> (L)];
        for (int i = 0; i < L; ++i)
            cur[i] = prev[i] = Channels::splat (0.0);
        V row = Channels::splat (0.0), rowBefore = row; // the stored sample's sections t and t-1

        // Inlined and unrolled in the ramps, so that every lane test folds away.
        const auto anyStep = [&] (int t) TAVILON_CASCADE_INLINE_LAMBDA {
            rowBefore = row;
            row = t < m ? io.load (t, q0) : Channels::splat (0.0);
            for (int i = L - 1; i >= 0; --i)
            {
                const int k = t - i;
                if (k < 0 || k > m)
                    continue;
                const V pk = i == 0 ? row : cur[i - 1];
                const V pkBefore = i == 0 ? rowBefore : prev[i - 1];
                V v;
                if (k == 0)
                    v = Channels::sub (io.input (i), Channels::mul (a, pk));
                else if (k < m)
                    v = Channels::add (Channels::mul (Channels::sub (cur[i], pk), a), pkBefore);
                else
                {
                    v = Channels::add (Channels::mul (a, cur[i]), pkBefore);
                    io.output (i, v);
                }
                prev[i] = cur[i];
                cur[i] = v;
                if (i >= L - 2)
                    io.store (k, p0 ^ (static_cast<unsigned> (i) & 1u), v);
            }
        };

        int t = 0;
#pragma GCC unroll 8
        for (; t < L; ++t)
            anyStep (t);
        // Every lane inside sections 1 .. m-1, two steps at a time: the
        // first writes the new values over `prev` (each lane's old prev is
        // read by the lane after it, which runs first), the second back over
        // `cur`, so no value is copied from one array to the other.
        for (; t + 1 < m; t += 2)
        {
            const V rowA = io.load (t, q0);
#pragma GCC unroll 8
            for (int i = L - 1; i >= 1; --i)
                prev[i] = Channels::add (Channels::mul (Channels::sub (cur[i], cur[i - 1]), a), prev[i - 1]);
            prev[0] = Channels::add (Channels::mul (Channels::sub (cur[0], rowA), a), row);
            io.store (t - (L - 1), p0 ^ (static_cast<unsigned> (L - 1) & 1u), prev[L - 1]);
            if constexpr (L >= 2)
                io.store (t - (L - 2), p0 ^ (static_cast<unsigned> (L - 2) & 1u), prev[L - 2]);

            const V rowB = io.load (t + 1, q0);
#pragma GCC unroll 8
            for (int i = L - 1; i >= 1; --i)
                cur[i] = Channels::add (Channels::mul (Channels::sub (prev[i], prev[i - 1]), a), cur[i - 1]);
            cur[0] = Channels::add (Channels::mul (Channels::sub (prev[0], rowB), a), rowA);
            io.store (t + 1 - (L - 1), p0 ^ (static_cast<unsigned> (L - 1) & 1u), cur[L - 1]);
            if constexpr (L >= 2)
                io.store (t + 1 - (L - 2), p0 ^ (static_cast<unsigned> (L - 2) & 1u), cur[L - 2]);
            row = rowB;
        }
        for (; t < m; ++t)
        {
            rowBefore = row;
            row = io.load (t, q0);
#pragma GCC unroll 8
            for (int i = L - 1; i >= 1; --i)
            {
                const V v = Channels::add (Channels::mul (Channels::sub (cur[i], cur[i - 1]), a), prev[i - 1]);
                prev[i] = cur[i];
                cur[i] = v;
            }
            const V v0 = Channels::add (Channels::mul (Channels::sub (cur[0], row), a), rowBefore);
            prev[0] = cur[0];
            cur[0] = v0;
            io.store (t - (L - 1), p0 ^ (static_cast<unsigned> (L - 1) & 1u), cur[L - 1]);
            if constexpr (L >= 2)
                io.store (t - (L - 2), p0 ^ (static_cast<unsigned> (L - 2) & 1u), cur[L - 2]);
        }
#pragma GCC unroll 8
        for (; t < m + L; ++t)
            anyStep (t);
    }
};
