/*
 * Turns the agenda view's window messages, keys and pen strokes into calls on its list part, or
 * into moves of the shown period by one page of days. The list part is offered messages and keys
 * first, and paging is tried when it does not take them. A pen stroke selects on pen down and is
 * judged as a flick or a tap on pen up.
 */
#include <devicecompat.h>

#include "Views/agenda/CView_Agenda.h"

#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/DrawHelpers.h"
#include "core/DateTime.h"
#include "pim/ListEntry.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

// A notification the view answers with a beep; which part sends it is left open.
constexpr UINT kBeepNotification = 1000;
// Flick directions: towards the left, towards the right.
constexpr int kFlickLeft = 1;
constexpr int kFlickRight = 2;

// Read from the options at each call, so a changed day setting applies to the next move.
int PageDays()
{
    return AgendaDayCount(GetOptions()->Agenda.Days.GetValue());
}

} // namespace

void CView_Agenda::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_listPart.HandleMessage(message, wParam, lParam))
        return;
    if (message == WM_NAVBAR_HOT1)
        MoveDays(PageDays());
    else if (message == WM_NAVBAR_HOT2)
        MoveDays(-PageDays());
}

void CView_Agenda::OnNotify(NMHDR*, HWND, UINT_PTR, UINT code)
{
    if (code == kBeepNotification)
        MessageBeep(MB_ICONQUESTION);
}

void CView_Agenda::OnSize(UINT, int, int)
{
    GetNavBar().FitWidth();
    LayoutListOrRetry();
    GetFilterIndicator().Place();
}

void CView_Agenda::LayoutList()
{
    m_listPart.Layout(ListTop());
}

void CView_Agenda::OnVScroll(HWND, UINT code, int position, SCROLLINFO& info)
{
    m_listPart.OnVScroll(code, position, info);
}

void CView_Agenda::OnKeyDown(UINT virtualKey, LPARAM)
{
    if (m_listPart.RunCalendarKey(virtualKey))
        return;
    if (virtualKey == VK_RETURN)
        m_listPart.OpenSelection(GetSelection());
    else if (virtualKey == VK_LEFT)
        MoveDays(-PageDays());
    else if (virtualKey == VK_RIGHT)
        MoveDays(PageDays());
}

void CView_Agenda::OnKeyUp(UINT, LPARAM)
{
    MenuRefreshBody();
}

void CView_Agenda::OnSetFocus(HWND)
{
    TitleOnFocusBody();
}

void CView_Agenda::OnPenDown(UINT, int x, int y, int, int)
{
    m_listPart.PenDownSelect(x, y, ListTop());
}

void CView_Agenda::OnPenUp(UINT, int x, int y, int, int)
{
    int flick = GetFlickDirection(x, y);
    // The flick is tested before the tap, so a stroke that turns the page does not also open the
    // entry under it. Towards the left goes back, as VK_LEFT does.
    if (flick == kFlickLeft || flick == kFlickRight) {
        MoveDays(flick == kFlickLeft ? -PageDays() : PageDays());
        return;
    }
    ListSelection tapped = m_listPart.Tap(x, y, ListTop());
    // A tap that lands on a header opens nothing.
    if (tapped.kind != kEntryHeader)
        m_listPart.OpenSelection(tapped);
}
