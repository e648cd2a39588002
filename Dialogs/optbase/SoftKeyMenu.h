#pragma once

#include <windows.h>

// One item of a soft-key pop-up: a command and its text's string id, or a
// separator (command 0).
struct SoftKeyMenuItem {
    UINT command;
    UINT textId;
};

// The soft-key menu of the dialogs and pages with a fixed menu of their own:
// OK (11004) on the left, and on the right a pop-up captioned with the
// text of popupTextId holding the items in their order. Null when the menu
// cannot be made; the caller hands it to the menu bar, which owns it then.
HMENU CreateSoftKeyMenu(UINT popupTextId, const SoftKeyMenuItem* items, int count);
