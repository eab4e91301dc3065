#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

// Helpers for headless tests of the film-strip controls: strips whose frames
// are solid, distinct colours, so that a painted component tells which frame
// it shows; hand-made mouse events; and a bounded pump of the message loop.
namespace ControlTestSupport
{
inline juce::Colour frameColour (int frame)
{
    return juce::Colour::fromRGB ((juce::uint8) (20 + (frame * 53) % 220), (juce::uint8) (240 - (frame * 29) % 200),
                                  (juce::uint8) (60 + (frame * 97) % 180));
}

// An RGB strip of `frames` frames of w x frameHeight, frame i filled with
// frameColour (i), plus `extraRows` rows of white at the bottom.
inline juce::Image makeStrip (int w, int frameHeight, int frames, int extraRows = 0)
{
    juce::Image strip (juce::Image::RGB, w, frameHeight * frames + extraRows, true);
    juce::Graphics g (strip);
    g.fillAll (juce::Colours::white);

    for (int i = 0; i < frames; ++i)
    {
        g.setColour (frameColour (i));
        g.fillRect (0, i * frameHeight, w, frameHeight);
    }

    return strip;
}

inline juce::Image paint (juce::Component& c)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, c.getWidth()), juce::jmax (1, c.getHeight()), true);
    juce::Graphics g (image);
    c.paintEntireComponent (g, false);
    return image;
}

// The frame whose colour the pixel shows, -1 when it is transparent or
// matches no frame.
inline int frameAt (const juce::Image& image, int x, int y, int frames = 101)
{
    const auto pixel = image.getPixelAt (x, y);

    if (pixel.getAlpha() == 0)
        return -1;

    for (int i = 0; i < frames; ++i)
        if (pixel == frameColour (i))
            return i;

    return -1;
}

inline int shownFrame (juce::Component& c, int frames = 101) { return frameAt (paint (c), c.getWidth() / 2, c.getHeight() / 2, frames); }

inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position, juce::Point<float> downPosition,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods, juce::MouseInputSource::defaultPressure,
                             juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                             juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c, now, downPosition, now,
                             clicks, false);
}

inline juce::MouseEvent mouseEvent (juce::Component& c, juce::Point<float> position,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier, int clicks = 1)
{
    return mouseEvent (c, position, position, mods, clicks);
}

// Runs the message loop until `done` holds, for at most about two
// seconds; returns whether it held.
inline bool pumpUntil (const std::function<bool()>& done)
{
    for (int i = 0; i < 400 && ! done(); ++i)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (5);

    return done();
}

// Runs the message loop briefly, so that pending messages are delivered.
inline void pump() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }

template <typename Type>
Type* findChild (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
        if (child->getName() == name)
            return dynamic_cast<Type*> (child);

    return nullptr;
}
}
