/*
 * Builds the menus that list views share: the menu bar with its filter sub-menu, the commands for
 * new items, and the check marks of the calendar filter. A full menu takes two steps, first
 * BuildFilteredMenuBar to fill m_menuBarRecord, to whose menus items can then be added, and then
 * OpenFullMenu to turn the record into a bar and open it. Filter items are built and checked under
 * the view lock because they read the filter lists.
 */
#include <devicecompat.h>

#include "Views/base/CViewBase.h"

#include "Dialogs/categories/CCategoriesDialog.h"
#include "Views/list/CalendarFilterMenu.h"
#include "Views/list/ItemMenus.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "core/AppServices.h"
#include "core/CDeviceInfo.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "pim/CategoryTable.h"
#include "pim/ItemCommands.h"
#include "pim/ListEntry.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/PimItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/ToggleSetting.h"
#include "Dialogs/editors/EditorIds.h"
#include "Dialogs/previews/PreviewIds.h"
#include "Dialogs/templates/TemplateIds.h"
#include "Views/base/ViewStringIds.h"

namespace {

// The view's quick filters in its sub-menu.
constexpr int kMaxViewQuickFilters = 4;

void AppendString(HMENU menu, UINT id, UINT stringId)
{
    AppendMenuW(menu, MF_STRING, id, GetResString(stringId));
}

} // namespace

void CViewBase::EditItemCopy(CEOID oid, int kind, double day)
{
    EditListItemCopy(m_hwnd, oid, kind, day);
}

void CViewBase::ShowItemCreated()
{
    ResMessageBox(m_hwnd, IDS_PREVIEW_ITEM_CREATED, 0, MB_ICONINFORMATION);
}

// Without TPM_RETURNCMD the chosen item arrives at m_hwnd as WM_COMMAND. The menu is not destroyed
// here and stays with the caller.
void CViewBase::TrackMenu(HMENU menu, int screenX, int screenY)
{
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, screenX, screenY, 0, m_hwnd, nullptr);
}

// Needs a filled m_menuBarRecord; creating the bar empties the record, so it has to be built again
// before the next call.
void CViewBase::OpenFullMenu()
{
    CreateMenuBarFromRecord();
    OpenRightSoftKeyMenu();
}

void CViewBase::AppendNewItemCommands(HMENU menu, UINT appointmentText, UINT taskText)
{
    AppendString(menu, kViewCmdNewAppointment, appointmentText);
    AppendString(menu, kViewCmdNewTask, taskText);
}

bool CViewBase::BuildFilteredMenuBar(const ViewFilterOptions& filter)
{
    // A value of 1 in noCategories makes the filter count as active even with an empty category
    // list, which selects the other sub-menu text.
    return m_manager &&
           m_manager->BuildMenuBar(&m_menuBarRecord,
                                   IsFilterActive(filter.noCategories->GetValue()), false, false);
}

// Returns the position after the inserted entries, so the caller can go on from there: starting at
// 0 it gives 1 in landscape, where both commands share a sub-menu, and 2 otherwise.
UINT CViewBase::InsertNewItemCommands(HMENU popup, UINT position)
{
    if (IsLandscapeScreen()) {
        HMENU newItems = CreatePopupMenu();
        AppendNewItemCommands(newItems, IDS_VIEW_NEW_APPOINTMENT_SHORT, IDS_VIEW_NEW_TASK_SHORT);
        // Once inserted, the sub-menu belongs to the pop-up and is destroyed with it.
        InsertMenuW(popup, position++, MF_BYPOSITION | MF_POPUP,
                    reinterpret_cast<UINT_PTR>(newItems), GetResString(IDS_TEMPLATE_NEW));
        return position;
    }
    InsertMenuW(popup, position++, MF_BYPOSITION | MF_STRING, kViewCmdNewAppointment,
                GetResString(IDS_EDITOR_APPOINTMENT_EDITOR_NEW_TITLE));
    InsertMenuW(popup, position++, MF_BYPOSITION | MF_STRING, kViewCmdNewTask,
                GetResString(IDS_EDITOR_TASK_EDITOR_NEW_TITLE));
    return position;
}

namespace {

// A view without a tasks setting counts as not showing tasks.
bool ShowsTasks(const ViewFilterOptions& filter)
{
    return filter.tasks && filter.tasks->IsOn();
}

} // namespace

void CViewBase::AppendCalendarViewItems(HMENU view, const ViewFilterOptions& filter)
{
    bool tasks = ShowsTasks(filter);
    {
        ViewLock::Ui lock(GetViewLock());
        AppendCalendarFilterItems(view, kFilterFolderCalendar | (tasks ? kFilterFolderTasks : 0),
                                  &m_recentFilters, kMaxViewQuickFilters);
    }
    AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
    AppendString(view, kViewCmdShowTasks, IDS_VIEW_SHOW_TASKS);
}

bool CViewBase::CheckCalendarViewItems(HMENU menu, const ViewFilterOptions& filter)
{
    if (!menu)
        return false;
    CommaList512 hidden;
    // False whenever m_timeWindowFilter is 0, even if windows are defined; this is also the result
    // handed back to the caller. It is asked before the lock is taken.
    bool hiddenNow = GetHiddenCategories(&hidden);
    const CategoryTable* categories = GetPimCategories();
    ViewLock::Ui lock(GetViewLock());
    CalendarFilterState state{&m_categoryFilter, filter.noCategories->IsOn(),
                              m_timeWindowFilter != 0, ShowsTasks(filter)};
    CheckCalendarFilterItems(menu, state, hiddenNow, categories && categories->HasTimeWindows(),
                             m_recentFilters);
    return hiddenNow;
}
