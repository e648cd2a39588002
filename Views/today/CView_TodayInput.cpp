/*
 * Turns window messages, sizes and keys into day steps and list placement. The list part gets
 * messages and keys first, and this view handles what it leaves. Stepping by arrow key is split in
 * two: key-down moves the day and key-up requests its load.
 */
#include <devicecompat.h>

#include "Views/today/CView_Today.h"

#include "Dialogs/previews/ItemDetailsDialog.h"
#include "Views/base/ViewLock.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"

void CView_Today::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_listPart.HandleMessage(message, wParam, lParam))
        return;
    if (message == WM_NAVBAR_HOT1)
        MoveDay(1, false);
    else if (message == WM_NAVBAR_HOT2)
        MoveDay(-1, false);
}

void CView_Today::OnSize(UINT, int width, int height)
{
    // LayoutBand comes first because PlaceList takes the list's top from m_band.
    LayoutBand();
    GetNavBar().FitWidth();
    PlaceList(width, height);
    // A running load finishes first; the wait answers the list's own sizing.
    if (GetWorker().IsStarted()) {
        ViewLock::Ui lock(GetViewLock());
    }
    GetFilterIndicator().Place();
}

void CView_Today::PlaceList(int width, int height)
{
    HWND list = GetListControl().GetHwnd();
    if (!list)
        return;
    // Below the band; an empty band leaves the list at its top.
    int top = m_band.bottom > m_band.top ? m_band.bottom + 1 : m_band.top;
    // With a band ending at row 39 and a height of 240, the list starts at 40 and is 200 high. A
    // window no taller than the band gives height 0, not a negative one.
    MoveWindow(list, 0, top, width, height > top ? height - top : 0, FALSE);
}

void CView_Today::OnKeyDown(UINT virtualKey, LPARAM)
{
    if (m_listPart.RunCalendarKey(virtualKey))
        return;
    if (virtualKey == VK_RETURN)
        m_listPart.OpenSelection(GetSelection());
    else if (virtualKey == VK_LEFT)
        MoveDay(-1, true);
    else if (virtualKey == VK_RIGHT)
        MoveDay(1, true);
}

// Holding an arrow key for five steps moves five days but asks for one load, here.
void CView_Today::OnKeyUp(UINT virtualKey, LPARAM)
{
    UpdateMenuBar(false);
    if (virtualKey == VK_LEFT || virtualKey == VK_RIGHT) {
        Redraw();
        RequestDayLoad();
    }
}

void CView_Today::OnPenDown(UINT, int, int, int, int)
{
    MenuRefreshBody();
}

void CView_Today::OnSetFocus(HWND)
{
    UpdateTitle();
    if (HWND list = GetListControl().GetHwnd())
        SetFocus(list);
}

void CView_Today::OpenItemDetails(CEOID oid, int kind, double day, double occurrence)
{
    ItemDetailsDialog::Show(m_hwnd, oid, kind, day, 1, occurrence);
}
