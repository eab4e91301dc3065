// The shimmer's stage-by-stage code for a sub-block, written once over a set
// of tank kernels (TankKernels.h): the SSE2 set (ShimmerReverb.cpp) or the
// AVX set (ShimmerReverbAvx.cpp, which includes this file in its AVX region).

template <size_t C, class Kernels>
void ShimmerReverb::graphSubBlock (int n, double g, int numFormulas) noexcept
{
    auto& sc = scratch;

    smoothTone (n);
    WavetableOsc::getOscSignals ({ &lfo1, &lfo2, &lfo3, &lfo4 }, { sc.lfo[0], sc.lfo[1], sc.lfo[2], sc.lfo[3] }, n);

    // Shimmer: the input plus its octave-up copy, then the diffusers.
    // The shifter's feedback into its buffer runs later, in the loop of the
    // tank filters.
    auto& u = sc.diffused;
    if constexpr (C == 1)
        pitchShifter.readRun (n);
    else
        pitchShifter.readRunStereo (n);
    for (size_t c = 0; c < C; ++c)
    {
        const double* const shifted = pitchShifter.runOutput (static_cast<int> (c));
        for (int k = 0; k < n; ++k)
            u[c][k] = shifted[k] + sc.input[c][k];
    }

    for (auto& allpass : diffusers)
    {
        for (size_t c = 0; c < C; ++c)
            Kernels::allpass (allpass, u[c], n, static_cast<int> (c));
        SubBlock::advance (allpass, n);
    }

    // Tank stage inputs: the decayed output of the line before (for the first
    // stage, the last line's output of the sample before) plus the diffused
    // input, read straight from the lines' memory.
    for (size_t c = 0; c < C; ++c)
    {
        const int channel = static_cast<int> (c);
        const double* const in = u[c];
        for (size_t i = 1; i < numStages; ++i)
        {
            double* const y = sc.stage[i][c];
            DelayBuffer& d = tankLines[i - 1].memory();
            SubBlock::detail::forSlots (d.channel (channel), d.length, d.writeIndex, n, [&] (double* slot, int offset, int count) {
                for (int k = 0; k < count; ++k)
                    y[offset + k] = slot[k] * g + in[offset + k];
            });
        }

        double* const x = sc.stage[0][c];
        DelayBuffer& d = tankLines[numStages - 1].memory();
        x[0] = loopValue[c] * g + in[0];
        SubBlock::detail::forSlots (d.channel (channel), d.length, d.writeIndex, n - 1, [&] (double* slot, int offset, int count) {
            for (int k = 0; k < count; ++k)
                x[offset + k + 1] = slot[k] * g + in[offset + k + 1];
        });
        int last = d.writeIndex + n - 1;
        if (last >= d.length)
            last -= d.length;
        loopValue[c] = d.channel (channel)[last];
    }

    for (size_t i = 0; i < numStages; ++i)
    {
        SubBlock::readPositions (modAllpasses[i], sc.lfo[i], sc.position, n);
        for (size_t c = 0; c < C; ++c)
            SubBlock::modulatedAllpass (modAllpasses[i], sc.stage[i][c], sc.position, n, static_cast<int> (c));
        SubBlock::advance (modAllpasses[i], n);

        for (size_t c = 0; c < C; ++c)
            Kernels::allpass (tankAllpasses[i], sc.stage[i][c], n, static_cast<int> (c));
        SubBlock::advance (tankAllpasses[i], n);
    }

    if constexpr (C == 1)
    {
        DopplerPitchShifter::Feedback feedback (pitchShifter, sc.input[0]);
        tankFilters.run ({ sc.stage[0][0], sc.stage[1][0], sc.stage[2][0], sc.stage[3][0] }, n, sc.tone,
                         [&feedback] (int k) { feedback.step (k); });
        feedback.finish (n);
    }
    else
    {
        DopplerPitchShifter::StereoFeedback feedback (pitchShifter, sc.input[0], sc.input[1]);
        tankFilters.run ({ { sc.stage[0][0], sc.stage[0][1] },
                           { sc.stage[1][0], sc.stage[1][1] },
                           { sc.stage[2][0], sc.stage[2][1] },
                           { sc.stage[3][0], sc.stage[3][1] } },
                         n, sc.tone, [&feedback] (int k) { feedback.step (k); });
        feedback.finish (n);
    }

    // Wet sums: each line's tap as the line will hold it after each sample,
    // then the lines take the stage outputs.
    for (size_t c = 0; c < C; ++c)
        for (int f = 0; f < numFormulas; ++f)
            wetSubBlock (static_cast<size_t> (f), static_cast<int> (c), n);

    for (size_t i = 0; i < numStages; ++i)
    {
        for (size_t c = 0; c < C; ++c)
            SubBlock::store (tankLines[i], sc.stage[i][c], n, static_cast<int> (c));
        SubBlock::advance (tankLines[i], n);
    }
}
