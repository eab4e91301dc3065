#pragma once

#include "StandInReverb.h"

// Reverb type 2. Its algorithm is not built yet: a silent stand-in with the
// model's name and parameter table.
class PlateReverb3 final : public StandInReverb<PlateReverb3>
{
public:
    PlateReverb3() : StandInReverb ("PlateReverb3", StandInTables::sixParameters, 6) { constructModel(); }
};
