#pragma once

#include "../base/DspBase.h"
#include "../base/SampleRate.h"
#include "../tables/BandFilterSets.h"
#include "DoubleLanes.h"

// Fixed-coefficient recursive filter of even order N in one direct-form-I
// section, its coefficient set chosen by sample-rate band from a table of
// eight sets (designed at each band's nominal rate). The numerator is
// symmetric, so each pair of inputs k and N - k shares one multiplication:
//   y = b0 (x + x(N)) + b1 (x(1) + x(N-1)) + ... + b(N/2) x(N/2)
//       + c1 y(1) + ... + cN y(N).
// The constructor loads the 44.1 kHz set; setSampleRate swaps the set and
// keeps the state; calc() and resetCoeffs() have nothing to do.
template <int Order>
class BandFilter : public ModuleBase
{
    static_assert (Order % 2 == 0, "the folded numerator needs an even order");

public:
    using Set = BandFilterSet<Order>;

    explicit BandFilter (const Set (&bandSets)[numSampleRateBands]) : sets (bandSets), set (bandSets[2]) {}

    void setSampleRate (float fs) override
    {
        sampleRate = fs;
        set = sets[sampleRateBand (fs)];
    }

    void resetBuffer() override
    {
        left = {};
        right = {};
    }

    inline void process (double& x) override { x = filter (left, x); }

    inline void process (double& l, double& r) override
    {
        l = filter (left, l);
        r = filter (right, r);
    }

    const Set& getSet() const noexcept { return set; }

    // Sub-block form: a run over a stretch of n samples, the same values and
    // state as n calls of process(). Input and output lie in arrays (lane
    // layout of DoubleLanes) with historyLength elements before element 0:
    // beginRun puts the filter's history there, step() computes element k
    // from elements k - 1, k - 2, ..., and endRun takes the history back from
    // the last elements. DoubleLanes::Pair runs the left state in lane 0 and
    // the right one in lane 1; DoubleLanes::Single the left state.
    static constexpr int historyLength = Order;

    template <class Lanes>
    struct Coefficients
    {
        typename Lanes::V b[static_cast<size_t> (Order / 2 + 1)];
        typename Lanes::V c[static_cast<size_t> (Order)];
    };

    template <class Lanes>
    Coefficients<Lanes> coefficients() const noexcept
    {
        Coefficients<Lanes> k;
        for (int j = 0; j <= Order / 2; ++j)
            k.b[j] = Lanes::splat (set.b[j]);
        for (int j = 0; j < Order; ++j)
            k.c[j] = Lanes::splat (set.c[j]);
        return k;
    }

    template <class Lanes>
    void beginRun (double* in, double* out) const noexcept
    {
        constexpr int st = Lanes::stride;
        for (int j = 0; j < Order; ++j)
        {
            in[-st * (j + 1)] = left.x[j];
            out[-st * (j + 1)] = left.y[j];
            if constexpr (st == 2)
            {
                in[-st * (j + 1) + 1] = right.x[j];
                out[-st * (j + 1) + 1] = right.y[j];
            }
        }
    }

    template <class Lanes>
    void endRun (const double* in, const double* out, int n) noexcept
    {
        constexpr int st = Lanes::stride;
        for (int j = 0; j < Order; ++j)
        {
            const int e = st * (n - 1 - j);
            left.x[j] = in[e];
            left.y[j] = out[e];
            if constexpr (st == 2)
            {
                right.x[j] = in[e + 1];
                right.y[j] = out[e + 1];
            }
        }
    }

    // Output element k: x is its input (also at in[0]), y1 the output before
    // it (also at out[-1]); in and out point at element k. The same sums in
    // the same order as filter().
    template <class Lanes>
    static forcedinline typename Lanes::V step (const Coefficients<Lanes>& k, typename Lanes::V x, const double* in, typename Lanes::V y1,
                                                const double* out) noexcept
    {
        using L = Lanes;
        constexpr int st = L::stride;
        typename L::V acc = L::mul (k.b[0], L::add (x, L::load (in - st * Order)));
        for (int j = 1; j < Order / 2; ++j)
            acc = L::add (acc, L::mul (k.b[j], L::add (L::load (in - st * j), L::load (in - st * (Order - j)))));
        acc = L::add (acc, L::mul (k.b[Order / 2], L::load (in - st * (Order / 2))));
        acc = L::add (acc, L::mul (k.c[0], y1));
        for (int j = 1; j < Order; ++j)
            acc = L::add (acc, L::mul (k.c[j], L::load (out - st * (j + 1))));
        const typename L::V tiny = L::splat (1.0e-20);
        acc = L::add (acc, tiny);
        return L::sub (acc, tiny);
    }

    // The last output before a run, the first y1 of step().
    template <class Lanes>
    typename Lanes::V lastOutput() const noexcept
    {
        if constexpr (Lanes::stride == 2)
            return Lanes::set (left.y[0], right.y[0]);
        else
            return left.y[0];
    }

private:
    // x[0] and y[0] are the newest history (one sample back).
    struct History
    {
        double x[static_cast<size_t> (Order)] {};
        double y[static_cast<size_t> (Order)] {};
    };

    inline double filter (History& h, double in) const noexcept
    {
        double acc = set.b[0] * (in + h.x[Order - 1]);
        for (int k = 1; k < Order / 2; ++k)
            acc += set.b[k] * (h.x[k - 1] + h.x[Order - 1 - k]);
        acc += set.b[Order / 2] * h.x[Order / 2 - 1];
        for (int k = 0; k < Order; ++k)
            acc += set.c[k] * h.y[k];

        // Values too small to survive adding 1e-20 become exactly 0, so a
        // silent tail cannot settle into subnormal numbers.
        acc += 1.0e-20;
        acc -= 1.0e-20;

        for (int k = Order - 1; k > 0; --k)
        {
            h.x[k] = h.x[k - 1];
            h.y[k] = h.y[k - 1];
        }
        h.x[0] = in;
        h.y[0] = acc;
        return acc;
    }

    const Set (&sets)[numSampleRateBands];
    Set set;
    History left, right;
};
