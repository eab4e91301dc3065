#include "HostFixture.h"

// Saving and restoring state through a real VST3 host. The host's blob is
// JUCE's "VST3PluginState" document; its "IComponent" child holds, in base64,
// the plug-in's own chunk followed by the wrapper's private data.

namespace
{
struct ComponentState
{
    std::unique_ptr<juce::XmlElement> hostState;
    juce::MemoryBlock component;
    size_t chunkSize = 0; // the plug-in's own chunk at the start of component

    std::unique_ptr<juce::XmlElement> document() const
    {
        return juce::AudioProcessor::getXmlFromBinary (component.getData(), (int) chunkSize);
    }
};

ComponentState split (const juce::MemoryBlock& blob)
{
    ComponentState state;
    state.hostState = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    if (state.hostState == nullptr)
        return state;
    if (auto* component = state.hostState->getChildByName ("IComponent"))
        state.component.fromBase64Encoding (component->getAllSubText());
    if (state.component.getSize() >= 8)
        state.chunkSize =
            juce::jmin (state.component.getSize(),
                        (size_t) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (state.component.getData(), 4)) + 9);
    return state;
}

// The host blob with the plug-in's chunk replaced by document.
juce::MemoryBlock withDocument (const ComponentState& state, const juce::XmlElement& document)
{
    juce::MemoryBlock component;
    juce::AudioProcessor::copyXmlToBinary (document, component);
    component.append (juce::addBytesToPointer (state.component.getData(), (int) state.chunkSize),
                      state.component.getSize() - state.chunkSize);

    juce::XmlElement hostState (*state.hostState);
    hostState.getChildByName ("IComponent")->deleteAllTextElements();
    hostState.getChildByName ("IComponent")->addTextElement (component.toBase64Encoding());
    juce::MemoryBlock blob;
    juce::AudioProcessor::copyXmlToBinary (hostState, blob);
    return blob;
}

// A bank in which every program and both channels differ: program p, channel
// c has type index (p + c) % 5, levels of (p * 2 + c + 1) / 100 and its own
// preset path; odd programs are live on B; program 7 is current.
void makeDistinctBank (juce::XmlElement& bank)
{
    auto* properties = bank.getChildByName ("Properties");
    properties->setAttribute ("activePreset", 7);
    int p = 0;
    for (auto* preset : properties->getChildIterator())
    {
        preset->setAttribute ("activeChannel", p % 2);
        int c = 0;
        for (auto* channel : preset->getChildIterator())
        {
            channel->setAttribute ("presetPath", "Bank/P" + juce::String (p) + (c == 0 ? "A" : "B") + ".tzdp");
            const juce::String texts[] { c == 0 ? "true" : "false",
                                         juce::String ((p + c) % 5),
                                         p % 3 == 0 ? "true" : "false",
                                         juce::String ((p * 2 + c + 1) / 100.0, 5),
                                         juce::String ((p * 2 + c + 2) / 100.0, 5),
                                         juce::String ((p * 2 + c + 3) / 100.0, 5),
                                         juce::String ((p * 2 + c + 4) / 100.0, 5) };
            int i = 0;
            for (auto* value : channel->getChildIterator())
            {
                value->deleteAllTextElements();
                value->addTextElement (texts[i++]);
            }
            ++c;
        }
        ++p;
    }
}
} // namespace

TEST_F (HostedPlugin, StateRestoresEveryProgramBothSetsAndTheLiveChannelInAFreshInstance)
{
    auto original = load();
    ASSERT_NE (original, nullptr);

    // Give the first instance a bank that no default could match.
    juce::MemoryBlock blob;
    original->getStateInformation (blob);
    auto state = split (blob);
    ASSERT_NE (state.hostState, nullptr);
    auto bank = state.document();
    ASSERT_NE (bank, nullptr);
    ASSERT_EQ (bank->getTagName(), "dalvexPatch");
    makeDistinctBank (*bank);
    const auto distinct = withDocument (state, *bank);
    original->setStateInformation (distinct.getData(), (int) distinct.getSize());

    // Program 7 is live on channel B: type index (7 + 1) % 5 = 3, levels 0.16 ...
    // (A VST3 host reads program names once, at load, so they are checked
    // in the plug-in's own document below.)
    auto& parameters = original->getParameters();
    EXPECT_EQ (parameters[1]->getCurrentValueAsText(), "Spring");
    EXPECT_EQ (parameters[3]->getCurrentValueAsText(), "1.60");

    // A change from the host after the restore.
    parameters[4]->setValueNotifyingHost (0.625f);
    EXPECT_EQ (parameters[4]->getCurrentValueAsText(), "6.25");

    juce::MemoryBlock saved;
    original->getStateInformation (saved);

    auto fresh = load();
    ASSERT_NE (fresh, nullptr);
    fresh->setStateInformation (saved.getData(), (int) saved.getSize());

    for (int i = 0; i < 7; ++i)
        EXPECT_EQ (fresh->getParameters()[i]->getValue(), parameters[i]->getValue()) << i;
    EXPECT_EQ (fresh->getParameters()[4]->getCurrentValueAsText(), "6.25");

    // Every program and both sets: the fresh instance's own chunk equals the saved one.
    juce::MemoryBlock again;
    fresh->getStateInformation (again);
    const auto savedDocument = split (saved).document();
    const auto restoredDocument = split (again).document();
    ASSERT_NE (savedDocument, nullptr);
    ASSERT_NE (restoredDocument, nullptr);
    EXPECT_TRUE (restoredDocument->isEquivalentTo (savedDocument.get(), false));

    // ... and that is the distinct bank, with the host's change in program 7's set B.
    makeDistinctBank (*bank);
    auto* program7B = bank->getChildByName ("Properties")->getChildElement (7)->getChildElement (1)->getChildElement (4);
    program7B->deleteAllTextElements();
    program7B->addTextElement ("0.62500");
    EXPECT_TRUE (restoredDocument->isEquivalentTo (bank.get(), false));
}

TEST_F (HostedPlugin, HostProgramChangeAndGarbageStateAreSafe)
{
    auto plugin = load();
    ASSERT_NE (plugin, nullptr);
    plugin->setCurrentProgram (3);
    plugin->getParameters()[5]->setValueNotifyingHost (0.2f);

    juce::MemoryBlock saved;
    plugin->getStateInformation (saved);

    // Garbage inside a well-formed host blob leaves the plug-in as it was.
    auto state = split (saved);
    ASSERT_NE (state.hostState, nullptr);
    juce::MemoryBlock garbage;
    juce::AudioProcessor::copyXmlToBinary (juce::XmlElement ("somethingElse"), garbage);
    for (int cut : { 0, 9, 40, (int) state.chunkSize - 2 })
    {
        juce::XmlElement hostState (*state.hostState);
        hostState.getChildByName ("IComponent")->deleteAllTextElements();
        hostState.getChildByName ("IComponent")
            ->addTextElement (juce::MemoryBlock (state.component.getData(), (size_t) cut).toBase64Encoding());
        juce::MemoryBlock blob;
        juce::AudioProcessor::copyXmlToBinary (hostState, blob);
        plugin->setStateInformation (blob.getData(), (int) blob.getSize());
    }
    plugin->setStateInformation (garbage.getData(), (int) garbage.getSize());

    juce::MemoryBlock after;
    plugin->getStateInformation (after);
    const auto before = split (saved).document();
    const auto now = split (after).document();
    ASSERT_NE (now, nullptr);
    EXPECT_TRUE (now->isEquivalentTo (before.get(), false));
    EXPECT_EQ (now->getChildByName ("Properties")->getStringAttribute ("activePreset"), "3");
    EXPECT_EQ (plugin->getParameters()[5]->getCurrentValueAsText(), "2.00");
}
