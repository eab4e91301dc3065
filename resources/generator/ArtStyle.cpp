/*
 * Keeps two typefaces loaded from font files, and draws the recurring pieces of the generated art:
 * brushed-metal streaks, engraved text, recessed panels, screws, drop shadows, keys and lamps.
 * loadFonts has to succeed before font is used, because font builds each juce::Font from the
 * stored typefaces. The drawing helpers paint straight into the Graphics they are given and keep
 * no state of their own. brush draws from a seeded random generator, so the same seed gives the
 * same streaks on every run.
 */
#include "ArtStyle.h"

namespace ArtStyle
{
namespace
{
    // Set by loadFonts and null until then.
    juce::Typeface::Ptr regularFace, boldFace;

    // Reads the whole file and builds a typeface from its bytes; returns nullptr when the file
    // cannot be read.
    juce::Typeface::Ptr loadFace (const juce::File& file)
    {
        juce::MemoryBlock data;

        if (! file.loadFileAsData (data))
            return nullptr;

        return juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());
    }
}

// Both files are tried even when the first fails, and the error names both paths; the result is
// true only when both typefaces loaded.
bool loadFonts (const juce::File& regularFile, const juce::File& boldFile, juce::String& error)
{
    regularFace = loadFace (regularFile);
    boldFace = loadFace (boldFile);

    if (regularFace == nullptr || boldFace == nullptr)
    {
        error = "cannot load the fonts " + regularFile.getFullPathName() + " and " + boldFile.getFullPathName()
                + " (Debian package fonts-dejavu-core)";
        return false;
    }

    return true;
}

// width becomes the horizontal scale and tracking the extra kerning factor, on top of the bold or
// regular face.
juce::Font font (float height, bool bold, float width, float tracking)
{
    juce::Font f (bold ? boldFace : regularFace);
    f.setHeight (height);
    f.setHorizontalScale (width);
    f.setExtraKerningFactor (tracking);
    return f;
}

void brush (juce::Graphics& g, juce::Rectangle<int> area, juce::uint32 seed, float strength)
{
    // Seeding from seed makes the streak pattern repeat exactly for the same area and seed.
    juce::Random random ((juce::int64) seed);

    for (int y = area.getY(); y < area.getBottom(); ++y)
    {
        // Each row gets a few streaks of slightly lighter or darker metal.
        for (int streak = 0; streak < 3; ++streak)
        {
            const float length = 20.0f + random.nextFloat() * (float) area.getWidth();
            // Streaks start up to 20 pixels left of the area and are at least 20 long; the
            // intersection below clips them to the area. For an area 100 wide, x runs from 20
            // before its left edge to just short of its right edge, and length from 20 to 120.
            const float x = (float) area.getX() - 20.0f + random.nextFloat() * ((float) area.getWidth() + 20.0f);
            const bool light = random.nextBool();
            // Opacity ranges from 0.3 times strength up to strength.
            const float alpha = strength * (0.3f + 0.7f * random.nextFloat());
            g.setColour ((light ? juce::Colours::white : juce::Colours::black).withAlpha (alpha));
            g.fillRect (juce::Rectangle<float> (x, (float) y, length, 1.0f).getIntersection (area.toFloat()));
        }
    }
}

void engravedText (juce::Graphics& g, const juce::String& text, juce::Rectangle<float> area, juce::Justification justification,
                   const juce::Font& f, juce::Colour colour)
{
    // A dark copy one pixel up and a faint light copy one pixel down, both drawn before the text
    // itself, make the text look cut into the surface.
    g.setFont (f);
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    g.drawText (text, area.translated (0.0f, -1.0f), justification, false);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawText (text, area.translated (0.0f, 1.0f), justification, false);
    g.setColour (colour);
    g.drawText (text, area, justification, false);
}

void recessedRect (juce::Graphics& g, juce::Rectangle<float> area, float corner, juce::Colour fill)
{
    // A light edge below and a dark edge above, both drawn before the fill, make the area look
    // sunk.
    g.setColour (juce::Colours::white.withAlpha (0.10f));
    g.fillRoundedRectangle (area.translated (0.0f, 1.0f), corner);
    g.setColour (juce::Colours::black.withAlpha (0.65f));
    g.fillRoundedRectangle (area.translated (0.0f, -1.0f), corner);
    g.setColour (fill);
    g.fillRoundedRectangle (area, corner);

    // Inner shadow along the top edge.
    juce::ColourGradient inner (juce::Colours::black.withAlpha (0.45f), 0.0f, area.getY(), juce::Colours::transparentBlack, 0.0f,
                                area.getY() + juce::jmin (6.0f, area.getHeight() * 0.5f), false);
    g.setGradientFill (inner);
    g.fillRoundedRectangle (area, corner);
}

void screw (juce::Graphics& g, juce::Point<float> centre, float radius, float angle)
{
    // The shadow is 2 pixels wider than the head and shifted half a pixel down.
    const auto outer = juce::Rectangle<float> (radius * 2.0f + 2.0f, radius * 2.0f + 2.0f).withCentre (centre);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    g.fillEllipse (outer.translated (0.0f, 0.5f));

    const auto head = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xffc9ccd1), head.getX(), head.getY(), juce::Colour (0xff55595f),
                                             head.getRight(), head.getBottom(), false));
    g.fillEllipse (head);

    juce::Path cross;
    // The cross is built around the origin, then rotated by angle and moved to centre. A radius of
    // 4 gives arms of 2.48 and a stroke of 1.2, and the stroke is never thinner than 1.
    const float arm = radius * 0.62f;
    cross.startNewSubPath (-arm, 0.0f);
    cross.lineTo (arm, 0.0f);
    cross.startNewSubPath (0.0f, -arm);
    cross.lineTo (0.0f, arm);
    cross.applyTransform (juce::AffineTransform::rotation (angle).translated (centre));
    g.setColour (juce::Colour (0xff2a2c30));
    g.strokePath (cross, juce::PathStrokeType (juce::jmax (1.0f, radius * 0.3f)));
}

void shadow (juce::Graphics& g, const juce::Path& path, float radius, juce::Point<int> offset, float alpha)
{
    juce::DropShadow (juce::Colours::black.withAlpha (alpha), juce::roundToInt (radius), offset).drawForPath (g, path);
}

juce::Rectangle<float> key (juce::Graphics& g, juce::Rectangle<float> area, bool pressed, float corner)
{
    // The slot the key sits in.
    g.setColour (juce::Colours::black.withAlpha (0.8f));
    // The dark slot is drawn first; the key body is inset 1.5 inside it.
    g.fillRoundedRectangle (area, corner + 1.0f);

    auto body = area.reduced (1.5f);

    // Pressed keys lose a pixel at the top and unpressed ones at the bottom, so a pressed face
    // sits lower. The returned body lets callers place a label on it.
    if (pressed)
        body = body.withTrimmedTop (1.0f);
    else
        body = body.withTrimmedBottom (1.0f);

    const auto top = pressed ? juce::Colour (0xff2a2d32) : juce::Colour (0xff4a4f58);
    const auto bottom = pressed ? juce::Colour (0xff1e2024) : juce::Colour (0xff2b2f35);
    g.setGradientFill (juce::ColourGradient (top, 0.0f, body.getY(), bottom, 0.0f, body.getBottom(), false));
    g.fillRoundedRectangle (body, corner);

    g.setColour (juce::Colours::white.withAlpha (pressed ? 0.05f : 0.16f));
    g.drawHorizontalLine (juce::roundToInt (body.getY()), body.getX() + corner, body.getRight() - corner);

    return body;
}

void lamp (juce::Graphics& g, juce::Point<float> centre, float radius, juce::Colour colour, bool lit)
{
    // The bezel ring is 1.5 wider in radius than the glass, shaded dark top-left to light
    // bottom-right.
    const auto bezel = juce::Rectangle<float> ((radius + 1.5f) * 2.0f, (radius + 1.5f) * 2.0f).withCentre (centre);
    g.setGradientFill (juce::ColourGradient (juce::Colour (0xff0a0a0a), bezel.getX(), bezel.getY(), juce::Colour (0xff5b5f66),
                                             bezel.getRight(), bezel.getBottom(), false));
    g.fillEllipse (bezel);

    const auto glass = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);

    if (lit)
    {
        // Halo first, then the bright lens with a hot centre.
        const float halo = radius * 3.2f;
        g.setGradientFill (
            juce::ColourGradient (colour.withAlpha (0.45f), centre.x, centre.y, colour.withAlpha (0.0f), centre.x + halo, centre.y, true));
        g.fillEllipse (juce::Rectangle<float> (halo * 2.0f, halo * 2.0f).withCentre (centre));
        g.setGradientFill (juce::ColourGradient (colour.brighter (0.9f), centre.x - radius * 0.2f, centre.y - radius * 0.3f, colour,
                                                 centre.x + radius, centre.y, true));
    }
    else
    {
        // Unlit, the lens is a darkened, desaturated version of colour.
        g.setGradientFill (juce::ColourGradient (colour.darker (1.2f).withMultipliedSaturation (0.6f), centre.x, centre.y - radius * 0.3f,
                                                 colour.darker (3.0f), centre.x + radius, centre.y, true));
    }

    g.fillEllipse (glass);
    g.setColour (juce::Colours::white.withAlpha (lit ? 0.7f : 0.25f));
    // A small highlight up and to the left of centre, stronger when lit.
    g.fillEllipse (
        juce::Rectangle<float> (radius * 0.7f, radius * 0.45f).withCentre (centre.translated (-radius * 0.25f, -radius * 0.45f)));
}
}
