// The group of calls of the chirp cascade's wavefront (ChirpWavefront.h),
// written once and included inside one namespace per instruction set: the
// SSE2 form in ChirpWavefront.h, the AVX and AVX-512 forms in
// ChirpWavefrontWide.cpp, each compiled for its own target. It expects
// <cstddef> and <utility> to be included before. Its steps are always
// inlined, so that the lanes stay in registers from one step to the next.

template <class Layout, int L, bool FlushFirst>
class Group
{
    using V = typename Layout::V;
    using Io = typename Layout::Io;
    static constexpr int H = L / Layout::width;
    static constexpr size_t registers = static_cast<size_t> (H);
    static_assert (L % Layout::width == 0 && H >= 2, "the last two lanes lie in different registers");
    static_assert (L % 2 == 0, "the last two lanes store into the two phases");

public:
    // Precondition: m > L, so the start ends before the first call leaves.
    static void run (const Io& io, int m, double coefficient, unsigned p0) noexcept
    {
        Group g { io, m, Layout::splat (coefficient), p0 };
        g.start (std::make_index_sequence<static_cast<size_t> (L)>());
        g.middle();
        g.end (std::make_index_sequence<static_cast<size_t> (L)>());
    }

private:
    Group (const Io& i, int sections, V a, unsigned p0) noexcept : io (i), m (sections), coefficient (a), phase (p0)
    {
        for (int j = 0; j < H; ++j)
            cur[j] = prev[j] = Layout::splat (0.0);
        row = rowBefore = Layout::splat (0.0);
    }

    template <size_t... T>
    [[gnu::always_inline]] inline void start (std::index_sequence<T...>) noexcept
    {
        (step<static_cast<int> (T), -1> (static_cast<int> (T)), ...);
    }

    template <size_t... D>
    [[gnu::always_inline]] inline void end (std::index_sequence<D...>) noexcept
    {
        (step<-1, static_cast<int> (D)> (m + static_cast<int> (D)), ...);
    }

    // Steps L .. M-1, every lane inside sections 1 .. M-1. A step's new
    // values replace those of two steps before, so cur and prev swap roles
    // from one step to the next and no register is copied.
    [[gnu::always_inline]] inline void middle() noexcept
    {
        int t = L;
        for (; t + 2 <= m; t += 2)
        {
            innerStep (cur, prev, t);
            innerStep (prev, cur, t + 1);
        }
        if (t < m)
        {
            innerStep (cur, prev, t);
#pragma GCC unroll 16
            for (int j = 0; j < H; ++j)
            {
                const V v = prev[j];
                prev[j] = cur[j];
                cur[j] = v;
            }
        }
    }

    // One step of the middle: the new values into older, which held the
    // values of two steps before; newer holds those of the step before.
    // Registers run from the last to the first, so each reads its
    // predecessor's older value before it is replaced.
    [[gnu::always_inline]] inline void innerStep (V (&newer)[registers], V (&older)[registers], int t) noexcept
    {
        rowBefore = row;
        row = Layout::loadRow (io, t, phase ^ 1u);
        const V lastOlder = older[H - 1];
#pragma GCC unroll 16
        for (int j = H - 1; j >= 1; --j)
        {
            const bool flushed = FlushFirst && j == 1;
            const V pk = flushed ? Layout::flushFirstLane (newer[0]) : newer[j - 1];
            const V pkBefore = flushed ? Layout::flushFirstLane (older[0]) : older[j - 1];
            older[j] = Layout::add (Layout::mul (Layout::sub (newer[j], pk), coefficient), pkBefore);
        }
        older[0] = Layout::add (Layout::mul (Layout::sub (newer[0], Layout::shiftIn (newer[H - 1], row)), coefficient),
                                Layout::shiftIn (lastOlder, rowBefore));
        Layout::storeTop (io, t - (L - 1), phase ^ 1u, older[H - 1]);
        Layout::storeTop (io, t - (L - 2), phase, older[H - 2]);
    }

    // Step t; Enter is the lane entering section 0 (t itself), Leave the lane
    // leaving section M (t - M), -1 for none.
    template <int Enter, int Leave>
    [[gnu::always_inline]] inline void step (int t) noexcept
    {
        rowBefore = row;
        row = t < m ? Layout::loadRow (io, t, phase ^ 1u) : Layout::splat (0.0);

        V next[registers];
#pragma GCC unroll 16
        for (int j = 0; j < H; ++j)
        {
            // Registers whose lanes have not started (or have all left) keep
            // their values: no running lane reads them.
            if ((Enter >= 0 && j > Enter) || (Leave >= 0 && j + (Layout::width - 1) * H < Leave))
            {
                next[j] = cur[j];
                continue;
            }
            V pk, pkBefore;
            if (j == 0)
            {
                pk = Layout::shiftIn (cur[H - 1], row);
                pkBefore = Layout::shiftIn (prev[H - 1], rowBefore);
            }
            else if (FlushFirst && j == 1)
            {
                pk = Layout::flushFirstLane (cur[0]);
                pkBefore = Layout::flushFirstLane (prev[0]);
            }
            else
            {
                pk = cur[j - 1];
                pkBefore = prev[j - 1];
            }
            V v = Layout::add (Layout::mul (Layout::sub (cur[j], pk), coefficient), pkBefore);
            if (Enter >= 0 && j == Enter % H)
                v = Layout::template blend<Enter / H> (v, Layout::sub (Layout::input (io, Enter), Layout::mul (coefficient, pk)));
            if (Leave >= 0 && j == Leave % H)
            {
                const V out = Layout::add (Layout::mul (coefficient, cur[j]), pkBefore);
                Layout::template output<Leave / H> (io, Leave, out);
                v = Layout::template blend<Leave / H> (v, out);
            }
            next[j] = v;
        }
#pragma GCC unroll 16
        for (int j = 0; j < H; ++j)
        {
            prev[j] = cur[j];
            cur[j] = next[j];
        }

        // Calls L-1 and L-2 (the top positions of registers H-1 and H-2).
        if (t >= L - 1)
            Layout::storeTop (io, t - (L - 1), phase ^ 1u, cur[H - 1]);
        if (t >= L - 2 && t - (L - 2) <= m)
            Layout::storeTop (io, t - (L - 2), phase, cur[H - 2]);
    }

    const Io& io;
    const int m;
    const V coefficient;
    const unsigned phase;
    V cur[registers], prev[registers];
    V row, rowBefore;
};

// Group<Layout, L, flushFirst>::run, the flag chosen at run time.
template <class Layout, int L>
void runGroup (bool flushFirst, const typename Layout::Io& io, int sections, double coefficient, unsigned p0) noexcept
{
    if (flushFirst)
        Group<Layout, L, true>::run (io, sections, coefficient, p0);
    else
        Group<Layout, L, false>::run (io, sections, coefficient, p0);
}
