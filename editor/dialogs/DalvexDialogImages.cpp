/*
 * Maps the integer codes that dialogs pass to embedded PNG data and decodes the matching picture.
 * Both lookups fall back to a default picture for an unknown code.
 */
#include "DalvexDialogImages.h"

#include "TavilonDialogBoxBinImg.h"

namespace DalvexDialogImages
{
juce::Image loadButtonStrip (int dialogButtonImage)
{
    using namespace TavilonDialogBoxBinImg;

    switch (dialogButtonImage)
    {
        // Codes 3 and 4 share the cancel strip.
        case 3:
        case 4: return juce::ImageFileFormat::loadFrom (cancel_png, (size_t) cancel_pngSize);
        case 5: return juce::ImageFileFormat::loadFrom (save_png, (size_t) save_pngSize);
        case 7: return juce::ImageFileFormat::loadFrom (import_png, (size_t) import_pngSize);
        case 8: return juce::ImageFileFormat::loadFrom (newfolder_png, (size_t) newfolder_pngSize);
        case 9: return juce::ImageFileFormat::loadFrom (download_png, (size_t) download_pngSize);
        case 10: return juce::ImageFileFormat::loadFrom (overwrite_png, (size_t) overwrite_pngSize);
        // Any unlisted code, including 1, 2 and 6, gives the ok strip.
        default: return juce::ImageFileFormat::loadFrom (ok_png, (size_t) ok_pngSize);
    }
}

juce::Image loadAlertIcon (int alertIcon)
{
    using namespace TavilonDialogBoxBinImg;

    switch (alertIcon)
    {
        // Code 2 gives the ok button strip, not a separate icon.
        case 2: return juce::ImageFileFormat::loadFrom (ok_png, (size_t) ok_pngSize);
        case 3: return juce::ImageFileFormat::loadFrom (icononly_smile_png, (size_t) icononly_smile_pngSize);
        case 4: return juce::ImageFileFormat::loadFrom (icononly_frown_png, (size_t) icononly_frown_pngSize);
        default: return juce::ImageFileFormat::loadFrom (icononly_asterix_png, (size_t) icononly_asterix_pngSize);
    }
}
}
