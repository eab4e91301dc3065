#pragma once

#include "StandInReverb.h"

// Reverb type 0. Its algorithm is not built yet: a silent stand-in with the
// model's name and parameter table.
class RoomReverb final : public StandInReverb<RoomReverb>
{
public:
    RoomReverb() : StandInReverb ("RoomReverb", StandInTables::sixParameters, 6) { constructModel(); }
};
