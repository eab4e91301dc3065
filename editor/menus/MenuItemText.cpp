#include "MenuItemText.h"

namespace MenuItemText
{
int maxItemWidth (int screenWidth)
{
    constexpr int widest = 480;
    constexpr int keptFree = 90;
    return screenWidth > 0 ? juce::jlimit (1, widest, (screenWidth - keptFree) / 3) : widest;
}

namespace
{
    // The name with only kept of its characters: the first half (rounded up)
    // from its start, the rest from its end, joined by the ellipsis.
    juce::String keepingEnds (const juce::String& name, int kept)
    {
        const int head = (kept + 1) / 2;
        const int tail = kept - head;
        return name.substring (0, head).trimEnd() + juce::String::charToString ((juce::juce_wchar) 0x2026)
               + name.substring (name.length() - tail).trimStart();
    }
} // namespace

juce::String shortened (const juce::String& name, const juce::String& end, int maxWidth,
                        const std::function<int (const juce::String&)>& widthOf)
{
    if (widthOf (name + end) <= maxWidth)
        return name + end;

    // The most characters that fit, found by halving: the width grows with
    // every character kept. With none that fits, only the ellipsis is left.
    int fits = 0, tooMany = name.length();

    while (tooMany - fits > 1)
    {
        const int kept = (fits + tooMany) / 2;

        if (widthOf (keepingEnds (name, kept) + end) <= maxWidth)
            fits = kept;
        else
            tooMany = kept;
    }

    return keepingEnds (name, fits) + end;
}
} // namespace MenuItemText
