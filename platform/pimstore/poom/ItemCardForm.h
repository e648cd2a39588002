#pragma once

#include <windows.h>

namespace tarvel::pimstore {

class PoomItemBase;

// The device's card of an item: the item's fields on a full-screen form,
// closed by Back or the right soft key; the left soft key opens the item's
// edit form and saves what it accepts. -1 when the card could not be shown.
INT_PTR RunItemCard(PoomItemBase& item, HWND owner);

} // namespace tarvel::pimstore
