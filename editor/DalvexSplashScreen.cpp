#include "DalvexSplashScreen.h"

#include "TavilonZD4819BinImg.h"
#include "WindowLayout.h"

DalvexSplashScreen::DalvexSplashScreen (const juce::String& name) : juce::Component (name)
{
    aboutImage = juce::ImageFileFormat::loadFrom (TavilonZD4819BinImg::about_png, (size_t) TavilonZD4819BinImg::about_pngSize);
    setSize (aboutImage.getWidth(), aboutImage.getHeight());

    versionLabel_ = std::make_unique<juce::Label> ("versionLabel_", juce::String());
    addAndMakeVisible (*versionLabel_);
    versionLabel_->setBounds (WindowLayout::AboutBox::versionLabel);
    versionLabel_->setJustificationType (juce::Justification::bottomLeft);
    versionLabel_->setColour (juce::Label::textColourId, juce::Colour (211, 211, 211));

    // Takes the keyboard focus itself when it opens, for Escape.
    setWantsKeyboardFocus (true);
    DalvexClickGuard::watchKeysOf (*this);
    setVisible (false);
}

DalvexSplashScreen::~DalvexSplashScreen() { versionLabel_ = nullptr; }

void DalvexSplashScreen::mouseDown (const juce::MouseEvent& e)
{
    // The second press of the double-click that opened the box leaves it open.
    if (e.getNumberOfClicks() > 1
        && juce::Time::getMillisecondCounter() - openedAt < (juce::uint32) juce::MouseEvent::getDoubleClickTimeout())
        return;

    hide();
}

bool DalvexSplashScreen::keyPressed (const juce::KeyPress& key)
{
    if (key != juce::KeyPress::escapeKey)
        return false;

    hide();
    return true;
}

bool DalvexSplashScreen::canModalEventBeSentToComponent (const juce::Component* target)
{
    return DalvexClickGuard::eventMayPassOutside (*this, target);
}

void DalvexSplashScreen::paint (juce::Graphics& g)
{
    g.drawImage (aboutImage, 0, 0, proportionOfWidth (1.0f), proportionOfHeight (1.0f), 0, 0, aboutImage.getWidth(),
                 aboutImage.getHeight());
}

void DalvexSplashScreen::show()
{
    clickGuard.opening();
    openedAt = juce::Time::getMillisecondCounter();

    // Opening a box that is already open keeps its one modal state.
    if (! isCurrentlyModal (false))
        enterModalState (true, nullptr, false);

    setVisible (true);
}

void DalvexSplashScreen::hide()
{
    const bool wasShown = isVisible();
    exitModalState (1);
    setVisible (false);

    // The box closes on the press; the rest of a double-click must not reach
    // the panel beneath.
    if (wasShown)
        clickGuard.coverAfterClosing (*this);
}

void DalvexSplashScreen::setVersion (const juce::String& text) { versionLabel_->setText (text, juce::dontSendNotification); }
