#pragma once

#include "../base/DspBase.h"
#include "../base/SampleRate.h"
#include "../tables/BandFilterSets.h"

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
