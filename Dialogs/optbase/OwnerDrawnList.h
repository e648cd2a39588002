#pragma once

#include <windows.h>
#include <commctrl.h>

#include <functional>

// What the program's owner-drawn list views share: a report view without
// column header whose rows carry a text of blanks, so that the list view
// sizes and selects rows as usual while the row content is drawn by the
// program in the custom-draw post-paint stage.

// The list style of the category, attendee and template lists.
constexpr DWORD kOwnerDrawnListStyle =
    WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
// One-click activation plus the device's no-horizontal-scroll and gradient
// bits.
constexpr DWORD kOwnerDrawnListExStyle = 0x30000040;
// The device's list-view extended bits without a desktop meaning (no
// horizontal scroll bar, gradient selection); on the desktop 0x10000000 is a
// different switch, so these never reach the desktop's list view.
constexpr DWORD kDeviceOnlyListExBits = 0x30000000;
// The notification that the device's list view sends to ask whether its
// parent draws the rows itself; the lists answer 1.
constexpr UINT kListQueryNotify = static_cast<UINT>(-50);
// The item text of every owner-drawn row: 113 blanks and an "x".
extern const wchar_t kOwnerDrawnRowText[];

// Makes the list view over the parent's client area in the lists' 9-point
// system font; style 0 stands for kOwnerDrawnListStyle. The caller sets the
// extended style once any subclassing is in place.
HWND CreateOwnerDrawnList(HWND parent, HINSTANCE module, int controlId, DWORD style,
                          const wchar_t* name);
// On LVN_ITEMCHANGED: a row whose selection changed is repainted whole. The
// platform repaints only the part under its placeholder text, and the
// highlight the lists draw spans the row: a strip of it would stay behind.
void RepaintRowOnSelectionChange(HWND list, const NMHDR* header);
// Sets the extended list-view style with the device-only bits removed.
void SetListExStyle(HWND list, DWORD exStyle);
// Deletes every row and column (at most ten) and inserts the one narrow
// left-aligned column the rows live in.
void ResetListColumns(HWND list);
// The width the rows are drawn to: the list's, which leaves out the vertical
// scroll bar while the rows overflow one page. The column takes that width:
// the device's list has no horizontal scroll bar, the desktop's would show
// one for a wider column.
int UpdateListWidths(HWND list);
// In the item pre-paint stage: the list view draws the row's placeholder
// text in the background colour, so that its cut end never shows.
void HidePlaceholderText(NMLVCUSTOMDRAW* draw);
// The custom-draw stages of an owner-drawn list: each row's placeholder
// text hidden, then drawRow called after the list has painted the row, with
// the row's bounds (or the record's rectangle when the list gives none). The
// result for the dialog to return.
LRESULT DrawOwnerDrawnRows(HWND list, NMLVCUSTOMDRAW* draw,
                           const std::function<void(HDC, int, RECT)>& drawRow);
// The row of an LVN_ITEMCHANGED that took the focus without the selection,
// or -1. The lists make such a row the selection, except while they move the
// selection themselves, when the rows pass through that state.
int RowFocusedWithoutSelection(const NMHDR* header);
// Selects and focuses the row and scrolls it into view; with focus the list
// takes the keyboard focus too.
void SelectListRow(HWND list, int row, bool focus);
// A single-selection list whose own key handling left more than one row
// selected (the desktop's list view keeps the row it moved from) selects the
// focused row alone, so that what shows highlighted is what commands act on.
void KeepSingleSelection(HWND list);
// The row's 32-bit item data; false when the row cannot be read.
bool GetListRowData(HWND list, int row, LPARAM* data);
// The selected row, or -1.
int GetListSelectedRow(HWND list);
// Moves the list over the rectangle, or over its parent's client area.
void MoveListOver(HWND list, const RECT* rect);
// Appends a row with the blank text and the item data; its index or -1.
int AppendListRow(HWND list, LPARAM data);
// The selected row's state in a custom-draw record: the device's list view
// reports it in the record, the desktop's only through the row's state.
bool IsListRowSelected(HWND list, int row);
// The dialog's client area below its header bar, if it has one.
RECT GetDialogFreeArea(HWND dialog, HWND header);
// Answers a notification from a list in the dialog's message result.
LRESULT SetDialogResult(HWND dialog, LRESULT result);
