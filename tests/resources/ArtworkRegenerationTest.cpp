#include <gtest/gtest.h>

#include "TavilonDialogBoxBinImg.h"
#include "TavilonZD4819BinImg.h"
#include "TavilonZD4819UpperPanelBinImg.h"
#include "TemporaryHome.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstring>

// The artwork generator, run into a folder of its own, must draw every
// embedded picture as it is. Pictures are compared pixel for pixel after
// decoding, not byte for byte: the PNG bytes also depend on the zlib and
// libpng of the machine that encodes them (JUCE uses the system's), the
// pixels only on the drawing code, JUCE's renderer and the font files.
namespace
{
// A group of embedded pictures: the folder the generator writes it into and
// the binary data the plug-in carries.
struct Group
{
    const char* folder;
    const char* const* names;
    int numNames;
    const char* (*data) (const char*, int&);
    const char* (*fileName) (const char*);
};

const Group groups[] {
    { "TavilonZD4819BinImg", TavilonZD4819BinImg::namedResourceList, TavilonZD4819BinImg::namedResourceListSize,
      TavilonZD4819BinImg::getNamedResource, TavilonZD4819BinImg::getNamedResourceOriginalFilename },
    { "TavilonZD4819UpperPanelBinImg", TavilonZD4819UpperPanelBinImg::namedResourceList,
      TavilonZD4819UpperPanelBinImg::namedResourceListSize, TavilonZD4819UpperPanelBinImg::getNamedResource,
      TavilonZD4819UpperPanelBinImg::getNamedResourceOriginalFilename },
    { "TavilonDialogBoxBinImg", TavilonDialogBoxBinImg::namedResourceList, TavilonDialogBoxBinImg::namedResourceListSize,
      TavilonDialogBoxBinImg::getNamedResource, TavilonDialogBoxBinImg::getNamedResourceOriginalFilename },
};

// A fresh folder under the temporary folder, deleted with the object.
struct ScratchFolder
{
    ~ScratchFolder()
    {
        if (folder != juce::File())
            folder.deleteRecursively();
    }

    juce::File folder = uniqueTemporaryFolder ("tavilon-art");
};

// Pixels of two images of one size and format whose stored bytes differ.
struct Difference
{
    int count = 0;
    juce::Point<int> first;
};

Difference compare (const juce::Image& a, const juce::Image& b)
{
    const juce::Image::BitmapData pixelsA (a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData pixelsB (b, juce::Image::BitmapData::readOnly);
    Difference difference;

    for (int y = 0; y < a.getHeight(); ++y)
    {
        for (int x = 0; x < a.getWidth(); ++x)
        {
            if (std::memcmp (pixelsA.getPixelPointer (x, y), pixelsB.getPixelPointer (x, y), (size_t) pixelsA.pixelStride) != 0)
            {
                if (difference.count++ == 0)
                    difference.first = { x, y };
            }
        }
    }

    return difference;
}
} // namespace

TEST (ArtworkRegeneration, GeneratorDrawsEveryEmbeddedPicturePixelForPixel)
{
    ScratchFolder scratch;
    ASSERT_TRUE (scratch.folder.isDirectory());

    juce::ChildProcess generator;
    ASSERT_TRUE (generator.start (juce::StringArray { TAVILON_ARTGEN_PATH, scratch.folder.getFullPathName() }));
    const auto output = generator.readAllProcessOutput();
    ASSERT_EQ (generator.getExitCode(), 0u) << output;

    juce::StringArray embedded;

    for (const auto& group : groups)
    {
        for (int i = 0; i < group.numNames; ++i)
        {
            const juce::String fileName (group.fileName (group.names[i]));
            const auto path = juce::String (group.folder) + "/" + fileName;
            SCOPED_TRACE (path);
            embedded.add (path);

            int size = 0;
            const char* data = group.data (group.names[i], size);
            const auto expected = juce::ImageFileFormat::loadFrom (data, (size_t) size);
            const auto drawn = juce::ImageFileFormat::loadFrom (scratch.folder.getChildFile (path));
            ASSERT_TRUE (expected.isValid());
            ASSERT_TRUE (drawn.isValid()) << "not drawn";
            ASSERT_EQ (drawn.getFormat(), expected.getFormat());
            ASSERT_EQ (drawn.getBounds(), expected.getBounds());

            const auto difference = compare (drawn, expected);
            EXPECT_EQ (difference.count, 0) << "first at " << difference.first.toString();
        }
    }

    // Nothing is drawn that the plug-in does not embed.
    for (const auto& file : scratch.folder.findChildFiles (juce::File::findFiles, true, "*"))
        EXPECT_TRUE (embedded.contains (file.getRelativePathFrom (scratch.folder))) << file.getFullPathName();
}
