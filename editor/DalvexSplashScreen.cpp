#include "DalvexSplashScreen.h"

#include "TavilonZD4819BinImg.h"

DalvexSplashScreen::DalvexSplashScreen (const juce::String& name) : juce::Component (name)
{
    aboutImage = juce::ImageFileFormat::loadFrom (TavilonZD4819BinImg::about_png, (size_t) TavilonZD4819BinImg::about_pngSize);
    setSize (aboutImage.getWidth(), aboutImage.getHeight());

    versionLabel_ = std::make_unique<juce::Label> ("versionLabel_", juce::String());
    addAndMakeVisible (*versionLabel_);
    versionLabel_->setBounds (150, 112, 100, 16);
    versionLabel_->setJustificationType (juce::Justification::bottomLeft);
    versionLabel_->setColour (juce::Label::textColourId, juce::Colour (211, 211, 211));

    setVisible (false);
}

DalvexSplashScreen::~DalvexSplashScreen()
{
    versionLabel_ = nullptr;
}

void DalvexSplashScreen::mouseDown (const juce::MouseEvent&)
{
    hide();
}

void DalvexSplashScreen::paint (juce::Graphics& g)
{
    g.drawImage (aboutImage, 0, 0, proportionOfWidth (1.0f), proportionOfHeight (1.0f), 0, 0, aboutImage.getWidth(),
                 aboutImage.getHeight());
}

void DalvexSplashScreen::show()
{
    // Opening a box that is already open keeps its one modal state.
    if (! isCurrentlyModal (false))
        enterModalState (true, nullptr, false);

    setVisible (true);
}

void DalvexSplashScreen::hide()
{
    exitModalState (1);
    setVisible (false);
}

void DalvexSplashScreen::setVersion (const juce::String& text)
{
    versionLabel_->setText (text, juce::dontSendNotification);
}
