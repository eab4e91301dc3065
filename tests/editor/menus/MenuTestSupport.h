#pragma once

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include "PresetRoot.h"
#include "TemporaryHome.h"

#include <memory>

#include <cstdlib>
#include <string>

namespace menutest
{
// Gives each test a home folder of its own, so that presetRoot() and the
// music folder lie in a fresh temporary tree. JUCE reads HOME on every call
// and finds the music folder through ~/.config/user-dirs.dirs (XDG_MUSIC_DIR),
// falling back to ~/Music.
class TemporaryHomeTest : public ::testing::Test
{
protected:
    juce::File home;
    juce::File root; // presetRoot(), created

    void SetUp() override
    {
        temporaryHome = std::make_unique<TemporaryHome> ("tavilon-menus-home");
        home = temporaryHome->getFolder();
        ASSERT_TRUE (temporaryHome->isReady());

        root = presetRoot();
        ASSERT_TRUE (root.createDirectory().wasOk());
    }

    void TearDown() override { temporaryHome.reset(); }

    juce::File addFile (const juce::String& relPath, const juce::String& text = "x") const
    {
        const auto file = root.getChildFile (relPath);
        EXPECT_TRUE (makeFile (file, text)) << relPath;
        return file;
    }

private:
    std::unique_ptr<TemporaryHome> temporaryHome;
};

// A menu as text: items as "name=number" ("+" when ticked), sub-menus as
// "name{...}", in menu order.
inline std::string describe (const juce::PopupMenu& menu)
{
    std::string out;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        if (! out.empty())
            out += ' ';
        out += item.text.toStdString();
        if (item.subMenu != nullptr)
            out += "{" + describe (*item.subMenu) + "}";
        else
            out += "=" + std::to_string (item.itemID) + (item.isTicked ? "+" : "");
    }
    return out;
}

// Counts the label's change notifications and what the label showed then.
struct LabelListener final : juce::Label::Listener
{
    int calls = 0;
    juce::String textSeen;
    void labelTextChanged (juce::Label* label) override
    {
        ++calls;
        textSeen = label->getText();
    }
};
} // namespace menutest
