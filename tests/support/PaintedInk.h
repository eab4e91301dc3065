#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A component painted on its own, with its children, into a transparent
// image of its size.
inline juce::Image paintedImage (juce::Component& component)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, component.getWidth()), juce::jmax (1, component.getHeight()), true);
    juce::Graphics g (image);
    component.paintEntireComponent (g, false);
    return image;
}

// Whether two pictures are the same size and the same pixel for pixel.
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// text drawn in black from (x, baseline) on a transparent picture of width
// by height, laid out and rendered anew. The framework keeps laid-out text
// and rendered glyphs by the font's name, style and height, not by its
// typeface, so that two typefaces of the same names (one made by the
// framework, one of our own; a typeface and its fallback) would otherwise
// draw the same text with the glyphs of whichever drew it first.
inline juce::Image drawnAnew (const juce::Font& font, const juce::String& text, int width, int height, int x, int baseline)
{
    juce::Typeface::clearTypefaceCache();
    juce::Image image (juce::Image::ARGB, width, height, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::black);
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, (float) x, (float) baseline);
    glyphs.draw (g);
    return image;
}

// Whether anything is drawn on a transparent picture.
inline bool hasInk (const juce::Image& image)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
                return true;
    return false;
}

// Where a component draws: it is painted on its own into a transparent
// image, and the bounding box of the pixels it covers is returned in its
// parent's coordinates (empty when it draws nothing).
inline juce::Rectangle<int> paintedInkBounds (juce::Component& component)
{
    const auto image = paintedImage (component);

    int left = image.getWidth(), top = image.getHeight(), right = -1, bottom = -1;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 0)
            {
                left = juce::jmin (left, x);
                right = juce::jmax (right, x);
                top = juce::jmin (top, y);
                bottom = juce::jmax (bottom, y);
            }

    if (right < 0)
        return {};

    return juce::Rectangle<int>::leftTopRightBottom (left, top, right + 1, bottom + 1) + component.getPosition();
}
