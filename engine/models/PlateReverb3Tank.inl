// The plate's tank over one sub-block, written once over a set of tank
// kernels (TankKernels.h): the SSE2 set (PlateReverb3.cpp) or, in narrow
// mode, the AVX set (PlateReverb3Avx.cpp, which includes this file in its AVX
// region).

//==============================================================================
// Every delay of the diffusers and the tank is at least subBlockLength samples
// long, so within a sub-block no sample reads a value that another sample of
// the same sub-block writes. Each stage's input is what the line before it
// returns, which was written before the sub-block began: the stages run one
// after the other over the whole sub-block (SubBlock.h), and their lowpasses,
// the only sample-serial recursions, all side by side.
template <size_t C, class Kernels>
void PlateReverb3::runTankSubBlock (int start, int n, int numFormulas, double g) noexcept
{
    double* in[C];
    for (size_t c = 0; c < C; ++c)
        in[c] = chunkInput[c] + start;
    for (auto& block : diffusers)
    {
        for (size_t c = 0; c < C; ++c)
            Kernels::allpass (block, in[c], n, static_cast<int> (c));
        SubBlock::advance (block, n);
    }

    // What each stage is fed: the line before it returns, for the first
    // stage the last line's output one sample back (the previous sample's
    // last value first).
    for (size_t c = 0; c < C; ++c)
    {
        double* const loopFeed = scratch.loopFeed[c];
        loopFeed[0] = loopValue[c];
        SubBlock::output (lines[numStages - 1], loopFeed + 1, n, static_cast<int> (c));
        loopValue[c] = loopFeed[n];
        for (int s = 0; s + 1 < numStages; ++s)
            SubBlock::output (lines[s], scratch.lineOutput[s][c], n, static_cast<int> (c));
    }

    const double gain[1] { g };
    for (int s = 0; s < numStages; ++s)
    {
        // x = g fed + input, then the modulated allpass, in one pass.
        const double* feed[2];
        double* x[2];
        for (size_t c = 0; c < C; ++c)
        {
            feed[c] = s == 0 ? scratch.loopFeed[c] : scratch.lineOutput[s - 1][c];
            x[c] = scratch.stage[s][c];
        }
        SubBlock::readPositions (modAllpasses[s], chunkLfo[s] + start, scratch.reads, n);
        if constexpr (C == 2)
            SubBlock::fedModulatedAllpass2<false> (modAllpasses[s], { feed[0], feed[1] }, { in[0], in[1] }, gain, { x[0], x[1] },
                                                   scratch.reads, n);
        else
            SubBlock::fedModulatedAllpass<false> (modAllpasses[s], feed[0], in[0], gain, x[0], scratch.reads, n, 0);
        SubBlock::advance (modAllpasses[s], n);

        for (auto* block : { &firstTankAllpasses[s], &secondTankAllpasses[s] })
        {
            for (size_t c = 0; c < C; ++c)
                Kernels::allpass (*block, scratch.stage[s][c], n, static_cast<int> (c));
            SubBlock::advance (*block, n);
        }
    }

    CrossfadedLowpassRuns::Filter filters[numStages * C];
    for (int s = 0; s < numStages; ++s)
        for (size_t c = 0; c < C; ++c)
            filters[static_cast<size_t> (s) * C + c] = { scratch.stage[s][c], &lowpassState[s][c], tankLowpasses[s].getB0(),
                                                         tankLowpasses[s].getA1() };
    Kernels::crossfadedLowpasses (filters, scratch.tone, n);

    for (int s = 0; s < numStages; ++s)
    {
        for (size_t c = 0; c < C; ++c)
        {
            for (int f = 0; f < numFormulas; ++f)
                SubBlock::tap (lines[s], scratch.stage[s][c], taps[numStages * f + s], scratch.tapValues[numStages * f + s][c], n,
                               static_cast<int> (c));
            SubBlock::store (lines[s], scratch.stage[s][c], n, static_cast<int> (c));
        }
        SubBlock::advance (lines[s], n);
    }
}
