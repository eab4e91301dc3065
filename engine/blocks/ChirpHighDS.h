#pragma once

#include "ChirpAllpassCascade.h"

// Allpass dispersion cascade of up to 100 sections: the plate's chirp and the
// high-frequency loops of the spring. The models run it on every D-th sample
// of a zero-stuffed signal, which stretches each unit delay to D samples.
class ChirpHighDS final : public ChirpAllpassCascade<100>
{
};
