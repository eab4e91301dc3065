#include "ShimmerReverb.h"

#include "../base/TargetRegion.h"
#include "../blocks/TankKernels.h"

#include <algorithm>

// The shimmer's sub-blocks with the AVX tank kernels: allpasses four samples
// to a register, with the operations of the SSE2 form. Compiled for AVX
// alone (no FMA, no contraction), and run only where the machine has AVX.

#if TAVILON_TARGET_REGIONS

TAVILON_BEGIN_AVX_REGION

#include "../blocks/TankKernelsAvx.h"
#include "ShimmerReverbSubBlock.inl"

template <size_t C>
void ShimmerReverb::graphSubBlockAvx (int n, double g, int numFormulas) noexcept
{
    graphSubBlock<C, AvxTankKernels> (n, g, numFormulas);
}

template void ShimmerReverb::graphSubBlockAvx<1> (int, double, int) noexcept;
template void ShimmerReverb::graphSubBlockAvx<2> (int, double, int) noexcept;

TAVILON_END_TARGET_REGION

#else

template <size_t C>
void ShimmerReverb::graphSubBlockAvx (int, double, int) noexcept
{
}

template void ShimmerReverb::graphSubBlockAvx<1> (int, double, int) noexcept;
template void ShimmerReverb::graphSubBlockAvx<2> (int, double, int) noexcept;

#endif
