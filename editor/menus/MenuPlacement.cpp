#include "MenuPlacement.h"

#include <algorithm>
#include <numeric>
#include <optional>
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

    // A sub-menu: the framework lays it beside its item on the side where it
    // fits with 32 pixels to spare (a sub-menu of a sub-menu goes on in its
    // parent's direction with 4 to spare), at least 4 pixels from the edge of
    // the screen. One wider than the room on either side less 32 is laid out
    // narrower, and then over its item.
    constexpr int besideMargin = 32;
    constexpr int onwardMargin = 4;
    constexpr int screenEdgeGap = 4;

    // Sub-menus are planned to lie beside their items even were each item
    // this many pixels further left or right: on a scaled display the
    // framework rounds the positions it works from.
    constexpr int roundingSpare = 2;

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
        int perColumn = 1;
        std::vector<int> columnWidths;
    };

    // What the framework needs to place a menu: its layout in columns, and the
    // screen area it is aligned to (the control itself, or a strip beside it).
    struct Plan
    {
        Size size;
        juce::Rectangle<int> targetArea;
        bool beside = false;
    };

    Size menuSize (const std::vector<ItemSize>& items, int columns, Frame frame, juce::Rectangle<int> screen)
    {
        const int numItems = (int) items.size();
        const int maxWidth = screen.getWidth() - screenMargin;
        const int maxHeight = screen.getHeight() - screenMargin;

        Size size;
        size.perColumn = juce::jmax (1, itemsPerColumn (numItems, juce::jmax (1, columns)));

        // The framework counts the columns that its breaks make, which can be
        // fewer than asked for (9 items in 4 columns make 3 columns of 3).
        const int usedColumns = juce::jmax (1, itemsPerColumn (numItems, size.perColumn));
        const int widestColumn = maxWidth / juce::jmax (1, usedColumns - 2);
        int contentHeight = 0;

        for (int first = 0; first < numItems; first += size.perColumn)
        {
            const int last = juce::jmin (numItems, first + size.perColumn);
            int width = 0, height = 0;

            for (int i = first; i < last; ++i)
            {
                width = juce::jmax (width, items[(size_t) i].width);
                height += items[(size_t) i].height;
            }

            size.columnWidths.push_back (juce::jmin (widestColumn, width + 2 * frame.border));
            contentHeight = juce::jmax (contentHeight, height);
        }

        size.width = std::accumulate (size.columnWidths.begin(), size.columnWidths.end(), 0)
                     + frame.columnSeparator * juce::jmax (0, (int) size.columnWidths.size() - 1);
        contentHeight += 2 * frame.border;
        size.height = juce::jmin (contentHeight, maxHeight);
        size.scrolls = contentHeight > maxHeight;
        return size;
    }

    // The horizontal extent of item number index of a menu so laid out, whose
    // window starts at windowX.
    juce::Range<int> itemExtent (const Size& size, Frame frame, int windowX, int index)
    {
        const int column = juce::jmin (index / size.perColumn, (int) size.columnWidths.size() - 1);
        const int x =
            windowX + std::accumulate (size.columnWidths.begin(), size.columnWidths.begin() + column, 0) + column * frame.columnSeparator;
        return { x, x + size.columnWidths[(size_t) column] };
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
            auto size = menuSize (items, columns, frame, screen);
            if (size.width <= maxWidth && ! size.scrolls && size.height <= roomAboveOrBelow)
                return { std::move (size), control, false };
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
        auto size = menuSize (items, chosen, frame, screen);
        const int x = right ? control.getRight() + gapBeside : control.getX() - gapBeside - size.width;
        return { std::move (size), { x, control.getY(), 1, control.getHeight() }, true };
    }

    // Where the framework puts the left edge of a sub-menu width pixels wide
    // opened from an item spanning item on the screen: nothing when the menu
    // is too wide for either side, which the framework lays out anew,
    // narrower. parentGoesRight: for a sub-menu of a sub-menu, whether its
    // parent lies right of the menu that the parent opened from.
    std::optional<int> frameworkSubMenuX (int width, juce::Range<int> item, juce::Range<int> screen, std::optional<bool> parentGoesRight,
                                          int border)
    {
        const int centre = item.getStart() + item.getLength() / 2;
        bool right = centre < screen.getStart() + screen.getLength() / 2;

        if (parentGoesRight.has_value())
        {
            if (*parentGoesRight && item.getEnd() + width < screen.getEnd() - onwardMargin)
                right = true;
            else if (! *parentGoesRight && item.getStart() > width + onwardMargin)
                right = false;
        }
        else if (item.getEnd() + width < screen.getEnd() - besideMargin)
        {
            right = true;
        }

        const int biggestSpace = juce::jmax (screen.getEnd() - item.getEnd(), item.getStart() - screen.getStart()) - besideMargin;
        if (biggestSpace < width)
            return {};

        int x = right ? juce::jmin (screen.getEnd() - width - screenEdgeGap, item.getEnd())
                      : juce::jmax (screen.getStart() + screenEdgeGap, item.getStart() - width);
        if (border == 0)
            x += right ? 1 : -1;
        return juce::jmax (screen.getStart() + nearEdgeMargin, juce::jmin (screen.getEnd() - (width + farEdgeMargin), x));
    }

    // Whether the framework lays a sub-menu of this width beside its item,
    // wherever within the rounding spare the item lies.
    bool liesBeside (int width, juce::Range<int> item, juce::Range<int> screen, std::optional<bool> parentGoesRight, int border)
    {
        for (const int shift : { -roundingSpare, 0, roundingSpare })
        {
            const auto shifted = item + shift;
            const auto x = frameworkSubMenuX (width, shifted, screen, parentGoesRight, border);
            if (! x.has_value() || juce::Range<int> (*x, *x + width).intersects (shifted))
                return false;
        }
        return true;
    }

    // The items as the menu's window makes them; a separator at the end is dropped.
    std::vector<ItemSize> itemSizes (const juce::PopupMenu& menu, juce::LookAndFeel& lookAndFeel, const juce::PopupMenu::Options& options)
    {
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

        return items;
    }

    // A break after every full column but the last.
    void breakIntoColumns (juce::PopupMenu& menu, int numItems, int perColumn)
    {
        int index = 0;
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++index)
            it.getItem().shouldBreakAfter = (index + 1) % perColumn == 0 && index + 1 < numItems;
    }

    // What every menu of a tree is measured and placed with.
    struct Tree
    {
        juce::LookAndFeel& lookAndFeel;
        const juce::PopupMenu::Options& options;
        Frame frame;
        juce::Rectangle<int> screen;
    };

    // Breaks each sub-menu of menu, and theirs in turn, into the columns in
    // which the framework lays it beside the item that opens it: the fewest
    // in which it needs no scrolling, else the most that fit (it scrolls).
    // menu is laid out as size, its window spanning window on the screen;
    // parentWindow is the span of the menu it opens from, if any.
    void placeSubMenus (juce::PopupMenu& menu, const Size& size, juce::Range<int> window, std::optional<juce::Range<int>> parentWindow,
                        const Tree& tree)
    {
        // The framework lets a sub-menu of a sub-menu go on in the direction in
        // which its parent went, judged by the windows' centres.
        std::optional<bool> goesRight;
        if (parentWindow.has_value())
            goesRight = window.getStart() + window.getLength() / 2 > parentWindow->getStart() + parentWindow->getLength() / 2;

        const juce::Range<int> screen (tree.screen.getX(), tree.screen.getRight());
        int index = 0;

        for (juce::PopupMenu::MenuItemIterator it (menu); it.next(); ++index)
        {
            auto& item = it.getItem();
            if (item.subMenu == nullptr || ! item.isEnabled)
                continue;

            const auto items = itemSizes (*item.subMenu, tree.lookAndFeel, tree.options);
            if (items.empty())
                continue;

            const auto opener = itemExtent (size, tree.frame, window.getStart(), index);
            const int mostUseful = juce::jlimit (1, mostColumns, (int) items.size());
            std::optional<Size> chosen;

            for (int columns = 1; columns <= mostUseful; ++columns)
            {
                auto candidate = menuSize (items, columns, tree.frame, tree.screen);
                if (! liesBeside (candidate.width, opener, screen, goesRight, tree.frame.border))
                    continue;

                const bool scrolls = candidate.scrolls;
                chosen = std::move (candidate);
                if (! scrolls)
                    break;
            }

            // With no number of columns clear of the item, the menu keeps to
            // one. Items are kept narrow enough (MenuItemText) for one column
            // to fit beside any item, but the framework lets a sub-menu of a
            // sub-menu go on in its parent's direction when it fits 4 pixels
            // from the screen's edge, then keeps it 6 pixels from that edge:
            // a pixel over its item. One column that fits on neither side the
            // framework lays out narrower, on the side with more room.
            if (! chosen.has_value())
                chosen = menuSize (items, 1, tree.frame, tree.screen);

            const bool moreRoomRight = screen.getEnd() - opener.getEnd() >= opener.getStart() - screen.getStart();
            const int x = frameworkSubMenuX (chosen->width, opener, screen, goesRight, tree.frame.border)
                              .value_or (moreRoomRight ? juce::jmin (screen.getEnd() - chosen->width - screenEdgeGap, opener.getEnd())
                                                       : juce::jmax (screen.getStart() + screenEdgeGap, opener.getStart() - chosen->width));

            breakIntoColumns (*item.subMenu, (int) items.size(), chosen->perColumn);
            placeSubMenus (*item.subMenu, *chosen, { x, x + chosen->width }, window, tree);
        }
    }
} // namespace

juce::PopupMenu::Options optionsFor (juce::PopupMenu& menu, juce::Component& control, juce::LookAndFeel& lookAndFeel)
{
    auto options = juce::PopupMenu::Options().withTargetComponent (&control);

    const auto controlOnScreen = control.getScreenBounds();
    const auto* display = juce::Desktop::getInstance().getDisplays().getDisplayForPoint (controlOnScreen.getCentre());
    if (display == nullptr || ! control.isShowing())
        return options;

    // The framework measures a top-level menu, and its sub-menus, in the
    // control's scale.
    const float scale = scaleOf (control, lookAndFeel);
    const auto screen = (display->safeAreaInsets.subtractedFrom (display->totalArea).toFloat() / scale).toNearestInt();
    const auto controlArea = (controlOnScreen.toFloat() / scale).toNearestInt();

    const auto items = itemSizes (menu, lookAndFeel, options);
    if (items.empty())
        return options;

    const Frame frame { lookAndFeel.getPopupMenuBorderSizeWithOptions (options),
                        lookAndFeel.getPopupMenuColumnSeparatorWidthWithOptions (options) };
    const auto where = plan (items, frame, controlArea, screen);
    breakIntoColumns (menu, (int) items.size(), where.size.perColumn);

    // The framework aligns the menu's left edge with the target area's and
    // keeps the menu on the screen.
    const int x = juce::jmax (screen.getX() + nearEdgeMargin,
                              juce::jmin (screen.getRight() - (where.size.width + farEdgeMargin), where.targetArea.getX()));
    placeSubMenus (menu, where.size, { x, x + where.size.width }, {}, { lookAndFeel, options, frame, screen });

    // Every menu of the tree now has the columns it is to have: one without a
    // break is to keep to one column, where the framework would add columns
    // to one that scrolls, which might then not fit. Options pass on to the
    // sub-menus; the framework ignores this bound in a menu with breaks.
    options = options.withMaximumNumColumns (1);

    if (where.beside)
        options = options.withTargetScreenArea ((where.targetArea.toFloat() * scale).toNearestInt());
    return options;
}

float scaleOf (juce::Component& control, juce::LookAndFeel& lookAndFeel)
{
    return lookAndFeel.shouldPopupMenuScaleWithTargetComponent (juce::PopupMenu::Options().withTargetComponent (&control))
               ? juce::Component::getApproximateScaleFactorForComponent (&control)
               : 1.0f;
}
} // namespace MenuPlacement
