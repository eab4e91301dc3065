/*
 * Checks at compile time that each row of the parameter table sits at its own index, then derives
 * reverb types, display text and name lookups from that table.
 */
#include "Parameters.h"

namespace Parameters
{
constexpr bool rowsInIndexOrder()
{
    for (int i = 0; i < numParameters; ++i)
        if (table[i].index != i)
            return false;
    return true;
}
// Code that indexes table[i] by parameter relies on this order.
static_assert (rowsInIndexOrder(), "row i describes parameter i");

int reverbTypeOf (float v) noexcept
{
    // NaN gives -1 before positionOf, because converting a NaN position to int is undefined.
    if (std::isnan (v))
        return -1;
    // Example: 0.3 gives ceil(1.2) = 2, typePlate. Values outside 0..1 give indices outside 0..4,
    // which name no type.
    return static_cast<int> (positionOf (table[paramReverbType], v));
}

juce::String displayText (int parameter, float v)
{
    if (! isParameterIndex (parameter))
        return {};

    const auto& row = table[parameter];
    switch (row.kind)
    {
        case ParameterKind::onOff: return v == 0.0f ? "Off" : "On";

        case ParameterKind::stepped:
        {
            // Positions outside 0..steps read as the nearest end.
            const float k = positionOf (row, v);
            // Example with steps 4: 0.3 gives "Plate"; -0.5 gives position -2 and so "Room"; 1.5
            // gives 6 and so "Shimmer". A NaN passes neither comparison and reads as the last
            // text.
            return row.stepTexts[k <= 0.0f ? 0 : (k <= static_cast<float> (row.steps) ? static_cast<int> (k) : row.steps)];
        }

        // Example: 0.5 × 10 shows as "5.00".
        case ParameterKind::continuous: return juce::String (v * row.textScale, 2);
    }
    return {};
}

int indexOfName (const juce::String& name) noexcept
{
    // Case-sensitive exact match against the host names.
    for (const auto& row : table)
        if (name == row.name)
            return row.index;
    return -1;
}
} // namespace Parameters
