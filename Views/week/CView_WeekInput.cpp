/*
 * Turns keys, taps and menu commands into moves of the current date or requests to the main
 * window. Arrow keys, the navigation bar's messages and a tap on another day all end in StepDay,
 * while opening the Today view and the star, pound and space shortcuts go through PostToMain. The
 * menu code fills m_menuBarRecord, adds this view's entries and sets the check marks from the same
 * FilterOptions that the filter commands work on.
 */
#include <devicecompat.h>

#include "Views/week/CView_Week.h"

#include "Views/list/CalendarFilterMenu.h"
#include "Views/base/CViewManager.h"
#include "Views/list/ItemMenus.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewIds.h"
#include "Views/base/ViewKeys.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/editors/EditorIds.h"
#include "Views/base/ViewStringIds.h"

void CView_Week::PostToMain(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Posted rather than sent, so a key or tap handler does not wait for the view switch or
    // command it asks for. Without a main window the request is dropped.
    if (HWND main = GetMainWindow())
        PostMessageW(main, message, wParam, lParam);
}

void CView_Week::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NAVBAR_HOT1 || message == WM_NAVBAR_HOT2)
        StepDay(message == WM_NAVBAR_HOT1 ? kWeekDays : -kWeekDays);
    else
        CViewBase::OnMessage(message, wParam, lParam);
}

void CView_Week::OnKeyDown(UINT virtualKey, LPARAM)
{
    if (virtualKey == VK_RETURN)
        PostToMain(WM_SWITCH_VIEW, kViewToday, 0);
    else if (IsStarKey(virtualKey))
        PostToMain(WM_COMMAND, kViewCmdToday, 0);
    else if (IsPoundKey(virtualKey))
        PostToMain(WM_COMMAND, kViewCmdOptions, 0);
}

void CView_Week::OnKeyUp(UINT virtualKey, LPARAM)
{
    if (virtualKey == VK_SPACE) {
        PostToMain(WM_COMMAND, kViewCmdToday, 0);
        return;
    }
    WeekArrow arrow{};
    if (!WeekArrowOfKey(virtualKey, &arrow))
        return;
    const WeekOptions& week = GetOptions()->Week;
    int current = WholeDay(GetCurrentDate());
    WeekStepOptions stepOptions{week.TopDown.IsOn(), week.NavByWeek.IsOn(), week.TodayAtTop.IsOn()};
    // The step depends on the day's place in the shown week as well as its weekday: with today on
    // top, box 0 spans both columns and needs its own steps.
    StepDay(WeekKeyStep(arrow, current - FirstDay(), Weekday(current), stepOptions));
}

void CView_Week::OnPenDown(UINT, int x, int y, int, int)
{
    int day = 0;
    {
        // The lock covers only the search through the boxes; it is released before StepDay moves
        // the week.
        ViewLock::Ui lock(GetViewLock());
        POINT point = {x, y};
        for (const DayCell& cell : m_cells) {
            // The boxes are inclusive, but PtInRect leaves out the right and bottom edges, hence
            // the added 1.
            RECT box = {cell.cell.left, cell.cell.top, cell.cell.right + 1, cell.cell.bottom + 1};
            if (PtInRect(&box, point)) {
                day = cell.day;
                break;
            }
        }
    }
    // Zero means that the tap hit a gap between boxes or a box that has no day yet.
    if (day == 0)
        return;
    int current = WholeDay(GetCurrentDate());
    // The first tap selects the day, a second one opens it.
    if (day != current)
        StepDay(day - current);
    else
        PostToMain(WM_SWITCH_VIEW, kViewToday, 0);
}

void CView_Week::UpdateMenuBar(bool)
{
    if (!BuildFilteredMenuBar(FilterOptions()))
        return;
    HMENU popup = m_menuBarRecord.rightPopup;
    const UINT top[][2] = {{kViewCmdNewAppointment, IDS_EDITOR_APPOINTMENT_EDITOR_NEW_TITLE},
                           {kViewCmdNewTask, IDS_EDITOR_TASK_EDITOR_NEW_TITLE},
                           {kViewCmdToday, IDS_VIEW_TODAY},
                           {kViewCmdGoToDate, IDS_VIEW_GO_TO_DATE}};
    // Counting up from position 0 puts these four entries, in this order, above whatever the popup
    // already holds.
    UINT position = 0;
    for (const auto& item : top)
        InsertMenuW(popup, position++, MF_BYPOSITION | MF_STRING, item[0], GetResString(item[1]));
    HMENU view = m_menuBarRecord.subMenu;
    AppendCalendarViewItems(view, FilterOptions());
    CheckMenu(view);
    CreateMenuBarFromRecord(false);
}

void CView_Week::OnInitMenuPopup(HMENU menu, UINT, BOOL)
{
    CheckMenu(menu);
}

void CView_Week::CheckMenu(HMENU menu)
{
    CheckCalendarViewItems(menu, FilterOptions());
}

void CView_Week::OnCommand(UINT id, HWND control, UINT code)
{
    // Application commands go first; the filter gets an id only when they did not take it.
    if (!RunAppCommand(id, control, code))
        RunFilterCommandBody(id, FilterOptions());
}
