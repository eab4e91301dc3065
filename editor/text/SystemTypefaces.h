#pragma once

#include <juce_graphics/juce_graphics.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

typedef struct _FcConfig FcConfig;

// The typefaces of the installed fonts, as the system's font configuration
// (fontconfig) lists them, chosen for a font's typeface name and style by the
// framework's own rules on Linux, so that text looks as the framework itself
// would draw it; but no font folder is ever listed here (fontconfig's records
// of the fonts are read), and every name and path keeps its bytes (a file
// name that is no UTF-8 breaks the framework's own listing of the folders).
//
// The faces are the scalable faces fontconfig lists, each under its first
// (preferred) family and style name, which is the name FreeType gives it;
// the framework's typefaces take them from FreeType too. A family's faces
// come in the framework's order: Regular, Roman and Book styles first, then
// the bold ones, then the italic ones, then the rest.
//
// - A placeholder name (juce::Font's default sans-serif, serif and
//   monospaced names) stands for the first of the framework's preferred
//   families that is installed, among the families of that kind (a family
//   whose name says Sans, Verdana, Arial or Ubuntu is sans-serif; a
//   monospaced face makes its family monospaced; every other family is
//   serif): first by its exact name (in any letter case), then by a family
//   name that starts with it, then by one that contains it. When none is
//   installed, by the family that fontconfig itself chooses for sans-serif,
//   serif or monospace.
// - A family's face of the font's style (in any letter case) is chosen, else
//   the family's first face: a style the family lacks draws in its regular
//   face, as in the framework.
// - A family that is not installed (its name with its letter case) has no
//   face: its typeface has no glyphs of its own, and the framework draws
//   its text in the fallback typeface (the default sans-serif), as it draws
//   a family that it does not know.
//
// The faces are listed once, when a typeface is first asked for, and each
// face is opened once and kept (FontFileTypeface) for the life of the object
// (fonts installed meanwhile are not seen). Thread-safe.
class SystemTypefaces final
{
public:
    // The typefaces of config, or of the current configuration when config is
    // null.
    explicit SystemTypefaces (FcConfig* config = nullptr);
    ~SystemTypefaces();

    // A face of a font file: the file and the face's index in it, as
    // fontconfig numbers them.
    struct Face
    {
        juce::File file;
        int index = 0;

        bool operator== (const Face& other) const { return file == other.file && index == other.index; }
    };

    // The family that a font's typeface name stands for: for a placeholder,
    // the installed family chosen above (empty when there is none); any
    // other name stands for itself.
    juce::String familyFor (const juce::String& typefaceName);

    // The face that draws a font of typeface name and style; none when the
    // family is not installed.
    std::optional<Face> faceFor (const juce::String& typefaceName, const juce::String& style);

    // faceFor's face as a typeface, named as fontconfig names the face; a
    // typeface without glyphs of its own (the framework's typeface of a
    // family it does not know) when there is no face or it cannot be opened.
    // Never null.
    juce::Typeface::Ptr typefaceFor (const juce::String& typefaceName, const juce::String& style);

    // How many faces have been opened, each once.
    int facesOpened() const;

private:
    struct Known
    {
        juce::String family, style;
        Face face;
        bool sansSerif = false, monospaced = false;
    };

    enum class Kind
    {
        sansSerif,
        serif,
        monospaced
    };

    const std::vector<Known>& known();
    juce::String chosenFamily (Kind kind);
    const Known* find (const juce::String& typefaceName, const juce::String& style);

    mutable juce::CriticalSection lock;
    std::shared_ptr<FcConfig> config;
    std::optional<std::vector<Known>> faces;
    std::map<Kind, juce::String> chosen;
    std::map<std::pair<juce::String, int>, juce::Typeface::Ptr> opened;
    const juce::Typeface::Ptr noFace;

    JUCE_DECLARE_NON_COPYABLE (SystemTypefaces)
};
