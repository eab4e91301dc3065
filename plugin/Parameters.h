#pragma once

#include "base/ModelParameters.h"

#include <juce_core/juce_core.h>

#include <cmath>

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

// Host names, which the documents' Value elements also give as "property".
inline constexpr const char* c_bypass = "onBypass";
inline constexpr const char* c_reverbType = "reverbType";
inline constexpr const char* c_stereoOn = "stereoOn";
inline constexpr const char* c_reverb = "reverb";
inline constexpr const char* c_tone = "tone";
inline constexpr const char* c_wetLevel = "wetLevel";
inline constexpr const char* c_dryLevel = "dryLevel";

// Reverb type names in type-index order.
inline constexpr const char* reverbTypeNames[numReverbTypes] { "Room", "Hall", "Plate", "Spring", "Shimmer" };

enum class ParameterKind
{
    onOff,     // off at exactly 0, on above; documents write "true" or "false"
    stepped,   // steps + 1 positions k / steps; documents write the position
    continuous // documents write the value
};

// One processor parameter. Every value is normalised to 0..1.
struct ParameterInfo
{
    ParameterIndex index;
    const char* name; // host name and the documents' "property"
    ParameterKind kind;
    int steps; // stepped: number of positions minus one
    float defaultValue;
    const char* const* stepTexts;  // stepped: display text of each position
    float textScale;               // continuous: display text is value x textScale with two decimals
    ModelParameter modelParameter; // what it sets in every model; none: no model receives it
};

namespace Parameters
{
// clang-format off
inline constexpr ParameterInfo table[numParameters] {
    // index           name          kind                       steps default step texts       text scale  model parameter
    { paramOnBypass,   c_bypass,     ParameterKind::onOff,      0,    1.0f,   nullptr,         0.0f,       ModelParameter::none },
    { paramReverbType, c_reverbType, ParameterKind::stepped,    4,    0.0f,   reverbTypeNames, 0.0f,       ModelParameter::none },
    { paramStereoOn,   c_stereoOn,   ParameterKind::onOff,      0,    0.0f,   nullptr,         0.0f,       ModelParameter::stereoOn },
    { paramReverb,     c_reverb,     ParameterKind::continuous, 0,    0.5f,   nullptr,         10.0f,      ModelParameter::reverb },
    { paramTone,       c_tone,       ParameterKind::continuous, 0,    0.5f,   nullptr,         10.0f,      ModelParameter::tone },
    { paramWetLevel,   c_wetLevel,   ParameterKind::continuous, 0,    0.5f,   nullptr,         10.0f,      ModelParameter::wetLevel },
    { paramDryLevel,   c_dryLevel,   ParameterKind::continuous, 0,    0.5f,   nullptr,         10.0f,      ModelParameter::dryLevel },
};
// clang-format on

constexpr bool isParameterIndex (int index) noexcept { return index >= 0 && index < numParameters; }

// A value brought into the normalised range.
constexpr float clampValue (float v) noexcept { return v > 1.0f ? 1.0f : (v < 0.0f ? 0.0f : v); }

// Position of a stepped parameter's value: ceil (steps v) in single precision,
// unbounded, so that a value outside 0..1 keeps its own position.
inline float positionOf (const ParameterInfo& parameter, float v) noexcept { return std::ceil (v * static_cast<float> (parameter.steps)); }

// The value a position comes back as: k / (steps + 0.000001), a little below
// k / steps, so that positionOf gives k again.
constexpr float valueOfPosition (const ParameterInfo& parameter, float k) noexcept
{
    return k / (static_cast<float> (parameter.steps) + 0.000001f);
}

// Whether the processor passes the parameter's value to the models.
constexpr bool reachesModels (const ParameterInfo& parameter) noexcept { return parameter.modelParameter != ModelParameter::none; }

// What a model receives for a parameter's value: a switch as 1 or 0.
constexpr float modelValueOf (const ParameterInfo& parameter, float v) noexcept
{
    return parameter.kind == ParameterKind::onOff ? (v > 0.0f ? 1.0f : 0.0f) : v;
}

// Reverb type index ceil(4 v); -1 for a value that is not a number, which
// selects no model.
int reverbTypeOf (float v) noexcept;

// Display text of a parameter value as the host shows it.
juce::String displayText (int parameter, float v);

// The parameter a host or document name gives; -1 for none.
int indexOfName (const juce::String& name) noexcept;
} // namespace Parameters
