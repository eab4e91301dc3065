#include "DefaultLookAndFeel.h"

#include "SystemTypefaces.h"

#include <typeinfo>

namespace
{
class TypefaceLookAndFeel final : public juce::LookAndFeel_V4, private juce::DeletedAtShutdown
{
public:
    TypefaceLookAndFeel() = default;

    ~TypefaceLookAndFeel() override
    {
        // The desktop was made before this object, so it is still there at
        // shutdown, when objects go in the reverse order of their making.
        if (&juce::LookAndFeel::getDefaultLookAndFeel() == this)
            juce::LookAndFeel::setDefaultLookAndFeel (nullptr);

        clearSingletonInstance();
    }

    juce::Typeface::Ptr getTypefaceForFont (const juce::Font& font) override
    {
        return typefaces.typefaceFor (font.getTypefaceName(), font.getTypefaceStyle());
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (TypefaceLookAndFeel)

private:
    SystemTypefaces typefaces;

    JUCE_DECLARE_NON_COPYABLE (TypefaceLookAndFeel)
};

JUCE_IMPLEMENT_SINGLETON (TypefaceLookAndFeel)
} // namespace

namespace DefaultLookAndFeel
{
void install()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (TypefaceLookAndFeel::getInstanceWithoutCreating() != nullptr)
        return;

    auto& current = juce::Desktop::getInstance().getDefaultLookAndFeel();
    auto* ours = TypefaceLookAndFeel::getInstance();

    // Only in place of the framework's own default, which nobody chose.
    if (typeid (current) != typeid (juce::LookAndFeel_V4))
        return;

    juce::LookAndFeel::setDefaultLookAndFeel (ours);

    // Typefaces that text measured before took from the framework's list
    // are not kept.
    juce::Typeface::clearTypefaceCache();
}

bool isInstalled()
{
    const auto* ours = TypefaceLookAndFeel::getInstanceWithoutCreating();
    return ours != nullptr && &juce::LookAndFeel::getDefaultLookAndFeel() == ours;
}
} // namespace DefaultLookAndFeel
