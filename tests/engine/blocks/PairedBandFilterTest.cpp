#include <gtest/gtest.h>

#include "blocks/CrossHigh10k.h"
#include "blocks/CrossLow10k.h"
#include "blocks/PairedBandFilter.h"

#include <cstring>
#include <random>

// The paired band filter must give bit for bit what the 10 kHz crossover
// filters give one sample at a time, in every sample-rate band, on both
// channels, run alone or two side by side, across runs that store and reload
// the history, and on tiny values that the filters drop to zero.
namespace
{
bool sameBits (double a, double b) { return std::memcmp (&a, &b, sizeof (double)) == 0; }
} // namespace

TEST (PairedBandFilter, EqualsTheCrossoverFiltersSampleBySample)
{
    std::mt19937 rng (7u);
    const auto uniform = [&] { return static_cast<double> (rng()) / 4294967296.0 - 0.5; };

    for (float fs : { 8000.0f, 22050.0f, 32000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f })
    {
        // References: low (one channel) beside paired lowpass channel 0, high
        // (both channels) beside paired highpass channels 0 and 1, lowRight
        // (one channel) beside paired lowpass channel 1.
        CrossLow10k low, lowRight;
        CrossHigh10k high;
        low.setSampleRate (fs);
        lowRight.setSampleRate (fs);
        high.setSampleRate (fs);
        PairedBandFilter pairedLow (BandFilterSets::crossLow10k), pairedHigh (BandFilterSets::crossHigh10k);
        pairedLow.setSampleRate (fs);
        pairedHigh.setSampleRate (fs);

        for (int run = 0; run < 20; ++run)
        {
            const double scale = run % 5 == 4 ? 1.0e-25 : (run % 7 == 6 ? 0.0 : 1.0);
            const int n = static_cast<int> (rng() % 70);
#if TAVILON_PAIRED_BAND_FILTER_SSE2
            const bool paired = run % 2 == 0;
#else
            const bool paired = false;
#endif
            if (paired)
            {
#if TAVILON_PAIRED_BAND_FILTER_SSE2
                // Lowpass left beside highpass right, then the highpass's left
                // channel alone.
                PairedBandFilter::Pair pair (pairedLow, 0, pairedHigh, 1);
                PairedBandFilter::Run alone (pairedHigh, 0);
                for (int i = 0; i < n; ++i)
                {
                    double l = scale * uniform(), r = scale * uniform(), x = scale * uniform();
                    const __m128d y = pair.step (_mm_setr_pd (l, r));
                    const double z = alone.step (x);
                    low.process (l);
                    high.process (x, r);
                    ASSERT_TRUE (sameBits (_mm_cvtsd_f64 (y), l)) << fs << " Hz, run " << run << ", sample " << i;
                    ASSERT_TRUE (sameBits (_mm_cvtsd_f64 (_mm_unpackhi_pd (y, y)), r)) << fs << " Hz, run " << run;
                    ASSERT_TRUE (sameBits (z, x)) << fs << " Hz, run " << run;
                }
                pair.save();
                alone.save();
#endif
            }
            else
            {
                PairedBandFilter::Run alone (pairedLow, 1);
                for (int i = 0; i < n; ++i)
                {
                    double r = scale * uniform();
                    const double y = alone.step (r);
                    lowRight.process (r);
                    ASSERT_TRUE (sameBits (y, r)) << fs << " Hz, run " << run << ", sample " << i;
                }
                alone.save();
            }
        }
    }
}
