#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

class FontLenders;

// The font in which text that shows a name (a preset, a folder, a path made
// of them) is drawn. A name may be in any script, but the framework draws
// every character that its typeface lacks as an empty box: it falls back to
// no other typeface, so two Chinese names of the same length would look the
// same.
//
// withFallback gives a font that draws each character in the font's own
// typeface wherever that has it, so that Latin, Greek and Cyrillic text looks
// exactly as before, and every other character in the installed font that
// the system's font configuration chooses for it, in the weight and slant of
// the text (FontLenders). Whether the own typeface has a character comes from
// the same configuration's record of its font. A character that no installed
// font has draws as the font's own box, and costs no font file.
//
// Where each character is drawn from is found once per typeface and
// remembered for the life of the program. Message thread only.
namespace NameFont
{
// font (height, style, horizontal scale) with the fallback above, through
// the lenders of the current font configuration. Its typeface has the name
// and style of font's own.
juce::Font withFallback (const juce::Font& font);

// The same with lenders of one's own (another configuration, or lenders that
// know nothing yet): a new typeface, which keeps lenders alive.
juce::Font withFallback (const juce::Font& font, const juce::ReferenceCountedObjectPtr<FontLenders>& lenders);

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
