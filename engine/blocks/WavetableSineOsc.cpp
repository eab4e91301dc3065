/*
 * Passes std::sin to the base constructor, which samples it into the table.
 */
#include "WavetableSineOsc.h"

#include <cmath>

WavetableSineOsc::WavetableSineOsc() : WavetableOsc ([] (float angle) { return std::sin (angle); }) {}
