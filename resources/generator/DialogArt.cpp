/*
 * Renders the dialog pictures as transparent ARGB images the size of the window, using the shared
 * drawing helpers and positions taken from WindowLayout. The full backgrounds (message box, file
 * browser, about) each begin with card, which dims the whole window and lays a shaded, brushed,
 * edged card over it; their own details are drawn on top. The overlays (titles, icons) begin from
 * blank and stay transparent outside their content, so they can be composited over a background at
 * the same origin. buttonStrip is the exception in size: a two-frame image with the normal button
 * above the pressed one.
 */
#include "DialogArt.h"

#include "ArtStyle.h"
#include "WindowArt.h"
#include "WindowLayout.h"

namespace DialogArt
{
using namespace ArtStyle;

namespace
{
    // Every picture except the button strip uses the window's size, so backgrounds and overlays
    // line up pixel for pixel when drawn at the same origin.
    const int width = WindowLayout::width;
    const int height = WindowLayout::height;

    // The veil over the window and the card the dialog sits on.
    void card (juce::Graphics& g, juce::Rectangle<float> area, juce::uint32 seed)
    {
        // The veil covers the whole image, not just the card, so the window seen behind the dialog
        // reads as dimmed; on the cleared image it leaves black at 0.6 alpha.
        g.setColour (juce::Colours::black.withAlpha (0.6f));
        g.fillRect (0, 0, width, height);

        juce::Path outline;
        outline.addRoundedRectangle (area, 9.0f);
        // The shadow is drawn before the card's fill so that the fill hides its inner part and
        // only the spill, 4 px lower, shows round the card.
        shadow (g, outline, 10.0f, { 0, 4 }, 0.8f);

        g.setGradientFill (
            juce::ColourGradient (juce::Colour (0xff2e333b), 0.0f, area.getY(), juce::Colour (0xff1b1e23), 0.0f, area.getBottom(), false));
        g.fillPath (outline);

        {
            // Clipping to the rounded outline keeps the brushing out of the corners; the saved
            // state restores the clip before the edge lines are drawn.
            juce::Graphics::ScopedSaveState state (g);
            g.reduceClipRegion (outline);
            brush (g, area.toNearestInt(), seed, 0.025f);
        }

        // With whole-pixel card coordinates, the half-pixel shifts centre each 1 px line on a
        // pixel row: a faint light line just inside the edge and a black one just outside it.
        g.setColour (juce::Colours::white.withAlpha (0.16f));
        g.drawRoundedRectangle (area.reduced (0.5f), 9.0f, 1.0f);
        g.setColour (juce::Colours::black);
        g.drawRoundedRectangle (area.expanded (0.5f), 9.5f, 1.0f);
    }

    // Cleared (fully transparent) ARGB image of the window's size, the starting point of every
    // full-size picture.
    juce::Image blank() { return juce::Image (juce::Image::ARGB, width, height, true); }
}

juce::Image dialogBox()
{
    auto image = blank();
    juce::Graphics g (image);
    const juce::Rectangle<float> area (10.0f, 24.0f, 305.0f, 348.0f);
    // Card from x 10 to 315 and y 24 to 372; seed 41 gives this card its own brushing.
    card (g, area, 41);

    // Accent strip along the top of the card and a well for the message.
    g.setColour (Colours::accent.withAlpha (0.85f));
    // Strip starts 120 px into the card and is 65 wide, so its centre is 10 + 120 + 32.5 = 162.5,
    // the middle of the 325 px window.
    g.fillRoundedRectangle (area.getX() + 120.0f, area.getY() + 6.0f, 65.0f, 2.0f, 1.0f);
    // The well comes from the layout so it sits exactly where the box writes its message.
    recessedRect (g, WindowLayout::DialogBox::messagePanel.toFloat(), 6.0f, juce::Colour (0xff121417));
    return image;
}

juce::Image fileBrowserBox()
{
    auto image = blank();
    juce::Graphics g (image);
    // Card nearly fills the window: 3 px margins left and right (3 + 319 = 322 of 325) and from y
    // 3 to 450.
    const juce::Rectangle<float> area (3.0f, 3.0f, 319.0f, 447.0f);
    card (g, area, 43);

    // Title band.
    g.setColour (juce::Colours::black.withAlpha (0.25f));
    // Band covers the card's top 50 px, reduced by one so it stays inside the card's edge lines.
    g.fillRoundedRectangle (area.withHeight (50.0f).reduced (1.0f), 8.0f);
    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // A dark row at y 53 (card top 3 plus the 50 px band) over a faint light row at 54 forms an
    // engraved divider under the band.
    g.fillRect (area.getX() + 1.0f, 53.0f, area.getWidth() - 2.0f, 1.0f);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (area.getX() + 1.0f, 54.0f, area.getWidth() - 2.0f, 1.0f);

    // Well for the browser itself: two pixels round it, three on its right.
    recessedRect (g, WindowLayout::FileBrowser::browser.toFloat().expanded (2.0f).withTrimmedRight (-1.0f), 4.0f,
                  juce::Colour (0xff101215));
    return image;
}

juce::Image browserTitle (const juce::String& title)
{
    auto image = blank();
    juce::Graphics g (image);
    // Band spans the full width from y 10 to 44; the title is centred in it.
    const juce::Rectangle<float> band (0.0f, 10.0f, (float) width, 34.0f);
    engravedText (g, title, band, juce::Justification::centred, font (17.0f, true, 1.0f, 0.2f), Colours::caption);
    g.setColour (Colours::accent);
    // A 40 px accent underline centred under the title, its bottom on the band's bottom edge (y 42
    // to 44).
    g.fillRoundedRectangle (band.getCentreX() - 20.0f, band.getBottom() - 2.0f, 40.0f, 2.0f, 1.0f);
    return image;
}

juce::Image icon (int kind)
{
    auto image = blank();
    juce::Graphics g (image);
    const juce::Point<float> centre (width * 0.5f, 58.0f);
    const float radius = 27.0f;
    // Kind 0 uses the accent colour and kind 1 its own colour; any other value gets the third
    // colour.
    const juce::Colour colour = kind == 0 ? Colours::accent : (kind == 1 ? juce::Colour (0xff62c46a) : juce::Colour (0xffe5533f));

    // Glow, dark disc, coloured ring.
    g.setGradientFill (juce::ColourGradient (colour.withAlpha (0.35f), centre.x, centre.y, colour.withAlpha (0.0f),
                                             centre.x + radius * 1.6f, centre.y, true));
    g.fillEllipse (juce::Rectangle<float> (radius * 3.2f, radius * 3.2f).withCentre (centre));
    const auto disc = juce::Rectangle<float> (radius * 2.0f, radius * 2.0f).withCentre (centre);
    g.setColour (juce::Colour (0xff15171a));
    g.fillEllipse (disc);
    g.setColour (colour);
    // The 3 px stroke on an ellipse reduced by 1.5 px puts the ring's outer edge on the dark
    // disc's rim (diameter 54).
    g.drawEllipse (disc.reduced (1.5f), 3.0f);

    if (kind == 0)
    {
        // Six-spoke asterisk.
        juce::Path star;

        // Three lines through the centre at 0, 60 and 120 degrees, each reaching 0.55 radii (about
        // 14.9 px) on both sides, give the six spokes.
        for (int i = 0; i < 3; ++i)
        {
            const float a = juce::MathConstants<float>::pi * (float) i / 3.0f;
            star.startNewSubPath (centre.getPointOnCircumference (radius * 0.55f, a));
            star.lineTo (centre.getPointOnCircumference (radius * 0.55f, a + juce::MathConstants<float>::pi));
        }

        g.strokePath (star, juce::PathStrokeType (5.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }
    else
    {
        // Eyes and a mouth that curves up (smile) or down (frown).
        g.fillEllipse (juce::Rectangle<float> (5.5f, 7.0f).withCentre (centre.translated (-9.0f, -7.0f)));
        g.fillEllipse (juce::Rectangle<float> (5.5f, 7.0f).withCentre (centre.translated (9.0f, -7.0f)));

        // Any kind other than 0 takes this branch, so only kind 1 smiles and every other value
        // frowns.
        juce::Path mouth;
        const bool smile = kind == 1;
        const float y = centre.y + (smile ? 6.0f : 12.0f);
        mouth.startNewSubPath (centre.x - 11.0f, y);
        // The control point lies 10 px below the ends for the smile and 10 px above for the frown;
        // since screen y runs down, the smile's middle sags and the frown's rises, each curve
        // reaching half that distance.
        mouth.quadraticTo (centre.x, y + (smile ? 10.0f : -10.0f), centre.x + 11.0f, y);
        g.strokePath (mouth, juce::PathStrokeType (3.5f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    return image;
}

juce::Image buttonStrip (const juce::String& caption)
{
    using WindowLayout::dialogButtonHeight;
    using WindowLayout::dialogButtonWidth;
    // Two frames stacked vertically: frame 0 (normal) at the top, frame 1 (pressed) one button
    // height lower.
    juce::Image image (juce::Image::ARGB, dialogButtonWidth, 2 * dialogButtonHeight, true);
    juce::Graphics g (image);

    for (int frame = 0; frame < 2; ++frame)
    {
        const bool pressed = frame == 1;
        // Each frame's button rectangle comes from WindowLayout::dialogButtonAt at the frame's
        // vertical offset, inset 4 px at the sides and 5 px top and bottom.
        const auto area = WindowLayout::dialogButtonAt (0, dialogButtonHeight * frame).toFloat().reduced (4.0f, 5.0f);

        juce::Path outline;
        outline.addRoundedRectangle (area, 6.0f);
        g.setColour (juce::Colours::black.withAlpha (0.85f));
        // A black body one pixel larger and one pixel lower than the key forms its rim and shadow.
        g.fillRoundedRectangle (area.expanded (1.0f).translated (0.0f, 1.0f), 7.0f);

        // Both bodies are one pixel shorter than the area; the pressed one drops its top row and
        // the normal one its bottom, so the pressed key sits one pixel lower.
        const auto body = pressed ? area.withTrimmedTop (1.0f) : area.withTrimmedBottom (1.0f);
        g.setGradientFill (juce::ColourGradient (pressed ? juce::Colour (0xff25292e) : juce::Colour (0xff4d535c), 0.0f, body.getY(),
                                                 pressed ? juce::Colour (0xff1a1c20) : juce::Colour (0xff2b2f35), 0.0f, body.getBottom(),
                                                 false));
        g.fillRoundedRectangle (body, 6.0f);
        g.setColour (juce::Colours::white.withAlpha (pressed ? 0.05f : 0.18f));
        // Top highlight inset 6 px at each end to stay clear of the rounded corners; much fainter
        // when pressed.
        g.drawHorizontalLine (juce::roundToInt (body.getY()), body.getX() + 6.0f, body.getRight() - 6.0f);
        g.setColour (Colours::accent.withAlpha (pressed ? 0.9f : 0.5f));
        // A 24 px accent bar centred 7 px above the body's bottom, brighter on the pressed frame.
        g.fillRoundedRectangle (body.getCentreX() - 12.0f, body.getBottom() - 7.0f, 24.0f, 2.0f, 1.0f);

        g.setFont (font (13.0f, true, 1.0f, 0.14f));
        g.setColour (pressed ? Colours::accent : Colours::caption);
        // The caption is centred in the body above the bar's zone, nudged half a pixel down.
        g.drawText (caption, body.withTrimmedBottom (4.0f).translated (0.0f, 0.5f), juce::Justification::centred, false);
    }

    return image;
}

juce::Image about()
{
    auto image = blank();
    juce::Graphics g (image);
    const juce::Rectangle<float> area (8.0f, 8.0f, 309.0f, 438.0f);
    // Card from 8 to 317 across and 8 to 446 down, brushed with its own seed.
    card (g, area, 47);

    g.setFont (font (12.0f, true, 1.0f, 0.45f));
    g.setColour (Colours::accent);
    g.drawText ("DALVEX", juce::Rectangle<float> (0.0f, 26.0f, (float) width, 16.0f), juce::Justification::centred, false);
    engravedText (g, "TAVILON", { 0.0f, 44.0f, (float) width, 40.0f }, juce::Justification::centred, font (36.0f, true, 1.0f, 0.05f),
                  Colours::caption);
    g.setFont (font (11.0f, true, 1.0f, 0.4f));
    g.setColour (Colours::dimCaption);
    g.drawText ("ZD4819  DIGITAL REVERB", juce::Rectangle<float> (0.0f, 86.0f, (float) width, 14.0f), juce::Justification::centred, false);

    // Caption of the version text, which the box writes into its version label.
    const auto version = WindowLayout::AboutBox::versionLabel.toFloat();
    g.setFont (font (10.0f, true, 1.0f, 0.12f));
    g.setColour (Colours::dimCaption);
    // The caption ends 6 px left of the label's box and aligns to its bottom, so it sits level
    // with the version text the box writes there.
    g.drawText ("VERSION", juce::Rectangle<float> (version.getX() - 90.0f, version.getY(), 84.0f, 15.0f), juce::Justification::bottomRight,
                false);

    g.setColour (juce::Colours::black.withAlpha (0.6f));
    // A dark row at y 142 over a light row at 143, inset 30 px from each side, is an engraved
    // divider.
    g.fillRect (30, 142, width - 60, 1);
    g.setColour (juce::Colours::white.withAlpha (0.08f));
    g.fillRect (30, 143, width - 60, 1);

    // A decaying impulse response: early reflections, then the tail.
    const juce::Rectangle<float> plot (36.0f, 160.0f, (float) width - 72.0f, 120.0f);
    recessedRect (g, plot.expanded (8.0f), 6.0f, juce::Colour (0xff111316));
    // A fixed seed makes the random bar heights the same on every run.
    juce::Random random (7);

    for (int i = 0; i < 64; ++i)
    {
        const float x = plot.getX() + (float) i * plot.getWidth() / 64.0f;
        const float envelope = std::exp (-(float) i / 16.0f);
        // Bars 0 and 1 are empty, bar 2 is the full-height direct sound, and later bars are 0.9
        // times the envelope times a random 0.45 to 1.0; the envelope exp(-i/16) falls to about
        // 0.37 at bar 16 and 0.02 at bar 63.
        const float level = i == 2 ? 1.0f : envelope * (0.45f + 0.55f * random.nextFloat()) * (i < 2 ? 0.0f : 0.9f);
        const float h = plot.getHeight() * level;
        // Opacity follows the envelope too, from 1.0 at the start down to about 0.36 at the last
        // bar.
        g.setColour (Colours::accent.withAlpha (0.35f + 0.65f * envelope));
        g.fillRect (juce::Rectangle<float> (x + 0.5f, plot.getBottom() - h, plot.getWidth() / 64.0f - 1.5f, h));
    }

    g.setFont (font (9.5f, true, 1.0f, 0.16f));
    g.setColour (Colours::caption);
    juce::StringArray typeNames;
    for (int i = 0; i < numReverbTypes; ++i)
        typeNames.add (WindowArt::typeName (i));
    // Every reverb type's name, taken from WindowArt::typeName, joined on one centred line with a
    // separator between them.
    g.drawText (typeNames.joinIntoString (juce::String::fromUTF8 ("  \xc2\xb7  ")),
                juce::Rectangle<float> (0.0f, 302.0f, (float) width, 14.0f), juce::Justification::centred, false);
    g.setFont (font (10.0f, false));
    g.setColour (Colours::dimCaption);
    g.drawText (juce::String::fromUTF8 ("Five reverberation algorithms, A/B compare,"),
                juce::Rectangle<float> (0.0f, 330.0f, (float) width, 14.0f), juce::Justification::centred, false);
    g.drawText ("presets and an on/off footswitch.", juce::Rectangle<float> (0.0f, 345.0f, (float) width, 14.0f),
                juce::Justification::centred, false);

    g.setFont (font (10.0f, false));
    g.drawText (juce::String::fromUTF8 ("\xc2\xa9 Dalvex. All rights reserved."),
                juce::Rectangle<float> (0.0f, 388.0f, (float) width, 14.0f), juce::Justification::centred, false);
    g.setFont (font (9.0f, true, 1.0f, 0.2f));
    g.setColour (Colours::accent.withAlpha (0.8f));
    g.drawText ("CLICK ANYWHERE TO CLOSE", juce::Rectangle<float> (0.0f, 414.0f, (float) width, 14.0f), juce::Justification::centred,
                false);
    return image;
}
}
