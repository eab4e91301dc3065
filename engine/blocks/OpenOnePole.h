#pragma once

#include "DoubleLanes.h"
#include "OnePole.h"

// OnePole with its state open to sub-block kernels: a kernel takes the state
// into a register (DoubleLanes::Pair: left and right state; Single: the left
// one), steps it per sample with exactly the arithmetic of processHP, and
// puts it back.
class OpenOnePole final : public OnePole
{
public:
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
};
