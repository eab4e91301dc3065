#pragma once

#include "OscBaseClass.h"

#include <memory>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

// Unipolar oscillator reading one cycle from a 1024-entry table with linear
// interpolation. The table is filled by the concrete oscillator (cosine or
// sine); its values, and so the output, lie in 0..1.
class WavetableOsc : public OscBaseClass
{
public:
    static constexpr int tableSize = 1024;

    ~WavetableOsc() override;

    // increment = frequency x 1024 / fs. An increment outside one table length
    // (a frequency beyond the sample rate, or below 0) is wrapped into it: it
    // reads the same aliased cycle, and the single wrap of the position per
    // sample keeps every read inside the table.
    void calc() override;

    // Restarts the cycle at table position 0.
    void resetBuffer() override;

    // Stops the oscillator: frequency and increments 0, position 0, amplitude 1.
    void resetCoeffs() override;

    // Next output, stepping by the gliding increment.
    inline float getOscSignal() final
    {
        advanceGlide();
        return read (currentIncrement);
    }

    // The next n outputs of getOscSignal() into out. Once no glide is pending
    // the step is constant and the loop only reads the table.
    inline void getOscSignals (float* out, int n) noexcept
    {
        int k = 0;
        while (k < n && (increment != glideTarget || glideCounter < glideLength))
            out[k++] = getOscSignal();
        const float step = currentIncrement;
        for (; k < n; ++k)
            out[k] = read (step);
    }

    // The next n outputs of getOscSignal() of four oscillators. When none of
    // them glides, the four run side by side (SSE), each lane with the
    // single-precision steps of read(); otherwise each runs on its own.
    static inline void getOscSignals (WavetableOsc* const (&osc)[4], float* const (&out)[4], int n) noexcept
    {
        getOscSignals (osc, out, n, [] (int) {});
    }

    // The same, calling each (k) once for every k = 0 .. n - 1 in order,
    // inside the oscillators' loop, so that independent work (a serial
    // filter, say) overlaps with theirs. each (k) must not touch the
    // oscillators or their outputs. Always inlined, so that the caller's
    // state stays in registers across the calls.
    template <class Each>
#if defined(__GNUC__)
    __attribute__ ((always_inline))
#endif
    static inline void
        getOscSignals (WavetableOsc* const (&osc)[4], float* const (&out)[4], int n, Each&& each) noexcept
    {
        bool steady = true;
        for (auto* o : osc)
            steady = steady && o->increment == o->glideTarget && o->glideCounter >= o->glideLength;

        int k = 0;
#if defined(__SSE2__) || defined(_M_X64)
        if (steady)
        {
            const float* const tables[4] { osc[0]->pairs.get(), osc[1]->pairs.get(), osc[2]->pairs.get(), osc[3]->pairs.get() };
            const __m128 length = _mm_set1_ps (tableLength);
            const __m128 zero = _mm_setzero_ps();
            const __m128 step =
                _mm_setr_ps (osc[0]->currentIncrement, osc[1]->currentIncrement, osc[2]->currentIncrement, osc[3]->currentIncrement);
            __m128 p = _mm_setr_ps (osc[0]->tablePosition, osc[1]->tablePosition, osc[2]->tablePosition, osc[3]->tablePosition);
            alignas (16) int index[4];
            alignas (16) float position[4];
            for (; k + 4 <= n; k += 4)
            {
                __m128 rows[4];
                for (int r = 0; r < 4; ++r)
                {
                    __m128& row = rows[r];
                    each (k + r);
                    const __m128i i = _mm_cvttps_epi32 (p);
                    const __m128 f = _mm_sub_ps (p, _mm_cvtepi32_ps (i));
                    __m128 next = _mm_add_ps (p, step);
                    next = _mm_sub_ps (next, _mm_and_ps (_mm_cmpge_ps (next, length), length));
                    if (_mm_movemask_ps (_mm_and_ps (_mm_cmpge_ps (next, zero), _mm_cmplt_ps (next, length))) != 0xf)
                    {
                        _mm_store_ps (position, next);
                        for (auto& x : position)
                            if (! (x >= 0.0f && x < tableLength))
                                x = wrapIntoTable (x);
                        next = _mm_load_ps (position);
                    }
                    p = next;

                    // One 8-byte load per oscillator gives its entry and the
                    // next; the four pairs are then sorted into t0 and t1.
                    _mm_store_si128 (reinterpret_cast<__m128i*> (index), i);
                    const __m128 ab = _mm_unpacklo_ps (pairAt (tables[0], index[0]), pairAt (tables[1], index[1]));
                    const __m128 cd = _mm_unpacklo_ps (pairAt (tables[2], index[2]), pairAt (tables[3], index[3]));
                    const __m128 t0 = _mm_movelh_ps (ab, cd);
                    const __m128 t1 = _mm_movehl_ps (cd, ab);
                    row = _mm_add_ps (t0, _mm_mul_ps (f, _mm_sub_ps (t1, t0)));
                }
                _MM_TRANSPOSE4_PS (rows[0], rows[1], rows[2], rows[3]);
                for (int l = 0; l < 4; ++l)
                    _mm_storeu_ps (out[l] + k, rows[l]);
            }
            _mm_store_ps (position, p);
            for (int l = 0; l < 4; ++l)
                osc[l]->tablePosition = position[l];
        }
#endif
        for (int l = 0; l < 4; ++l)
            osc[l]->getOscSignals (out[l] + k, n - k);
        for (; k < n; ++k)
            each (k);
    }

    // Next output, stepping by the increment directly, never gliding.
    inline float getFixedOscSignal() noexcept { return read (increment); }

    float getTablePosition() const noexcept { return tablePosition; }

protected:
    // Fills the table with 0.5 waveform(angle) + 0.5, the angle of entry i being
    // i x (1/1024) x 6.2831855 in single precision.
    explicit WavetableOsc (float (*waveform) (float angle));

private:
    static constexpr float tableLength = static_cast<float> (tableSize);

    // Output t0 + f (t1 - t0) at the current position p (i = floor p, f = p - i,
    // t0 and t1 entries i and i + 1, entry 0 after the last one), then the position
    // moves on by step, minus 1024 when it reaches 1024.
    inline float read (float step) noexcept
    {
        const float p = tablePosition;
        const int i = static_cast<int> (p);
        const float f = p - static_cast<float> (i);

        float next = p + step;
        if (next >= tableLength)
            next -= tableLength;
        if (! (next >= 0.0f && next < tableLength)) // the end of a glide overshot by rounding
            next = wrapIntoTable (next);
        tablePosition = next;

        const float* const pair = pairs.get() + 2 * i;
        const float t0 = pair[0];
        const float t1 = pair[1];
        return t0 + f * (t1 - t0);
    }

#if defined(__SSE2__) || defined(_M_X64)
    // Entries i and i + 1 of the cycle in the two low floats.
    static inline __m128 pairAt (const float* pairTable, int i) noexcept
    {
        return _mm_loadl_pi (_mm_setzero_ps(), reinterpret_cast<const __m64*> (pairTable + 2 * i));
    }
#endif

    // x modulo 1024 in 0 <= x < 1024; a value that is not finite gives 0.
    static float wrapIntoTable (float x) noexcept;

    // Entry i of the cycle at 2 i, followed by entry i + 1 (entry 0 after the
    // last one), so that an interpolated read loads one adjacent pair.
    std::unique_ptr<float[]> pairs;
    float tablePosition = 0.0f;
};
