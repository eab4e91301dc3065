#pragma once

// Sample-rate classifications shared by the engine and the processor.

// Length in samples of every gain ramp, fade and crossfade.
constexpr int rampLength (double fs) noexcept
{
    if (fs < 34050.0)
        return 1024;
    if (fs < 68000.0)
        return 2048;
    if (fs < 136000.0) // the ramp boundary is 136000, not the band boundary 136200
        return 4096;
    return 8192;
}

// Index 0..7 of the per-rate coefficient sets; a boundary rate belongs to the
// upper band.
constexpr int sampleRateBand (double fs) noexcept
{
    constexpr double upperEdges[] { 23025.0, 34050.0, 46000.0, 68000.0, 92000.0, 136200.0, 184200.0 };
    int band = 0;
    for (double edge : upperEdges)
    {
        if (fs < edge)
            return band;
        ++band;
    }
    return band;
}

// Nominal rate whose coefficient set a band uses.
constexpr float nominalRateOfBand (int band) noexcept
{
    constexpr float rates[] { 22050.0f, 24000.0f, 44100.0f, 48000.0f, 88200.0f, 96000.0f, 176400.0f, 192000.0f };
    return rates[band < 0 ? 0 : (band > 7 ? 7 : band)];
}
