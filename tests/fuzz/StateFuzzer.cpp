#include "FuzzSupport.h"

// Host state: the input is a chunk as a host hands it back. When its first
// byte is 'W' the rest is taken as the text and given a valid header, so
// that the fuzzer reaches the readers as easily as the unwrapping.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzProcessor();

    juce::MemoryBlock chunk;
    if (size > 0 && data[0] == 'W')
    {
        juce::MemoryOutputStream out (chunk, false);
        out.writeInt (0x21324356);
        out.writeInt ((int) size - 1);
        out.write (data + 1, size - 1);
        out.writeByte (0);
    }
    else
    {
        chunk.append (data, size);
    }

    // An exact-size heap copy, so that any read past the end is seen.
    juce::HeapBlock<char> exact (juce::jmax ((size_t) 1, chunk.getSize()));
    chunk.copyTo (exact.get(), 0, chunk.getSize());

    processor.setStateInformation (exact.get(), (int) chunk.getSize());
    checkInvariants (processor);
    processor.setCurrentProgramStateInformation (exact.get(), (int) chunk.getSize());
    checkInvariants (processor);

    // Whatever was restored must write back and read again.
    juce::MemoryBlock saved;
    processor.getStateInformation (saved);
    processor.setStateInformation (saved.getData(), (int) saved.getSize());
    checkInvariants (processor);
    processor.stopTimer();
    return 0;
}
