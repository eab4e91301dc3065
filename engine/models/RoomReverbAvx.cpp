#include "RoomReverb.h"

#include "../base/ModelMath.h"
#include "../blocks/OnePoleLanes.h"
#include "../blocks/TankKernels.h"

#include <algorithm>

#if defined(__x86_64__) || defined(__i386__)
 #define TAVILON_ROOM_AVX 1
 #include <immintrin.h>
#endif

// The room's sub-blocks with the AVX tank kernels: allpasses four samples to
// a register and the tank filters four to a register, with the operations of
// the SSE2 form. Compiled for AVX alone (no FMA, no
// contraction), and run only where the machine has AVX.

bool RoomReverb::avxFormsAvailable() noexcept
{
#if TAVILON_ROOM_AVX
    return avxTankKernelsAvailable();
#else
    return false;
#endif
}

#if TAVILON_ROOM_AVX

 #if defined(__clang__)
  #pragma clang attribute push(__attribute__ ((target ("avx"))), apply_to = function)
 #else
  #pragma GCC push_options
  #pragma GCC target("avx")
 #endif

 #include "../blocks/TankKernelsAvx.h"
 #include "RoomReverbSubBlock.inl"

template <int C> void RoomReverb::narrowSubBlockAvx (float* const* io, int n, int next, double g)
{
    narrowSubBlock<C, AvxTankKernels> (io, n, next, g);
}

void RoomReverb::wideSubBlockAvx (float* left, float* right, int n, int next, double g)
{
    wideSubBlock<AvxTankKernels> (left, right, n, next, g);
}

template void RoomReverb::narrowSubBlockAvx<1> (float* const*, int, int, double);
template void RoomReverb::narrowSubBlockAvx<2> (float* const*, int, int, double);

 #if defined(__clang__)
  #pragma clang attribute pop
 #else
  #pragma GCC pop_options
 #endif

#else

template <int C> void RoomReverb::narrowSubBlockAvx (float* const*, int, int, double) {}
void RoomReverb::wideSubBlockAvx (float*, float*, int, int, double) {}

template void RoomReverb::narrowSubBlockAvx<1> (float* const*, int, int, double);
template void RoomReverb::narrowSubBlockAvx<2> (float* const*, int, int, double);

#endif
