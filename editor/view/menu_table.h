// MENU_1, the main window's menu bar, as data: one row per menu, submenu,
// item or separator in the order they appear. The text after a tab in an
// item is its key text, shown at the right of the menu.
#pragma once

#include <span>

namespace orv {

enum class MenuRow { Menu, Submenu, End, Item, GrayedItem, Separator };

struct MenuRecord {
    MenuRow row;
    int id; // the command of an item; 0 for the other rows
    const char* text;
};

// The whole bar: each Menu and Submenu row is closed by an End row.
std::span<const MenuRecord> MenuTable();

// The top-level item that the playing state adds to the bar.
extern const MenuRecord StopMenuItem;

} // namespace orv
