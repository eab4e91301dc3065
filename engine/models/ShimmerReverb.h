#pragma once

#include "StandInReverb.h"

// Reverb type 4. Its algorithm is not built yet: a silent stand-in with the
// model's name and parameter table.
class ShimmerReverb final : public StandInReverb<ShimmerReverb>
{
public:
    ShimmerReverb() : StandInReverb ("ShimmerReverb", StandInTables::sixParameters, 6) { constructModel(); }
};
