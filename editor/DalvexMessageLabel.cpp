#include "DalvexMessageLabel.h"

namespace
{
float widthOf (const juce::Font& font, const juce::String& text)
{
    return font.getStringWidthFloat (text);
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

juce::Font DalvexMessageLabel::messageFont() const
{
    return getLookAndFeel().getLabelFont (const_cast<DalvexMessageLabel&> (*this));
}

juce::StringArray DalvexMessageLabel::getLines() const
{
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    return wrap (getText(), messageFont(), (float) area.getWidth());
}

void DalvexMessageLabel::paint (juce::Graphics& g)
{
    const auto area = getBorderSize().subtractedFrom (getLocalBounds());
    const auto font = messageFont();
    const auto lines = wrap (getText(), font, (float) area.getWidth());
    const auto lineHeight = (int) std::ceil (font.getHeight());
    const auto justification = getJustificationType();

    // The block of lines is placed as the justification asks; one that is
    // taller than the label starts at its top.
    const int blockHeight = lineHeight * lines.size();
    int y = area.getY();

    if (blockHeight < area.getHeight())
    {
        if (justification.testFlags (juce::Justification::verticallyCentred))
            y += (area.getHeight() - blockHeight) / 2;
        else if (justification.testFlags (juce::Justification::bottom))
            y += area.getHeight() - blockHeight;
    }

    g.setFont (font);
    g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (isEnabled() ? 1.0f : 0.5f));

    for (const auto& line : lines)
    {
        g.drawText (line, area.getX(), y, area.getWidth(), lineHeight,
                    justification.getOnlyHorizontalFlags() | juce::Justification::verticallyCentred, false);
        y += lineHeight;
    }
}
