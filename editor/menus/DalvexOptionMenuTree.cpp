#include "DalvexOptionMenuTree.h"

#include "FileNames.h"
#include "FileOrder.h"
#include "MenuItemText.h"
#include "MenuPlacement.h"
#include "MenuScrolling.h"
#include "text/NameFont.h"
#include "PresetRoot.h"

namespace
{
// Whether name matches one of the wildcard's ';'- or ','-separated patterns,
// with letter case, as the file system tells names apart.
bool matchesWildcard (const juce::String& name, const juce::String& wildcard)
{
    for (const auto& pattern : juce::StringArray::fromTokens (wildcard, ";,", "\"'"))
        if (name.matchesWildcard (pattern.trim(), false))
            return true;
    return false;
}

// The menus' look-and-feel (getMenuLookAndFeel), made on first use.
class MenuLookAndFeel final : public NameFont::MenuFont<juce::LookAndFeel_V4>, private juce::DeletedAtShutdown
{
public:
    MenuLookAndFeel() = default;
    ~MenuLookAndFeel() override { clearSingletonInstance(); }

    // Every window of the tree (a sub-menu's takes the look-and-feel of the
    // window it opens from) scrolls to the item that the keyboard highlights.
    void preparePopupMenuWindow (juce::Component& window) override
    {
        NameFont::MenuFont<juce::LookAndFeel_V4>::preparePopupMenuWindow (window);
        MenuScrolling::followKeyboardHighlight (window);
    }

    JUCE_DECLARE_SINGLETON_SINGLETHREADED_MINIMAL (MenuLookAndFeel)
};

JUCE_IMPLEMENT_SINGLETON (MenuLookAndFeel)
} // namespace

juce::LookAndFeel& DalvexOptionMenuTree::getMenuLookAndFeel() { return *MenuLookAndFeel::getInstance(); }

DalvexOptionMenuTree::DalvexOptionMenuTree (const juce::String& name) : juce::Label (name, {})
{
    directoryPath = juce::File::getSpecialLocation (juce::File::userMusicDirectory).getChildFile ("Audio Music Apps").getFullPathName();
    setJustificationType (juce::Justification::centred);
    setColour (juce::Label::textColourId, juce::Colours::white);
    setEditable (false, false, false);
}

DalvexOptionMenuTree::~DalvexOptionMenuTree()
{
    // A menu still open (the window closed from inside its modal loop) must
    // not outlive the label it is attached to.
    if (menuShowing)
        juce::PopupMenu::dismissAllActiveMenus();
}

void DalvexOptionMenuTree::mouseDown (const juce::MouseEvent&)
{
    // Shown as a copy, so that a rescan while it is open (the window's timer
    // keeps running in the modal loop) leaves the menu on screen intact.
    auto menu = createPopupMenu();
    if (menu.getNumItems() == 0)
        return;

    juce::Component::SafePointer<DalvexOptionMenuTree> safeThis (this);
    menuShowing = true;
    if (auto* parent = getParentComponent())
        menuClickGuard.openingMenu (*parent);
    else
        menuClickGuard.opening();
    // Never over the label: the press that opened the menu is released
    // outside it and chooses nothing.
    const int result = menu.showMenu (MenuPlacement::optionsFor (menu, *this, getMenuLookAndFeel()));
    if (safeThis == nullptr)
        return;
    menuShowing = false;

    menuClickGuard.coverAfterMenu();

    // The listeners may close the window that holds the label.
    menuItemChosen (result);
    if (safeThis != nullptr)
        menuClickGuard.coverWhatTheChoiceOpened();
}

juce::Font DalvexOptionMenuTree::getNameFont() const
{
    auto& self = const_cast<DalvexOptionMenuTree&> (*this);
    return NameFont::withFallback (getLookAndFeel().getLabelFont (self));
}

juce::String DalvexOptionMenuTree::getShownText() const
{
    auto& lf = getLookAndFeel();
    auto& self = const_cast<DalvexOptionMenuTree&> (*this);
    const auto nameFont = getNameFont();
    const auto scale =
        getMinimumHorizontalScale() > 0.0f ? getMinimumHorizontalScale() : juce::Font::getDefaultMinimumHorizontalScaleFactor();
    // A pixel spare for the rounding of the drawn glyphs.
    const auto room = (float) lf.getLabelBorderSize (self).subtractedFrom (getLocalBounds()).getWidth() / scale - 1.0f;

    const auto text = getText();
    if (nameFont.getStringWidthFloat (text) <= room)
        return text;

    const auto marker = getMarker();
    const auto ellipsis = juce::String::charToString ((juce::juce_wchar) 0x2026);
    auto name = text.dropLastCharacters (marker.length()).trimEnd();

    while (name.isNotEmpty() && nameFont.getStringWidthFloat (name + ellipsis + marker) > room)
        name = name.dropLastCharacters (1).trimEnd();

    return name + ellipsis + marker;
}

void DalvexOptionMenuTree::paint (juce::Graphics& g)
{
    auto& lf = getLookAndFeel();
    const auto alpha = isEnabled() ? 1.0f : 0.5f;
    const auto nameFont = getNameFont();

    g.fillAll (findColour (juce::Label::backgroundColourId));
    g.setColour (findColour (juce::Label::textColourId).withMultipliedAlpha (alpha));
    g.setFont (nameFont);
    g.drawFittedText (getShownText(), lf.getLabelBorderSize (*this).subtractedFrom (getLocalBounds()), getJustificationType(), 1,
                      getMinimumHorizontalScale());
    g.setColour (findColour (juce::Label::outlineColourId).withMultipliedAlpha (alpha));
    g.drawRect (getLocalBounds());
}

void DalvexOptionMenuTree::setDirectoryPath (const juce::String& path) { directoryPath = path.replaceCharacter ('\\', '/'); }

void DalvexOptionMenuTree::setSelectedFilePath (juce::String relPath) { selectFilePath (relPath); }

void DalvexOptionMenuTree::setSelectedFileIndex (int itemNumber) { selectFileIndex (itemNumber); }

void DalvexOptionMenuTree::setAsRecursive (bool shouldListSubFolders) { recursive = shouldListSubFolders; }

void DalvexOptionMenuTree::setFileExtension (const juce::String& wildcard) { fileWildcard = wildcard; }

juce::String DalvexOptionMenuTree::getSelectedFilePath() const { return selectedRelPath; }
int DalvexOptionMenuTree::getSelectedFileIndex() const { return selectedIndex; }
juce::String DalvexOptionMenuTree::getFilePath (int i) const { return filePaths[i]; }
juce::String DalvexOptionMenuTree::getFileName (int i) const { return fileNames[i]; }
int DalvexOptionMenuTree::getNumOfFiles() const { return nextItemId - 1; }

void DalvexOptionMenuTree::nextResult()
{
    if (selectedIndex < nextItemId - 1)
        setSelectedFileIndex (selectedIndex + 1);
    else
        setSelectedFileIndex (1);
}

void DalvexOptionMenuTree::previousResult()
{
    if (selectedIndex > 1)
        setSelectedFileIndex (selectedIndex - 1);
    else
        setSelectedFileIndex (nextItemId - 1);
}

const juce::PopupMenu* DalvexOptionMenuTree::getMenu (int index) const
{
    return juce::isPositiveAndBelow (index, menus.size()) ? &menus[(size_t) index] : nullptr;
}

//==============================================================================
bool DalvexOptionMenuTree::selectFilePath (const juce::String& relPath)
{
    selectedRelPath = relPath.replaceCharacter ('\\', '/');

    if (createMenuTree())
    {
        setText (fileNames[selectedIndex - 1], juce::dontSendNotification);
        return true;
    }

    setText (presetNameOf (selectedRelPath), juce::dontSendNotification);
    return false;
}

bool DalvexOptionMenuTree::selectFileIndex (int itemNumber)
{
    if (itemNumber <= 0 || itemNumber >= nextItemId || filePaths[0].isEmpty())
        return false;

    selectedIndex = itemNumber;
    selectedRelPath = relativePathOf (filePaths[itemNumber - 1]);
    setText (fileNames[itemNumber - 1], juce::dontSendNotification);
    return true;
}

juce::PopupMenu DalvexOptionMenuTree::createPopupMenu()
{
    createMenuTree();
    shownFilePaths = filePaths;
    return menus.empty() ? juce::PopupMenu() : menus.back();
}

bool DalvexOptionMenuTree::menuItemChosen (int result)
{
    if (result <= 0 || result > shownFilePaths.size())
        return false;

    const int index = filePaths.indexOf (shownFilePaths[result - 1]);
    if (index < 0)
        return false;

    const auto previousSelection = selectedRelPath;
    const int previousIndex = selectedIndex;
    const auto name = fileNames[index];
    selectedIndex = index + 1;
    selectedRelPath = relativePathOf (filePaths[index]);

    // A choice is reported when it differs from the last one reported, and
    // also when it differs from the current selection: next/previous move the
    // selection without reporting, and a file of another folder can carry the
    // same name, so an unchanged label text does not mean an unchanged file.
    // The same file chosen again is reported only when the label's text
    // changes (a "*" marker goes). The listeners run while the label still
    // shows what it showed before the choice.
    if (selectedRelPath != lastNotifiedPath || selectedRelPath != previousSelection || getText() != name)
    {
        juce::Component::SafePointer<DalvexOptionMenuTree> safeThis (this);
        const auto chosen = selectedRelPath;
        choiceRefused = false;
        callChangeListeners();
        if (safeThis == nullptr)
            return true;
        if (choiceRefused)
        {
            selectedIndex = previousIndex;
            return false;
        }
        lastNotifiedPath = chosen;
    }

    setText (name, juce::dontSendNotification);
    return true;
}

void DalvexOptionMenuTree::refuseChoice (const juce::String& relPath, const juce::String& text)
{
    selectedRelPath = relPath.replaceCharacter ('\\', '/');
    choiceRefused = true;
    setText (text, juce::dontSendNotification);
}

//==============================================================================
juce::File DalvexOptionMenuTree::getRootFolder() const
{
    return juce::File::isAbsolutePath (directoryPath) ? juce::File (directoryPath) : juce::File();
}

juce::String DalvexOptionMenuTree::relativePathOf (const juce::String& fullPath) const
{
    auto prefix = getRootFolder().getFullPathName();
    if (! prefix.endsWithChar ('/'))
        prefix << '/';
    return fullPath.startsWith (prefix) ? fullPath.substring (prefix.length()) : fullPath;
}

bool DalvexOptionMenuTree::createMenuTree()
{
    bool found = false;
    const auto root = getRootFolder();
    const auto selectedFullPath = selectedRelPath.isEmpty() ? juce::String() : root.getChildFile (selectedRelPath).getFullPathName();
    maxItemWidth = MenuItemText::maxItemWidth (menuScreenWidth());
    createSubMenu (root, true, selectedFullPath, found);
    return found;
}

bool DalvexOptionMenuTree::firstVisit (std::uint64_t device, std::uint64_t inode)
{
    return visitedFolders.insert ({ device, inode }).second;
}

int DalvexOptionMenuTree::createSubMenu (const juce::File& folder, bool isRoot, const juce::String& selectedFullPath, bool& found)
{
    if (isRoot)
    {
        menus.clear();
        filePaths.clear();
        fileNames.clear();
        nextItemId = 1;
        visitedFolders.clear();
        if (std::uint64_t device = 0, inode = 0; NativeFiles::identityOf (folder, device, inode))
            firstVisit (device, inode);
    }

    juce::PopupMenu menu;
    // A menu window takes its look-and-feel from its menu (a sub-menu's from
    // the window it opens from); every menu carries it, copies included.
    menu.setLookAndFeel (&getMenuLookAndFeel());

    // Listed by the entries' own bytes: a name that is no UTF-8 is kept in
    // the text form of FileNames, and shown readably.
    auto entries = NativeFiles::list (folder);
    FileOrder::sortByName (entries);

    if (recursive)
    {
        std::vector<std::pair<juce::String, int>> subFolders;

        for (const auto& entry : entries)
        {
            if (entry.kind != NativeFiles::Kind::folder || entry.isLink || ! firstVisit (entry.device, entry.inode))
                continue;
            const auto sub = entry.in (folder);
            subFolders.emplace_back (FileNames::readable (entry.name), createSubMenu (sub, false, selectedFullPath, found));
        }

        for (const auto& [name, index] : subFolders)
            menu.addSubMenu (menuItemText (name, {}), menus[(size_t) index], true);
    }

    for (const auto& entry : entries)
    {
        // Every entry that is no folder is listed (a FIFO, say, which then
        // fails to load with a message), but a symbolic link only when it
        // leads to a regular file: a dangling link, or one to a device or a
        // FIFO, holds nothing to choose.
        const bool listed = entry.kind == NativeFiles::Kind::file || (! entry.isLink && entry.kind == NativeFiles::Kind::other);
        if (! listed || ! matchesWildcard (entry.name, fileWildcard))
            continue;

        const int n = nextItemId;
        const auto fullPath = entry.in (folder).getFullPathName();
        const bool ticked = selectedFullPath.isNotEmpty() && fullPath == selectedFullPath;
        if (ticked)
        {
            found = true;
            selectedIndex = n;
        }
        // Shown by name and extension as readable text, whatever bytes the
        // file name holds.
        const auto name = presetNameOf (entry.name);
        menu.addItem (n, menuItemText (name, FileNames::readable (entry.name).substring (name.length())), true, ticked);
        filePaths.add (fullPath);
        fileNames.add (name);
        nextItemId = n + 1;
    }

    menus.push_back (std::move (menu));
    return (int) menus.size() - 1;
}

juce::String DalvexOptionMenuTree::menuItemText (const juce::String& name, const juce::String& extension) const
{
    // Measured by the look-and-feel that draws the item.
    const juce::PopupMenu::Options options;

    return MenuItemText::shortened (name, extension, maxItemWidth, [&] (const juce::String& text) {
        int width = 0, height = 0;
        getMenuLookAndFeel().getIdealPopupMenuItemSizeWithOptions (text, false, options.getStandardItemHeight(), width, height, options);
        return width;
    });
}

int DalvexOptionMenuTree::menuScreenWidth() const
{
    const auto& displays = juce::Desktop::getInstance().getDisplays();
    const auto* display = isShowing() ? displays.getDisplayForRect (getScreenBounds()) : displays.getPrimaryDisplay();
    if (display == nullptr)
        return 0;

    // The framework lays the menus out in the label's scale, in which a
    // scaled-up window's screen is narrower.
    const float scale = MenuPlacement::scaleOf (const_cast<DalvexOptionMenuTree&> (*this), getMenuLookAndFeel());
    return juce::roundToInt ((float) display->safeAreaInsets.subtractedFrom (display->totalArea).getWidth() / scale);
}
