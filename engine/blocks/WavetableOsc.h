#pragma once

#include "OscBaseClass.h"

#include <memory>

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
    // t1 from the start of the table after its last entry), then the position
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

        const float* const values = table.get();
        const float t0 = values[i];
        const float t1 = values[(i + 1) & (tableSize - 1)];
        return t0 + f * (t1 - t0);
    }

    // x modulo 1024 in 0 <= x < 1024; a value that is not finite gives 0.
    static float wrapIntoTable (float x) noexcept;

    std::unique_ptr<float[]> table;
    float tablePosition = 0.0f;
};
