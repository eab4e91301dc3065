#pragma once

#include "DalvexClickGuard.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

// A label that, when pressed, pops up a tree of menus mirroring a folder on
// disk: one menu per folder, sub-folders as sub-menus first, then one item per
// file that matches the wildcard, each sorted by name (FileOrder). Choosing a file selects it: the label shows
// its name without extension, the selection is kept as a '/'-separated path
// relative to the root folder, and the label's listeners are told
// (juce::Label::Listener::labelTextChanged). The tree is rebuilt from disk on
// every press and every selection by path; nothing is cached between scans.
//
// The label and the menus draw every character of a name that their font
// lacks with an installed typeface that has it (NameFont), so that names in
// any script an installed font covers are readable; the menus draw and
// measure their items with getMenuLookAndFeel().
//
// Item numbers run from 1 over all files of the tree in post-order (the files
// below the first sub-folder, then below the second, ..., the folder's own
// files last); they are the menu's result codes. Menus are numbered in the
// same order, so the root folder's menu is the last. A name too long for a
// menu shows shortened in its middle (MenuItemText); its item still stands
// for the whole file.
//
// Symbolic links to folders are not followed: a link could lead back into the
// tree (and the scan runs on the message thread on every press), and a linked
// folder outside the root could not be read through it anyway. A file that is
// a symbolic link is listed when it leads to a regular file, wherever that
// lies; a dangling link is not.
class DalvexOptionMenuTree : public juce::Label
{
public:
    explicit DalvexOptionMenuTree (const juce::String& name);
    ~DalvexOptionMenuTree() override;

    // Rescans, shows the pop-up menu next to the label, never over it
    // (MenuPlacement), and acts on the choice.
    void mouseDown (const juce::MouseEvent& e) override;

    // Draws getShownText() in getNameFont() and the label's colour.
    void paint (juce::Graphics& g) override;

    // The font the label draws its text in: the look-and-feel's label font,
    // with characters its typeface lacks drawn by another (NameFont).
    juce::Font getNameFont() const;

    // The look-and-feel of every menu of every tree (the default look, with
    // characters that its menu font lacks drawn by another typeface), which
    // measures and draws their items; each menu window it prepares scrolls
    // to the item that the keyboard highlights (MenuScrolling). It lasts
    // until the framework shuts down, so that a menu still open when its
    // label is deleted (the window closed from inside the menu's modal loop)
    // never refers to a deleted one.
    static juce::LookAndFeel& getMenuLookAndFeel();

    // The text as the label draws it: all of it when it fits (narrowed as
    // the framework's label narrows text, down to its minimum horizontal
    // scale), else the name cut at its end with "…", and the marker
    // (getMarker()) after it, never cut.
    juce::String getShownText() const;

    // The root folder's full path name; '\' becomes '/'. No scan.
    virtual void setDirectoryPath (const juce::String& path);
    // Selects by path relative to the root ('\' becomes '/'); rescans. A path
    // that is not in the tree keeps the item number and shows its name.
    virtual void setSelectedFilePath (juce::String relPath);
    // Selects by item number of the last scan; no rescan, no notification.
    virtual void setSelectedFileIndex (int itemNumber);
    virtual void setAsRecursive (bool shouldListSubFolders);
    // A wildcard as the framework's directory search takes it ("*.tzdp").
    virtual void setFileExtension (const juce::String& wildcard);

    virtual juce::String getSelectedFilePath() const;
    virtual int getSelectedFileIndex() const;
    // Full path and name without extension of the file at zero-based index i
    // of the last scan; empty outside the list.
    virtual juce::String getFilePath (int i) const;
    virtual juce::String getFileName (int i) const;
    virtual int getNumOfFiles() const;

    // Step the selection through the item numbers of the last scan, wrapping
    // around; they reach setSelectedFileIndex through its virtual slot.
    virtual void nextResult();
    virtual void previousResult();

    // Rescans and rebuilds every menu; true when the selected file was found.
    bool createMenuTree();

    // What a press shows: rescans and returns a copy of the root menu, and
    // remembers which file each of its item numbers stands for.
    juce::PopupMenu createPopupMenu();

    // Acts on a result of the menu that createPopupMenu returned last (0 or
    // less: dismissed). The result names the file that menu showed, even if
    // the tree was rescanned meanwhile; a file that is no longer listed, or a
    // number that menu did not have, is ignored. True when a file was chosen
    // and its listeners did not refuse it.
    virtual bool menuItemChosen (int result);

    // For a listener that cannot take the file just chosen or stepped to:
    // the selection names relPath again and the label shows text, without
    // notification. A file chosen from the menu is refused whole: the item
    // number goes back to where it was before the choice, so that next and
    // previous step from the file the label and the menu's tick show. After
    // a step the item number stays on the refused file, so that next and
    // previous go on past it. A choice refused while its listeners run counts
    // as not reported: choosing it again reports it again.
    void refuseChoice (const juce::String& relPath, const juce::String& text);

    juce::String getDirectoryPath() const { return directoryPath; }
    int getNumMenus() const noexcept { return (int) menus.size(); }
    // The menu of one folder of the last scan (root last); null outside.
    const juce::PopupMenu* getMenu (int index) const;

protected:
    // The end of the label's text that is no part of the name and is never
    // cut off (the preset menu's changed marker); empty here.
    virtual juce::String getMarker() const { return {}; }

    // Selection by path; returns whether the file was found in the tree.
    bool selectFilePath (const juce::String& relPath);
    // Selection by item number; returns whether the number was accepted.
    bool selectFileIndex (int itemNumber);
    // The root folder; juce::File() while the path is not a full path name.
    juce::File getRootFolder() const;

private:
    juce::String relativePathOf (const juce::String& fullPath) const;
    int createSubMenu (const juce::File& folder, bool isRoot, const juce::String& selectedFullPath, bool& found);
    bool firstVisit (std::uint64_t device, std::uint64_t inode);
    // The text of the menu item for a name and its extension, shortened in
    // the middle to the widest item the menu's screen allows.
    juce::String menuItemText (const juce::String& name, const juce::String& extension) const;
    // The width of the screen the menu opens on (the label's, else the main
    // one), in the menus' coordinates; 0 when there is none.
    int menuScreenWidth() const;

    std::vector<juce::PopupMenu> menus;
    int nextItemId = 1;
    juce::StringArray filePaths;
    juce::StringArray fileNames;
    juce::String directoryPath;
    juce::String lastNotifiedPath;
    juce::String selectedRelPath;
    int selectedIndex = 0;
    juce::String fileWildcard { "*" };
    bool recursive = true;
    // The widest a menu item may be, set at the start of each scan.
    int maxItemWidth = 0;

    // Files of the menu createPopupMenu returned last, by item number - 1.
    juce::StringArray shownFilePaths;
    bool menuShowing = false;
    bool choiceRefused = false;
    // Swallows the rest of a double-click on a menu item, which would
    // otherwise reach the control beneath the item in the parent.
    DalvexClickGuard menuClickGuard;
    // Folders (device, inode) listed by the scan under way: a folder reached
    // twice (a bind mount or a folder hard link) is not listed again.
    std::set<std::pair<std::uint64_t, std::uint64_t>> visitedFolders;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DalvexOptionMenuTree)
};
