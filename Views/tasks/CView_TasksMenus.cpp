/*
 * Builds the view's menus and carries out the commands chosen from them. Grouping and days
 * commands have ids made of a first id plus an index or a number of days, so RunTasksCommand can
 * work the setting out from the id alone. It stores the setting and then reloads or filters again,
 * and the list follows from the next load. Check marks are set when the menu is built and once
 * more whenever a pop-up opens.
 */
#include <devicecompat.h>

#include "Views/tasks/CView_Tasks.h"

#include <iterator>

#include "Views/base/CViewManager.h"
#include "Views/list/CalendarFilterMenu.h"
#include "Views/list/ItemMenus.h"
#include "Views/tasks/TasksRules.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "Dialogs/editors/EditorIds.h"
#include "Dialogs/previews/PreviewIds.h"
#include "Views/base/ViewStringIds.h"
#include "Views/tasks/TasksIds.h"

namespace {

// The texts of the grouping commands, in menu order.
constexpr UINT kGroupingTexts[] = {724, 526, 712, 521, 727, 728, 714, 711, 7513};
constexpr int kMaxViewQuickFilters = 4;

void AppendString(HMENU menu, UINT id, UINT stringId, UINT flags = 0)
{
    AppendMenuW(menu, MF_STRING | flags, id, GetResString(stringId));
}

void Check(HMENU menu, UINT id, bool on)
{
    CheckMenuItem(menu, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

} // namespace

void CView_Tasks::OnContextMenu(HWND, int screenX, int screenY, int, int, BOOL)
{
    m_listPart.ShowContextMenu(screenX, screenY);
}

HMENU CView_Tasks::BuildGroupingMenu()
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    int grouping = GetOptions()->Tasks.Grouping.GetValue();
    for (UINT i = 0; i < std::size(kGroupingTexts); ++i) {
        // The index is also the offset of the command, so kGroupingTexts must keep the order of
        // the modes in TasksRules.cpp: index 0 is grouping by category, index 8 is no grouping.
        UINT id = kTasksCmdGroupFirst + i;
        AppendString(menu, id, kGroupingTexts[i],
                     GroupingForCommand(id) == grouping ? MF_CHECKED : 0u);
    }
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    // Without grouping there is no order of groups to reverse, so the command is greyed.
    AppendString(menu, kTasksCmdReverseGroups, IDS_TASKS_REVERSE_ORDER,
                 grouping == kGroupNone ? MF_GRAYED : 0u);
    return menu;
}

HMENU CView_Tasks::BuildDaysMenu()
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    for (int days : kTasksDaysChoices) {
        // The id carries the days themselves: kTasksCmdDaysFirst stands for all tasks,
        // kTasksCmdDaysFirst + 1 for today. RunTasksCommand subtracts the first id to get the
        // number back.
        UINT id = kTasksCmdDaysFirst + static_cast<UINT>(days);
        if (days == 0) {
            AppendString(menu, id, IDS_TASKS_ALL_TASKS);
        } else if (days == 1) {
            AppendString(menu, id, IDS_PREVIEW_TODAY);
        } else {
            wchar_t text[64] = {};
            swprintf(text, std::size(text), L" %d %ls", days, GetResString(IDS_VIEW_DAYS));
            AppendMenuW(menu, MF_STRING, id, text);
        }
    }
    return menu;
}

void CView_Tasks::BuildFullMenu()
{
    m_menuBarStale = 1;
    COptions& options = *GetOptions();
    ViewFilterOptions filter = m_listPart.FilterOptions();
    if (!BuildFilteredMenuBar(filter))
        return;
    HMENU popup = m_menuBarRecord.rightPopup;
    ListSelection selection = GetSelection();
    bool aTask = selection.kind == kEntryTask;
    UINT position = 0;
    // Inserting at a rising position from 0 puts these items above whatever the pop-up already
    // holds, in the order of the calls: new task at 0, delete at 1, complete at 2. A submenu that
    // could not be made is skipped and leaves no gap.
    auto insert = [&](UINT flags, UINT_PTR id, const wchar_t* text) {
        InsertMenuW(popup, position++, MF_BYPOSITION | flags, id, text);
    };
    insert(MF_STRING, kViewCmdNewTask, GetResString(IDS_EDITOR_TASK_EDITOR_NEW_TITLE));
    insert(MF_STRING | (aTask ? 0u : MF_GRAYED), kViewCmdDeleteItem,
           GetResString(IDS_VIEW_DELETE_TASK));
    insert(MF_STRING | (aTask ? 0u : MF_GRAYED), kViewCmdCompleteTask,
           GetResString(IDS_VIEW_COMPLETE));
    // Once inserted, a submenu belongs to the pop-up and is destroyed along with it, so the handle
    // is not kept.
    if (HMENU items = CViewListPart::BuildItemSubMenu(selection))
        insert(MF_POPUP | (aTask ? 0u : MF_GRAYED), reinterpret_cast<UINT_PTR>(items),
               GetResString(ItemSubMenuStringId(selection.kind)));
    if (HMENU grouping = BuildGroupingMenu())
        insert(MF_POPUP, reinterpret_cast<UINT_PTR>(grouping), GetResString(IDS_TASKS_GROUP_BY));

    HMENU view = m_menuBarRecord.subMenu;
    {
        ViewLock::Ui lock(GetViewLock());
        AppendCalendarFilterItems(view, kFilterFolderTasks, &m_recentFilters, kMaxViewQuickFilters);
    }
    // Gives the item another text under the same id. ModifyMenuW also sets the item's state from
    // these flags, which would clear a check mark, so the marks are set after it.
    ModifyMenuW(view, kViewCmdShowAllCategories, MF_BYCOMMAND | MF_STRING,
                kViewCmdShowAllCategories, GetResString(IDS_TASKS_ALL_CATEGORIES));
    CheckCalendarViewItems(view, filter);
    AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
    AppendString(view, kTasksCmdShowCompleted, IDS_TASKS_SHOW_COMPLETED,
                 options.Tasks.ShowDone.IsOn() ? MF_CHECKED : 0u);
    AppendString(view, kTasksCmdShowUndated, IDS_TASKS_SHOW_UNDATED,
                 options.Tasks.Undated.IsOn() ? MF_CHECKED : 0u);
    if (HMENU days = BuildDaysMenu()) {
        AppendMenuW(view, MF_POPUP, reinterpret_cast<UINT_PTR>(days),
                    GetResString(IDS_VIEW_DAYS_AHEAD));
        CheckDaysMenu(days);
    }
    OpenFullMenu();
}

void CView_Tasks::OnInitMenuPopup(HMENU menu, UINT, BOOL)
{
    // Runs for whichever pop-up opens, without asking which one it is: CheckMenuItem has no effect
    // for an id the menu does not hold, and searches submenus too.
    CheckDaysMenu(menu);
}

void CView_Tasks::CheckDaysMenu(HMENU menu)
{
    if (!menu)
        return;
    for (int days : kTasksDaysChoices)
        Check(menu, kTasksCmdDaysFirst + static_cast<UINT>(days), false);
    // A value set in the options file beyond the menu's largest shows as all
    // tasks, and is taken as such from now on.
    TasksOptions& tasks = GetOptions()->Tasks;
    // A stored -1 becomes 0, is written back and checks the all-tasks item. A value inside the
    // range that is not among the choices is kept, and no days item is checked.
    int days = MenuDaysAhead(tasks.NDays.GetValue());
    if (days != tasks.NDays.GetValue())
        tasks.NDays.SetValue(days);
    Check(menu, kTasksCmdDaysFirst + static_cast<UINT>(days), true);
    Check(menu, kTasksCmdShowCompleted, tasks.ShowDone.IsOn());
    Check(menu, kTasksCmdShowUndated, tasks.Undated.IsOn());
}

void CView_Tasks::OnCommand(UINT id, HWND control, UINT code)
{
    if (RunViewCommand(id, control, code) || m_listPart.RunCompleteCommand(id, code, false))
        return;
    {
        // The selection is remembered before any command below can reload the list, and the block
        // ends the lock before those handlers run.
        ViewLock::Ui lock(GetViewLock());
        GetList().RememberSelection(false);
    }
    // Each handler reports whether it took the id, and the next one is asked only if it did not;
    // the filter commands come last.
    if (!RunTasksCommand(id) && !m_listPart.RunItemCommand(id))
        m_listPart.RunFilterCommand(id);
}

bool CView_Tasks::RunTasksCommand(UINT id)
{
    TasksOptions& tasks = GetOptions()->Tasks;
    // 0 means that the id is no grouping command, so every mode, kGroupNone included, must have a
    // value other than 0.
    if (int grouping = GroupingForCommand(id)) {
        tasks.Grouping.SetValue(grouping);
    } else if (id == kTasksCmdReverseGroups) {
        tasks.GroupOrder.SetValue(tasks.GroupOrder.GetValue() == 0 ? 1 : 0);
    } else if (id >= kTasksCmdDaysFirst && id <= kTasksCmdDaysLast) {
        tasks.NDays.SetValue(static_cast<int>(id - kTasksCmdDaysFirst));
    } else if (id == kTasksCmdShowCompleted || id == kTasksCmdShowUndated) {
        ToggleSetting& toggle = id == kTasksCmdShowCompleted ? tasks.ShowDone : tasks.Undated;
        toggle.SetValue(toggle.IsOn() ? 0 : 1);
        // The two switches only change which tasks pass the filter, so they use ApplyFilter and
        // return here; grouping, group order and days go on to the Reload below.
        ApplyFilter();
        return true;
    } else {
        return false;
    }
    Reload();
    return true;
}
