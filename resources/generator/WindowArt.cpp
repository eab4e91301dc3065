/*
 * Paints the main window's art: panel draws the whole static faceplate into one ARGB image, and
 * each strip function crops that panel at one control's WindowLayout bounds and draws one control
 * state per frame over the crop. Frames are stacked vertically, so frame n starts at y = n times
 * the bounds' height, and the window chooses which frame to show. Strips are RGB because every
 * frame already carries its own piece of the panel underneath. The knob strips share one sweep of
 * -150 to +150 degrees, and angles everywhere run clockwise from twelve o'clock. The panel must be
 * drawn first, since each strip is built from it.
 */
#include "WindowArt.h"

#include "ArtStyle.h"

#include <functional>

namespace WindowArt
{
using namespace ArtStyle;

namespace
{
    namespace Layout = WindowLayout;

    const int windowWidth = Layout::width;
    const int windowHeight = Layout::height;

    using FrameDrawer = std::function<void (juce::Graphics&, int frame, juce::Rectangle<float> area)>;

    // Builds an RGB strip of `frames` frames for a control at `bounds`:
    // each frame starts as the panel's piece at those bounds (stretched
    // when the frame is wider than the bounds), then the control is drawn
    // over it in the bounds' own coordinates.
    juce::Image makeStrip (const juce::Image& panelImage, juce::Rectangle<int> bounds, int frameWidth, int frames,
                           const FrameDrawer& drawControl)
    {
        // Frames always take the control's height; only their width may differ from the bounds.
        const int frameHeight = bounds.getHeight();
        juce::Image strip (juce::Image::RGB, frameWidth, frameHeight * frames, true);
        juce::Graphics g (strip);

        for (int frame = 0; frame < frames; ++frame)
        {
            // Saving state per frame resets the clip, origin and scale after each frame; without
            // it the origin shifts and scalings would accumulate from frame to frame.
            juce::Graphics::ScopedSaveState state (g);
            // The clip confines each frame's drawing to its own band, so nothing spills into the
            // neighbouring frames.
            g.reduceClipRegion (0, frame * frameHeight, frameWidth, frameHeight);
            g.setOrigin (0, frame * frameHeight);
            // Copies the panel under the control; drawImage stretches it horizontally when
            // frameWidth differs from the bounds' width.
            g.drawImage (panelImage, 0, 0, frameWidth, frameHeight, bounds.getX(), bounds.getY(), bounds.getWidth(), frameHeight);

            if (frameWidth != bounds.getWidth())
                g.addTransform (juce::AffineTransform::scale ((float) frameWidth / (float) bounds.getWidth(), 1.0f));

            // The drawer gets the bounds moved to the origin, so it draws in coordinates from 0 to
            // the control's width and height.
            drawControl (g, frame, bounds.withZeroOrigin().toFloat());
        }

        return strip;
    }

    juce::Path centredArc (juce::Point<float> centre, float radius, float from, float to)
    {
        juce::Path p;
        // Angles are in radians, clockwise from twelve o'clock; the arc starts as a new sub-path.
        p.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, from, to, true);
        return p;
    }

    juce::Point<float> polar (juce::Point<float> centre, float radius, float angle)
    {
        // Angles run clockwise from twelve o'clock, as JUCE's arcs do.
        return centre.getPointOnCircumference (radius, angle);
    }

    // A black knob with a knurled skirt, a silver ring and a white pointer.
    void drawKnob (juce::Graphics& g, juce::Point<float> centre, float radius, float angle)
    {
        juce::Path body;
        body.addEllipse (juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre));
        // Soft shadow a quarter of the radius wide, shifted 1 px right and 2 px down.
        shadow (g, body, radius * 0.25f, { 1, 2 }, 0.5f);

        // Skirt.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff34373d), centre.x, centre.y - radius, juce::Colour (0xff060607),
                                                 centre.x, centre.y + radius, false));
        // The skirt is a vertical gradient across the whole body, lit at the top and nearly black
        // at the bottom.
        g.fillPath (body);

        // Knurling: short radial grooves that turn with the knob.
        const float capRadius = radius * 0.72f;

        // Forty grooves 9 degrees apart, offset by the knob's angle so they turn with it; for
        // radius 21 they run from about 16.6 px (just outside the cap) to 20.4 px (just inside the
        // rim).
        for (int i = 0; i < 40; ++i)
        {
            const float a = angle + juce::MathConstants<float>::twoPi * (float) i / 40.0f;
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.drawLine (juce::Line<float> (polar (centre, capRadius + 1.5f, a), polar (centre, radius - 0.6f, a)), 0.8f);
        }

        // Silver ring and black cap.
        const auto cap = juce::Rectangle<float> (capRadius * 2.0f, capRadius * 2.0f).withCentre (centre);
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xffe4e7eb), cap.getX(), cap.getY(), juce::Colour (0xff53575d),
                                                 cap.getRight(), cap.getBottom(), false));
        // Filling the silver gradient 1.3 px beyond the cap leaves, once the cap covers it, a 1.3
        // px ring.
        g.fillEllipse (cap.expanded (1.3f));
        // The cap's radial gradient is centred up and to the left of the knob's centre, so its
        // highlight sits upper left.
        g.setGradientFill (juce::ColourGradient (juce::Colour (0xff3d4046), centre.x - capRadius * 0.4f, centre.y - capRadius * 0.6f,
                                                 juce::Colour (0xff0d0e10), centre.x + capRadius, centre.y + capRadius, true));
        g.fillEllipse (cap);

        // Pointer.
        juce::Path pointer;
        pointer.startNewSubPath (polar (centre, radius * 0.22f, angle));
        pointer.lineTo (polar (centre, radius - 1.5f, angle));
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        // The pointer is stroked twice, a dark wider line and then a light narrower one, so it
        // keeps a dark outline; for radius 21 the widths are about 4.6 and 2.5 px.
        g.strokePath (pointer, juce::PathStrokeType (radius * 0.16f + 1.2f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour (Colours::caption.brighter (0.3f));
        g.strokePath (pointer, juce::PathStrokeType (radius * 0.12f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void drawTriangle (juce::Graphics& g, juce::Rectangle<float> box, bool pointsLeft, juce::Colour colour)
    {
        juce::Path t;

        // Pointing left puts the base on the box's right edge and the tip at the middle of its
        // left edge; otherwise the other way round.
        if (pointsLeft)
            t.addTriangle (box.getRight(), box.getY(), box.getRight(), box.getBottom(), box.getX(), box.getCentreY());
        else
            t.addTriangle (box.getX(), box.getY(), box.getX(), box.getBottom(), box.getRight(), box.getCentreY());

        g.setColour (colour);
        g.fillPath (t);
    }

    // Key captions turn to the accent colour on the pressed frame.
    juce::Colour keyText (bool pressed) { return pressed ? Colours::accent : Colours::caption; }

    // The sweep covers 300 degrees, symmetric about twelve o'clock, leaving a 60 degree gap at the
    // bottom.
    const float knobStart = juce::degreesToRadians (-150.0f);
    const float knobEnd = juce::degreesToRadians (150.0f);
}

//==============================================================================
juce::Image panel()
{
    // Cleared ARGB image of the window's size; everything below is drawn over it in order.
    juce::Image image (juce::Image::ARGB, windowWidth, windowHeight, true);
    juce::Graphics g (image);

    // Upper panel: a dark bar with the preset display.
    g.setGradientFill (juce::ColourGradient (Colours::barTop, 0.0f, 0.0f, Colours::barBottom, 0.0f, 60.0f, false));
    // The upper bar covers rows 0 to 59, brushed with its own seed.
    g.fillRect (0, 0, windowWidth, 60);
    brush (g, { 0, 0, windowWidth, 60 }, 11, 0.025f);
    g.setColour (juce::Colours::white.withAlpha (0.06f));
    g.drawHorizontalLine (0, 0.0f, (float) windowWidth);
    g.setColour (juce::Colour (0xff070708));
    // Rows 59 to 61 form a 3 px near-black seam, covering the bar's last row, between the bar and
    // the faceplate starting at 62.
    g.fillRect (0, 59, windowWidth, 3);

    // Faceplate.
    g.setGradientFill (juce::ColourGradient (Colours::faceTop, 0.0f, 62.0f, Colours::faceBottom, 0.0f, (float) windowHeight, false));
    g.fillRect (0, 62, windowWidth, windowHeight - 62);
    brush (g, { 0, 62, windowWidth, windowHeight - 62 }, 23, 0.03f);
    // A radial gradient centred at x 162.5, y 250, clear at the centre and reaching 0.28 black
    // 202.5 px away (at x -40), darkens the faceplate's sides and corners.
    g.setGradientFill (juce::ColourGradient (juce::Colours::transparentBlack, windowWidth * 0.5f, 250.0f,
                                             juce::Colours::black.withAlpha (0.28f), -40.0f, 250.0f, true));
    g.fillRect (0, 62, windowWidth, windowHeight - 62);
    g.setColour (juce::Colours::white.withAlpha (0.14f));
    // Light edges along the top and left and dark edges on the right and bottom give the faceplate
    // a raised bevel.
    g.drawHorizontalLine (62, 0.0f, (float) windowWidth);
    g.setColour (juce::Colours::white.withAlpha (0.07f));
    g.drawVerticalLine (0, 62.0f, (float) windowHeight);
    g.setColour (juce::Colours::black.withAlpha (0.5f));
    g.drawVerticalLine (windowWidth - 1, 62.0f, (float) windowHeight);
    g.drawHorizontalLine (windowHeight - 1, 0.0f, (float) windowWidth);

    // Preset display: a light LCD in a black bezel; the window writes the
    // preset name over it in black.
    const auto lcd = Layout::presetMenu.toFloat();
    g.setColour (juce::Colours::black);
    // A black bezel 2 px round the display, then a faint light outline just outside it.
    g.fillRoundedRectangle (lcd.expanded (2.0f), 3.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.drawRoundedRectangle (lcd.expanded (2.5f), 3.5f, 1.0f);
    g.setGradientFill (juce::ColourGradient (Colours::lcdTop, 0.0f, lcd.getY(), Colours::lcdBottom, 0.0f, lcd.getBottom(), false));
    g.fillRoundedRectangle (lcd, 2.0f);
    // A shadow fading over the display's top 5 px makes the LCD look sunk into the bezel.
    g.setGradientFill (juce::ColourGradient (juce::Colours::black.withAlpha (0.22f), 0.0f, lcd.getY(), juce::Colours::transparentBlack,
                                             0.0f, lcd.getY() + 5.0f, false));
    g.fillRoundedRectangle (lcd, 2.0f);

    // Compare section of the upper panel.
    engravedText (g, "COMPARE", { 40.0f, 37.0f, 60.0f, 19.0f }, juce::Justification::centredRight, font (9.0f, true, 1.0f, 0.12f),
                  Colours::dimCaption);
    // Accent wordmark right-aligned in the upper bar's right corner.
    g.setFont (font (13.0f, true, 1.0f, 0.28f));
    g.setColour (Colours::accent);
    g.drawText ("DALVEX", juce::Rectangle<float> (238.0f, 35.0f, 76.0f, 20.0f), juce::Justification::centredRight, false);
    screw (g, { 11.0f, 46.0f }, 4.0f, 0.5f);

    // Header of the faceplate.
    engravedText (g, "DIGITAL REVERBERATOR", { 14.0f, 66.0f, 200.0f, 14.0f }, juce::Justification::centredLeft,
                  font (9.5f, true, 1.0f, 0.2f), Colours::dimCaption);
    g.setColour (Colours::accent.withAlpha (0.8f));
    g.fillRect (14.0f, 83.0f, 44.0f, 2.0f);

    // Knob captions 20 px above each knob, range marks right under it.
    const char* const knobNames[4] { "REVERB", "TONE", "WET LEVEL", "DRY LEVEL" };

    // For each level knob: a caption 20 px above it in an 80 px box starting 8 px to its left, and
    // MIN and MAX marks just under its bottom, at its left and ending 63 px to the right of its
    // left edge.
    for (int k = 0; k < 4; ++k)
    {
        const auto knob = Layout::levelKnobs[k].toFloat();
        const float x = knob.getX();
        engravedText (g, knobNames[k], { x - 8.0f, knob.getY() - 20.0f, 80.0f, 14.0f }, juce::Justification::centred,
                      font (10.0f, true, 1.0f, 0.12f), Colours::caption);
        engravedText (g, "MIN", { x + 1.0f, knob.getBottom(), 30.0f, 10.0f }, juce::Justification::centredLeft,
                      font (7.5f, true, 1.0f, 0.1f), Colours::dimCaption);
        engravedText (g, "MAX", { x + 33.0f, knob.getBottom(), 30.0f, 10.0f }, juce::Justification::centredRight,
                      font (7.5f, true, 1.0f, 0.1f), Colours::dimCaption);
    }

    // Divider between the level section and the type section.
    g.setColour (juce::Colours::black.withAlpha (0.55f));
    // Engraved divider (dark row 207, light row 208) with 14 px margins at each side.
    g.fillRect (14, 207, windowWidth - 28, 1);
    g.setColour (juce::Colours::white.withAlpha (0.09f));
    g.fillRect (14, 208, windowWidth - 28, 1);

    // Type section: caption 20 px over the selector's knob, the five names beside it.
    const auto typeKnob = Layout::typeKnobAreaInWindow.toFloat();
    engravedText (g, "REVERB TYPE", { typeKnob.getX(), typeKnob.getY() - 20.0f, typeKnob.getWidth(), 14.0f }, juce::Justification::centred,
                  font (9.5f, true, 1.0f, 0.12f), Colours::caption);

    for (int i = 0; i < numReverbTypes; ++i)
    {
        // typeLabel gives each label's rectangle, which inWindow turns into window coordinates.
        const auto label = Layout::inWindow (Layout::typeLabel (i)).toFloat();
        // The well is half a pixel narrower at each side than the label, and the name is drawn
        // half a pixel lower.
        recessedRect (g, label.reduced (0.5f, 0.0f), 3.0f, juce::Colour (0xff16181b));
        g.setFont (font (9.0f, true, 0.95f, 0.1f));
        g.setColour (Colours::caption);
        g.drawText (typeName (i), label.translated (0.0f, 0.5f), juce::Justification::centred, false);
    }

    // Speaker-style grille.
    const juce::Rectangle<float> grille (180.0f, 218.0f, 133.0f, 116.0f);
    recessedRect (g, grille, 6.0f, juce::Colour (0xff1a1d21));

    // Up to 16 rows of 19 holes, with odd rows shifted by half the 6.6 px pitch to stagger them; a
    // hole is skipped when its centre passes 307 (the grille's right edge less 6).
    for (int row = 0; row < 16; ++row)
    {
        for (int column = 0; column < 19; ++column)
        {
            // Example: column 18 lands at 306.8 on even rows and is kept, but at 310.1 on odd rows
            // and is skipped, so those rows have 18 holes.
            const float cx = grille.getX() + 8.0f + (float) column * 6.6f + (row % 2 == 0 ? 0.0f : 3.3f);
            const float cy = grille.getY() + 8.0f + (float) row * 6.7f;

            if (cx > grille.getRight() - 6.0f)
                continue;

            // A faint light dot just below each hole, then the black hole over it, leaves a light
            // lower lip.
            g.setColour (juce::Colours::white.withAlpha (0.07f));
            g.fillEllipse (cx - 1.6f, cy - 1.2f, 3.4f, 3.4f);
            g.setColour (juce::Colour (0xff020203));
            g.fillEllipse (cx - 1.7f, cy - 1.7f, 3.4f, 3.4f);
        }
    }

    // Footswitch caption, 17 px over it.
    const auto footswitch = Layout::bypassButton.toFloat();
    // The caption box is 10 px wider than the footswitch on each side.
    engravedText (g, "ON / OFF", { footswitch.getX() - 10.0f, footswitch.getY() - 17.0f, footswitch.getWidth() + 20.0f, 14.0f },
                  juce::Justification::centred, font (9.5f, true, 1.0f, 0.12f), Colours::caption);

    // Product name, under the about box's hot-spot.
    const auto name = Layout::aboutShowButton.toFloat();
    // The product name, a model line under it and an accent rule 104 px long, all placed relative
    // to the about box's hot-spot so clicks on the name open the box.
    engravedText (g, "TAVILON", { name.getX(), name.getY() + 4.0f, name.getWidth(), 28.0f }, juce::Justification::centredLeft,
                  font (25.0f, true, 1.0f, 0.04f), Colours::caption);
    g.setFont (font (12.0f, true, 1.0f, 0.42f));
    g.setColour (Colours::accent);
    g.drawText ("ZD4819", juce::Rectangle<float> (name.getX() + 1.0f, name.getY() + 32.0f, name.getWidth(), 16.0f),
                juce::Justification::centredLeft, false);
    g.setColour (Colours::accent.withAlpha (0.5f));
    g.fillRect (name.getX() + 1.0f, name.getY() + 51.0f, 104.0f, 1.0f);

    // Four screws, at the bottom corners and at mid-height on each side, each turned to a
    // different angle.
    screw (g, { 9.0f, 445.0f }, 4.0f, 1.1f);
    screw (g, { 316.0f, 445.0f }, 4.0f, 0.2f);
    screw (g, { 9.0f, 200.0f }, 4.0f, 0.8f);
    screw (g, { 316.0f, 200.0f }, 4.0f, 1.4f);

    return image;
}

// A separate image with the same pixels, so drawing on it leaves the panel used by the strips
// untouched.
juce::Image background (const juce::Image& panelImage) { return panelImage.createCopy(); }

//==============================================================================
juce::Image knobStrip (const juce::Image& panelImage, int knob)
{
    // Indexes the four level knobs of the layout.
    const auto bounds = Layout::levelKnobs[knob];

    // 101 frames: frame f points at -150 + 3 f degrees, so frame 0 is the minimum, 50 points
    // straight up and 100 is the maximum.
    return makeStrip (panelImage, bounds, bounds.getWidth(), 101, [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        const auto centre = area.getCentre();
        const float angle = knobStart + (knobEnd - knobStart) * (float) frame / 100.0f;

        // Scale dots, the dark track and the lit part of it.
        for (int i = 0; i <= 10; ++i)
        {
            // Eleven dots 30 degrees apart; dots 0, 5 and 10 (both ends and the top) are larger
            // and brighter.
            const auto dot = polar (centre, 30.5f, knobStart + (knobEnd - knobStart) * (float) i / 10.0f);
            g.setColour (Colours::caption.withAlpha (i % 5 == 0 ? 0.85f : 0.45f));
            g.fillEllipse (juce::Rectangle<float> (i % 5 == 0 ? 2.2f : 1.6f, i % 5 == 0 ? 2.2f : 1.6f).withCentre (dot));
        }

        // The unlit track covers the whole sweep under the lit part.
        g.setColour (Colours::recess);
        g.strokePath (centredArc (centre, 26.5f, knobStart, knobEnd),
                      juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

        // Frame 0 gets no lit arc, as it would have zero length.
        if (frame > 0)
        {
            // A wide faint stroke and then a narrow full-colour stroke along the same arc make the
            // lit part glow.
            g.setColour (Colours::accent.withAlpha (0.3f));
            g.strokePath (centredArc (centre, 26.5f, knobStart, angle),
                          juce::PathStrokeType (3.4f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
            g.setColour (Colours::accent);
            g.strokePath (centredArc (centre, 26.5f, knobStart, angle),
                          juce::PathStrokeType (1.8f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        }

        drawKnob (g, centre, 21.0f, angle);
    });
}

juce::Image typeStrip (const juce::Image& panelImage)
{
    // One frame per reverb type, in type order.
    const auto bounds = Layout::typeKnobAreaInWindow;

    return makeStrip (
        panelImage, bounds, bounds.getWidth(), numReverbTypes, [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
            const juce::Point<float> centre (area.getCentreX(), 44.0f);
            // Type i sits at -60 + 30 i degrees; with five types they span -60 to +60 and type 2
            // points straight up.
            const auto positionAngle = [] (int i) { return juce::degreesToRadians (-60.0f + 30.0f * (float) i); };

            for (int i = 0; i < numReverbTypes; ++i)
                lamp (g, polar (centre, 34.0f, positionAngle (i)), 2.3f, Colours::accent, i == frame);

            drawKnob (g, centre, 24.0f, positionAngle (frame));

            // Read-out of the selected type.
            const juce::Rectangle<float> readout (12.0f, 83.0f, area.getWidth() - 24.0f, 19.0f);
            recessedRect (g, readout, 3.0f, juce::Colour (0xff0b0c0b));
            g.setFont (font (11.0f, true, 1.0f, 0.16f));
            // The name is drawn twice: first faint and one pixel wider as a glow, then in full
            // colour over it.
            g.setColour (Colours::accent.withAlpha (0.25f));
            g.drawText (typeName (frame), readout.translated (0.0f, 0.5f).expanded (1.0f, 0.0f), juce::Justification::centred, false);
            g.setColour (Colours::accent);
            g.drawText (typeName (frame), readout.translated (0.0f, 0.5f), juce::Justification::centred, false);
        });
}

juce::Image bypassStrip (const juce::Image& panelImage)
{
    // Four frames: 0 off, 1 off and pressed, 2 on, 3 on and pressed; frames 2 and 3 light the
    // lamp, and odd frames press the plunger.
    return makeStrip (
        panelImage, Layout::bypassButton, Layout::bypassButton.getWidth(), 4,
        [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
            const bool on = frame >= 2;
            const bool pressed = frame % 2 == 1;

            lamp (g, { area.getCentreX(), 12.0f }, 4.5f, Colours::ledRed, on);

            // Hex nut.
            const juce::Point<float> centre (area.getCentreX(), 58.0f);
            juce::Path nut;
            // A hexagon of radius 22, turned 30 degrees, then shadowed, filled with a diagonal
            // metal gradient and outlined.
            nut.addPolygon (centre, 6, 22.0f, juce::MathConstants<float>::pi / 6.0f);
            shadow (g, nut, 4.0f, { 1, 3 }, 0.8f);
            g.setGradientFill (juce::ColourGradient (juce::Colour (0xffdfe2e6), centre.x - 17.0f, centre.y - 19.0f,
                                                     juce::Colour (0xff4c5056), centre.x + 17.0f, centre.y + 19.0f, false));
            g.fillPath (nut);
            g.setColour (juce::Colours::black.withAlpha (0.5f));
            g.strokePath (nut, juce::PathStrokeType (0.8f));

            // Chrome plunger.
            const float radius = pressed ? 13.0f : 14.5f;
            const auto plunger =
                juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre.translated (0.0f, pressed ? 1.0f : 0.0f));
            g.setColour (juce::Colours::black.withAlpha (0.55f));
            g.fillEllipse (plunger.expanded (1.5f).translated (0.0f, 1.0f));
            g.setGradientFill (juce::ColourGradient (pressed ? juce::Colour (0xffa9adb3) : juce::Colour (0xfff4f6f8),
                                                     plunger.getX() + radius * 0.5f, plunger.getY() + radius * 0.3f,
                                                     pressed ? juce::Colour (0xff3b3e43) : juce::Colour (0xff676b72), plunger.getRight(),
                                                     plunger.getBottom(), true));
            g.fillEllipse (plunger);
            g.setColour (juce::Colours::white.withAlpha (pressed ? 0.2f : 0.55f));
            g.drawEllipse (plunger.reduced (2.0f), 0.8f);
        });
}

//==============================================================================
juce::Image fileStrip (const juce::Image& panelImage)
{
    return makeStrip (panelImage, Layout::fileButton, Layout::fileButton.getWidth(), 2,
                      [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
                          const bool pressed = frame == 1;
                          // key returns the key's body, which shifts when pressed, so the caption
                          // and arrow move with it.
                          auto body = key (g, area.reduced (1.0f), pressed);
                          g.setFont (font (11.5f, true, 1.0f, 0.14f));
                          g.setColour (keyText (pressed));
                          // The caption leaves the body's right 12 px for the arrow.
                          g.drawText ("FILE", body.withTrimmedRight (12.0f).withTrimmedLeft (4.0f), juce::Justification::centred, false);
                          juce::Path down;
                          const auto c = juce::Point<float> (body.getRight() - 11.0f, body.getCentreY() + 0.5f);
                          // A down triangle 7 px wide and 4.5 px tall, centred 11 px in from the
                          // body's right edge.
                          down.addTriangle (c.x - 3.5f, c.y - 2.0f, c.x + 3.5f, c.y - 2.0f, c.x, c.y + 2.5f);
                          g.setColour (keyText (pressed).withAlpha (0.85f));
                          g.fillPath (down);
                      });
}

juce::Image leftStrip (const juce::Image& panelImage)
{
    return makeStrip (panelImage, Layout::presetDecButton, Layout::presetDecButton.getWidth(), 2,
                      [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
                          auto body = key (g, area.reduced (1.0f), frame == 1);
                          // A 7 x 9 px triangle centred on the key, shifted half a pixel left; the
                          // right arrow is shifted half a pixel right.
                          drawTriangle (g, juce::Rectangle<float> (7.0f, 9.0f).withCentre (body.getCentre().translated (-0.5f, 0.0f)), true,
                                        keyText (frame == 1));
                      });
}

juce::Image rightStrip (const juce::Image& panelImage)
{
    // Drawn 30 px wide: the window squeezes each frame into its 29 px bounds.
    return makeStrip (panelImage, Layout::presetIncButton, 30, 2, [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
        auto body = key (g, area.reduced (1.0f), frame == 1);
        drawTriangle (g, juce::Rectangle<float> (7.0f, 9.0f).withCentre (body.getCentre().translated (0.5f, 0.0f)), false,
                      keyText (frame == 1));
    });
}

juce::Image abStrip (const juce::Image& panelImage)
{
    return makeStrip (
        panelImage, Layout::abButton, Layout::abButton.getWidth(), 2, [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
            const auto slot = area.reduced (0.5f);
            g.setColour (juce::Colours::black);
            g.fillRoundedRectangle (slot, 4.0f);

            for (int half = 0; half < 2; ++half)
            {
                // Frame 0 lights A and frame 1 lights B; the other half stays dark.
                const bool lit = half == frame;
                auto segment = slot.reduced (1.5f);
                // The inner slot is split into halves with a 1 px gap between them.
                segment = half == 0 ? segment.removeFromLeft (segment.getWidth() * 0.5f).withTrimmedRight (0.5f)
                                    : segment.removeFromRight (segment.getWidth() * 0.5f).withTrimmedLeft (0.5f);

                if (lit)
                {
                    g.setGradientFill (juce::ColourGradient (Colours::accent.brighter (0.3f), 0.0f, segment.getY(),
                                                             Colours::accent.darker (0.3f), 0.0f, segment.getBottom(), false));
                    g.fillRoundedRectangle (segment, 3.0f);
                }
                else
                {
                    g.setColour (juce::Colour (0xff24272c));
                    g.fillRoundedRectangle (segment, 3.0f);
                }

                g.setFont (font (11.0f, true));
                // Letters are dark on the lit half and dim on the dark half.
                g.setColour (lit ? juce::Colour (0xff1a1206) : Colours::dimCaption);
                g.drawText (half == 0 ? "A" : "B", segment.translated (0.0f, 0.5f), juce::Justification::centred, false);
            }
        });
}

juce::Image copyStrip (const juce::Image& panelImage, bool aToB)
{
    return makeStrip (panelImage, Layout::abCopyButton, Layout::abCopyButton.getWidth(), 2,
                      [aToB] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
                          const bool pressed = frame == 1;
                          auto body = key (g, area, pressed);
                          g.setFont (font (8.0f, true, 1.0f, 0.1f));
                          g.setColour (Colours::dimCaption);
                          // COPY fills the left 31 px of the body (less 4 px inset); the letters
                          // and arrow take the rest.
                          g.drawText ("COPY", body.withWidth (31.0f).withTrimmedLeft (4.0f), juce::Justification::centred, false);

                          auto letters = body.withTrimmedLeft (30.0f).withTrimmedRight (4.0f);
                          g.setFont (font (11.5f, true));
                          g.setColour (keyText (pressed));
                          // The source letter goes in the left 11 px and the target in the right
                          // 11 px, with the arrow centred between them.
                          g.drawText (aToB ? "A" : "B", letters.removeFromLeft (11.0f), juce::Justification::centred, false);
                          g.drawText (aToB ? "B" : "A", letters.removeFromRight (11.0f), juce::Justification::centred, false);

                          juce::Path arrow;
                          const auto c = letters.getCentre().translated (0.0f, 0.5f);
                          // A 12 px arrow with a 1.6 px shaft and a head 6 px wide and 5 px long.
                          arrow.addArrow ({ c.x - 6.0f, c.y, c.x + 6.0f, c.y }, 1.6f, 6.0f, 5.0f);
                          g.setColour (pressed ? Colours::accent : Colours::accent.withAlpha (0.85f));
                          g.fillPath (arrow);
                      });
}

juce::Image stereoStrip (const juce::Image& panelImage)
{
    // Frame 1 shows stereo on, frame 0 off.
    return makeStrip (panelImage, Layout::stereoOnButton, Layout::stereoOnButton.getWidth(), 2,
                      [] (juce::Graphics& g, int frame, juce::Rectangle<float> area) {
                          const bool on = frame == 1;
                          // The key is always drawn unpressed; on and off differ only in the lamp
                          // and the caption's colour.
                          auto body = key (g, area, false, 4.0f);
                          lamp (g, { body.getX() + 6.5f, body.getCentreY() }, 2.2f, Colours::accent, on);
                          g.setFont (font (8.0f, true, 0.92f, 0.06f));
                          g.setColour (on ? Colours::accent : Colours::dimCaption);
                          g.drawText ("STEREO", body.withTrimmedLeft (11.0f).withTrimmedRight (1.0f).translated (0.0f, 0.5f),
                                      juce::Justification::centred, false);
                      });
}
}
