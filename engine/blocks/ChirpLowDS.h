#pragma once

#include "ChirpAllpassCascade.h"

// Allpass dispersion cascade of up to 110 sections, for the spring's
// low-frequency loops; otherwise the same block as ChirpHighDS.
class ChirpLowDS final : public ChirpAllpassCascade<110>
{
};
