#pragma once

// The reverb models' parameter table. Every model has the same six
// parameters; a model keeps them in this order from index 0 up, except where
// its layout puts an inert parameter among them.

// What a model parameter does, whatever index a model keeps it under.
enum class ModelParameter
{
    bypass,   // the model runs while it is above 0: an ON switch despite its name
    stereoOn, // wide stereo while above 0
    reverb,   // the model's decay setting
    tone,     // the model's tone setting
    dryLevel, // dry gain 2 x value
    wetLevel, // wet gain 2 x value
    inert,    // stored, no effect
    none      // no parameter: an index outside the model's table
};

constexpr int numModelParameters = 6; // bypass to wetLevel

struct ModelParameterInfo
{
    const char* name;
    float defaultValue;
};

// Names and defaults, indexed by ModelParameter; none has an empty name and 0.
constexpr ModelParameterInfo modelParameterInfo[] {
    { "Bypass", 1.0f },   { "StereoOn", 0.0f }, { "Reverb", 0.5f }, { "Tone", 0.5f },
    { "DryLevel", 0.5f }, { "WetLevel", 0.5f }, { "", 0.0f }, // inert
    { "", 0.0f },                                             // none
};

// Where a model keeps its parameters.
struct ModelParameterLayout
{
    // Index of an inert parameter, which pushes every later parameter one
    // index up; -1 for none. Bypass keeps index 0.
    int inertIndex = -1;

    constexpr int numParameters() const noexcept { return numModelParameters + (inertIndex >= 0 ? 1 : 0); }

    constexpr int indexOf (ModelParameter parameter) const noexcept
    {
        const int i = static_cast<int> (parameter);
        if (i >= numModelParameters)
            return -1;
        return (inertIndex >= 0 && i >= inertIndex) ? i + 1 : i;
    }

    constexpr ModelParameter parameterAt (int index) const noexcept
    {
        if (index < 0 || index >= numParameters())
            return ModelParameter::none;
        if (index == inertIndex)
            return ModelParameter::inert;
        return static_cast<ModelParameter> ((inertIndex >= 0 && index > inertIndex) ? index - 1 : index);
    }

    constexpr const ModelParameterInfo& infoAt (int index) const noexcept
    {
        return modelParameterInfo[static_cast<int> (parameterAt (index))];
    }
};

// Room, plate, spring and shimmer: the six parameters at 0 to 5.
inline constexpr ModelParameterLayout standardModelLayout {};

// The hall keeps an inert parameter at index 1, so StereoOn and every later
// parameter sit one index higher than in the other models.
inline constexpr ModelParameterLayout hallModelLayout { 1 };
