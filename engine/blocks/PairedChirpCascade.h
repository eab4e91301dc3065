#pragma once

#include "../base/DspBase.h"
#include "ChirpCascadeState.h"
#include "ChirpWavefront.h"
#include "ChirpWavefrontWide.h"
#include "DenormalGuard.h"
#include "PairGuard.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVILON_PAIRED_CHIRP_SSE2 1
#endif

// The chirp allpass cascade of ChirpAllpassCascade (state and guard in
// ChirpCascadeState), with the same values, state and flushes call for call,
// for a model that runs it only in blocks.
//
// A block runs several calls at once, each one section behind the one before
// it (a wavefront, ChirpWavefront.h), so that their dependency chains overlap
// in the CPU. With SSE2 the calls run two to a register, up to sixteen calls
// on one channel, and two channels run as two one-channel passes. Where the
// machine has AVX or AVX-512 (ChirpWavefrontWide.h), four or eight calls
// share a register, up to 16 or 32 on one channel, and both channels run in
// one pass. Each lane does exactly the operations of
// ChirpAllpassCascade::process, in the same order.
template <int MaxSections>
class PairedChirpCascade : public ChirpCascadeState<MaxSections>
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
    // One call at a time: the same as a block of one.
    void process (double& x) override { processBlock (&x, 1); }
    void process (double& left, double& right) override { processBlock (&left, &right, 1); }

    PairedChirpCascade() noexcept : tier (ChirpWavefrontWide::supportedTier()) {}

    // n calls on one channel (or on both), the outputs in place.
    void processBlock (double* x, int n) noexcept { runCalls<false> (x, nullptr, n, 0); }
    void processBlock (double* left, double* right, int n) noexcept
    {
        if (tier != ChirpWavefrontWide::Tier::sse2)
        {
            // AVX and AVX-512 hold both channels' groups in one register.
            runCalls<true> (left, right, n);
            return;
        }
#if TAVILON_PAIRED_CHIRP_SSE2
        // Each channel on its own, as two one-channel passes over the same
        // calls: a channel's values and flushes do not depend on the other
        // channel, and the one-channel groups (up to 16 calls, two to a
        // register) keep more chains in flight than the two-channel ones,
        // whose lanes do not all fit in registers. Both passes start from the
        // same call count, so both channels flush after the same calls.
        const uint32_t startCount = phaseCounter;
        runCalls<false> (left, nullptr, n, 0);
        phaseCounter = startCount;
        runCalls<false> (right, nullptr, n, 1);
#else
        runCalls<true> (left, right, n);
#endif
    }

    // The widest registers the blocks run in: the machine's widest at
    // construction; tests narrow it to compare the forms. It never widens
    // beyond what the machine runs.
    void limitTier (ChirpWavefrontWide::Tier widest) noexcept
    {
        const auto supported = ChirpWavefrontWide::supportedTier();
        tier = static_cast<int> (widest) < static_cast<int> (supported) ? widest : supported;
    }
    ChirpWavefrontWide::Tier getTier() const noexcept { return tier; }

private:
    static constexpr int maxLanes = 8;
    // On one channel with SSE2 a group takes up to 16 calls: eight registers
    // of two lanes keep enough independent chains in flight to hide each
    // section's subtract, multiply and add latency.
#if TAVILON_PAIRED_CHIRP_SSE2
    static constexpr int maxOneChannelLanes = 16;
#else
    static constexpr int maxOneChannelLanes = maxLanes;
#endif

    // The longest group on one channel and on both: a wider tier's longest
    // group where it has one.
    int oneChannelLimit() const noexcept { return std::max (maxOneChannelLanes, ChirpWavefrontWide::longestGroup (tier, 1)); }
    int twoChannelLimit() const noexcept { return std::max (maxLanes, ChirpWavefrontWide::longestGroup (tier, 2)); }

    ChirpWavefrontWide::Tier tier;

    // The sections above M, which no call reaches.
    void flushTinyStateAbove (Slots* s) const noexcept
    {
        for (int k = sections + 1; k <= MaxSections; ++k)
        {
            s[k][0] = flushTinyToZero (s[k][0]);
            s[k][1] = flushTinyToZero (s[k][1]);
        }
    }

    // Groups of up to maxLanes calls; a group ends at latest on the call that
    // flushes (every 64th, the first one included), so that every flush
    // happens after the same call as one call at a time.
    // With Pair, both channels (state[0] and state[1]); without, the one
    // channel left on state[channel].
    template <bool Pair>
    void runCalls (double* left, double* right, int n, int channel = 0) noexcept
    {
        Slots* const own = state[channel];
        int i = 0;
        while (i < n)
        {
            const uint32_t callsBeforeFlush = (0u - phaseCounter) & flushPeriodMask;
            const unsigned p = phaseCounter & 1u;

            // A group that starts on the flushing call (a block that starts
            // there) takes it as its first lane, with the flush applied to
            // what the next lane reads, rather than running it alone: with
            // three or more calls every slot up to M ends up holding a later
            // call's values, and only the sections above M remain to flush.
            const int laneLimit = Pair ? twoChannelLimit() : oneChannelLimit();
            if (callsBeforeFlush == 0 && n - i >= 3)
            {
                const int count = std::min (n - i, laneLimit);
                runGroupOf<true, Pair> (own, left, right, i, count, p);
                flushTinyStateAbove (own);
                if constexpr (Pair)
                    flushTinyStateAbove (state[1]);
                phaseCounter += static_cast<uint32_t> (count);
                i += count;
                continue;
            }

            const int count = static_cast<int> (std::min<uint32_t> (
                std::min<uint32_t> (static_cast<uint32_t> (n - i), static_cast<uint32_t> (laneLimit)), callsBeforeFlush + 1u));
            runGroupOf<false, Pair> (own, left, right, i, count, p);
            if (count == static_cast<int> (callsBeforeFlush + 1u))
            {
                flushTinyState (own);
                if constexpr (Pair)
                    flushTinyState (state[1]);
            }
            phaseCounter += static_cast<uint32_t> (count);
            i += count;
        }
    }

    template <bool FlushFirst, bool Pair>
    void runGroupOf (Slots* own, double* left, double* right, int i, int count, unsigned p) noexcept
    {
        // The widest tier's largest group first; the rest runs as a group of
        // its own on the slots it leaves (the groups are even: the same slot
        // phase); any flush comes after the last call.
        const int lanes = Pair ? ChirpWavefrontWide::twoChannelLanes (tier, count, sections)
                               : ChirpWavefrontWide::oneChannelLanes (tier, count, sections);
        if (lanes > 0)
        {
            if constexpr (Pair)
                ChirpWavefrontWide::runTwoChannels (tier, lanes, FlushFirst, state[0], state[1], left + i, right + i, sections, coefficient,
                                                    p);
            else
                ChirpWavefrontWide::runOneChannel (tier, lanes, FlushFirst, own, left + i, sections, coefficient, p);
            if (count > lanes)
                runGroupOf<false, Pair> (own, left, right, i + lanes, count - lanes, p);
            return;
        }

        if constexpr (! Pair)
        {
#if TAVILON_PAIRED_CHIRP_SSE2
            if (count == maxOneChannelLanes)
            {
                runPairedLanes<FlushFirst, maxOneChannelLanes> (own, left + i, p);
            }
            else if (count > maxLanes)
            {
                runPairedLanes<FlushFirst, maxLanes> (own, left + i, p);
                runGroupOf<false, false> (own, left, right, i + maxLanes, count - maxLanes, p);
            }
            else if (count == maxLanes)
            {
                runPairedLanes<FlushFirst, maxLanes> (own, left + i, p);
            }
            else
#endif
                runGroup<FlushFirst> (OneChannel { own, left + i }, count, p);
        }
        else
        {
#if TAVILON_PAIRED_CHIRP_SSE2
            const int first = std::min (count, maxLanes);
            runGroup<FlushFirst> (TwoChannels { state[0], state[1], left + i, right + i }, first, p);
            if (count > first)
                runGroupOf<false, true> (own, left, right, i + first, count - first, p);
#else
            runGroup<FlushFirst> (OneChannel { state[0], left + i }, count, p);
            runGroup<FlushFirst> (OneChannel { state[1], right + i }, count, p);
#endif
        }
    }

    // Where a group's values come from and go to: one channel in doubles, or
    // (with SSE2) both channels in the two halves of a register.
    struct OneChannel
    {
        using V = double;
        Slots* s;
        double* x;
        static V splat (double a) noexcept { return a; }
        static V sub (V u, V v) noexcept { return u - v; }
        static V mul (V u, V v) noexcept { return u * v; }
        static V add (V u, V v) noexcept { return u + v; }
        static V flush (V v) noexcept { return flushTinyToZero (v); }
        V load (int k, unsigned slot) const noexcept { return s[k][slot]; }
        void store (int k, unsigned slot, V v) const noexcept { s[k][slot] = v; }
        V input (int i) const noexcept { return x[i]; }
        void output (int i, V v) const noexcept { x[i] = v; }
    };

#if TAVILON_PAIRED_CHIRP_SSE2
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
        static V flush (V v) noexcept { return flushBelow (v, _mm_set1_pd (1.0e-30)); }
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
    };
#endif

    template <bool FlushFirst = false, class Channels>
    void runGroup (const Channels& io, int count, unsigned p) const noexcept
    {
        switch (count)
        {
            case 1: runLanes<FlushFirst, 1> (io, p); break;
            case 2: runLanes<FlushFirst, 2> (io, p); break;
            case 3: runLanes<FlushFirst, 3> (io, p); break;
            case 4: runLanes<FlushFirst, 4> (io, p); break;
            case 5: runLanes<FlushFirst, 5> (io, p); break;
            case 6: runLanes<FlushFirst, 6> (io, p); break;
            case 7: runLanes<FlushFirst, 7> (io, p); break;
            default: runLanes<FlushFirst, 8> (io, p); break;
        }
    }

    // The lanes' state between steps: lane i (call i of the group) works on
    // section k = t - i at step t; cur[i] is its value of the step before and
    // prev[i] the one before that. row and rowBefore are sections t and t-1
    // of the call before the group, read from the slots q0.
    template <int L, class Channels>
    struct Lanes
    {
        using V = typename Channels::V;
        V cur[static_cast<size_t> (L)], prev[static_cast<size_t> (L)];
        V row, rowBefore;
    };

    // Step t for every lane, whatever section it is on (the wavefront's start
    // and end). Lane i takes the values of lane i-1 (the call before) for
    // sections k and k-1 from the last two steps; lane 0 takes them from the
    // stored slots. Only the last two lanes store their sections: the slots
    // of the earlier calls would be overwritten by the later ones anyway.
    // What lane i takes from lane i - 1. When the group's first call flushes
    // (FlushFirst), lane 1 takes the first call's values as the flush leaves
    // them, as the next call after a flush reads them from the slots.
    template <bool FlushFirst, class Channels>
    static typename Channels::V fromLaneBefore (int i, typename Channels::V v) noexcept
    {
        if constexpr (FlushFirst)
            return i == 1 ? Channels::flush (v) : v;
        else
            return v;
    }

    template <bool FlushFirst, int L, class Channels>
    inline void anyStep (const Channels& io, Lanes<L, Channels>& lanes, int t, unsigned p0) const noexcept
    {
        using V = typename Channels::V;
        const unsigned q0 = p0 ^ 1u;
        const V a = Channels::splat (coefficient);
        const int m = sections;

        lanes.rowBefore = lanes.row;
        lanes.row = t < m ? io.load (t, q0) : Channels::splat (0.0);
        for (int i = L - 1; i >= 0; --i)
        {
            const int k = t - i;
            if (k < 0 || k > m)
                continue;
            const V pk = i == 0 ? lanes.row : fromLaneBefore<FlushFirst, Channels> (i, lanes.cur[i - 1]);
            const V pkBefore = i == 0 ? lanes.rowBefore : fromLaneBefore<FlushFirst, Channels> (i, lanes.prev[i - 1]);
            V v;
            if (k == 0)
                v = Channels::sub (io.input (i), Channels::mul (a, pk));
            else if (k < m)
                v = Channels::add (Channels::mul (Channels::sub (lanes.cur[i], pk), a), pkBefore);
            else
            {
                v = Channels::add (Channels::mul (a, lanes.cur[i]), pkBefore);
                io.output (i, v);
            }
            lanes.prev[i] = lanes.cur[i];
            lanes.cur[i] = v;
            if (i >= L - 2)
                io.store (k, p0 ^ (static_cast<unsigned> (i) & 1u), v);
        }
    }

    // The wavefront's start when m > L: at step T lane T enters section 0 and
    // the lanes before it are inside sections 1 .. m-1. The lane loop is
    // unrolled, so each lane's formula is known at compile time.
    template <bool FlushFirst, int L, int T, class Channels>
    inline void startStep (const Channels& io, Lanes<L, Channels>& lanes, unsigned p0) const noexcept
    {
        using V = typename Channels::V;
        const V a = Channels::splat (coefficient);
        lanes.rowBefore = lanes.row;
        lanes.row = io.load (T, p0 ^ 1u);
#pragma GCC unroll 16
        for (int i = T; i >= 0; --i)
        {
            const V pk = i == 0 ? lanes.row : fromLaneBefore<FlushFirst, Channels> (i, lanes.cur[i > 0 ? i - 1 : 0]);
            const V pkBefore = i == 0 ? lanes.rowBefore : fromLaneBefore<FlushFirst, Channels> (i, lanes.prev[i > 0 ? i - 1 : 0]);
            const V v = i == T ? Channels::sub (io.input (i), Channels::mul (a, pk))
                               : Channels::add (Channels::mul (Channels::sub (lanes.cur[i], pk), a), pkBefore);
            lanes.prev[i] = lanes.cur[i];
            lanes.cur[i] = v;
            if (i >= L - 2)
                io.store (T - i, p0 ^ (static_cast<unsigned> (i) & 1u), v);
        }
    }

    // The wavefront's end when m > L, step m + D: lane D leaves section m
    // (the call's output), the lanes after it are inside sections 1 .. m-1,
    // the lanes before it are done.
    template <bool FlushFirst, int L, int D, class Channels>
    inline void endStep (const Channels& io, Lanes<L, Channels>& lanes, unsigned p0) const noexcept
    {
        using V = typename Channels::V;
        const V a = Channels::splat (coefficient);
        const int m = sections;
        lanes.rowBefore = lanes.row;
        lanes.row = Channels::splat (0.0);
#pragma GCC unroll 16
        for (int i = L - 1; i >= D; --i)
        {
            const V pkBefore = i == 0 ? lanes.rowBefore : fromLaneBefore<FlushFirst, Channels> (i, lanes.prev[i > 0 ? i - 1 : 0]);
            V v;
            if (i == D)
            {
                v = Channels::add (Channels::mul (a, lanes.cur[i]), pkBefore);
                io.output (i, v);
            }
            else
            {
                v = Channels::add (
                    Channels::mul (Channels::sub (lanes.cur[i], fromLaneBefore<FlushFirst, Channels> (i, lanes.cur[i > 0 ? i - 1 : 0])), a),
                    pkBefore);
            }
            lanes.prev[i] = lanes.cur[i];
            lanes.cur[i] = v;
            if (i >= L - 2)
                io.store (m + D - i, p0 ^ (static_cast<unsigned> (i) & 1u), v);
        }
    }

    template <bool FlushFirst, int L, class Channels, size_t... T>
    inline void startSteps (const Channels& io, Lanes<L, Channels>& lanes, unsigned p0, std::index_sequence<T...>) const noexcept
    {
        (startStep<FlushFirst, L, static_cast<int> (T)> (io, lanes, p0), ...);
    }

    template <bool FlushFirst, int L, class Channels, size_t... D>
    inline void endSteps (const Channels& io, Lanes<L, Channels>& lanes, unsigned p0, std::index_sequence<D...>) const noexcept
    {
        (endStep<FlushFirst, L, static_cast<int> (D)> (io, lanes, p0), ...);
    }

    template <int L, class Channels>
    static void clearLanes (Lanes<L, Channels>& lanes) noexcept
    {
        for (int i = 0; i < L; ++i)
            lanes.cur[i] = lanes.prev[i] = Channels::splat (0.0);
        lanes.row = lanes.rowBefore = Channels::splat (0.0);
    }

    // L consecutive calls, the first on slot p0.
    template <bool FlushFirst, int L, class Channels>
    inline void runLanes (const Channels& io, unsigned p0) const noexcept
    {
        using V = typename Channels::V;
        const unsigned q0 = p0 ^ 1u;
        const V a = Channels::splat (coefficient);
        const int m = sections;

        Lanes<L, Channels> lanes;
        clearLanes (lanes);

        if (m <= L)
        {
            for (int t = 0; t < m + L; ++t)
                anyStep<FlushFirst> (io, lanes, t, p0);
            return;
        }

        startSteps<FlushFirst> (io, lanes, p0, std::make_index_sequence<static_cast<size_t> (L)>());
        // Every lane inside sections 1 .. m-1.
        for (int t = L; t < m; ++t)
        {
            lanes.rowBefore = lanes.row;
            lanes.row = io.load (t, q0);
#pragma GCC unroll 16
            for (int i = L - 1; i >= 1; --i)
            {
                const V v = Channels::add (
                    Channels::mul (Channels::sub (lanes.cur[i], fromLaneBefore<FlushFirst, Channels> (i, lanes.cur[i - 1])), a),
                    fromLaneBefore<FlushFirst, Channels> (i, lanes.prev[i - 1]));
                lanes.prev[i] = lanes.cur[i];
                lanes.cur[i] = v;
            }
            const V v0 = Channels::add (Channels::mul (Channels::sub (lanes.cur[0], lanes.row), a), lanes.rowBefore);
            lanes.prev[0] = lanes.cur[0];
            lanes.cur[0] = v0;
            io.store (t - (L - 1), p0 ^ (static_cast<unsigned> (L - 1) & 1u), lanes.cur[L - 1]);
            if constexpr (L >= 2)
                io.store (t - (L - 2), p0 ^ (static_cast<unsigned> (L - 2) & 1u), lanes.cur[L - 2]);
        }
        endSteps<FlushFirst> (io, lanes, p0, std::make_index_sequence<static_cast<size_t> (L)>());
    }

#if TAVILON_PAIRED_CHIRP_SSE2
    // One channel, lane i of a group in register i % H at position i / H of
    // an SSE2 register (ChirpWavefront).
    struct Sse2OneChannel
    {
        using V = __m128d;
        static constexpr int width = 2;
        struct Io
        {
            Slots* s;
            double* x;
        };
        static V splat (double a) noexcept { return _mm_set1_pd (a); }
        static V sub (V u, V v) noexcept { return _mm_sub_pd (u, v); }
        static V mul (V u, V v) noexcept { return _mm_mul_pd (u, v); }
        static V add (V u, V v) noexcept { return _mm_add_pd (u, v); }
        static V shiftIn (V v, V row) noexcept { return _mm_unpacklo_pd (row, v); }
        static V flushFirstLane (V v) noexcept { return flushBelow (v, _mm_set_sd (1.0e-30)); }
        static V loadRow (const Io& io, int k, unsigned phase) noexcept { return _mm_load_sd (&io.s[k][phase]); }
        static V input (const Io& io, int i) noexcept { return _mm_set1_pd (io.x[i]); }
        template <int Pos>
        static V blend (V v, V w) noexcept
        {
            return Pos == 0 ? _mm_move_sd (v, w) : _mm_shuffle_pd (v, w, 2);
        }
        template <int Pos>
        static void output (const Io& io, int i, V v) noexcept
        {
            Pos == 0 ? _mm_storel_pd (&io.x[i], v) : _mm_storeh_pd (&io.x[i], v);
        }
        static void storeTop (const Io& io, int k, unsigned phase, V v) noexcept { _mm_storeh_pd (&io.s[k][phase], v); }
    };

    // L consecutive calls on one channel, L = 8 or 16.
    template <bool FlushFirst, int L>
    inline void runPairedLanes (Slots* s, double* x, unsigned p0) const noexcept
    {
        if (sections <= L)
            runLanes<FlushFirst, L> (OneChannel { s, x }, p0);
        else
            ChirpWavefront::Group<Sse2OneChannel, L, FlushFirst>::run ({ s, x }, sections, coefficient, p0);
    }
#endif
};
