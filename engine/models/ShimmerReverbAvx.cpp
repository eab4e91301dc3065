#include "ShimmerReverb.h"

#include "../blocks/TankKernels.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
 #define TAVILON_SHIMMER_AVX 1
 #include <immintrin.h>
#endif

// The shimmer's sub-blocks with the AVX tank kernels: allpasses four samples
// to a register, with the operations of the SSE2 form. Compiled for AVX
// alone (no FMA, no contraction), and run only where the machine has AVX.

bool ShimmerReverb::avxFormsAvailable() noexcept
{
#if TAVILON_SHIMMER_AVX
    return avxTankKernelsAvailable();
#else
    return false;
#endif
}

#if TAVILON_SHIMMER_AVX

 #if defined(__clang__)
  #pragma clang attribute push(__attribute__ ((target ("avx"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target("avx")
 #endif

 #include "../blocks/TankKernelsAvx.h"
 #include "ShimmerReverbSubBlock.inl"

template <size_t C>
void ShimmerReverb::graphSubBlockAvx (int n, double g, int numFormulas) noexcept
{
    graphSubBlock<C, AvxTankKernels> (n, g, numFormulas);
}

template void ShimmerReverb::graphSubBlockAvx<1> (int, double, int) noexcept;
template void ShimmerReverb::graphSubBlockAvx<2> (int, double, int) noexcept;

 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif

#else

template <size_t C>
void ShimmerReverb::graphSubBlockAvx (int, double, int) noexcept
{
}

template void ShimmerReverb::graphSubBlockAvx<1> (int, double, int) noexcept;
template void ShimmerReverb::graphSubBlockAvx<2> (int, double, int) noexcept;

#endif
