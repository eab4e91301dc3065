#include "PluginProcessor.h"

#include "PresetRoot.h"

#include <cfloat>
#include <cmath>
#include <optional>
#include <string>

// Preset and state documents: the bank (host state), the program (host state
// of one program) and the preset (a preset file's content). All three share
// the root "dalvexPatch" and the Value element; readers identify attributes
// by position and Presets and Channels by order, and validate everything they
// read into locals before they store a whole, checked result.

const char* const productIdentifier = "com.dalvex.TavilonZD4819";

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

const char* const rootTag = "dalvexPatch";
const char* const propertiesTag = "Properties";

// Two values closer than this compare equal.
constexpr float compareTolerance = 1e-5f;

//==============================================================================
// Walking: text nodes are not elements of the vocabulary and are passed over.

const juce::XmlElement* skipText (const juce::XmlElement* element) noexcept
{
    while (element != nullptr && element->isTextElement())
        element = element->getNextElement();
    return element;
}

const juce::XmlElement* firstChild (const juce::XmlElement& parent) noexcept { return skipText (parent.getFirstChildElement()); }

const juce::XmlElement* nextSibling (const juce::XmlElement& element) noexcept { return skipText (element.getNextElement()); }

bool isTag (const juce::XmlElement& element, const char* tag)
{
    // Tags are case-sensitive; the framework's hasTagName is not.
    return element.getTagName() == tag;
}

//==============================================================================
// Numbers

// The integer at the start of a text as the framework's getIntValue reads it
// (leading white space, an optional '-', digits; 0 when there are none), but
// saturated: the framework's reader overflows on "-2147483648" and beyond.
juce::int64 leadingInteger (const juce::String& text)
{
    constexpr juce::int64 limit = 1000000000000LL;
    auto p = text.getCharPointer().findEndOfWhitespace();
    const bool negative = *p == '-';
    if (negative)
        ++p;

    juce::int64 value = 0;
    for (auto c = *p; c >= '0' && c <= '9'; c = *++p)
        value = juce::jmin (limit, value * 10 + (c - '0'));
    return negative ? -value : value;
}

// The number at the start of a text as the framework's getDoubleValue reads
// it (0 when there is none). The framework accumulates exponent digits in an
// int, which overflows past nine digits, so longer exponents are shortened to
// eight nines first: any exponent that large gives infinity or zero all the
// same, and the digits the framework adds for a long mantissa cannot push it
// past the int.
double leadingNumber (const juce::String& text)
{
    if (! text.containsAnyOf ("eE"))
        return text.getDoubleValue();

    const char* p = text.toRawUTF8();
    std::string bounded;
    while (*p != 0)
    {
        const char c = *p++;
        bounded += c;
        if (c != 'e' && c != 'E')
            continue;

        if (*p == '+' || *p == '-')
            bounded += *p++;
        while (*p == '0')
            bounded += *p++;

        const char* const digits = p;
        while (*p >= '0' && *p <= '9')
            ++p;
        if (p - digits > 8)
            bounded += "99999999";
        else
            bounded.append (digits, p);
    }
    return juce::String::fromUTF8 (bounded.data(), (int) bounded.size()).getDoubleValue();
}

// A number a document gives, when it is finite in single precision: "nan",
// "inf" and overflowing texts are never stored.
std::optional<float> finiteFloat (double number) noexcept
{
    if (! std::isfinite (number) || std::abs (number) > (double) FLT_MAX)
        return std::nullopt;
    return static_cast<float> (number);
}

bool isChannelIndex (juce::int64 channel) noexcept { return channel == 0 || channel == 1; }

//==============================================================================
// Value elements

bool isBoolean (int index) noexcept { return Parameters::table[index].kind == ParameterKind::onOff; }

// The parameter a Value element names by its attribute 0; -1 for none.
int parameterIndexOf (const juce::XmlElement& element) { return Parameters::indexOfName (element.getAttributeValue (0)); }

// The stored value a Value element gives parameter index; nothing when its
// text is not a finite number. A stepped parameter's text is its position.
std::optional<float> readValue (int index, const juce::XmlElement& element)
{
    const auto& parameter = Parameters::table[index];
    const auto text = element.getAllSubText();

    if (parameter.kind == ParameterKind::onOff)
        return text.trim() == "true" ? 1.0f : 0.0f;

    const auto number = finiteFloat (leadingNumber (text));
    if (number && parameter.kind == ParameterKind::stepped)
        return Parameters::valueOfPosition (parameter, *number);
    return number;
}

juce::String valueText (int index, float v)
{
    const auto& parameter = Parameters::table[index];
    switch (parameter.kind)
    {
        case ParameterKind::onOff: return v > 0.0f ? "true" : "false";
        case ParameterKind::stepped: return juce::String ((double) Parameters::positionOf (parameter, v) + 0.0, 0); // + 0.0 writes -0 as 0
        case ParameterKind::continuous: break;
    }
    return juce::String (v, 5);
}

// A run of Values as read: the value of each parameter it names (the last
// one where a parameter is named twice) and which parameters it named.
struct ValueSet
{
    float values[numParameters] {};
    bool named[numParameters] {};

    bool isEmpty() const noexcept
    {
        for (auto n : named)
            if (n)
                return false;
        return true;
    }

    void storeInto (float (&target)[numParameters]) const noexcept
    {
        for (int i = 0; i < numParameters; ++i)
            if (named[i])
                target[i] = values[i];
    }
};

// Reads the element first and each following sibling to the end of its
// parent's children. Elements naming no parameter, and values that are not
// finite numbers, are passed over.
ValueSet collectValues (const juce::XmlElement* first)
{
    ValueSet set;
    for (auto* element = skipText (first); element != nullptr; element = nextSibling (*element))
    {
        const int index = parameterIndexOf (*element);
        if (index < 0)
            continue;
        if (const auto value = readValue (index, *element))
        {
            set.values[index] = *value;
            set.named[index] = true;
        }
    }
    return set;
}

void addValues (juce::XmlElement& parent, const float (&values)[numParameters])
{
    for (int i = 0; i < numParameters; ++i)
    {
        auto* value = parent.createNewChildElement ("Value");
        value->setAttribute ("property", Parameters::table[i].name);
        value->setAttribute ("type", isBoolean (i) ? "boolean" : "number");
        value->addTextElement (valueText (i, values[i]));
    }
}

//==============================================================================
// Programs as the readers gather them before anything is stored.

struct ProgramRecord
{
    int activeChannel = 0;
    juce::String presetPath[2];
    float values[2][numParameters] {};
};

void loadValues (const PresetSlot& slot, int channel, float (&values)[numParameters]) noexcept
{
    for (int i = 0; i < numParameters; ++i)
        values[i] = slot.values[channel][i].load (relaxed);
}

void storeValues (PresetSlot& slot, int channel, const float (&values)[numParameters]) noexcept
{
    for (int i = 0; i < numParameters; ++i)
        slot.values[channel][i].store (values[i], relaxed);
}

juce::XmlElement makeRoot()
{
    juce::XmlElement root (rootTag);
    root.setAttribute ("version", "1.0");
    root.createNewChildElement ("DeviceName")->addTextElement ("Tavilon ZD4819");
    return root;
}

std::unique_ptr<juce::XmlElement> makeProperties()
{
    auto properties = std::make_unique<juce::XmlElement> (propertiesTag);
    properties->setAttribute ("deviceProductID", productIdentifier);
    properties->setAttribute ("deviceVersion", "1.0.0");
    properties->setAttribute ("presetVersion", "1.0");
    return properties;
}

//==============================================================================
// Preset paths. A path whose bytes are UTF-8 is written as the text it is, so
// that any version reads it. A path with bytes that are no UTF-8 (a file named
// in Latin-1, say) has no text of its own: "presetPath" then holds it as it
// shows (U+FFFD for each stray sequence, which an earlier version shows in the
// host's program list), and a third attribute, "presetPathBytes", holds its
// bytes, each byte that is not printable ASCII, and '%', as '%' and two
// uppercase hex digits. The bytes are taken only while "presetPath" still
// reads as they show, so that a hand-edited path is not overridden.

const char* const pathBytesAttribute = "presetPathBytes";

juce::String percentEncoded (const std::string& bytes)
{
    juce::String text;
    text.preallocateBytes (bytes.size() * 3);
    for (const auto c : bytes)
    {
        const auto byte = (unsigned char) c;
        if (byte < 0x20 || byte >= 0x7f || byte == '%')
            text << '%' << juce::String::toHexString ((int) byte).toUpperCase().paddedLeft ('0', 2);
        else
            text << (char) byte;
    }
    return text;
}

// The bytes of a percent-encoded text; nothing unless every '%' starts two
// hex digits and the rest is printable ASCII.
std::optional<std::string> percentDecoded (const juce::String& text)
{
    std::string bytes;
    const auto hexValue = [] (juce::juce_wchar c) { return juce::CharacterFunctions::getHexDigitValue (c); };

    for (auto p = text.getCharPointer(); ! p.isEmpty();)
    {
        const auto c = p.getAndAdvance();
        if (c == '%')
        {
            const int high = hexValue (p.getAndAdvance());
            const int low = high < 0 ? -1 : hexValue (p.getAndAdvance());
            if (low < 0)
                return std::nullopt;
            bytes.push_back ((char) (high * 16 + low));
        }
        else if (c >= 0x20 && c < 0x7f)
        {
            bytes.push_back ((char) c);
        }
        else
        {
            return std::nullopt;
        }
    }
    return bytes;
}

void addChannel (juce::XmlElement& parent, int channel, const juce::String& presetPath, const float (&values)[numParameters])
{
    auto* element = parent.createNewChildElement ("Channel");
    element->setAttribute ("channel", channel);
    element->setAttribute ("presetPath", FileNames::readable (presetPath));
    if (! FileNames::isPlainText (presetPath))
        element->setAttribute (pathBytesAttribute, percentEncoded (FileNames::toBytes (presetPath)));
    addValues (*element, values);
}

// The preset path a Channel holds (attribute 1, and attribute 2 for its
// bytes), in the text form of FileNames.
juce::String presetPathOf (const juce::XmlElement& channel)
{
    const auto text = channel.getAttributeValue (1);
    if (channel.getNumAttributes() > 2)
        if (const auto bytes = percentDecoded (channel.getAttributeValue (2)))
            if (const auto path = FileNames::fromBytes (*bytes); FileNames::readable (path) == text)
                return path;
    return FileNames::fromText (text);
}

//==============================================================================
// Host chunks

// Unwraps a host chunk with the framework's getXmlFromBinary, once the whole
// text its length field declares is present and has the shape of ours
// (isDocumentText: a cut chunk would otherwise restore part of a bank).
std::unique_ptr<juce::XmlElement> unwrapChunk (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes < 9)
        return {};

    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));
    if (declaredLength <= 0 || declaredLength > sizeInBytes - 8
        || ! isDocumentText (static_cast<const char*> (data) + 8, (size_t) declaredLength))
        return {};

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

void applyLiveValues (juce::AudioProcessor& processor, const ValueSet& set)
{
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    for (int i = 0; i < numParameters; ++i)
        if (set.named[i])
            processor.setParameterNotifyingHost (i, set.values[i]);
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
}
} // namespace

//==============================================================================

juce::String TavilonZD4819AudioProcessor::copyPresetPath (int program, int channel) const
{
    const juce::SpinLock::ScopedLockType lock (presetPathLock);
    return programs[program].presetPath[channel];
}

void TavilonZD4819AudioProcessor::assignPresetPath (int program, int channel, const juce::String& path)
{
    juce::String previous;
    {
        const juce::SpinLock::ScopedLockType lock (presetPathLock);
        previous = programs[program].presetPath[channel];
        programs[program].presetPath[channel] = path;
    }
    // previous releases the old text here, outside the lock.
}

//==============================================================================
// Writers

juce::XmlElement TavilonZD4819AudioProcessor::writePreset (bool asPresetFile)
{
    auto root = makeRoot();
    auto properties = makeProperties();

    if (asPresetFile)
    {
        const auto& program = programs[currentProgram.load (relaxed)];
        float values[numParameters];
        loadValues (program, program.activeChannel.load (relaxed) == 1 ? 1 : 0, values);
        addValues (*properties, values);
    }
    else
    {
        properties->setAttribute ("activePreset", getCurrentProgram());
        for (int p = 0; p < numPrograms; ++p)
        {
            auto* preset = properties->createNewChildElement ("Preset");
            preset->setAttribute ("preset", p);
            preset->setAttribute ("activeChannel", programs[p].activeChannel.load (relaxed) == 1 ? 1 : 0);
            for (int c = 0; c < 2; ++c)
            {
                float values[numParameters];
                loadValues (programs[p], c, values);
                addChannel (*preset, c, copyPresetPath (p, c), values);
            }
        }
    }

    root.addChildElement (properties.release());
    return root;
}

juce::XmlElement TavilonZD4819AudioProcessor::writeCurrentProgram()
{
    auto root = makeRoot();
    auto properties = makeProperties();

    const int program = currentProgram.load (relaxed);
    properties->setAttribute ("activeChannel", programs[program].activeChannel.load (relaxed) == 1 ? 1 : 0);
    for (int c = 0; c < 2; ++c)
    {
        float values[numParameters];
        loadValues (programs[program], c, values);
        addChannel (*properties, c, copyPresetPath (program, c), values);
    }

    root.addChildElement (properties.release());
    return root;
}

//==============================================================================
// Readers

void TavilonZD4819AudioProcessor::readPresetElement (juce::XmlElement* firstValue) { applyLiveValues (*this, collectValues (firstValue)); }

void TavilonZD4819AudioProcessor::storePresetElement (juce::XmlElement* firstValue, int program, int channel)
{
    if (program < 0 || program >= numPrograms || ! isChannelIndex (channel))
        return;

    const auto set = collectValues (firstValue);
    for (int i = 0; i < numParameters; ++i)
        if (set.named[i])
            programs[program].values[channel][i].store (set.values[i], relaxed);
}

int TavilonZD4819AudioProcessor::readPreset (std::unique_ptr<juce::XmlElement> document, bool asPresetFile)
{
    if (! asPresetFile)
    {
        // Bank form. Everything is gathered into a copy of the bank first;
        // only programs the document names are stored back, and only when it
        // names at least one.
        if (document == nullptr || ! isTag (*document, rootTag))
            return presetBankForm;

        ProgramRecord bank[numPrograms];
        bool restored[numPrograms] {};
        for (int p = 0; p < numPrograms; ++p)
        {
            bank[p].activeChannel = programs[p].activeChannel.load (relaxed) == 1 ? 1 : 0;
            for (int c = 0; c < 2; ++c)
            {
                bank[p].presetPath[c] = copyPresetPath (p, c);
                loadValues (programs[p], c, bank[p].values[c]);
            }
        }

        int selectedProgram = 0, selectedChannel = 0;
        bool anyRestored = false;

        for (auto* properties = firstChild (*document); properties != nullptr; properties = nextSibling (*properties))
        {
            if (! isTag (*properties, propertiesTag))
                continue;

            const auto activePreset = leadingInteger (properties->getAttributeValue (3));
            int p = 0;
            for (auto* preset = firstChild (*properties); preset != nullptr && p < numPrograms; preset = nextSibling (*preset), ++p)
            {
                auto& record = bank[p];
                restored[p] = anyRestored = true;

                // Only 0 and 1 name a channel; anything else leaves it as it was.
                const auto activeChannel = leadingInteger (preset->getAttributeValue (1));
                if (isChannelIndex (activeChannel))
                    record.activeChannel = (int) activeChannel;

                int c = 0;
                for (auto* channel = firstChild (*preset); channel != nullptr && c < 2; channel = nextSibling (*channel), ++c)
                {
                    record.presetPath[c] = presetPathOf (*channel);
                    if (p == activePreset && c == activeChannel)
                    {
                        selectedProgram = p;
                        selectedChannel = c;
                    }
                    collectValues (firstChild (*channel)).storeInto (record.values[c]);
                }
            }
        }

        if (! anyRestored)
            return presetBankForm;

        for (int p = 0; p < numPrograms; ++p)
        {
            if (! restored[p])
                continue;
            programs[p].activeChannel.store (bank[p].activeChannel, relaxed);
            for (int c = 0; c < 2; ++c)
            {
                assignPresetPath (p, c, bank[p].presetPath[c]);
                storeValues (programs[p], c, bank[p].values[c]);
            }
        }

        currentProgram.store (selectedProgram, relaxed);
        programs[selectedProgram].activeChannel.store (selectedChannel, relaxed);
        setCurrentProgram (selectedProgram);
        return presetBankForm;
    }

    // Preset file.
    if (document == nullptr || ! isTag (*document, rootTag))
        return presetNotADocument;

    const juce::XmlElement* properties = firstChild (*document);
    while (properties != nullptr && ! isTag (*properties, propertiesTag))
        properties = nextSibling (*properties);
    if (properties == nullptr)
        return presetNotADocument;

    if (properties->getAttributeValue (0) != productIdentifier)
        return presetOtherProduct;

    const auto set = collectValues (firstChild (*properties));

    // A document that names no parameter with a usable value applies nothing
    // and is not reported as loaded.
    if (set.isEmpty())
        return presetNotADocument;

    applyLiveValues (*this, set);
    return leadingNumber (properties->getAttributeValue (2)) > 1.0 ? presetFromNewerVersion : presetLoaded;
}

bool TavilonZD4819AudioProcessor::readCurrentProgram (std::unique_ptr<juce::XmlElement> document)
{
    if (document == nullptr || ! isTag (*document, rootTag))
        return false;

    const int program = currentProgram.load (relaxed);
    ProgramRecord record;
    record.activeChannel = programs[program].activeChannel.load (relaxed) == 1 ? 1 : 0;
    for (int c = 0; c < 2; ++c)
    {
        record.presetPath[c] = copyPresetPath (program, c);
        loadValues (programs[program], c, record.values[c]);
    }

    bool applied = false;
    int c = 0; // counts on across "Properties" elements
    for (auto* properties = firstChild (*document); properties != nullptr; properties = nextSibling (*properties))
    {
        if (! isTag (*properties, propertiesTag))
            continue;

        const auto activeChannel = leadingInteger (properties->getAttributeValue (3));
        if (isChannelIndex (activeChannel))
        {
            record.activeChannel = (int) activeChannel;
            applied = true;
        }

        for (auto* channel = firstChild (*properties); channel != nullptr && c < 2; channel = nextSibling (*channel), ++c)
        {
            record.presetPath[c] = presetPathOf (*channel);
            collectValues (firstChild (*channel)).storeInto (record.values[c]);
            applied = true;
        }
    }

    // Nothing to restore: the program stays as it was and the answer says so.
    if (! applied)
        return false;

    programs[program].activeChannel.store (record.activeChannel, relaxed);
    for (int ch = 0; ch < 2; ++ch)
    {
        assignPresetPath (program, ch, record.presetPath[ch]);
        storeValues (programs[program], ch, record.values[ch]);
    }
    setCurrentProgram (program);
    return true;
}

//==============================================================================
// Comparison

bool TavilonZD4819AudioProcessor::comparePreset (std::unique_ptr<juce::XmlElement> document)
{
    if (document == nullptr || ! isTag (*document, rootTag) || document->getFirstChildElement() == nullptr)
        return false;

    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")
    for (auto* properties = firstChild (*document); properties != nullptr; properties = nextSibling (*properties))
    {
        if (! isTag (*properties, propertiesTag))
            continue;

        for (auto* element = firstChild (*properties); element != nullptr; element = nextSibling (*element))
        {
            const int index = parameterIndexOf (*element);
            if (index < 0)
                continue;

            // A value that loading would not apply cannot differ from the live set.
            const auto fileValue = readValue (index, *element);
            if (! fileValue)
                continue;

            const float live = getParameter (index);
            const float d = isBoolean (index) ? (live > 0.0f ? 1.0f : 0.0f) - *fileValue : live - *fileValue;
            if (std::abs (d) >= compareTolerance)
                return true;
        }
    }
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE
    return false;
}

//==============================================================================
// Host state

void TavilonZD4819AudioProcessor::getStateInformation (juce::MemoryBlock& dest) { copyXmlToBinary (writePreset (false), dest); }

void TavilonZD4819AudioProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& dest)
{
    copyXmlToBinary (writeCurrentProgram(), dest);
}

void TavilonZD4819AudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // A chunk that yields no document changes nothing.
    if (auto document = unwrapChunk (data, sizeInBytes))
        readPreset (std::move (document), false);
}

void TavilonZD4819AudioProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes)
{
    if (auto document = unwrapChunk (data, sizeInBytes))
        readCurrentProgram (std::move (document));
}
