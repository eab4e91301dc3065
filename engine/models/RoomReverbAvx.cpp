#include "RoomReverb.h"

#include "../base/ModelMath.h"
#include "../base/TargetRegion.h"
#include "../blocks/OnePoleLanes.h"
#include "../blocks/TankKernels.h"

#include <algorithm>

// The room's sub-blocks with the AVX tank kernels: allpasses four samples to
// a register and the tank filters four to a register, with the operations of
// the SSE2 form. Compiled for AVX alone (no FMA, no contraction), and run
// only where the machine has AVX.

#if TAVILON_TARGET_REGIONS

TAVILON_BEGIN_AVX_REGION

#include "../blocks/TankKernelsAvx.h"
#include "RoomReverbSubBlock.inl"

template <int C>
void RoomReverb::narrowSubBlockAvx (float* const* io, int n, int next, double g)
{
    narrowSubBlock<C, AvxTankKernels> (io, n, next, g);
}

void RoomReverb::wideSubBlockAvx (float* left, float* right, int n, int next, double g)
{
    wideSubBlock<AvxTankKernels> (left, right, n, next, g);
}

template void RoomReverb::narrowSubBlockAvx<1> (float* const*, int, int, double);
template void RoomReverb::narrowSubBlockAvx<2> (float* const*, int, int, double);

TAVILON_END_TARGET_REGION

#else

template <int C>
void RoomReverb::narrowSubBlockAvx (float* const*, int, int, double)
{
}
void RoomReverb::wideSubBlockAvx (float*, float*, int, int, double) {}

template void RoomReverb::narrowSubBlockAvx<1> (float* const*, int, int, double);
template void RoomReverb::narrowSubBlockAvx<2> (float* const*, int, int, double);

#endif
