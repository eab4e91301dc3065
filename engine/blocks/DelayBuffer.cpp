/*
 * Sizes and zeroes the two channel buffers of the circular delay memory, keeping the write
 * position wherever it still fits.
 */
#include "DelayBuffer.h"

#include <algorithm>

void DelayBuffer::setLength (int numSlots)
{
    length = std::max (numSlots, 1);

    // Frees the old buffers before allocating the new ones, so both sizes are never held at once.
    bufferLeft.reset();
    bufferRight.reset();
    bufferLeft.reset (new double[static_cast<size_t> (length)]());
    bufferRight.reset (new double[static_cast<size_t> (length)]());

    if (writeIndex >= length || writeIndex < 0)
        writeIndex = 0;
}

void DelayBuffer::clear() noexcept
{
    if (bufferLeft != nullptr)
        std::fill (bufferLeft.get(), bufferLeft.get() + length, 0.0);
    if (bufferRight != nullptr)
        std::fill (bufferRight.get(), bufferRight.get() + length, 0.0);
}
