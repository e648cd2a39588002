/*
 * Turns keys, pen taps and window messages into changes of the current date, the preview pane or
 * the shown view. Arrow keys pass through MoveSelection, which may scroll the grid without loading
 * while a key is held; releasing the key calls it again with zero, and that call wakes the loader.
 * A tap is a pair: pen-down stores the cell and pen-up acts on it only if it hits the same one.
 * The cell layout is shared with the painter, so hit tests read it under the view lock.
 */
#include <devicecompat.h>

#include "Views/month/CView_Month.h"

#include "Views/base/CViewManager.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewIds.h"
#include "Views/base/ViewKeys.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CDeviceInfo.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

// Set while held arrow keys have scrolled the grid without loading; one
// flag for the whole program, as only one Month view exists.
volatile LONG g_gridScrolled = 0;

bool IsArrowKey(UINT key)
{
    return key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN;
}

// Both edges count as inside, since the layout's rectangles include their last pixel: with right
// at 39, x = 39 is a hit.
bool Contains(const RECT& rect, int x, int y)
{
    return x >= rect.left && x <= rect.right && y >= rect.top && y <= rect.bottom;
}

} // namespace

bool CView_Month::IsGridScrolled()
{
    return g_gridScrolled != 0;
}

// Posting lets the running key or pen handler return before the main window acts. Without a main
// window the message is dropped.
void CView_Month::PostToMain(UINT message, WPARAM wParam)
{
    if (HWND main = GetMainWindow())
        PostMessageW(main, message, wParam, 0);
}

void CView_Month::SwitchToToday()
{
    PostToMain(WM_SWITCH_VIEW, kViewToday);
}

void CView_Month::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MONTH_RETRY_LOAD:
        WakeLoader();
        break;
    case WM_VIEW_WAIT_CURSOR:
        ShowWaitCursor(wParam != 0);
        break;
    case WM_NAVBAR_HOT1:
        if (m_manager)
            m_manager->SetCurrentDate(NextMonth(GetCurrentDate()), true);
        break;
    case WM_NAVBAR_HOT2:
        if (m_manager)
            m_manager->SetCurrentDate(PreviousMonth(GetCurrentDate()), true);
        break;
    default:
        CViewBase::OnMessage(message, wParam, lParam);
        break;
    }
}

void CView_Month::OnSize(UINT, int, int)
{
    FitChildrenBody();
    LayoutListOrRetry();
}

void CView_Month::LayoutList()
{
    Layout();
}

void CView_Month::OnSetFocus(HWND)
{
    TitleOnFocusBody();
}

bool CView_Month::IsWeekStepKey(UINT virtualKey)
{
    // A key the user holds down on the keypad moves by weeks; a key that
    // only arrives as a message moves by days.
    return (GetKeyState(static_cast<int>(virtualKey)) & 0x8000) != 0;
}

// A delta of zero means the arrow key was released: the exchange reads and clears the flag in one
// step, so a scroll's load is started once and a release without a scroll loads nothing. Any other
// delta moves the date first and then compares it with the old range.
void CView_Month::MoveSelection(int delta, bool defer)
{
    if (delta == 0) {
        if (InterlockedExchange(&g_gridScrolled, 0)) {
            WakeLoader();
            Redraw();
        }
    } else {
        GetWorker().ClearStillCurrent();
        // Read before the date moves, as the test needs the range still on screen: with days 100
        // to 141 shown and the date at 141, a delta of 1 gives 142 and scrolls.
        int first = FirstDay();
        int last = LastDay();
        MoveCurrentDate(m_manager, delta);
        int day = WholeDay(GetCurrentDate());
        if (day >= first && day <= last) {
            Redraw();
        } else {
            InterlockedExchange(&g_gridScrolled, 1);
            int step = MonthScrollDays(delta);
            {
                ViewLock::Ui lock(GetViewLock());
                m_firstDayShown += step;
                m_lastDayShown += step;
            }
            // The cells take their days from the shifted range, so they are renumbered before the
            // redraw.
            NumberCells();
            Redraw();
            if (!defer)
                WakeLoader();
        }
    }
    UpdateTitle();
}

void CView_Month::OnKeyDown(UINT virtualKey, LPARAM)
{
    if (IsStarKey(virtualKey)) {
        PostToMain(WM_COMMAND, kViewCmdToday);
        return;
    }
    if (IsPoundKey(virtualKey)) {
        PostToMain(WM_COMMAND, kViewCmdOptions);
        return;
    }
    switch (virtualKey) {
    case VK_RETURN:
        SwitchToToday();
        break;
    case VK_LEFT:
        MoveSelection(-1, true);
        break;
    case VK_RIGHT:
        MoveSelection(1, true);
        break;
    case VK_UP:
        MoveSelection(IsWeekStepKey(virtualKey) ? -7 : -1, true);
        break;
    case VK_DOWN:
        MoveSelection(IsWeekStepKey(virtualKey) ? 7 : 1, true);
        break;
    default:
        break;
    }
}

void CView_Month::OnKeyUp(UINT virtualKey, LPARAM)
{
    if (virtualKey == VK_SPACE) {
        TogglePreview();
        return;
    }
    if (IsArrowKey(virtualKey)) {
        MoveSelection(0, false);
        NumberCells();
    }
}

void CView_Month::TogglePreview()
{
    // The option is switched first because Layout reads it; the redraw comes last so that it shows
    // the new geometry.
    GetOptions()->Month.Preview.Toggle();
    SetupPreviewList();
    Layout();
    Redraw();
}

// Reads the layout, so the caller holds the view lock. Returns -1 for a point outside the cells,
// such as the header.
int CView_Month::CellAt(int x, int y) const
{
    for (int i = kMonthCells - 1; i >= 0; --i)
        if (Contains(m_layout.cells[i].cell, x, y))
            return i;
    return -1;
}

void CView_Month::OnPenDown(UINT, int x, int y, int, int)
{
    {
        ViewLock::Ui lock(GetViewLock());
        m_pressedCell = CellAt(x, y);
    }
    RecognizeTapAndHold(x, y, 2);
}

void CView_Month::OnPenUp(UINT, int x, int y, int, int)
{
    const COptions& options = *GetOptions();
    bool preview = options.Month.Preview.IsOn();
    int cell = -1;
    int day = 0;
    bool inPreview = false;
    {
        ViewLock::Ui lock(GetViewLock());
        inPreview = preview && Contains(m_layout.previewArea, x, y);
        cell = CellAt(x, y);
        if (cell >= 0)
            day = m_layout.cells[cell].day;
    }
    if (inPreview) {
        SwitchToToday();
        return;
    }
    if (cell >= 0 && cell == m_pressedCell) {
        const CDeviceInfo* device = GetDeviceInfo();
        bool noTouch = device && device->IsSmartphone();
        // Without a preview, or on a smartphone, one tap selects the day and leaves the view. With
        // a preview the first tap only selects, and a tap on the day already selected leaves.
        if (!preview || noTouch) {
            if (m_manager)
                m_manager->SetCurrentDate(day, false);
            SwitchToToday();
            return;
        }
        if (day == WholeDay(GetCurrentDate())) {
            SwitchToToday();
        } else {
            if (m_manager)
                m_manager->SetCurrentDate(day, false);
            UpdateTitle();
            Redraw();
        }
    }
    ViewLock::Ui lock(GetViewLock());
    m_pressedCell = -1;
}
