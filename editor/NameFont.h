#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The font in which text that shows a name (a preset, a folder, a path made
// of them) is drawn. A name may be in any script, but the framework draws
// every character that its typeface lacks as an empty box: it falls back to
// no other typeface, so two Chinese names of the same length would look the
// same.
//
// withFallback gives a font that draws each character in the font's own
// typeface wherever that has it, so that Latin, Greek and Cyrillic text looks
// exactly as before, and every other character in the first installed family
// that has it (sans-serif families first). A family that served a character
// is asked first for the next character of the same range, so that a name
// keeps one look per script. A character that no installed family has draws
// as the font's own box.
//
// What each typeface has is found out once per character and remembered,
// and so is the family chosen for each character, for the life of the
// program (fonts installed meanwhile are not seen; the framework does not see
// them either). Message thread only.
namespace NameFont
{
// font (height, style, horizontal scale) with the fallback above. Its
// typeface has the name and style of font's own.
juce::Font withFallback (const juce::Font& font);

// A look-and-feel whose pop-up menus measure and draw their items in its
// menu font with the fallback. Everything else is Base's.
template <class Base>
class MenuFont : public Base
{
public:
    juce::Font getPopupMenuFont() override { return withFallback (Base::getPopupMenuFont()); }
};

// Puts all the text of box, and what is typed or set into it later, in its
// font with the fallback.
void applyTo (juce::TextEditor& box);
} // namespace NameFont
