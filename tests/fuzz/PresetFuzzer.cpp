#include "FuzzSupport.h"

// Preset files: the input is a file's bytes, parsed as preset files are
// (parseDocumentText) and handed to the readers and comparePreset.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    auto& processor = fuzzProcessor();
    const auto parse = [&] { return parseDocumentText (reinterpret_cast<const char*> (data), size); };

    processor.comparePreset (parse());
    const int status = processor.readPreset (parse(), true);
    if (status != presetNotADocument && status != presetLoaded && status != presetOtherProduct && status != presetFromNewerVersion)
        std::abort();
    checkInvariants (processor);

    processor.readPreset (parse(), false);
    checkInvariants (processor);
    processor.readCurrentProgram (parse());
    checkInvariants (processor);
    processor.stopTimer();
    return 0;
}
