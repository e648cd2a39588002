#pragma once

// The device's menus move the keyboard focus over the items that can be
// chosen only: Up and Down pass greyed items and separators by, and a
// submenu opened from the keys starts on its first item that can be chosen.
// The desktop's menu stops on greyed items, so the shell steers the menu
// tracked by a UI thread from that thread's message filter.

#include <windows.h>

#include <vector>

// Where the focus goes from `current` (-1 for none) one step down (+1) or up
// (-1) over `choosable`, round the ends as the menu goes; -1 when no item
// can be chosen.
int NextChoosableItem(const std::vector<bool>& choosable, int current, int step);

// Looks at a message the menu tracked by this thread is about to read; true
// when the message was taken here and the menu must not read it.
bool FilterMenuMessage(const MSG& msg);

// The note the filter leaves itself behind a key that opens a submenu; it
// means nothing once the menu has closed.
bool IsMenuFocusNote(const MSG& msg);
