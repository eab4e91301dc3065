// Draws every embedded picture of the plug-in and writes them as PNG files
// into the resources folder, one sub-folder per resource group. Film strips
// are written as RGB without alpha, full-window pictures as RGBA.
//
//   tavilon_artgen <resources folder> [--preview <folder>]
//                  [--font-regular <ttf>] [--font-bold <ttf>]
//
// --preview also writes composites of the window (background with every
// strip at its place, in two states) and of the dialogs, to check the seams.

#include "ArtStyle.h"
#include "DialogArt.h"
#include "WindowArt.h"
#include "WindowLayout.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>
#include <vector>

namespace
{
// Creates the parent folder and deletes any old file first, because a juce::FileOutputStream
// opened on an existing file writes at its end rather than replacing it. On failure it reports the
// path and returns false, and the caller keeps going with the other pictures.
bool writePng (const juce::Image& image, const juce::File& file)
{
    file.getParentDirectory().createDirectory();
    file.deleteFile();

    juce::FileOutputStream out (file);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::cerr << "cannot write " << file.getFullPathName() << std::endl;
        return false;
    }

    return true;
}

// One generated picture: group is the sub-folder it is written into, name is both the PNG file
// stem and the key that the composites look pictures up by.
struct Picture
{
    juce::String group, name;
    juce::Image image;
};

// Draws frame `frame` of a strip into `bounds` of the window, as the controls do.
void drawFrame (juce::Graphics& g, const juce::Image& strip, int frames, int frame, juce::Rectangle<int> bounds)
{
    // A strip stacks its frames vertically at equal heights, so a frame's height is the strip
    // height divided by frames. For example, a 200-pixel strip with 2 frames gives 100, and frame
    // 1 is rows 100 to 199, scaled into bounds.
    const int frameHeight = strip.getHeight() / frames;
    g.drawImage (strip, bounds.getX(), bounds.getY(), bounds.getWidth(), bounds.getHeight(), 0, frame * frameHeight, strip.getWidth(),
                 frameHeight);
}

// Rebuilds the main window as the plug-in would show it, either with every control off or with
// every control lit. The lambda returns the first picture with that name, or an empty image when
// there is none.
juce::Image windowComposite (const juce::Array<Picture>& pictures, bool lit)
{
    const auto find = [&pictures] (const juce::String& name) {
        for (auto& p : pictures)
            if (p.name == name)
                return p.image;

        return juce::Image();
    };

    using namespace WindowLayout;
    // The copy matters: juce::Image shares its pixels, so drawing into the found background
    // directly would also change the picture that is written as background.png.
    auto image = find ("background").createCopy();
    juce::Graphics g (image);
    const int on = lit ? 1 : 0;

    drawFrame (g, find ("file"), 2, on, fileButton);
    drawFrame (g, find ("left"), 2, on, presetDecButton);
    drawFrame (g, find ("right"), 2, on, presetIncButton);
    drawFrame (g, find ("ab"), 2, on, abButton);
    // The copy button has a separate strip for each direction, so the lit composite shows "btoa"
    // and the off one "atob", each at its own frame.
    drawFrame (g, find (lit ? "btoa" : "atob"), 2, on, abCopyButton);
    drawFrame (g, find ("stereo"), 2, on, stereoOnButton);
    // The bypass strip has four frames; this picks frame 2 when lit and frame 1 when off.
    drawFrame (g, find ("bypass"), 4, lit ? 2 : 1, bypassButton);

    const char* const knobs[4] { "reverb", "tone", "wetlevel", "drylevel" };

    // Knob strips have 101 frames. Lit, each knob gets a different position, 25 * k + 20, which
    // gives frames 20, 45, 70 and 95; off, all four sit at frame 0.
    for (int k = 0; k < 4; ++k)
        drawFrame (g, find (knobs[k]), 101, lit ? 25 * k + 20 : 0, levelKnobs[k]);

    // The type strip has one frame per reverb type; the lit composite shows frame 4 and the off
    // one frame 1.
    drawFrame (g, find ("type"), numReverbTypes, lit ? 4 : 1, typeKnobAreaInWindow);

    g.setColour (juce::Colours::black);
    g.setFont (15.0f);
    // A sample preset name in the menu area, to check how text sits against the artwork.
    g.drawText ("Factory/Big Hall.tzdp", presetMenu, juce::Justification::centredLeft, true);
    return image;
}

// A piece of a picture enlarged without smoothing, to inspect seams pixel by pixel.
juce::Image zoomed (const juce::Image& source, juce::Rectangle<int> area, int factor)
{
    // The result is factor times the area in each direction, for example 180 by 160 at factor 3
    // gives 540 by 480. With low resampling quality each source pixel stays a hard-edged block.
    juce::Image image (juce::Image::ARGB, area.getWidth() * factor, area.getHeight() * factor, true);
    juce::Graphics g (image);
    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    g.drawImage (source, 0, 0, image.getWidth(), image.getHeight(), area.getX(), area.getY(), area.getWidth(), area.getHeight());
    return image;
}

// Layers are drawn at the window origin in the order given, so later layers cover earlier ones.
// Each button is drawn from frame 0 of a two-frame strip.
juce::Image dialogComposite (const juce::Image& window, const std::vector<juce::Image>& layers,
                             const std::vector<std::pair<juce::Image, juce::Rectangle<int>>>& buttons)
{
    auto image = window.createCopy();
    juce::Graphics g (image);

    for (auto& layer : layers)
        g.drawImageAt (layer, 0, 0);

    for (auto& button : buttons)
        drawFrame (g, button.first, 2, 0, button.second);

    return image;
}
}

int main (int argc, char* argv[])
{
    // Sets JUCE up for images, fonts and graphics for as long as main runs; none of the drawing
    // below can be done before it exists.
    juce::ScopedJuceInitialiser_GUI juce;

    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (argv[i]);

    // The resources folder must come first, so a missing argument or a leading option prints the
    // usage and exits with 2.
    if (args.isEmpty() || args[0].startsWith ("-"))
    {
        std::cerr << "usage: tavilon_artgen <resources folder> [--preview <folder>] [--font-regular <ttf>] [--font-bold <ttf>]"
                  << std::endl;
        return 2;
    }

    // Returns the argument after the named option, or fallback when the option is absent or is the
    // last argument. For example, a trailing "--preview" yields an empty string and so no preview.
    const auto option = [&args] (const juce::String& name, const juce::String& fallback) {
        const int i = args.indexOf (name);
        return i >= 0 && i + 1 < args.size() ? args[i + 1] : fallback;
    };

    // A relative folder is taken from the current working directory, while an absolute path is
    // used as given.
    const juce::File resources = juce::File::getCurrentWorkingDirectory().getChildFile (args[0]);
    const juce::String preview = option ("--preview", {});
    const juce::File regular (option ("--font-regular", "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    const juce::File bold (option ("--font-bold", "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"));

    juce::String error;

    // The fonts must be loaded before anything is drawn, since the art code builds its text from
    // them; failure exits with 1.
    if (! ArtStyle::loadFonts (regular, bold, error))
    {
        std::cerr << error << std::endl;
        return 1;
    }

    // The panel is drawn once and handed to every WindowArt call, so all the window strips are cut
    // from the same surface.
    const auto panel = WindowArt::panel();
    juce::Array<Picture> pictures;

    // These three strings are the names of the sub-folders that the pictures are written into.
    const juce::String window ("TavilonZD4819BinImg"), upper ("TavilonZD4819UpperPanelBinImg"), dialog ("TavilonDialogBoxBinImg");

    pictures.add ({ window, "background", WindowArt::background (panel) });
    pictures.add ({ window, "about", DialogArt::about() });
    pictures.add ({ window, "bypass", WindowArt::bypassStrip (panel) });
    pictures.add ({ window, "reverb", WindowArt::knobStrip (panel, 0) });
    pictures.add ({ window, "tone", WindowArt::knobStrip (panel, 1) });
    pictures.add ({ window, "wetlevel", WindowArt::knobStrip (panel, 2) });
    pictures.add ({ window, "drylevel", WindowArt::knobStrip (panel, 3) });
    pictures.add ({ window, "type", WindowArt::typeStrip (panel) });

    pictures.add ({ upper, "file", WindowArt::fileStrip (panel) });
    pictures.add ({ upper, "left", WindowArt::leftStrip (panel) });
    pictures.add ({ upper, "right", WindowArt::rightStrip (panel) });
    pictures.add ({ upper, "ab", WindowArt::abStrip (panel) });
    pictures.add ({ upper, "atob", WindowArt::copyStrip (panel, true) });
    pictures.add ({ upper, "btoa", WindowArt::copyStrip (panel, false) });
    pictures.add ({ upper, "stereo", WindowArt::stereoStrip (panel) });

    pictures.add ({ dialog, "dialog_box_clean", DialogArt::dialogBox() });
    pictures.add ({ dialog, "file_browser_clean", DialogArt::fileBrowserBox() });
    pictures.add ({ dialog, "browser_textonly_save_as", DialogArt::browserTitle ("SAVE PRESET AS") });
    pictures.add ({ dialog, "browser_textonly_load", DialogArt::browserTitle ("LOAD PRESET") });
    pictures.add ({ dialog, "browser_textonly_import", DialogArt::browserTitle ("IMPORT PRESET") });
    pictures.add ({ dialog, "icononly_asterix", DialogArt::icon (0) });
    pictures.add ({ dialog, "icononly_smile", DialogArt::icon (1) });
    pictures.add ({ dialog, "icononly_frown", DialogArt::icon (2) });
    pictures.add ({ dialog, "ok", DialogArt::buttonStrip ("OK") });
    pictures.add ({ dialog, "cancel", DialogArt::buttonStrip ("CANCEL") });
    pictures.add ({ dialog, "save", DialogArt::buttonStrip ("SAVE") });
    pictures.add ({ dialog, "import", DialogArt::buttonStrip ("IMPORT") });
    pictures.add ({ dialog, "newfolder", DialogArt::buttonStrip ("NEW FOLDER") });
    pictures.add ({ dialog, "download", DialogArt::buttonStrip ("DOWNLOAD") });
    pictures.add ({ dialog, "overwrite", DialogArt::buttonStrip ("OVERWRITE") });

    bool ok = true;

    // writePng is called before the && so that every file is attempted even after a failure, while
    // ok still records that one failed.
    for (auto& p : pictures)
        ok = writePng (p.image, resources.getChildFile (p.group).getChildFile (p.name + ".png")) && ok;

    // Preview pictures are made only when --preview names a folder.
    if (preview.isNotEmpty())
    {
        using namespace WindowLayout;
        const juce::File folder = juce::File::getCurrentWorkingDirectory().getChildFile (preview);
        const auto off = windowComposite (pictures, false);
        const auto lit = windowComposite (pictures, true);
        const auto find = [&pictures] (const juce::String& name) {
            for (auto& p : pictures)
                if (p.name == name)
                    return p.image;
            return juce::Image();
        };

        ok = writePng (off, folder.getChildFile ("window.png")) && ok;
        ok = writePng (lit, folder.getChildFile ("window-lit.png")) && ok;
        ok = writePng (panel, folder.getChildFile ("panel.png")) && ok;
        // Three-times enlargements of parts of the lit window, for checking seams pixel by pixel.
        ok = writePng (zoomed (lit, { 0, 0, width, 100 }, 3), folder.getChildFile ("zoom-upper.png")) && ok;
        ok = writePng (zoomed (lit, { 0, 95, width, 110 }, 3), folder.getChildFile ("zoom-knobs.png")) && ok;
        ok = writePng (zoomed (lit, { 0, 210, 180, 160 }, 3), folder.getChildFile ("zoom-type.png")) && ok;
        ok = writePng (zoomed (lit, { 160, 330, 165, 124 }, 3), folder.getChildFile ("zoom-footswitch.png")) && ok;

        // The dialog's message label is held relative to the window; multiplying by the width and
        // height scales it to pixels, rounded to whole ones.
        const auto messageLabel = (DialogBox::messageLabel * juce::Point<float> ((float) width, (float) height)).toNearestInt();
        // A transparent full-window layer holding the icon and a sample message, placed on the
        // dialog box by dialogComposite; the text is fitted into at most six lines.
        auto asteriskMessage = juce::Image (juce::Image::ARGB, width, height, true);
        {
            juce::Graphics g (asteriskMessage);
            g.drawImageAt (find ("icononly_asterix"), 0, DialogBox::iconTop);
            g.setColour (juce::Colour (211, 211, 211));
            g.setFont (15.0f);
            g.drawFittedText ("Are you sure you want to overwrite this preset?\n\n\"Factory/Big Hall.tzdp\"", messageLabel,
                              juce::Justification::centred, 6);
        }

        // The alert preview: dialog box, message layer, then OK and Cancel drawn at their places.
        ok = writePng (dialogComposite (off, { find ("dialog_box_clean"), asteriskMessage },
                                        { { find ("ok"), DialogBox::okButton }, { find ("cancel"), DialogBox::cancelButton } }),
                       folder.getChildFile ("alert.png"))
             && ok;
        // The browser preview: the empty browser with its save title and its three buttons.
        ok = writePng (dialogComposite (off, { find ("file_browser_clean"), find ("browser_textonly_save_as") },
                                        { { find ("save"), FileBrowser::okButton },
                                          { find ("cancel"), FileBrowser::cancelButton },
                                          { find ("newfolder"), FileBrowser::newFolderButton } }),
                       folder.getChildFile ("browser.png"))
             && ok;

        // The about preview, with a sample version string drawn into the version label afterwards.
        auto aboutShown = dialogComposite (off, { find ("about") }, {});
        {
            juce::Graphics g (aboutShown);
            g.setColour (juce::Colour (211, 211, 211));
            g.setFont (15.0f);
            g.drawText ("1.0.0 (64bit)", AboutBox::versionLabel, juce::Justification::bottomLeft, true);
        }
        ok = writePng (aboutShown, folder.getChildFile ("about.png")) && ok;

        // The three icons side by side, one window width apart, on a dark fill so that their
        // transparent parts can be seen.
        juce::Image faces (juce::Image::ARGB, width * 3, 140, true);
        {
            juce::Graphics g (faces);
            g.fillAll (juce::Colour (0xff202328));
            g.drawImageAt (find ("icononly_asterix"), 0, 0);
            g.drawImageAt (find ("icononly_smile"), width, 0);
            g.drawImageAt (find ("icononly_frown"), 2 * width, 0);
        }
        ok = writePng (faces, folder.getChildFile ("icons.png")) && ok;
    }

    // Exits with 0 only when every picture and preview was written.
    return ok ? 0 : 1;
}
