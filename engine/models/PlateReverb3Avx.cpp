#include "PlateReverb3.h"

#include "../base/TargetRegion.h"
#include "../blocks/DenormalGuard.h"
#include "../blocks/DoubleLanes.h"
#include "../blocks/TankKernels.h"
#include "../blocks/WavetableOsc.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

// Narrow mode's band passes with four filter channels in one AVX register:
// the lowpass and the highpass of the same stage on both copies of the graph.
// The order-4 recursion is latency-bound, so one register of four costs about
// what one pair costs, and the first pass over one piece of the chunk runs in
// the same loop as the second pass over the piece before, so that the two
// recursions overlap. Each lane does exactly the operations of
// PairedBandFilter::Run, and the rest of the loop those of runBands<2> and
// runTankInput<2>, in the same order. Below them, the tank of every mode with
// the AVX tank kernels. Compiled for AVX alone (no FMA, no contraction), and
// run only where the machine has AVX.

#if TAVILON_TARGET_REGIONS

TAVILON_BEGIN_AVX_REGION

#include "../blocks/TankKernelsAvx.h"

namespace
{
// Four filter channels (lane l: channel c[l] of filter f[l]).
class FourBandFilters
{
public:
    FourBandFilters (PairedBandFilter* f0, int c0, PairedBandFilter* f1, int c1, PairedBandFilter* f2, int c2, PairedBandFilter* f3,
                     int c3) noexcept
        : h { &f0->getHistory (c0), &f1->getHistory (c1), &f2->getHistory (c2), &f3->getHistory (c3) }
    {
        const PairedBandFilter::Set* const s[4] { &f0->getSet(), &f1->getSet(), &f2->getSet(), &f3->getSet() };
        for (int k = 0; k < 3; ++k)
            b[k] = _mm256_setr_pd (s[0]->b[k], s[1]->b[k], s[2]->b[k], s[3]->b[k]);
        for (int k = 0; k < 4; ++k)
        {
            c[k] = _mm256_setr_pd (s[0]->c[k], s[1]->c[k], s[2]->c[k], s[3]->c[k]);
            x[k] = _mm256_setr_pd (h[0]->x[k], h[1]->x[k], h[2]->x[k], h[3]->x[k]);
            y[k] = _mm256_setr_pd (h[0]->y[k], h[1]->y[k], h[2]->y[k], h[3]->y[k]);
        }
    }

    inline __m256d step (__m256d in) noexcept
    {
        const __m256d tiny = _mm256_set1_pd (1.0e-20);
        __m256d acc = _mm256_mul_pd (b[0], _mm256_add_pd (in, x[3]));
        acc = _mm256_add_pd (acc, _mm256_mul_pd (b[1], _mm256_add_pd (x[0], x[2])));
        acc = _mm256_add_pd (acc, _mm256_mul_pd (b[2], x[1]));
        acc = _mm256_add_pd (acc, _mm256_mul_pd (c[0], y[0]));
        acc = _mm256_add_pd (acc, _mm256_mul_pd (c[1], y[1]));
        acc = _mm256_add_pd (acc, _mm256_mul_pd (c[2], y[2]));
        acc = _mm256_add_pd (acc, _mm256_mul_pd (c[3], y[3]));
        acc = _mm256_add_pd (acc, tiny);
        acc = _mm256_sub_pd (acc, tiny);
        x[3] = x[2];
        x[2] = x[1];
        x[1] = x[0];
        x[0] = in;
        y[3] = y[2];
        y[2] = y[1];
        y[1] = y[0];
        y[0] = acc;
        return acc;
    }

    void save() noexcept
    {
        alignas (32) double lane[4];
        for (int k = 0; k < 4; ++k)
        {
            _mm256_store_pd (lane, x[k]);
            for (int l = 0; l < 4; ++l)
                h[l]->x[k] = lane[l];
            _mm256_store_pd (lane, y[k]);
            for (int l = 0; l < 4; ++l)
                h[l]->y[k] = lane[l];
        }
    }

private:
    PairedBandFilter::History* const h[4];
    __m256d b[3], c[4], x[4], y[4];
};

} // namespace

void PlateReverb3::runBandPassesAvx (int numSamples, uint32_t mask, double stretch) noexcept
{
    // Lanes of both passes: lowpass left, right; highpass left, right.
    FourBandFilters band1 (&bandLowpass1, 0, &bandLowpass1, 1, &bandHighPass1, 0, &bandHighPass1, 1);
    FourBandFilters band2 (&bandLowpass2, 0, &bandLowpass2, 1, &bandHighPass2, 0, &bandHighPass2, 1);

    // First pass on sample i: the first lowpass and highpass; the lowpass's
    // output gathered for the cascade on one sample in mask + 1.
    int count = 0;
    uint32_t counter = chirpCounter;
    const auto first = [&] (int i) {
        const __m128d in = _mm_loadh_pd (_mm_load_sd (&chunkInput[0][i]), &chunkInput[1][i]);
        const __m256d y = band1.step (halves (in, in));
        const __m128d low = _mm256_castpd256_pd128 (y);
        const __m128d high = _mm256_extractf128_pd (y, 1);
        _mm_storel_pd (&highBand[0][i], high);
        _mm_storeh_pd (&highBand[1][i], high);
        counter &= mask;
        if (counter == 0)
        {
            _mm_storel_pd (&chirpValues[0][count], low);
            _mm_storeh_pd (&chirpValues[1][count], low);
            chirpIndex[i] = count++;
        }
        else
        {
            chirpIndex[i] = -1;
        }
        ++counter;
    };

    // Second pass on sample i: the cascade's output scaled by the stretch (or
    // a zero) through the second lowpass, the high band through the second
    // highpass and its delay; their sum through the input high-pass x - s,
    // s = b0 x - a1 s (tiny values to 0), into chunkInput.
    using Pair = DoubleLanes::Pair;
    const __m128d scale = _mm_set1_pd (stretch);
    const __m128d hb0 = _mm_set1_pd (inputHighPass.getB0()), ha1 = _mm_set1_pd (inputHighPass.getA1());
    __m128d hs = _mm_setr_pd (inputHighPass.state (0), inputHighPass.state (1));
    const __m128d tiny = _mm_set1_pd (1.0e-30);
    const auto second = [&] (int i) {
        const int j = chirpIndex[i];
        const __m128d low =
            j >= 0 ? _mm_mul_pd (_mm_loadh_pd (_mm_load_sd (&chirpValues[0][j]), &chirpValues[1][j]), scale) : _mm_setzero_pd();
        const __m128d highIn = _mm_loadh_pd (_mm_load_sd (&highBand[0][i]), &highBand[1][i]);
        const __m256d y = band2.step (halves (low, highIn));
        const __m128d high = highBandDelay.processLanes<Pair> (_mm256_extractf128_pd (y, 1));
        const __m128d x = _mm_add_pd (_mm256_castpd256_pd128 (y), high);
        hs = flushBelow (_mm_sub_pd (_mm_mul_pd (hb0, x), _mm_mul_pd (ha1, hs)), tiny);
        const __m128d out = _mm_sub_pd (x, hs);
        _mm_storel_pd (&chunkInput[0][i], out);
        _mm_storeh_pd (&chunkInput[1][i], out);
    };

    // Piece by piece: the first pass (and the LFOs) on one piece runs in the
    // same loop as the second pass on the piece before, whose cascade has
    // run. The two recursions are independent, so their latencies overlap.
    WavetableOsc* const lfos[4] { &lfo1, &lfo2, &lfo3, &lfo4 };
    int previous = 0, previousLength = 0;
    for (int start = 0;; start += bandPiece)
    {
        const int length = std::max (0, std::min (bandPiece, numSamples - start));
        const int firstValue = count;
        WavetableOsc::getOscSignals (lfos, { chunkLfo[0] + start, chunkLfo[1] + start, chunkLfo[2] + start, chunkLfo[3] + start }, length,
                                     [&] (int k) {
                                         first (start + k);
                                         if (k < previousLength)
                                             second (previous + k);
                                     });
        for (int k = length; k < previousLength; ++k)
            second (previous + k);
        if (length == 0)
            break;
        dispersion.processBlock (chirpValues[0] + firstValue, chirpValues[1] + firstValue, count - firstValue);
        previous = start;
        previousLength = length;
    }

    chirpCounter = counter;
    band1.save();
    band2.save();
    _mm_storel_pd (&inputHighPass.state (0), hs);
    _mm_storeh_pd (&inputHighPass.state (1), hs);
}

//==============================================================================
// The tank with the AVX kernels.
#include "PlateReverb3Tank.inl"

template <size_t C>
void PlateReverb3::runTankSubBlockAvx (int start, int n, int numFormulas, double g) noexcept
{
    runTankSubBlock<C, AvxTankKernels> (start, n, numFormulas, g);
}

template void PlateReverb3::runTankSubBlockAvx<1> (int, int, int, double) noexcept;
template void PlateReverb3::runTankSubBlockAvx<2> (int, int, int, double) noexcept;

TAVILON_END_TARGET_REGION

#else

void PlateReverb3::runBandPassesAvx (int, uint32_t, double) noexcept {}

template <size_t C>
void PlateReverb3::runTankSubBlockAvx (int, int, int, double) noexcept
{
}

template void PlateReverb3::runTankSubBlockAvx<1> (int, int, int, double) noexcept;
template void PlateReverb3::runTankSubBlockAvx<2> (int, int, int, double) noexcept;

#endif
