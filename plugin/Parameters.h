#pragma once

#include <juce_core/juce_core.h>

// The processor's seven parameters, in the order the host, the window and
// the preset documents use. Index enums are append-only: documents store them.
enum ParameterIndex
{
    paramOnBypass = 0,
    paramReverbType = 1,
    paramStereoOn = 2,
    paramReverb = 3,
    paramTone = 4,
    paramWetLevel = 5,
    paramDryLevel = 6,
    numParameters = 7
};

enum ReverbTypeIndex
{
    typeRoom = 0,
    typeHall = 1,
    typePlate = 2,
    typeSpring = 3,
    typeShimmer = 4,
    numReverbTypes = 5
};

extern const char* const c_bypass;
extern const char* const c_reverbType;
extern const char* const c_stereoOn;
extern const char* const c_reverb;
extern const char* const c_tone;
extern const char* const c_wetLevel;
extern const char* const c_dryLevel;

namespace Parameters
{
// Names indexed by ParameterIndex.
extern const char* const names[numParameters];
extern const float defaults[numParameters];

// Index under which each processor parameter reaches each model's
// setParameter / calcParameter (rows: stereo, reverb, tone, wet, dry; columns:
// Room, Hall, Plate, Spring, Shimmer). -1 for parameters no model receives.
int modelIndexOf (int parameter, int reverbType) noexcept;

// Reverb type index ceil(4 v) in single precision; -1 for a value that is not
// a number, which selects no model.
int reverbTypeOf (float v) noexcept;

// Display text of a parameter value as the host shows it.
juce::String displayText (int parameter, float v);

// Name of a reverb type index ("Room" ... "Shimmer").
const char* reverbTypeName (int type) noexcept;
} // namespace Parameters
