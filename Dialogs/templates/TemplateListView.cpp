#include "Dialogs/templates/TemplateListView.h"

#include <devicecompat.h>

#include "Dialogs/optbase/OwnerDrawnList.h"

HWND CreateTextList(HWND parent, UINT id)
{
    RECT client = {};
    GetClientRect(parent, &client);
    HWND list = CreateWindowExW(0, WC_LISTVIEWW, L"", kOwnerDrawnListStyle, 0, 0, client.right,
                                client.bottom, parent,
                                reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
    if (!list)
        return nullptr;
    SetListExStyle(list, kTextListExStyle);
    ResetListColumns(list);
    return list;
}

void FitTextListColumn(HWND list)
{
    if (!list)
        return;
    int width = GetSystemMetrics(SM_CXSCREEN);
    if (ListView_GetCountPerPage(list) < ListView_GetItemCount(list))
        width -= GetSystemMetrics(SM_CXVSCROLL);
    // The device's list spans the screen and never scrolls sideways; a list
    // in a framed window is narrower, and the column stays inside it.
    RECT client = {};
    if (GetClientRect(list, &client) && client.right > 0 && client.right < width)
        width = client.right;
    ListView_SetColumnWidth(list, 0, width);
}
