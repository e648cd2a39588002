#pragma once

#include <windows.h>
#include <commctrl.h>

// The one-column text list of the template chooser and the quick-text
// dialog: the report view of the owner-drawn lists, but with item texts the
// list view draws itself.

// Full-row selection and one-click activation, with the device's own
// no-horizontal-scroll and gradient bits.
constexpr DWORD kTextListExStyle = 0x30000060;

// Creates the list view over the parent with one left-aligned column of
// width 10; null when it cannot be made.
HWND CreateTextList(HWND parent, UINT id);
// The column spans the screen's width, less a vertical scroll bar while the
// rows do not fit on one page, and never more than the list's own width: the
// texts never scroll sideways.
void FitTextListColumn(HWND list);
