// The room's stage-by-stage code for a sub-block, written once over a set of
// tank kernels (TankKernels.h): the SSE2 set (RoomReverb.cpp) or, in narrow
// mode, the AVX set (RoomReverbAvx.cpp, which includes this file in its AVX
// region). Everything defined here outside the class has internal linkage.

namespace
{
// Scale of the wet sum: the single-precision 0.475 applied in double.
constexpr double wetScale = static_cast<double> (0.475f);

template <int C, class Kernels>
inline void allpassRun (DelayingAllpassFilterS& block, double (&x)[2][SubBlock::maxLength], int n)
{
    for (int c = 0; c < C; ++c)
        Kernels::allpass (block, x[c], n, c);
    SubBlock::advance (block, n);
}

// wet[k] = scale (0.8 e0 + 0.7 e1 + 0.6 e2 + 0.5 e3 + 0.8 t0 + 0.7 t1 + 0.6 t2
// + 0.5 t3), summed in that order, two samples at a time.
inline void wetRun (const double (&e)[4][SubBlock::maxLength], const double (&t)[4][SubBlock::maxLength], double* wet, int n)
{
    int k = 0;
#if TAVILON_SUBBLOCK_SSE2
    const __m128d w[4] { _mm_set1_pd (0.8), _mm_set1_pd (0.7), _mm_set1_pd (0.6), _mm_set1_pd (0.5) };
    const __m128d scale = _mm_set1_pd (wetScale);
    for (; k + 2 <= n; k += 2)
    {
        __m128d sum = _mm_mul_pd (w[0], _mm_loadu_pd (e[0] + k));
        for (int i = 1; i < 4; ++i)
            sum = _mm_add_pd (sum, _mm_mul_pd (w[i], _mm_loadu_pd (e[i] + k)));
        for (int i = 0; i < 4; ++i)
            sum = _mm_add_pd (sum, _mm_mul_pd (w[i], _mm_loadu_pd (t[i] + k)));
        _mm_storeu_pd (wet + k, _mm_mul_pd (scale, sum));
    }
#endif
    for (; k < n; ++k)
        wet[k] = wetScale
                 * (0.8 * e[0][k] + 0.7 * e[1][k] + 0.6 * e[2][k] + 0.5 * e[3][k] + 0.8 * t[0][k] + 0.7 * t[1][k] + 0.6 * t[2][k]
                    + 0.5 * t[3][k]);
}
} // namespace

// The tank over a sub-block on C channels, stage inputs from
// scratch.stageInput; taps of numFormulas formulas (formula f reads tank tap
// 4 f + i on line i) into scratch.tank.
//
// Each stage feeds the next only through its line, whose output over the
// whole sub-block is already in memory, so the four stages are independent
// within the sub-block: their inputs are read from the lines first, and their
// serial filters run side by side in one loop.
//
// After the stages' allpasses the stage inputs are no longer read: loadNext()
// may then overwrite them with the next sub-block's input, which `next`
// filters in the tank filters' loop.
template <int C, class Kernels, class LoadNext>
void RoomReverb::tankSubBlock (int numFormulas, int n, double g, const OnePoleLanes::Extra& next, LoadNext&& loadNext)
{
    auto& x = scratch.stage;
    auto& lineOut = scratch.lineOut;
    double* const loop[2] { &loopLeft, &loopRight };

    // Stage i + 1 takes line i's output; the first stage takes the last
    // line's output of the sample before.
    for (int i = 0; i < numStages; ++i)
        for (int c = 0; c < C; ++c)
            SubBlock::output (tankLine[i], lineOut[i][c], n, c);
    for (int c = 0; c < C; ++c)
    {
        const double* last = lineOut[numStages - 1][c];
        scratch.first[c][0] = *loop[c];
        std::copy (last, last + n - 1, scratch.first[c] + 1);
        *loop[c] = last[n - 1];
    }

    const double gain[1] { g };
    for (int i = 0; i < numStages; ++i)
    {
        const double* const feed[2] { i == 0 ? scratch.first[0] : lineOut[i - 1][0], i == 0 ? scratch.first[1] : lineOut[i - 1][1] };
        SubBlock::readPositions (modAllpass[i], scratch.lfo[i], scratch.position, n);
        if constexpr (C == 1)
        {
            SubBlock::fedModulatedAllpass<false> (modAllpass[i], feed[0], scratch.stageInput[i][0], gain, x[i][0], scratch.position, n, 0);
        }
        else
        {
            SubBlock::fedModulatedAllpass2<false> (modAllpass[i], feed, { scratch.stageInput[i][0], scratch.stageInput[i][1] }, gain,
                                                   { x[i][0], x[i][1] }, scratch.position, n);
        }
        SubBlock::advance (modAllpass[i], n);
        allpassRun<C, Kernels> (tankAllpass[i], x[i], n);
    }

    // The tank filters, crossfaded back towards their input by the tone.
    if (next.m > 0)
        loadNext();
    const auto lane = [&] (int i, int c) { return OnePoleLanes::Lane { &tankHighPass[i], &tankLowPass[i], x[i][c], c }; };
    if constexpr (C == 1)
        Kernels::template highPassThenLowPass<2> ({ lane (0, 0), lane (1, 0), lane (2, 0), lane (3, 0) }, scratch.tone, n, next);
    else
        Kernels::template highPassThenLowPass<4> (
            { lane (0, 0), lane (0, 1), lane (1, 0), lane (1, 1), lane (2, 0), lane (2, 1), lane (3, 0), lane (3, 1) }, scratch.tone, n,
            next);
    filteredAhead = next.m;

    for (int i = 0; i < numStages; ++i)
    {
        for (int c = 0; c < C; ++c)
        {
            for (int f = 0; f < numFormulas; ++f)
                SubBlock::tap (tankLine[i], x[i][c], taps[4 * f + i], scratch.tank[f][c][i], n, c);
            SubBlock::store (tankLine[i], x[i][c], n, c);
        }
        SubBlock::advance (tankLine[i], n);
    }
}

template <int C, class Kernels>
void RoomReverb::narrowSubBlock (float* const* io, int n, int next, double g)
{
    subBlockControls (n);
    auto& a = scratch.chain;

    // The sub-block before may have filtered this one's input already.
    if (filteredAhead != n)
    {
        for (int c = 0; c < C; ++c)
            for (int k = 0; k < n; ++k)
                a[c][k] = io[c][k];
        if constexpr (C == 1)
            OnePole::processHPThenLPRun (inputHighPass, inputLowPass, a[0], n, 0);
        else
            OnePole::processHPThenLPRun2 (inputHighPass, inputLowPass, a[0], a[1], n);
    }
    filteredAhead = 0;

    allpassRun<C, Kernels> (allpass156, a, n);
    allpassRun<C, Kernels> (allpass223, a, n);
    for (int c = 0; c < C; ++c)
    {
        for (int i = 0; i < 4; ++i)
            SubBlock::tap (earlyLineA, a[c], taps[8 + i], scratch.early[c][i], n, c);
        SubBlock::store (earlyLineA, a[c], n, c);
    }
    SubBlock::advance (earlyLineA, n);
    allpassRun<C, Kernels> (allpass332, a, n);
    allpassRun<C, Kernels> (allpass548, a, n);

    for (int i = 0; i < numStages; ++i)
        for (int c = 0; c < C; ++c)
            scratch.stageInput[i][c] = a[c];
    const auto loadNext = [&] {
        for (int c = 0; c < C; ++c)
            for (int k = 0; k < next; ++k)
                a[c][k] = io[c][n + k];
    };
    tankSubBlock<C, Kernels> (1, n, g, { &inputHighPass, &inputLowPass, a[0], a[1], C, next }, loadNext);

    for (int c = 0; c < C; ++c)
        wetRun (scratch.early[c], scratch.tank[0][c], scratch.wet[c], n);
    for (int k = 0; k < n; ++k)
    {
        if constexpr (C == 1)
        {
            const double x = io[0][k];
            io[0][k] = static_cast<float> (mix (x, scratch.wet[0][k]));
        }
        else
        {
            double outLeft = io[0][k], outRight = io[1][k];
            mix (outLeft, outRight, scratch.wet[0][k], scratch.wet[1][k]);
            io[0][k] = static_cast<float> (outLeft);
            io[1][k] = static_cast<float> (outRight);
        }
    }
}

template <class Kernels>
void RoomReverb::wideSubBlock (float* left, float* right, int n, int next, double g)
{
    subBlockControls (n);
    auto& x = scratch.chain;

    // Both channels of the input filters carry the mono sum; the left result
    // starts chain A, the right one chain B.
    const auto loadSums = [&] (int first, int count) {
        for (int k = 0; k < count; ++k)
        {
            const double dryLeft = left[first + k];
            const double dryRight = right[first + k];
            x[0][k] = x[1][k] = (dryLeft + dryRight) * 0.5;
        }
    };
    // The sub-block before may have filtered this one's input already.
    if (filteredAhead != n)
    {
        loadSums (0, n);
        OnePole::processHPThenLPRun2 (inputHighPass, inputLowPass, x[0], x[1], n);
    }
    filteredAhead = 0;

    DelayingAllpassFilterS* const chains[2][4] { { &allpass156, &allpass223, &allpass332, &allpass548 },
                                                 { &allpass186, &allpass253, &allpass302, &allpass498 } };
    DelayLineS* const earlyLines[2] { &earlyLineA, &earlyLineB };
    for (int chain = 0; chain < 2; ++chain)
    {
        double* const a = x[chain];
        for (int i = 0; i < 2; ++i)
        {
            Kernels::allpass (*chains[chain][i], a, n, 0);
            SubBlock::advance (*chains[chain][i], n);
        }
        for (int i = 0; i < 4; ++i)
            SubBlock::tap (*earlyLines[chain], a, taps[8 + 4 * chain + i], scratch.early[chain][i], n, 0);
        SubBlock::store (*earlyLines[chain], a, n, 0);
        SubBlock::advance (*earlyLines[chain], n);
        for (int i = 2; i < 4; ++i)
        {
            Kernels::allpass (*chains[chain][i], a, n, 0);
            SubBlock::advance (*chains[chain][i], n);
        }
    }

    for (int i = 0; i < numStages; ++i)
        scratch.stageInput[i][0] = x[i % 2];
    tankSubBlock<1, Kernels> (2, n, g, { &inputHighPass, &inputLowPass, x[0], x[1], 2, next }, [&] { loadSums (n, next); });

    wetRun (scratch.early[0], scratch.tank[0][0], scratch.wet[0], n);
    wetRun (scratch.early[1], scratch.tank[1][0], scratch.wet[1], n);
    for (int k = 0; k < n; ++k)
    {
        double outLeft = left[k], outRight = right[k];
        mix (outLeft, outRight, scratch.wet[0][k], scratch.wet[1][k]);
        left[k] = static_cast<float> (outLeft);
        right[k] = static_cast<float> (outRight);
    }
}
