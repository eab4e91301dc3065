#include "DalvexMessageLabel.h"

#include "text/NameFont.h"

namespace
{
float widthOf (const juce::Font& font, const juce::String& text) { return font.getStringWidthFloat (text); }

juce::String ellipsis() { return juce::String::charToString ((juce::juce_wchar) 0x2026); }

int lineHeightOf (const juce::Font& font) { return (int) std::ceil (font.getHeight()); }

bool fitsHeight (const juce::StringArray& lines, const juce::Font& font, int height)
{
    return lines.size() * lineHeightOf (font) <= height;
}

// The longest start of word that fits, ending after a separator when one lies
// in it, so that a path or an address breaks between its parts. Never empty:
// a single character that does not fit is taken all the same.
int breakPoint (const juce::String& word, const juce::Font& font, float width)
{
    int fits = 1;

    while (fits < word.length() && widthOf (font, word.substring (0, fits + 1)) <= width)
        ++fits;

    for (int i = fits; i > 1; --i)
        if (juce::String ("/\\-_.:,;").containsChar (word[i - 1]))
            return i;

    return fits;
}

// The part of text that may give way when nothing else helps: the path
// between the first pair of double quotes, else the longest word.
juce::Range<int> elidablePart (const juce::String& text)
{
    const int open = text.indexOfChar ('"');
    const int close = open < 0 ? -1 : text.indexOfChar (open + 1, '"');

    if (close > open + 1)
        return { open + 1, close };

    juce::Range<int> longest;

    for (int start = 0; start < text.length();)
    {
        int end = start;
        while (end < text.length() && ! juce::CharacterFunctions::isWhitespace (text[end]))
            ++end;

        if (end - start > longest.getLength())
            longest = { start, end };

        start = end + 1;
    }

    return longest;
}

// text with part replaced by its first and last characters, keep of them in
// all, joined by an ellipsis.
juce::String elided (const juce::String& text, juce::Range<int> part, int keep)
{
    const auto middle = text.substring (part.getStart(), part.getEnd());
    const int head = (keep + 1) / 2;
    const int tail = keep - head;

    return text.substring (0, part.getStart()) + middle.substring (0, head) + ellipsis() + middle.substring (middle.length() - tail)
           + text.substring (part.getEnd());
}
} // namespace

DalvexMessageLabel::DalvexMessageLabel (const juce::String& name) : juce::Label (name, juce::String()) {}

juce::StringArray DalvexMessageLabel::wrap (const juce::String& text, const juce::Font& font, float width)
{
    juce::StringArray lines;

    for (const auto& paragraph : juce::StringArray::fromLines (text))
    {
        juce::String line;

        for (auto word : juce::StringArray::fromTokens (paragraph, " ", ""))
        {
            if (word.isEmpty())
                continue;

            const auto joined = line.isEmpty() ? word : line + " " + word;

            if (widthOf (font, joined) <= width)
            {
                line = joined;
                continue;
            }

            if (line.isNotEmpty())
                lines.add (line);

            // A word wider than the label is broken into parts that fit.
            while (widthOf (font, word) > width && word.length() > 1)
            {
                const int cut = breakPoint (word, font, width);
                lines.add (word.substring (0, cut));
                word = word.substring (cut);
            }

            line = word;
        }

        lines.add (line);
    }

    return lines;
}

DalvexMessageLabel::Layout DalvexMessageLabel::fit (const juce::String& text, const juce::Font& font, float width, int height)
{
    // Wrap at the label's font; then shrink it, half a pixel at a time.
    for (auto size = font.getHeight();; size = juce::jmax (minimumFontHeight, size - 0.5f))
    {
        const auto shrunk = font.withHeight (size);
        auto lines = wrap (text, shrunk, width);

        if (fitsHeight (lines, shrunk, height))
            return { lines, shrunk };

        if (size <= minimumFontHeight)
            break;
    }

    // Then the path gives way in its middle: the most of it that still fits.
    const auto smallest = font.withHeight (juce::jmin (font.getHeight(), minimumFontHeight));
    const auto part = elidablePart (text);
    int fitting = -1;

    for (int low = 0, high = part.getLength() - 1; low <= high;)
    {
        const int keep = (low + high) / 2;

        if (fitsHeight (wrap (elided (text, part, keep), smallest, width), smallest, height))
        {
            fitting = keep;
            low = keep + 1;
        }
        else
        {
            high = keep - 1;
        }
    }

    if (fitting >= 0)
        return { wrap (elided (text, part, fitting), smallest, width), smallest };

    // A text that is too long even so: the lines that fit, the last one
    // ending in an ellipsis.
    auto lines = wrap (elided (text, part, 0), smallest, width);
    const int room = juce::jmax (1, height / lineHeightOf (smallest));

    if (lines.size() > room)
    {
        lines.removeRange (room, lines.size() - room);
        auto& last = lines.getReference (room - 1);

        while (last.isNotEmpty() && widthOf (smallest, last + ellipsis()) > width)
            last = last.dropLastCharacters (1);

        last << ellipsis();
    }

    return { lines, smallest };
}

juce::Font DalvexMessageLabel::messageFont() const
{
    // The message may quote a name in any script.
    return NameFont::withFallback (getLookAndFeel().getLabelFont (const_cast<DalvexMessageLabel&> (*this)));
}

juce::Rectangle<int> DalvexMessageLabel::textArea() const { return getBorderSize().subtractedFrom (getLocalBounds()); }

DalvexMessageLabel::Layout DalvexMessageLabel::getLayout() const
{
    const auto area = textArea();
    return fit (getText(), messageFont(), (float) area.getWidth(), area.getHeight());
}

void DalvexMessageLabel::paint (juce::Graphics& g)
{
    const auto area = textArea();
    const auto layout = getLayout();
    const auto lineHeight = lineHeightOf (layout.font);
    const auto justification = getJustificationType();

    // The block of lines is placed as the justification asks.
    const int blockHeight = lineHeight * layout.lines.size();
    int y = area.getY();

    if (blockHeight < area.getHeight())
    {
        if (justification.testFlags (juce::Justification::verticallyCentred))
            y += (area.getHeight() - blockHeight) / 2;
        else if (justification.testFlags (juce::Justification::bottom))
            y += area.getHeight() - blockHeight;
    }

    g.setFont (layout.font);
    g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));

    for (const auto& line : layout.lines)
    {
        g.drawText (line, area.getX(), y, area.getWidth(), lineHeight,
                    justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred, false);
        y += lineHeight;
    }
}
