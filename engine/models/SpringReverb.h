#pragma once

#include "StandInReverb.h"

// Reverb type 3. Its algorithm is not built yet: a silent stand-in with the
// model's name and parameter table.
class SpringReverb final : public StandInReverb<SpringReverb>
{
public:
    SpringReverb() : StandInReverb ("SpringReverb", StandInTables::sixParameters, 6) { constructModel(); }
};
