#include "MenuPlacement.h"

#include <algorithm>
#include <vector>

namespace MenuPlacement
{
namespace
{
    // The framework keeps a menu 24 pixels smaller than the screen, 6 pixels
    // from its right and bottom edges and 1 pixel from its left and top edges,
    // and weighs the room below a control against a menu 30 pixels taller.
    constexpr int screenMargin = 24;
    constexpr int farEdgeMargin = 6;
    constexpr int nearEdgeMargin = 1;
    constexpr int roomKeptBelow = 30;

    // More columns than this would make every column too narrow to read.
    constexpr int mostColumns = 16;

    int itemsPerColumn (int numItems, int columns) { return (numItems + columns - 1) / columns; }

    // The room between the menu and a control it lies beside.
    constexpr int gapBeside = 2;

    // The size of each of a menu's items as the framework lays them out.
    struct ItemSize
    {
        int width = 0;
        int height = 0;
    };

    // What the look-and-feel adds around and between the items.
    struct Frame
    {
        int border = 0;          // around the items, on every side
        int columnSeparator = 0; // between two columns
    };

    // A menu broken into columns of ceil(n / columns) items, as the framework
    // lays it out: each column as wide as its widest item and the borders, but
    // no wider than the screen less 24 over columns - 2; no taller than the
    // screen less 24 (it scrolls beyond).
    struct Size
    {
        int width = 0;
        int height = 0;
        bool scrolls = false;
    };

    // What the framework needs to place a menu: its columns, and the screen area
    // it is aligned to (the control itself, or a strip beside it).
    struct Plan
    {
        int columns = 1;
        juce::Rectangle<int> targetArea;
        bool beside = false;
        Size size; // of the menu so laid out
    };

    Size menuSize (const std::vector<ItemSize>& items, int columns, Frame frame, juce::Rectangle<int> screen)
    {
        const int numItems = (int) items.size();
        const int maxWidth = screen.getWidth() - screenMargin;
        const int maxHeight = screen.getHeight() - screenMargin;
        columns = juce::jmax (1, columns);
        const int perColumn = juce::jmax (1, itemsPerColumn (numItems, columns));
        const int widestColumn = maxWidth / juce::jmax (1, columns - 2);

        Size size;
        int contentHeight = 0, usedColumns = 0;

        for (int first = 0; first < numItems; first += perColumn)
        {
            const int last = juce::jmin (numItems, first + perColumn);
            int width = 0, height = 0;

            for (int i = first; i < last; ++i)
            {
                width = juce::jmax (width, items[(size_t) i].width);
                height += items[(size_t) i].height;
            }

            size.width += juce::jmin (widestColumn, width + 2 * frame.border);
            contentHeight = juce::jmax (contentHeight, height);
            ++usedColumns;
        }

        size.width += frame.columnSeparator * juce::jmax (0, usedColumns - 1);
        contentHeight += 2 * frame.border;
        size.height = juce::jmin (contentHeight, maxHeight);
        size.scrolls = contentHeight > maxHeight;
        return size;
    }

    // The plan for a menu of these items opened from a control with the given
    // bounds on a screen area (all in the menu's coordinates).
    Plan plan (const std::vector<ItemSize>& items, Frame frame, juce::Rectangle<int> control, juce::Rectangle<int> screen)
    {
        const int maxWidth = screen.getWidth() - screenMargin;
        const int mostUseful = juce::jlimit (1, mostColumns, (int) items.size());

        // Above or below the control: the fewest columns that fit in the larger
        // of the two spaces. The framework chooses below unless the menu does not
        // fit there and there is more room above; either way it fits.
        const int roomAboveOrBelow = juce::jmax (screen.getBottom() - control.getBottom(), control.getY() - screen.getY()) - roomKeptBelow;

        for (int columns = 1; columns <= mostUseful; ++columns)
        {
            const auto size = menuSize (items, columns, frame, screen);
            if (size.width <= maxWidth && ! size.scrolls && size.height <= roomAboveOrBelow)
                return { columns, control, false, size };
        }

        // Beside the control, on the side with more room: the fewest columns in
        // which the menu needs no scrolling, else the most that fit.
        const int roomRight = screen.getRight() - farEdgeMargin - (control.getRight() + gapBeside);
        const int roomLeft = (control.getX() - gapBeside) - (screen.getX() + nearEdgeMargin);
        const bool right = roomRight >= roomLeft;
        const int room = juce::jmin (maxWidth, juce::jmax (roomRight, roomLeft));

        int chosen = 1;
        for (int columns = 1; columns <= mostUseful; ++columns)
        {
            const auto size = menuSize (items, columns, frame, screen);
            if (size.width > room)
                continue;

            chosen = columns;
            if (! size.scrolls)
                break;
        }

        // The framework aligns the menu's left edge with the area's, then keeps
        // it on the screen: beside the control exactly when it fits there.
        const auto size = menuSize (items, chosen, frame, screen);
        const int x = right ? control.getRight() + gapBeside : control.getX() - gapBeside - size.width;
        return { chosen, { x, control.getY(), 1, control.getHeight() }, true, size };
    }
} // namespace

juce::PopupMenu::Options optionsFor (juce::PopupMenu& menu, juce::Component& control, juce::LookAndFeel& lookAndFeel)
{
    auto options = juce::PopupMenu::Options().withTargetComponent (&control);

    const auto controlOnScreen = control.getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (controlOnScreen.getCentre());
    if (display == nullptr || ! control.isShowing())
        return options;

    // The framework measures a top-level menu in the control's scale.
    const float scale = lookAndFeel.shouldPopupMenuScaleWithTargetComponent (options)
                            ? juce::Component::getApproximateScaleFactorForComponent (&control)
                            : 1.0f;
    const auto screen = (display->safeAreaInsets.subtractedFrom (display->totalArea).toFloat() / scale).toNearestInt();
    const auto controlArea = (controlOnScreen.toFloat() / scale).toNearestInt();

    // The items as the menu's window makes them; a separator at the end is dropped.
    std::vector<ItemSize> items;
    const int numItems = menu.getNumItems();
    int index = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++index)
    {
        const auto& item = it.getItem();
        if (item.isSeparator && index == numItems - 1)
            continue;

        ItemSize size { 80, 16 };
        lookAndFeel.getIdealPopupMenuItemSizeWithOptions (item.text, item.isSeparator, options.getStandardItemHeight(), size.width,
                                                          size.height, options);
        size.height = juce::jlimit (1, 600, size.height);
        items.push_back (size);
    }

    if (items.empty())
        return options;

    const Frame frame { lookAndFeel.getPopupMenuBorderSizeWithOptions (options),
                        lookAndFeel.getPopupMenuColumnSeparatorWidthWithOptions (options) };
    const auto where = plan (items, frame, controlArea, screen);

    // A break after every full column but the last.
    const int perColumn = itemsPerColumn ((int) items.size(), where.columns);
    index = 0;
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++index)
        it.getItem().shouldBreakAfter = (index + 1) % perColumn == 0 && index + 1 < (int) items.size();

    // Without a break the framework would add columns to a menu that
    // scrolls; beside the control they might not fit. (Its sub-menus then
    // keep to one column too.)
    if (where.columns == 1 && where.size.scrolls)
        options = options.withMaximumNumColumns (1);

    if (where.beside)
        options = options.withTargetScreenArea ((where.targetArea.toFloat() * scale).toNearestInt());
    return options;
}
} // namespace MenuPlacement
