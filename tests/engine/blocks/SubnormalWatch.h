#pragma once

#include <cfenv>

#if defined(__x86_64__) || defined(_M_X64) || defined(__i386__)
#include <xmmintrin.h>
#define SUBNORMAL_WATCH_HAS_MXCSR 1
#endif

// Watches the floating-point status flags over a stretch of processing: it
// reports whether any operation produced a subnormal (underflow) result or,
// on x86, read a subnormal operand. Processing that starts from subnormal
// state, or decays into it, raises one of the two.
class SubnormalWatch
{
public:
    SubnormalWatch() { clear(); }

    static void clear() noexcept
    {
        std::feclearexcept (FE_ALL_EXCEPT);
#ifdef SUBNORMAL_WATCH_HAS_MXCSR
        _mm_setcsr (_mm_getcsr() & ~denormalOperandFlag);
#endif
    }

    static bool touchedSubnormal() noexcept
    {
        bool touched = std::fetestexcept (FE_UNDERFLOW) != 0;
#ifdef SUBNORMAL_WATCH_HAS_MXCSR
        touched = touched || (_mm_getcsr() & denormalOperandFlag) != 0;
#endif
        return touched;
    }

private:
#ifdef SUBNORMAL_WATCH_HAS_MXCSR
    static constexpr unsigned denormalOperandFlag = 0x0002; // MXCSR DE
#endif
};
