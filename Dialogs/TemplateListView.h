#pragma once

#include <windows.h>
#include <commctrl.h>

// The one-column report list of the template chooser and the quick-text
// dialog, and its phone-keypad type-ahead.

// Child, visible, report view without a column header, single selection, the
// selection always shown.
constexpr DWORD kDeviceListStyle = 0x5000400D;
// Full-row selection and one-click activation, with the device's own
// no-horizontal-scroll and gradient bits.
constexpr DWORD kDeviceListExStyle = 0x30000060;
// Bits of the device's list view that the desktop's reads as other flags.
constexpr DWORD kDeviceOnlyListExBits = 0x30000000;

// Creates the list view over the parent with its extended style (without the
// device-only bits) and one left-aligned column of width 10.
HWND CreateDeviceListView(HWND parent, UINT id, DWORD style, DWORD exStyle);
// The column spans the screen's width, less a vertical scroll bar while the
// rows do not fit on one page.
void UpdateDeviceListColumn(HWND list);

constexpr int kMaxTypeAheadMatches = 64;
constexpr int kTypeAheadLetters = 16;

// The letters a key types in the lists: the key's letter group of the phone
// keypad plus its digit, or the character itself. 0 for keys that never type
// ahead (Back, Shift, Control, Caps Lock, the arrows).
int TypeAheadLetters(UINT key, wchar_t* out, int size);
// The text's first character, folded to its base letter and upper-cased, is
// one of the letters.
bool StartsWithOneOf(const wchar_t* text, const wchar_t* letters);
// The row to select among the matching rows: the one after the selected row
// when that row matches and is not the last match, else the first match; -1
// without matches.
int NextTypeAheadRow(const int* matches, int count, int selectedRow);

// The key filter of the lists, one state for all of them: with App.RevKey on,
// the release of a key other than the last one pressed comes back as a press.
// Returns the message to handle.
UINT FilterListKey(UINT message, WPARAM key, LPARAM data);
