/*
 * Shows a folder's contents the way the framework's file browser does, but lists them through
 * NativeFiles and keeps each entry's raw name next to a readable form, so a name whose bytes are
 * not UTF-8 still leads to the right file. setRoot changes the shown folder, and listFolder builds
 * the sorted, filtered entries that FileList::setListing puts on screen. A press or double-click
 * on a row goes from the Row to the FileList and then to listFileClicked or listFileDoubleClicked,
 * which call the listeners. A selection change runs listSelectionChanged, which updates
 * chosenFiles and the name box and then tells the listeners. The name box remembers the raw name
 * behind its text in nameBoxEntry, and a two-second timer lists the folder anew when the process
 * comes to the front.
 */
#include "DalvexFileBrowserComponent.h"

#include "FileNames.h"
#include "menus/FileOrder.h"
#include "NativeFiles.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <set>

#include <unistd.h>

namespace
{
using FB = juce::FileBrowserComponent;
using DC = juce::DirectoryContentsDisplayComponent;

// The process's working folder, from its bytes.
juce::File workingFolder()
{
    // getcwd with a null buffer and size 0 returns a heap buffer sized to the path, which is why
    // it is released with std::free below; when it fails, the root folder is used instead.
    char* path = ::getcwd (nullptr, 0);
    if (path == nullptr)
        return juce::File ("/");

    // The File is built from the raw bytes and their length before the buffer is freed.
    const juce::File folder (FileNames::fromBytes (path, std::strlen (path)));
    std::free (path);
    return folder;
}

// The path box's places, as the framework offers them on Linux: names and
// paths, an empty pair standing for a separator.
void getRoots (juce::StringArray& names, juce::StringArray& paths)
{
    // Three places with no empty pair, so no separator appears among them; their path-box ids are
    // index + 1, which gives "/" id 1, the home folder 2 and the desktop 3, and pathBoxChanged
    // relies on this when it reads rootPaths[id - 1].
    paths.add ("/");
    names.add ("/");
    paths.add (juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName());
    names.add (TRANS ("Home folder"));
    paths.add (juce::File::getSpecialLocation (juce::File::userDesktopDirectory).getFullPathName());
    names.add (TRANS ("Desktop"));
}

// The default File has an empty full path; it is shown as the separator, the same text setRoot
// uses for its path-box entry.
juce::String pathShownFor (const juce::File& folder)
{
    const auto path = folder.getFullPathName();
    return FileNames::readable (path.isEmpty() ? juce::String (juce::File::getSeparatorString()) : path);
}
} // namespace

//==============================================================================
// The list: the framework's FileListComponent over a listing of our own. Its
// rows are components that draw through the look-and-feel, select on a press
// and report clicks and double-clicks to the browser.
class DalvexFileBrowserComponent::FileList final : public juce::ListBox, private juce::ListBoxModel
{
public:
    // The ListBox is built without a model and then given this object as its model, so the list
    // answers its own rows.
    explicit FileList (DalvexFileBrowserComponent& owner) : juce::ListBox ({}, nullptr), browser (owner)
    {
        setTitle ("Files");
        setModel (this);
    }

    // The model is detached while this object is still whole, because FileList's members are
    // destroyed before the ListBox base destructor runs.
    ~FileList() override { setModel (nullptr); }

    const juce::File& getFolder() const noexcept { return folder; }
    int getNumEntries() const noexcept { return (int) entries.size(); }
    const ListedEntry& getEntry (int row) const { return entries.at ((size_t) row); }

    // An out-of-range row gives the default File; for example, getSelectedRow (0) with nothing
    // selected returns -1, and getHighlightedFile relies on that.
    juce::File fileAt (int row) const
    {
        if (row < 0 || row >= getNumEntries())
            return {};
        return NativeFiles::childOf (folder, entries[(size_t) row].name);
    }

    // Shows newEntries as the listing of newFolder. Another folder starts
    // with nothing selected; the same folder listed anew keeps its selected
    // entries selected, and tells the browser only when one has gone. A file
    // waiting to be selected is selected once it is listed.
    void setListing (const juce::File& newFolder, std::vector<ListedEntry> newEntries)
    {
        // Marks every selection change made here as programmatic, so selectedRowsChanged keeps
        // fileWaitingToBeSelected.
        const juce::ScopedValueSetter<bool> programmatic (changingSelection, true);

        // A new folder drops both the old selection and any file still waiting to be selected,
        // because row numbers and names from the old folder mean nothing in the new one.
        if (newFolder != folder)
        {
            fileWaitingToBeSelected = juce::File();
            deselectAllRows();
            entries = std::move (newEntries);
            folder = newFolder;
            updateContent();
            return;
        }

        // Names are kept rather than row numbers, because rows shift when entries are added to or
        // removed from the same folder.
        std::set<juce::String> selectedNames;
        for (int i = 0; i < getNumSelectedRows(); ++i)
            selectedNames.insert (entries[(size_t) getSelectedRow (i)].name);

        // The old rows are deselected silently before the entries are replaced, so no row number
        // is checked against the new entries before the list has been updated.
        setSelectedRows ({}, juce::dontSendNotification);
        entries = std::move (newEntries);
        updateContent();

        juce::SparseSet<int> rows;
        for (int row = 0; row < getNumEntries(); ++row)
            if (selectedNames.count (entries[(size_t) row].name) != 0)
                rows.addRange ({ row, row + 1 });

        // The listeners hear only of a loss; for example, with two names selected and one of them
        // deleted, rows holds one row against two names, so the change is sent and the browser
        // rebuilds chosenFiles.
        setSelectedRows (rows, (size_t) rows.size() == selectedNames.size() ? juce::dontSendNotification : juce::sendNotification);

        // A file named before it was listed, for example one just created, is selected once this
        // listing holds it.
        if (fileWaitingToBeSelected != juce::File())
            selectFile (fileWaitingToBeSelected);
    }

    // Selects file's row, or, when it is not listed, no row, and keeps file
    // to be selected when a later listing holds it.
    void selectFile (juce::File file)
    {
        const juce::ScopedValueSetter<bool> programmatic (changingSelection, true);

        // Rows are searched from the last one down, and the first match ends the search.
        for (int row = getNumEntries(); --row >= 0;)
        {
            if (fileAt (row) == file)
            {
                fileWaitingToBeSelected = juce::File();
                selectRow (row);
                return;
            }
        }

        // When the file is not listed, no row stays selected, so the selection never points at a
        // different file.
        deselectAllRows();
        fileWaitingToBeSelected = file;
    }

    // At once: the scroll bar would move the view only later, after the next
    // folder's rows had taken its place.
    void scrollToTop() { getViewport()->setViewPosition (getViewport()->getViewPositionX(), 0); }

    // The list's reports go out only while its folder exists, as the
    // framework's do.
    void sendClick (const juce::File& file, const juce::MouseEvent& e)
    {
        if (NativeFiles::exists (folder))
            browser.listFileClicked (file, e);
    }

    void sendDoubleClick (const juce::File& file)
    {
        if (NativeFiles::exists (folder))
            browser.listFileDoubleClicked (file);
    }

private:
    class Row;

    int getNumRows() override { return getNumEntries(); }
    // Nothing is painted here: every row is a Row component that paints itself.
    void paintListBoxItem (int, juce::Graphics&, int, int, bool) override {}
    juce::Component* refreshComponentForRow (int row, bool isSelected, juce::Component* existing) override;

    void selectedRowsChanged (int) override
    {
        // A row the user selects ends the wait for a file given by name.
        if (! changingSelection)
            fileWaitingToBeSelected = juce::File();
        // The browser is told of programmatic and user changes alike.
        browser.listSelectionChanged();
    }

    // The Delete key does nothing in this list.
    void deleteKeyPressed (int) override {}
    // Return on a row is handled as a double-click on that row's file.
    void returnKeyPressed (int row) override { sendDoubleClick (fileAt (row)); }
    juce::String getNameForRow (int row) override
    {
        // The readable name is used, and an out-of-range row gets an empty string.
        return row >= 0 && row < getNumEntries() ? entries[(size_t) row].shownName : juce::String();
    }

    DalvexFileBrowserComponent& browser;
    // The folder whose listing is shown; setRoot compares it with currentRoot to decide whether to
    // list again.
    juce::File folder;
    // Entries in the order listFolder sorted them; row N shows entries[N].
    std::vector<ListedEntry> entries;
    juce::File fileWaitingToBeSelected;
    // True only inside setListing and selectFile.
    bool changingSelection = false;

    JUCE_DECLARE_NON_COPYABLE (FileList)
};

// One row: drawn by the look-and-feel, selected on a press, double-clicked
// to open, as the framework's rows are.
class DalvexFileBrowserComponent::FileList::Row final : public juce::Component
{
public:
    explicit Row (FileList& list) : owner (list) {}

    void update (int newIndex, bool nowHighlighted)
    {
        // The ListBox may ask for rows beyond the content; such a row holds a default entry and
        // file and draws empty.
        const bool listed = newIndex >= 0 && newIndex < owner.getNumEntries();
        const auto newEntry = listed ? owner.getEntry (newIndex) : ListedEntry();
        const auto newFile = listed ? owner.fileAt (newIndex) : juce::File();

        // The row repaints only when something it draws may have changed; a new name always
        // changes file, so name changes are covered by the file comparison.
        if (newIndex != index || nowHighlighted != highlighted || newFile != file || newEntry.isFolder != entry.isFolder
            || newEntry.size != entry.size || newEntry.modified != entry.modified)
            repaint();

        index = newIndex;
        highlighted = nowHighlighted;
        entry = newEntry;
        file = newFile;
    }

    void paint (juce::Graphics& g) override
    {
        auto& look = getLookAndFeel();

        // The dialog's look-and-feel draws the row when it implements LookAndFeelMethods;
        // otherwise the framework's drawing is copied, with a font 70% of the row height, which is
        // 14 for a 20-pixel row.
        if (auto* methods = dynamic_cast<LookAndFeelMethods*> (&look))
            methods->drawFileListRow (g, getWidth(), getHeight(), entry, highlighted, owner);
        else
            drawRowAsTheFrameworkDoes (g, look, getWidth(), getHeight(), entry, highlighted, owner,
                                       juce::Font ((float) getHeight() * 0.7f));
    }

    // The file is copied first: what the click does (entering a folder) may
    // give this row another entry.
    void mouseDown (const juce::MouseEvent& e) override
    {
        const auto clicked = file;
        // The row is selected according to the modifier keys before the press is reported, so a
        // listener sees the new selection.
        owner.selectRowsBasedOnModifierKeys (index, e.mods, true);
        owner.sendClick (clicked, e);
    }

    void mouseDoubleClick (const juce::MouseEvent&) override
    {
        const auto clicked = file;
        owner.sendDoubleClick (clicked);
    }

private:
    // The row itself is hidden from accessibility clients.
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override { return createIgnoredAccessibilityHandler (*this); }

    FileList& owner;
    ListedEntry entry;
    juce::File file;
    int index = -1;
    bool highlighted = false;

    JUCE_DECLARE_NON_COPYABLE (Row)
};

// An existing row component is reused; otherwise a new Row is made, which the ListBox then owns.
juce::Component* DalvexFileBrowserComponent::FileList::refreshComponentForRow (int row, bool isSelected, juce::Component* existing)
{
    auto* rowComponent = dynamic_cast<Row*> (existing);
    // Any component handed back for reuse must be one of the Rows made here.
    jassert (existing == nullptr || rowComponent != nullptr);

    if (rowComponent == nullptr)
        rowComponent = new Row (*this);

    rowComponent->update (row, isSelected);
    return rowComponent;
}

//==============================================================================
void DalvexFileBrowserComponent::drawRowAsTheFrameworkDoes (juce::Graphics& g, juce::LookAndFeel& lookAndFeel, int width, int height,
                                                            const ListedEntry& entry, bool isItemSelected, juce::Component& list,
                                                            const juce::Font& nameFont)
{
    if (isItemSelected)
        g.fillAll (list.findColour (DC::highlightColourId));

    // 32 is the width of the icon column: the icon fits within a box inset by 2 on each side, and
    // the name starts at x.
    constexpr int x = 32;
    g.setColour (juce::Colours::black);

    if (auto* icon = entry.isFolder ? lookAndFeel.getDefaultFolderImage() : lookAndFeel.getDefaultDocumentFileImage())
        icon->drawWithin (g, juce::Rectangle<float> (2.0f, 2.0f, x - 4.0f, (float) height - 4.0f),
                          juce::RectanglePlacement::centred | juce::RectanglePlacement::onlyReduceInSize, 1.0f);

    g.setColour (list.findColour (isItemSelected ? DC::highlightedTextColourId : DC::textColourId));
    g.setFont (nameFont);

    // A name whose bytes are no UTF-8 shows as the preset menu shows it.
    const auto name = FileNames::readable (entry.name);

    // Only file rows wider than 450 get size and date columns; for example, at width 500, sizeX is
    // 350 and dateX is 400, so the name takes 32 to 350, the size 350 to 392 and the date 400 to
    // 492.
    if (width > 450 && ! entry.isFolder)
    {
        const auto sizeX = juce::roundToInt ((float) width * 0.7f);
        const auto dateX = juce::roundToInt ((float) width * 0.8f);

        g.drawFittedText (name, x, 0, sizeX - x, height, juce::Justification::centredLeft, 1);

        g.setFont ((float) height * 0.5f);
        g.setColour (juce::Colours::darkgrey);
        g.drawFittedText (juce::File::descriptionOfSizeInBytes (entry.size), sizeX, 0, dateX - sizeX - 8, height,
                          juce::Justification::centredRight, 1);
        // The format gives the day, short month, two-digit year and time.
        g.drawFittedText (entry.modified.formatted ("%d %b '%y %H:%M"), dateX, 0, width - 8 - dateX, height,
                          juce::Justification::centredRight, 1);
    }
    else
    {
        g.drawFittedText (name, x, 0, width - x, height, juce::Justification::centredLeft, 1);
    }
}

//==============================================================================
DalvexFileBrowserComponent::DalvexFileBrowserComponent (int flagsToUse, const juce::File& initialFileOrDirectory,
                                                        const juce::FileFilter* filter)
    : flags (flagsToUse), fileFilter (filter)
{
    // One of the open and save modes, and something to choose.
    jassert ((flags & (FB::saveMode | FB::openMode)) != 0);
    // The browser must be in exactly one of open mode and save mode, and at least one kind of item
    // must be selectable.
    jassert ((flags & (FB::saveMode | FB::openMode)) != (FB::saveMode | FB::openMode));
    jassert ((flags & (FB::canSelectFiles | FB::canSelectDirectories)) != 0);

    juce::String fileName;

    // With no file given the browser starts in the process's working folder; a folder given is
    // shown as it is.
    if (initialFileOrDirectory == juce::File())
    {
        currentRoot = workingFolder();
    }
    else if (NativeFiles::isFolder (initialFileOrDirectory))
    {
        currentRoot = initialFileOrDirectory;
    }
    else
    {
        // A file given becomes the chosen file, its parent the shown folder, and its name the text
        // of the name box.
        chosenFiles.add (initialFileOrDirectory);
        currentRoot = initialFileOrDirectory.getParentDirectory();
        fileName = initialFileOrDirectory.getFileName();
    }

    fileList = std::make_unique<FileList> (*this);
    fileList->setOutlineThickness (1);
    fileList->setMultipleSelectionEnabled ((flags & FB::canSelectMultipleItems) != 0);
    addAndMakeVisible (*fileList);
    // The folder is listed once here, so the setRoot call below finds the list already showing
    // currentRoot and does not list it again.
    fileList->setListing (currentRoot, listFolder());

    addAndMakeVisible (pathBox);
    pathBox.setEditableText (true);
    // The places are added before the change handler is attached, so filling the box does not run
    // pathBoxChanged.
    resetPathBox();
    pathBox.onChange = [this] { pathBoxChanged(); };

    addAndMakeVisible (fileNameBox);
    fileNameBox.setMultiLine (false);
    fileNameBox.setSelectAllWhenFocused (true);
    // The name is first set silently; it is shown again with notification once the list and the
    // path box are ready.
    showNameOf (fileName, juce::dontSendNotification);
    fileNameBox.onTextChange = [this] { sendSelectionChanged(); };
    fileNameBox.onReturnKey = [this] { nameBoxReturnKey(); };
    // In open mode, leaving the box puts back the name of the selected suitable row, if there is
    // one, in place of the typed text.
    fileNameBox.onFocusLost = [this] {
        if (! isSaveMode())
            listSelectionChanged();
    };
    // With several items selectable, the name box only shows the selection, so getSelectedFile
    // takes chosenFiles rather than the typed text.
    fileNameBox.setReadOnly ((flags & (FB::filenameBoxIsReadOnly | FB::canSelectMultipleItems)) != 0);

    addAndMakeVisible (fileLabel);
    fileLabel.attachToComponent (&fileNameBox, true);

    lookAndFeelChanged();
    // setRoot receives the folder it already holds, so it only sets the path text and the up
    // button: no listener is called and the starting folder gets no visited entry in the path box.
    setRoot (currentRoot);

    if (fileName.isNotEmpty())
    {
        showNameOf (fileName, juce::sendNotification);
        fileList->selectFile (NativeFiles::childOf (currentRoot, fileName));
    }

    // Every 2000 ms timerCallback checks whether the process has come to the front.
    startTimer (2000);
}

DalvexFileBrowserComponent::~DalvexFileBrowserComponent()
{
    // The callbacks are cleared and the list is destroyed first, so no handler or row reaches a
    // browser that is partly destroyed.
    pathBox.onChange = nullptr;
    fileNameBox.onTextChange = nullptr;
    fileNameBox.onReturnKey = nullptr;
    fileNameBox.onFocusLost = nullptr;
    fileList = nullptr;
}

//==============================================================================
void DalvexFileBrowserComponent::addListener (juce::FileBrowserListener* listener) { listeners.add (listener); }
void DalvexFileBrowserComponent::removeListener (juce::FileBrowserListener* listener) { listeners.remove (listener); }

bool DalvexFileBrowserComponent::isSaveMode() const noexcept { return (flags & FB::saveMode) != 0; }

int DalvexFileBrowserComponent::getNumSelectedFiles() const
{
    // With no chosen files, a valid name typed in the box still counts as one selected file.
    if (chosenFiles.isEmpty() && currentFileIsValid())
        return 1;

    return chosenFiles.size();
}

juce::File DalvexFileBrowserComponent::getSelectedFile (int index) const
{
    // When folders may be chosen, an empty name box chooses the shown folder; an editable box
    // chooses the file it names whatever index is asked for; otherwise chosenFiles is used, which
    // gives the default File for an index out of range.
    if ((flags & FB::canSelectDirectories) != 0 && fileNameBox.getText().isEmpty())
        return currentRoot;

    if (! fileNameBox.isReadOnly())
        return fileNamedByNameBox();

    return chosenFiles[index];
}

juce::File DalvexFileBrowserComponent::fileNamedByNameBox() const
{
    const auto text = fileNameBox.getText();

    // While the box still shows the readable text of the stored raw name, that raw name is used,
    // so bytes that the readable form cannot hold are kept; any edit turns the text into a new
    // name.
    if (nameBoxEntry.isNotEmpty() && text == nameBoxEntryText)
        return NativeFiles::childOf (currentRoot, nameBoxEntry);

    return currentRoot.getChildFile (FileNames::fromText (text));
}

bool DalvexFileBrowserComponent::currentFileIsValid() const
{
    const auto file = getSelectedFile (0);

    // A folder is never valid when folders may not be chosen; in save mode a file that does not
    // exist yet is valid.
    if ((flags & FB::canSelectDirectories) == 0 && NativeFiles::isFolder (file))
        return false;

    return isSaveMode() || NativeFiles::exists (file);
}

juce::File DalvexFileBrowserComponent::getHighlightedFile() const { return fileList->fileAt (fileList->getSelectedRow (0)); }

void DalvexFileBrowserComponent::deselectAllFiles() { fileList->deselectAllRows(); }

int DalvexFileBrowserComponent::getNumListedEntries() const noexcept { return fileList->getNumEntries(); }

const DalvexFileBrowserComponent::ListedEntry& DalvexFileBrowserComponent::getListedEntry (int index) const
{
    return fileList->getEntry (index);
}

juce::File DalvexFileBrowserComponent::getListedFile (int index) const { return fileList->fileAt (index); }

juce::ListBox& DalvexFileBrowserComponent::getFileList() noexcept { return *fileList; }

//==============================================================================
bool DalvexFileBrowserComponent::isFileSuitable (const juce::File& file) const
{
    // Without canSelectFiles this is false for every file, so in a folder-only mode listFolder
    // lists folders alone.
    return (flags & FB::canSelectFiles) != 0 && (fileFilter == nullptr || fileFilter->isFileSuitable (file));
}

bool DalvexFileBrowserComponent::isFileOrFolderSuitable (const juce::File& file) const
{
    // Unlike listing, choosing a file also requires that it exists, so a link that leads nowhere
    // is listed but cannot become a chosen file.
    if (NativeFiles::isFolder (file))
        return (flags & FB::canSelectDirectories) != 0 && (fileFilter == nullptr || fileFilter->isDirectorySuitable (file));

    return (flags & FB::canSelectFiles) != 0 && NativeFiles::exists (file) && (fileFilter == nullptr || fileFilter->isFileSuitable (file));
}

std::vector<DalvexFileBrowserComponent::ListedEntry> DalvexFileBrowserComponent::listFolder() const
{
    std::vector<ListedEntry> listed;
    // Entries are sorted by name before filtering, so hiding some entries never changes the order
    // of the rest.
    auto entries = NativeFiles::list (currentRoot);
    FileOrder::sortByName (entries);

    for (auto& found : entries)
    {
        // Names starting with a dot are skipped only while ignoreHidden is set; Command+H toggles
        // it.
        if (ignoreHidden && found.name.startsWithChar ('.'))
            continue;

        // Every folder is listed. Anything else counts as a file, as the
        // framework's iterator takes it: a device or FIFO, and a link that
        // leads nowhere, are listed when the filter suits their names.
        const bool isFolder = found.kind == NativeFiles::Kind::folder;

        if (! isFolder && ! isFileSuitable (NativeFiles::childOf (currentRoot, found.name)))
            continue;

        ListedEntry entry;
        // shownName is worked out before the raw name is moved out of found.
        entry.shownName = FileNames::readable (found.name);
        entry.name = std::move (found.name);
        entry.isFolder = isFolder;
        entry.size = found.size;
        entry.modified = found.modified;
        listed.push_back (std::move (entry));
    }

    return listed;
}

//==============================================================================
void DalvexFileBrowserComponent::setRoot (const juce::File& newRoot)
{
    bool callListeners = false;

    if (currentRoot != newRoot)
    {
        callListeners = true;
        // The view moves to the top before the new folder is listed, so the new rows are not first
        // shown at the old scroll position.
        fileList->scrollToTop();

        // The path box offers every folder visited, but for the places it
        // starts with; a path listed once is not listed again.
        auto path = newRoot.getFullPathName();
        if (path.isEmpty())
            path = juce::File::getSeparatorString();

        juce::StringArray rootNames, rootPaths;
        getRoots (rootNames, rootPaths);

        // Places and visited folders are compared without regard to case.
        if (! rootPaths.contains (path, true))
        {
            const bool alreadyListed = std::any_of (visitedFolders.begin(), visitedFolders.end(), [&path] (const auto& item) {
                return item.second.getFullPathName().equalsIgnoreCase (path);
            });

            if (! alreadyListed)
            {
                // Ids start above every place id: with the three places listed the first visited
                // folder gets id 5, so pathBoxChanged reads an empty rootPaths[4] and looks the id
                // up in visitedFolders.
                const int id = pathBox.getNumItems() + 2;
                pathBox.addItem (FileNames::readable (path), id);
                visitedFolders[id] = juce::File (path);
            }
        }
    }

    currentRoot = newRoot;

    // The folder is listed anew only when the list shows another folder, so setting the same root
    // twice keeps the listing and its selection.
    if (fileList->getFolder() != currentRoot)
        fileList->setListing (currentRoot, listFolder());

    pathBox.setText (pathShownFor (currentRoot), juce::dontSendNotification);
    updateGoUpButton();

    if (callListeners)
    {
        // The checker stops the calls if a listener deletes this browser.
        juce::Component::BailOutChecker checker (this);
        listeners.callChecked (checker, [this] (juce::FileBrowserListener& l) { l.browserRootChanged (currentRoot); });
    }
}

void DalvexFileBrowserComponent::updateGoUpButton()
{
    if (goUpButton == nullptr)
        return;

    const auto parent = currentRoot.getParentDirectory();
    // At the filesystem root the parent is the folder itself, so the button is disabled there, as
    // it is when the parent is not a folder.
    goUpButton->setEnabled (parent != currentRoot && NativeFiles::isFolder (parent));
}

void DalvexFileBrowserComponent::setFileName (const juce::String& text)
{
    // The stored raw name is dropped first, so the text given here is turned into a name rather
    // than mapped back to an earlier entry.
    clearNameBox();
    fileNameBox.setText (text, true);
    fileList->selectFile (currentRoot.getChildFile (FileNames::fromText (text)));
}

void DalvexFileBrowserComponent::showNameOf (const juce::String& name, juce::NotificationType notification)
{
    // The raw name and its readable text are stored together; fileNamedByNameBox maps the text
    // back to the name only while they still match.
    nameBoxEntry = name;
    nameBoxEntryText = FileNames::readable (name);
    fileNameBox.setText (nameBoxEntryText, notification == juce::sendNotification);
}

void DalvexFileBrowserComponent::clearNameBox()
{
    nameBoxEntry.clear();
    nameBoxEntryText.clear();
}

void DalvexFileBrowserComponent::goUp() { setRoot (getRoot().getParentDirectory()); }

// Listing the same folder keeps its selection by name.
void DalvexFileBrowserComponent::refresh() { fileList->setListing (currentRoot, listFolder()); }

void DalvexFileBrowserComponent::setIgnoresHiddenFiles (bool shouldIgnore)
{
    ignoreHidden = shouldIgnore;
    refresh();
}

void DalvexFileBrowserComponent::resetPathBox()
{
    // visitedFolders is cleared together with the box, so no id points at an item that has gone.
    pathBox.clear();
    visitedFolders.clear();

    juce::StringArray rootNames, rootPaths;
    getRoots (rootNames, rootPaths);

    for (int i = 0; i < rootNames.size(); ++i)
    {
        if (rootNames[i].isEmpty())
            pathBox.addSeparator();
        else
            pathBox.addItem (rootNames[i], i + 1);
    }

    // A separator follows the places and stands before any visited folders.
    pathBox.addSeparator();
}

//==============================================================================
void DalvexFileBrowserComponent::resized()
{
    // The arithmetic of LookAndFeel_V2::layoutFileBrowserComponent (no
    // preview): the path box and the up button in a row, the list, and the
    // name box with its label beneath.
    constexpr int x = 8;
    // For example, a 400 by 300 component gives w 384, a path box 328 wide, the up button at x
    // 342, the list from y 30 with height 240, and the name box at x 58, y 274, width 334.
    const int w = getWidth() - x - x;
    int y = 4;

    constexpr int controlsHeight = 22;
    constexpr int upButtonWidth = 50;
    constexpr int bottomSectionHeight = controlsHeight + 8;

    pathBox.setBounds (x, y, w - upButtonWidth - 6, controlsHeight);

    if (goUpButton != nullptr)
        goUpButton->setBounds (x + w - upButtonWidth, y, upButtonWidth, controlsHeight);

    y += controlsHeight + 4;

    fileList->setBounds (x, y, w, getHeight() - y - bottomSectionHeight);
    y = fileList->getBottom() + 4;

    fileNameBox.setBounds (x + 50, y, w - 50, controlsHeight);
}

void DalvexFileBrowserComponent::lookAndFeelChanged()
{
    // The up button is made anew by each look-and-feel, and reset deletes the old one.
    goUpButton.reset (getLookAndFeel().createFileBrowserGoUpButton());

    if (goUpButton != nullptr)
    {
        addAndMakeVisible (*goUpButton);
        goUpButton->onClick = [this] { goUp(); };
        goUpButton->setTooltip (TRANS ("Go up to parent directory"));
        updateGoUpButton();
    }

    // The path box and the name box take their colours from the FileBrowserComponent colour ids,
    // as they are looked up from this component.
    pathBox.setColour (juce::ComboBox::backgroundColourId, findColour (FB::currentPathBoxBackgroundColourId));
    pathBox.setColour (juce::ComboBox::textColourId, findColour (FB::currentPathBoxTextColourId));
    pathBox.setColour (juce::ComboBox::arrowColourId, findColour (FB::currentPathBoxArrowColourId));

    fileNameBox.setColour (juce::TextEditor::backgroundColourId, findColour (FB::filenameBoxBackgroundColourId));
    fileNameBox.applyColourToAllText (findColour (FB::filenameBoxTextColourId));

    // Layout runs again, because the up button may be new.
    resized();
    repaint();
}

bool DalvexFileBrowserComponent::keyPressed (const juce::KeyPress& key)
{
    // Only Command+H is handled, in upper or lower case; other keys return false and go on to the
    // parents, such as the dialog that handles Escape.
    if (key.getModifiers().isCommandDown() && (key.getKeyCode() == 'H' || key.getKeyCode() == 'h'))
    {
        setIgnoresHiddenFiles (! ignoreHidden);
        return true;
    }

    return false;
}

std::unique_ptr<juce::AccessibilityHandler> DalvexFileBrowserComponent::createAccessibilityHandler()
{
    return std::make_unique<juce::AccessibilityHandler> (*this, juce::AccessibilityRole::group);
}

//==============================================================================
void DalvexFileBrowserComponent::sendSelectionChanged()
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [] (juce::FileBrowserListener& l) { l.selectionChanged(); });
}

void DalvexFileBrowserComponent::listSelectionChanged()
{
    // The selected rows that may be chosen become the chosen files, and
    // their names the name box's text.
    juce::StringArray names;
    // chosenFiles is cleared only once a suitable selected row is found, so a selection that holds
    // only unsuitable rows leaves the chosen files and the name box as they were.
    bool resetChosenFiles = true;

    for (int i = 0; i < fileList->getNumSelectedRows(); ++i)
    {
        const auto row = fileList->getSelectedRow (i);
        const auto file = fileList->fileAt (row);

        if (isFileOrFolderSuitable (file))
        {
            if (resetChosenFiles)
            {
                chosenFiles.clear();
                resetChosenFiles = false;
            }

            chosenFiles.add (file);
            names.add (fileList->getEntry (row).name);
        }
    }

    if (names.size() == 1)
    {
        // The text is set silently because the listeners are told once, at the end.
        showNameOf (names[0], juce::dontSendNotification);
    }
    else if (names.size() > 1)
    {
        // Several files (the box is read-only then): the chosen files count.
        juce::StringArray shown;
        for (const auto& name : names)
            shown.add (FileNames::readable (name));

        // The joined text maps back to no single entry, so the stored raw name is dropped.
        clearNameBox();
        fileNameBox.setText (shown.joinIntoString (", "), false);
    }

    sendSelectionChanged();
}

void DalvexFileBrowserComponent::listFileClicked (const juce::File& file, const juce::MouseEvent& e)
{
    juce::Component::BailOutChecker checker (this);
    listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileClicked (file, e); });
}

void DalvexFileBrowserComponent::listFileDoubleClicked (const juce::File& file)
{
    // Double-clicking a folder enters it; the name box is cleared only when folders may be chosen
    // and the flags allow it, so getSelectedFile then chooses the new folder.
    if (NativeFiles::isFolder (file))
    {
        setRoot (file);

        if ((flags & FB::canSelectDirectories) != 0 && (flags & FB::doNotClearFileNameOnRootChange) == 0)
        {
            clearNameBox();
            fileNameBox.setText ({});
        }
    }
    else
    {
        juce::Component::BailOutChecker checker (this);
        // Double-clicking a file, or anything that is not a folder, is passed on to the listeners.
        listeners.callChecked (checker, [&] (juce::FileBrowserListener& l) { l.fileDoubleClicked (file); });
    }
}

void DalvexFileBrowserComponent::nameBoxReturnKey()
{
    // A text with a separator is a path from the shown folder: a folder is
    // shown, anything else becomes the chosen file in its folder. Other text
    // acts as a double-click on the file it names.
    const auto text = fileNameBox.getText();

    if (! text.containsChar (juce::File::getSeparatorChar()))
    {
        // The file the box names, or the shown folder when the box is empty, is handled as a
        // double-click, so a folder is entered and a file is reported.
        listFileDoubleClicked (getSelectedFile (0));
        return;
    }

    // For example, with /x shown, "sub/a.wav" names /x/sub/a.wav: if it is not a folder, /x/sub is
    // shown, that file becomes the only chosen file, and "a.wav" goes into the box with
    // notification.
    const auto file = currentRoot.getChildFile (FileNames::fromText (text));

    if (NativeFiles::isFolder (file))
    {
        setRoot (file);
        chosenFiles.clear();

        if ((flags & FB::doNotClearFileNameOnRootChange) == 0)
        {
            clearNameBox();
            fileNameBox.setText ({});
        }
    }
    else
    {
        setRoot (file.getParentDirectory());
        chosenFiles.clear();
        chosenFiles.add (file);
        showNameOf (file.getFileName(), juce::sendNotification);
    }
}

void DalvexFileBrowserComponent::pathBoxChanged()
{
    // Surrounding spaces and quotes are removed; an empty result changes nothing.
    const auto text = pathBox.getText().trim().unquoted();

    if (text.isEmpty())
        return;

    const int id = pathBox.getSelectedId();
    juce::StringArray rootNames, rootPaths;
    getRoots (rootNames, rootPaths);

    // A place's id reads its path from rootPaths; id 0 (typed text) and visited ids fall outside
    // rootPaths and read an empty string.
    if (rootPaths[id - 1].isNotEmpty())
    {
        setRoot (juce::File (rootPaths[id - 1]));
        return;
    }

    // A visited folder chosen, or the shown folder's text left as it was,
    // stands for that folder whatever its bytes; a typed path is plain text,
    // taken from the shown folder when it is relative. The nearest folder
    // that exists on its way up is shown.
    juce::File folder;

    if (const auto visited = visitedFolders.find (id); visited != visitedFolders.end())
        folder = visited->second;
    else if (text == pathShownFor (currentRoot).trim())
        folder = currentRoot;
    else
        folder = currentRoot.getChildFile (FileNames::fromText (text));

    // For example, a typed "/a/b/missing" shows /a/b when that exists; the loop ends at the
    // filesystem root, where the parent is the folder itself, leaving the shown folder unchanged
    // when nothing on the way up is a folder.
    for (;;)
    {
        if (NativeFiles::isFolder (folder))
        {
            setRoot (folder);
            break;
        }

        if (folder.getParentDirectory() == folder)
            break;

        folder = folder.getParentDirectory();
    }
}

void DalvexFileBrowserComponent::timerCallback()
{
    // Lists the folder anew when the application comes to the front, as
    // files may have changed meanwhile.
    const bool isProcessActive = juce::Process::isForegroundProcess();

    // Only the change from background to foreground lists the folder again; staying in front does
    // not repeat it every two seconds.
    if (wasProcessActive != isProcessActive)
    {
        wasProcessActive = isProcessActive;

        if (isProcessActive)
            refresh();
    }
}
