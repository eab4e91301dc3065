#pragma once

#include <memory>

// The memory of a two-channel circular delay: one buffer of `length` slots per
// channel and the one write position both channels share. `writeIndex` is the
// slot written next; it holds the oldest sample, written `length` samples ago,
// and slot writeIndex + k (modulo length) holds the sample written length - k
// samples ago.
struct DelayBuffer
{
    // Frees both buffers and allocates each anew as `numSlots` zeroed doubles.
    // A line always gets at least one slot. The write position keeps its place
    // when the new line still holds it; when the line shrank below it (a lower
    // sample rate) it restarts at 0, since writing at the old place would land
    // past the new buffers. All slots are zero either way, so no sample is lost.
    void setLength (int numSlots);

    // Zeroes both buffers (when allocated); the write position stays.
    void clear() noexcept;

    inline void advance() noexcept
    {
        if (++writeIndex >= length)
            writeIndex = 0;
    }

    // Moves the write position on by n samples, 0 <= n <= length.
    inline void advance (int n) noexcept
    {
        writeIndex += n;
        if (writeIndex >= length)
            writeIndex -= length;
    }

    // Buffer of channel 0 (left) or 1 (right).
    inline double* channel (int c) const noexcept { return c == 0 ? bufferLeft.get() : bufferRight.get(); }

    // Slot of tap k, 0 <= k <= length: writeIndex - k, wrapped. Read after the
    // current sample was written, tap 1 is that sample and tap `length` (and
    // tap 0, which reads the same slot) the oldest one still held.
    inline int tapIndex (int k) const noexcept
    {
        const int i = writeIndex - k;
        return i < 0 ? i + length : i;
    }

    std::unique_ptr<double[]> bufferLeft;
    std::unique_ptr<double[]> bufferRight;
    int length = 0;
    int writeIndex = 0;
};
