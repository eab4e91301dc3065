#pragma once

#include "../blocks/DelayLineS.h"
#include "../blocks/ModDelayingAllpassFilterS.h"
#include "../blocks/OnePoleV2.h"

#include <cstddef>

// One block call on one copy of a model's graph (C = 1, the block's left
// state) or on the two copies of narrow stereo (C = 2, the block's
// two-channel state). The models write their per-sample graph once as a
// template over C and call their blocks through these.
namespace GraphPass
{
template <size_t C, class Block>
inline void pass (Block& block, double (&x)[C]) noexcept
{
    if constexpr (C == 1)
        block.process (x[0]);
    else
        block.process (x[0], x[1]);
}

template <size_t C>
inline void passLowPass (OnePoleV2& filter, double (&x)[C]) noexcept
{
    if constexpr (C == 1)
        filter.processLP (x[0]);
    else
        filter.processLP (x[0], x[1]);
}

template <size_t C>
inline void passHighPass (OnePoleV2& filter, double (&x)[C]) noexcept
{
    if constexpr (C == 1)
        filter.processHP (x[0]);
    else
        filter.processHP (x[0], x[1]);
}

// Both copies of a modulated section get the same LFO value.
template <size_t C>
inline void passModulated (ModDelayingAllpassFilterS& block, double (&x)[C], float m) noexcept
{
    if constexpr (C == 1)
        block.process (x[0], m);
    else
        block.process (x[0], x[1], m, m);
}

template <size_t C>
inline void readTap (const DelayLineS& line, int tap, double (&out)[C]) noexcept
{
    if constexpr (C == 1)
        line.getSample (tap, out[0]);
    else
        line.getSample (tap, out[0], out[1]);
}
} // namespace GraphPass
