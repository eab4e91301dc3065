#pragma once

// The chirp cascade's wavefront (ChirpWavefront.h) in wider registers than
// SSE2, chosen at run time: AVX (four doubles) and AVX-512 (eight). The
// shipped binary runs on any x86-64; these forms run only where the CPU and
// the OS support them, and give the same values as the SSE2 form bit for bit
// (the same operations per lane, no fused multiply-add).
namespace ChirpWavefrontWide
{
enum class Tier
{
    sse2,
    avx,
    avx512
};

// The widest tier this machine runs (sse2 off x86).
Tier supportedTier() noexcept;

// The largest group of calls the tier runs on one channel (channels 1) or
// on both at once (channels 2); 0 for the SSE2 tier.
int longestGroup (Tier tier, int channels) noexcept;

// The largest group of consecutive calls, at most count, that the tier runs
// on one channel (or on two channels at once); 0 where it has no form for
// that many calls, for the SSE2 tier, and where sections <= that group.
int oneChannelLanes (Tier tier, int count, int sections) noexcept;
int twoChannelLanes (Tier tier, int count, int sections) noexcept;

using Slots = double[2];

// One group of lanes calls (a count the functions above returned), the
// first on slot phase p0: the same values and state as
// ChirpWavefront::Group.
void runOneChannel (Tier tier, int lanes, bool flushFirst, Slots* s, double* x, int sections, double coefficient, unsigned p0) noexcept;
void runTwoChannels (Tier tier, int lanes, bool flushFirst, Slots* left, Slots* right, double* xLeft, double* xRight, int sections,
                     double coefficient, unsigned p0) noexcept;
} // namespace ChirpWavefrontWide
