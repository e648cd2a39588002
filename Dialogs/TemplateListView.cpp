/*
 * Creates and sizes a one-column list view and holds the steps of its type-ahead. TypeAheadLetters
 * turns a key into letters, StartsWithOneOf tests a row's text against them, and NextTypeAheadRow
 * picks one of the rows that matched. FilterListKey passes key messages through the options'
 * translation, with the last key remembered in one variable for all lists.
 */
#include "Dialogs/TemplateListView.h"

#include <devicecompat.h>

#include "core/CApplication.h"
#include "core/CDeviceInfo.h"
#include "core/CKeypadMap.h"
#include "core/DeviceTraits.h"

namespace {

UINT g_lastListKey = 0;

} // namespace

HWND CreateDeviceListView(HWND parent, UINT id, DWORD style, DWORD exStyle)
{
    RECT client = {};
    GetClientRect(parent, &client);
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", style, 0, 0, client.right, client.bottom,
                                parent, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
    if (!list)
        return nullptr;
    // List-view extended styles are not window extended styles, so they need this separate call
    // after creation.
    ListView_SetExtendedListViewStyle(list, exStyle & ~kDeviceOnlyListExBits);
    LVCOLUMNW column = {};
    column.mask = LVCF_FMT | LVCF_WIDTH;
    column.fmt = LVCFMT_LEFT;
    column.cx = 10;
    ListView_InsertColumn(list, 0, &column);
    return list;
}

void UpdateDeviceListColumn(HWND list)
{
    if (!list)
        return;
    int width = GetSystemMetrics(SM_CXSCREEN);
    // With ten rows to a page, ten items keep the full width and eleven give up the scroll bar's.
    if (ListView_GetCountPerPage(list) < ListView_GetItemCount(list))
        width -= GetSystemMetrics(SM_CXVSCROLL);
    ListView_SetColumnWidth(list, 0, width);
}

int TypeAheadLetters(UINT key, wchar_t* out, int size)
{
    if (!out || size <= 0)
        return 0;
    out[0] = L'\0';
    if (!GetDeviceTraits().touchScreen && IsLandscapeScreen()) {
        if (key == VK_F8)
            key = L'*';
        else if (key == VK_F9)
            key = L'#';
    }
    switch (key) {
    case VK_BACK:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_CAPITAL:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        return 0;
    default:
        break;
    }
    wchar_t ch = static_cast<wchar_t>(key);
    CharUpperBuffW(&ch, 1);
    return KeyLetters(GetApp()->GetKeypadMap(), ch, out, size);
}

bool StartsWithOneOf(const wchar_t* text, const wchar_t* letters)
{
    if (!text || !*text || !letters || !*letters)
        return false;
    wchar_t first = text[0];
    CharUpperBuffW(&first, 1);
    first = FoldLetter(first);
    // Raised again in case folding changed the case, since the letters are compared as capitals.
    CharUpperBuffW(&first, 1);
    return wcschr(letters, first) != nullptr;
}

int NextTypeAheadRow(const int* matches, int count, int selectedRow)
{
    if (!matches || count <= 0)
        return -1;
    // The last match is left out so that it wraps: for matches 2, 5, 9, selecting 5 gives 9, while
    // 9 or an unmatched 3 gives 2.
    for (int i = 0; i + 1 < count; ++i)
        if (matches[i] == selectedRow)
            return matches[i + 1];
    return matches[0];
}

UINT FilterListKey(UINT message, WPARAM key, LPARAM data)
{
    UINT out = message;
    GetOptions()->TranslateRevKey(&g_lastListKey, &out, message, key, data, true);
    return out;
}
