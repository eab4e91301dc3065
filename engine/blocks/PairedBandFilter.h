#pragma once

#include "../base/SampleRate.h"
#include "../tables/BandFilterSets.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define TAVILON_PAIRED_BAND_FILTER_SSE2 1
#endif

// Fixed-coefficient order-4 recursive filter with exactly the arithmetic of
// BandFilter<4> (one direct-form-I section, folded symmetric numerator, tiny
// values dropped by adding and subtracting 1e-20, a coefficient set per
// sample-rate band, two channels), for a model that runs it over runs of
// samples: a Run keeps one filter channel's history in registers from one
// sample to the next, and a Pair runs two filter channels (two channels of
// one filter, or two filters) side by side in the halves of an SSE2
// register, each half doing exactly the scalar operations.
class PairedBandFilter
{
public:
    // One channel's history; x[0] and y[0] are the newest history (one sample back).
    struct History
    {
        double x[4] {};
        double y[4] {};
    };

    using Set = BandFilterSet<4>;

    explicit PairedBandFilter (const Set (&bandSets)[numSampleRateBands]) : sets (bandSets), set (bandSets[2]) {}

    void setSampleRate (float fs) noexcept { set = sets[sampleRateBand (fs)]; }

    void resetBuffer() noexcept
    {
        for (auto& h : history)
            h = {};
    }

    const Set& getSet() const noexcept { return set; }
    // For kernels that run several channels side by side in wider registers.
    History& getHistory (int channel) noexcept { return history[channel]; }

    // One channel's history, loaded on construction and stored by save().
    class Run
    {
    public:
        Run (PairedBandFilter& filter, int channel) noexcept
            : h (filter.history[channel]), s (filter.set), x0 (h.x[0]), x1 (h.x[1]), x2 (h.x[2]), x3 (h.x[3]), y0 (h.y[0]), y1 (h.y[1]),
              y2 (h.y[2]), y3 (h.y[3])
        {
        }

        inline double step (double in) noexcept
        {
            double acc = s.b[0] * (in + x3);
            acc += s.b[1] * (x0 + x2);
            acc += s.b[2] * x1;
            acc += s.c[0] * y0;
            acc += s.c[1] * y1;
            acc += s.c[2] * y2;
            acc += s.c[3] * y3;
            acc += 1.0e-20;
            acc -= 1.0e-20;
            x3 = x2;
            x2 = x1;
            x1 = x0;
            x0 = in;
            y3 = y2;
            y2 = y1;
            y1 = y0;
            y0 = acc;
            return acc;
        }

        void save() noexcept
        {
            h.x[0] = x0, h.x[1] = x1, h.x[2] = x2, h.x[3] = x3;
            h.y[0] = y0, h.y[1] = y1, h.y[2] = y2, h.y[3] = y3;
        }

    private:
        History& h;
        const Set s;
        double x0, x1, x2, x3, y0, y1, y2, y3;
    };

#if TAVILON_PAIRED_BAND_FILTER_SSE2
    // Filter a's channel ca in the low half, filter b's channel cb in the high half.
    class Pair
    {
    public:
        Pair (PairedBandFilter& a, int ca, PairedBandFilter& b, int cb) noexcept : lo (a.history[ca]), hi (b.history[cb])
        {
            for (int k = 0; k < 3; ++k)
                bv[k] = _mm_setr_pd (a.set.b[k], b.set.b[k]);
            for (int k = 0; k < 4; ++k)
            {
                cv[k] = _mm_setr_pd (a.set.c[k], b.set.c[k]);
                xv[k] = _mm_setr_pd (lo.x[k], hi.x[k]);
                yv[k] = _mm_setr_pd (lo.y[k], hi.y[k]);
            }
        }

        inline __m128d step (__m128d in) noexcept
        {
            const __m128d tiny = _mm_set1_pd (1.0e-20);
            __m128d acc = _mm_mul_pd (bv[0], _mm_add_pd (in, xv[3]));
            acc = _mm_add_pd (acc, _mm_mul_pd (bv[1], _mm_add_pd (xv[0], xv[2])));
            acc = _mm_add_pd (acc, _mm_mul_pd (bv[2], xv[1]));
            acc = _mm_add_pd (acc, _mm_mul_pd (cv[0], yv[0]));
            acc = _mm_add_pd (acc, _mm_mul_pd (cv[1], yv[1]));
            acc = _mm_add_pd (acc, _mm_mul_pd (cv[2], yv[2]));
            acc = _mm_add_pd (acc, _mm_mul_pd (cv[3], yv[3]));
            acc = _mm_add_pd (acc, tiny);
            acc = _mm_sub_pd (acc, tiny);
            xv[3] = xv[2];
            xv[2] = xv[1];
            xv[1] = xv[0];
            xv[0] = in;
            yv[3] = yv[2];
            yv[2] = yv[1];
            yv[1] = yv[0];
            yv[0] = acc;
            return acc;
        }

        void save() noexcept
        {
            for (int k = 0; k < 4; ++k)
            {
                _mm_storel_pd (&lo.x[k], xv[k]);
                _mm_storeh_pd (&hi.x[k], xv[k]);
                _mm_storel_pd (&lo.y[k], yv[k]);
                _mm_storeh_pd (&hi.y[k], yv[k]);
            }
        }

    private:
        History& lo;
        History& hi;
        __m128d bv[3], cv[4], xv[4], yv[4];
    };
#endif

private:
    const Set (&sets)[numSampleRateBands];
    Set set;
    History history[2];
};
