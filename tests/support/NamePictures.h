#pragma once

#include <juce_core/juce_core.h>

// Names in scripts that the window's typeface (DejaVu Sans) lacks. Drawn,
// each is told apart from the same characters in another order only when
// its characters are drawn with glyphs of their own.
struct NamePictures
{
    static juce::StringArray cjkNames()
    {
        return { juce::String::fromUTF8 ("日本語リバーブ"), juce::String::fromUTF8 ("中文混响"), juce::String::fromUTF8 ("한국어") };
    }

    static juce::String reversed (const juce::String& text)
    {
        juce::String result;
        for (auto c : text)
            result = juce::String::charToString (c) + result;
        return result;
    }
};
