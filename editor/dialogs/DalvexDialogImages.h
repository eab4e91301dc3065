#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// The dialogs' embedded pictures, decoded anew on every call (nothing is cached).
namespace DalvexDialogImages
{
// The two-frame strip (132 x 102, frames normal and pressed) of a
// DialogButtonImage code: 3 and 4 cancel, 5 save, 7 import, 8 new folder,
// 9 download, 10 overwrite, any other code ok.
juce::Image loadButtonStrip (int dialogButtonImage);

// The picture of an AlertIcon code: 1 asterisk, 2 the OK strip, 3 smile,
// 4 frown, any other code the asterisk. The icons are overlays as large as
// the dialog (325 x 454).
juce::Image loadAlertIcon (int alertIcon);
}
