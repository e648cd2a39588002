#pragma once

#include <windows.h>

#include <pimstore.h>

// What the preview dialogs do with a "contact:" link the viewer resolved:
// the device's own card of that contact, over the dialog.
void DisplayContactCard(HWND owner, CEOID oid);
