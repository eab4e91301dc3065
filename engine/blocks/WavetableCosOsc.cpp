/*
 * Passes std::cos to the base constructor, which samples it into the table.
 */
#include "WavetableCosOsc.h"

#include <cmath>

WavetableCosOsc::WavetableCosOsc() : WavetableOsc ([] (float angle) { return std::cos (angle); }) {}
