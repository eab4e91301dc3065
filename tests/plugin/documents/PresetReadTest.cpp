/*
 * Tests how readPreset, comparePreset and the Value walkers turn preset and bank documents into
 * processor state. Each status case reads into a fresh processor and compares ProcessorState
 * snapshots before and after, to tell whether anything was applied. Value texts are traced to the
 * live value, the value setParameter stores, and the notifications a host receives. Partial
 * documents are checked too: only named, finite values apply, in parameter order. Walkers given
 * out-of-range programs or channels, or null elements, must leave the state untouched.
 */
#include "DocumentSupport.h"

#include <cmath>

using namespace documents;

// The tests use the deprecated index-based getParameter and setParameter.
JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wdeprecated-declarations")

namespace
{
// These two values are what an applying case must leave live: reverb 0.25 and tone 0.75.
const juce::String someValues = valueElement ("reverb", "0.25000") + valueElement ("tone", "0.75000");

struct StatusCase
{
    const char* what;
    juce::String text;
    // Selects readPreset's preset-file form (true) or bank form (false).
    bool asPresetFile;
    int status;
    // Whether the read is expected to change the processor's state at all.
    bool applies;
};
} // namespace

TEST_F (DocumentTest, ReadPresetStatuses)
{
    // A bank document is not a preset file: its Properties children are
    // Presets, which name no parameter, so nothing applies.
    const auto bank = processor.writePreset (false).toString();

    // The cases map failures to statuses. A wrong root, missing Properties or no usable Value all
    // give presetNotADocument. A newer presetVersion still applies but reports
    // presetFromNewerVersion, and a missing version counts as loaded. In bank form, every failure
    // here is presetBankForm.
    const StatusCase cases[] {
        { "not XML", "this is not a document", true, presetNotADocument, false },
        { "another root", "<patch><Properties deviceProductID=\"com.dalvex.TavilonZD4819\">" + someValues + "</Properties></patch>", true,
          presetNotADocument, false },
        { "root in other case", presetDocument (someValues).replace ("dalvexPatch", "DalvexPatch"), true, presetNotADocument, false },
        { "no Properties", "<dalvexPatch version=\"1.0\"><DeviceName>Tavilon ZD4819</DeviceName></dalvexPatch>", true, presetNotADocument,
          false },
        { "no usable Value", presetDocument (valueElement ("volume", "0.1") + valueElement ("tone", "nan")), true, presetNotADocument,
          false },
        { "another product", presetDocument (someValues, "com.other.Reverb"), true, presetOtherProduct, false },
        { "version 1.5", presetDocument (someValues, productIdentifier, " presetVersion=\"1.5\""), true, presetFromNewerVersion, true },
        { "version 2.0.0", presetDocument (someValues, productIdentifier, " presetVersion=\"2.0.0\""), true, presetFromNewerVersion, true },
        { "version 1.0", presetDocument (someValues), true, presetLoaded, true },
        { "no version", presetDocument (someValues, productIdentifier, ""), true, presetLoaded, true },
        { "bank read as a file", bank, true, presetNotADocument, false },
        { "file read as a bank", presetDocument (someValues), false, presetBankForm, false },
        { "bank with wrong root", "<bank/>", false, presetBankForm, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // A fresh processor per case keeps one case's applied values from hiding another's.
        TavilonZD4819AudioProcessor fresh;
        const ProcessorState before (fresh);
        const int status = fresh.readPreset (parse (c.text), c.asPresetFile);
        fresh.stopTimer();
        EXPECT_EQ (status, c.status);
        // applies is checked by state change, so a status that still changes nothing fails the
        // test.
        EXPECT_EQ (ProcessorState (fresh) != before, c.applies);
        if (c.applies)
        {
            EXPECT_EQ (fresh.getParameter (paramReverb), 0.25f);
            EXPECT_EQ (fresh.getParameter (paramTone), 0.75f);
            EXPECT_EQ (fresh.liveParams[paramTone].load(), 0.75f);
        }
    }
    // A null document gives each form's own failure status.
    EXPECT_EQ (processor.readPreset (nullptr, true), presetNotADocument);
    EXPECT_EQ (processor.readPreset (nullptr, false), presetBankForm);
}

// How each Value text becomes a live value (preset file: clamped by
// setParameter), and what the host hears.
TEST_F (DocumentTest, PresetValueTextsAndHostNotification)
{
    struct Case
    {
        const char* property;
        const char* text;
        float expected;
    };
    // Only "true", after trimming white space, turns a boolean on; "True" and "1" read as off. A
    // type index is divided by 4.000001: 3 gives 0.7499998, 2 gives 0.49999988, and 5 is clamped
    // to 1.0 (index 4). Levels take the leading number ("0.33333junk" gives 0.33333; "" gives 0)
    // and are clamped to 0..1.
    const Case cases[] {
        { "onBypass", "  true\n", 1.0f },        { "onBypass", "True", 0.0f }, { "onBypass", "1", 0.0f }, { "stereoOn", "true", 1.0f },
        { "reverbType", "3", 3.0f / 4.000001f },                              // 0.7499998, type index 3
        { "reverbType", "2", 0.49999988f },      { "reverbType", "5", 1.0f }, // clamped, index 4
        { "reverb", "0.33333junk", 0.33333f },   { "reverb", "", 0.0f },       { "tone", "1.7", 1.0f },   { "wetLevel", "-0.5", 0.0f },
        { "dryLevel", "2.5e-1", 0.25f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.property) + " = '" + c.text + "'");
        TavilonZD4819AudioProcessor fresh;
        HostListener listener;
        fresh.addListener (&listener);
        ASSERT_EQ (fresh.readPreset (parse (presetDocument (valueElement (c.property, c.text))), true), presetLoaded);
        fresh.stopTimer();
        fresh.removeListener (&listener);

        // The property names are listed in parameter-index order, so indexOf gives the parameter
        // index.
        const int index =
            juce::StringArray { "onBypass", "reverbType", "stereoOn", "reverb", "tone", "wetLevel", "dryLevel" }.indexOf (c.property);
        EXPECT_EQ (fresh.getParameter (index), c.expected);
        EXPECT_EQ (fresh.liveParams[index].load(), c.expected);
        // A file naming one property yields exactly one host notification.
        ASSERT_EQ (listener.changes.size(), 1u);
        EXPECT_EQ (listener.changes[0].first, index);
        EXPECT_EQ (fresh.parametersChangedFlag.load(), 1);
    }
    // Both divided type values map back to their own index, not to the one below.
    EXPECT_EQ (Parameters::reverbTypeOf (3.0f / 4.000001f), 3);
    EXPECT_EQ (Parameters::reverbTypeOf (0.49999988f), 2);
}

// Only the parameters a file names change; a name given twice takes the last
// value; a value that is not a finite number is not applied.
TEST_F (DocumentTest, PresetChangesOnlyWhatItNamesWithUsableValues)
{
    processor.setParameter (paramWetLevel, 0.9f);
    const ProcessorState before (processor);
    // reverb is named twice, so the last value, 0.3, wins. nan, inf and -inf are skipped, and so
    // are 1e99999999999 and 1e39, neither of which is finite as a float. A Value without a
    // property is ignored, but the Other element still sets stereoOn, since the tag name is not
    // checked.
    const auto values = valueElement ("tone", "0.1") + valueElement ("reverb", "0.2") + valueElement ("reverb", "0.3")
                        + valueElement ("wetLevel", "nan") + valueElement ("dryLevel", "inf") + valueElement ("dryLevel", "-inf")
                        + valueElement ("reverbType", "1e99999999999") + valueElement ("reverbType", "1e39")
                        + "<Value>tone</Value><Other property=\"stereoOn\">true</Other>";
    // The earlier setParameter call must not count among the changes checked below.
    host.changes.clear();
    EXPECT_EQ (processor.readPreset (parse (presetDocument (values)), true), presetLoaded);

    // Expected: bypass, type and dry unchanged; stereo on; reverb 0.3; tone 0.1; wet still 0.9
    // because nan was skipped.
    const float expected[] { before.live[0], before.live[1], 1.0f, 0.3f, 0.1f, 0.9f, before.live[6] };
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ (processor.getParameter (i), expected[i]) << i;
        EXPECT_TRUE (std::isfinite (processor.liveParams[i].load())) << i;
    }
    // Applied once each, in parameter order: stereoOn (the tag is not read), reverb, tone.
    ASSERT_EQ (host.changes.size(), 3u);
    EXPECT_EQ (host.changes[0].first, paramStereoOn);
    EXPECT_EQ (host.changes[1].first, paramReverb);
    EXPECT_EQ (host.changes[2].first, paramTone);
}

TEST_F (DocumentTest, ComparePresetThreshold)
{
    processor.setParameter (paramReverbType, 0.5f);
    processor.setParameter (paramTone, 0.3f);
    const auto saved = processor.writePreset (true).toString();
    // comparePreset returns true when the live values differ from the document.
    EXPECT_FALSE (processor.comparePreset (parse (saved)));

    const float live = processor.getParameter (paramTone);
    // The threshold lies between the two steps tried: +0.00002 counts as a difference, +0.000004
    // does not.
    processor.setParameter (paramTone, live + 0.00002f);
    EXPECT_TRUE (processor.comparePreset (parse (saved)));
    processor.setParameter (paramTone, live + 0.000004f);
    EXPECT_FALSE (processor.comparePreset (parse (saved)));
    processor.setParameter (paramTone, live);

    // Booleans compare on/off, not the stored number.
    processor.setParameter (paramStereoOn, 0.3f);
    // 0.3 already counts as on. It differs from the saved "false", and a file written at 0.3
    // matches a live value of 0.8.
    EXPECT_TRUE (processor.comparePreset (parse (saved)));
    const auto savedOn = processor.writePreset (true).toString();
    processor.setParameter (paramStereoOn, 0.8f);
    EXPECT_FALSE (processor.comparePreset (parse (savedOn)));

    // A type that is not a multiple of 0.25 differs from its own file.
    processor.setParameter (paramReverbType, 0.3f);
    // The file stores the type as an index, so a live value of 0.3 does not read back as 0.3 and
    // the comparison finds a difference.
    EXPECT_TRUE (processor.comparePreset (parse (processor.writePreset (true).toString())));
    processor.stopTimer();

    // No document, another root, no children, or only unusable values: not different.
    EXPECT_FALSE (processor.comparePreset (nullptr));
    EXPECT_FALSE (processor.comparePreset (parse ("<patch><Properties>" + valueElement ("tone", "0.9") + "</Properties></patch>")));
    EXPECT_FALSE (processor.comparePreset (parse ("<dalvexPatch/>")));
    EXPECT_FALSE (processor.comparePreset (parse (presetDocument (valueElement ("tone", "nan")))));
}

TEST_F (DocumentTest, ValueWalkersStartAnywhereAndIgnoreBadTargets)
{
    auto document = parse (presetDocument (valueElement ("reverb", "0.1") + valueElement ("tone", "0.2")));
    auto* properties = document->getChildByName ("Properties");
    const ProcessorState before (processor);

    // Program 12, program -1, channel 2 and null elements are all out of range and must change
    // nothing.
    processor.storePresetElement (properties->getChildElement (1), 12, 0);
    processor.storePresetElement (properties->getChildElement (1), -1, 0);
    processor.storePresetElement (properties->getChildElement (1), 0, 2);
    processor.storePresetElement (nullptr, 0, 0);
    processor.readPresetElement (nullptr);
    EXPECT_TRUE (ProcessorState (processor) == before);

    // From the second Value on, unclamped and silent.
    host.changes.clear();
    properties->getChildElement (1)->deleteAllTextElements();
    properties->getChildElement (1)->addTextElement ("1.5");
    // The walk starts at the given element, so tone is stored unclamped at 1.5, reverb keeps its
    // default of 0.5, and no host notification is sent.
    processor.storePresetElement (properties->getChildElement (1), 4, 1);
    EXPECT_EQ (processor.programs[4].values[1][paramTone].load(), 1.5f);
    EXPECT_EQ (processor.programs[4].values[1][paramReverb].load(), 0.5f);
    EXPECT_TRUE (host.changes.empty());
}

JUCE_END_IGNORE_WARNINGS_GCC_LIKE
