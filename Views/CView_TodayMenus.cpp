/*
 * Builds the today view's pop-up menus and carries out what is chosen from them, including how
 * many days ahead tasks are shown. The menus are made from the selection at the time they open.
 * OnCommand then passes an id along a fixed chain: application, full menu, completion, days, item
 * commands and filters. Settings are changed before the view is reloaded or filtered again. The
 * filter lists and the entries are used under the view lock, which is released before a dialog
 * opens.
 */
#include <devicecompat.h>

#include "Views/CView_Today.h"

#include <iterator>

#include "Dialogs/categories/CCategoriesDialog.h"
#include "Views/CalendarFilterMenu.h"
#include "Views/CViewManager.h"
#include "Views/ItemMenus.h"
#include "Views/TasksRules.h"
#include "Views/TodayRules.h"
#include "Views/UiViewLock.h"
#include "Views/ViewCommands.h"
#include "core/AppMessages.h"
#include "core/AppServices.h"
#include "core/CDeviceInfo.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "pim/CategoryTable.h"
#include "pim/ItemCommands.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

namespace {

// Menu texts.
constexpr UINT kStrNew = 418;
constexpr UINT kStrNewAppointment = 480;
constexpr UINT kStrNewTask = 481;
constexpr UINT kStrNewAppointmentShort = 2408;
constexpr UINT kStrNewTaskShort = 2409;
constexpr UINT kStrDeleteTask = 491;
constexpr UINT kStrComplete = 12002;
constexpr UINT kStrEditCopy = 12100;
constexpr UINT kStrBeamTask = 4701;
constexpr UINT kStrAppointmentFromTask = 4703;
constexpr UINT kStrItemMenu = 4301;
constexpr UINT kStrShowTasks = 4302;
constexpr UINT kStrToday = 1700;
constexpr UINT kStrGoToDate = 1701;
constexpr UINT kStrItemCreated = 4706;
constexpr UINT kStrDaysMenu = 3735;
constexpr UINT kStrTomorrow = 405;
constexpr UINT kStrDays = 507;
// The same id as m_nameStringId in CView_Today::InitDefaults. It names the view in the category
// dialog, so the two must change together.
constexpr UINT kStrViewName = 1303;
constexpr int kMaxViewQuickFilters = 4;
// A completion chosen from a menu comes back once the menu has closed.
constexpr UINT kCodeAfterMenu = 1;

void AppendString(HMENU menu, UINT id, UINT stringId, UINT flags = 0)
{
    AppendMenuW(menu, MF_STRING | flags, id, GetResString(stringId));
}

// Long texts go to the header's context menu, short ones to the landscape sub-menu.
void AppendNewItems(HMENU menu, UINT appointmentText, UINT taskText)
{
    AppendString(menu, kViewCmdNewAppointment, appointmentText);
    AppendString(menu, kViewCmdNewTask, taskText);
}

} // namespace

// The chosen command is sent to the view's window as WM_COMMAND, so the callers get no result
// here.
void CView_Today::TrackMenu(HMENU menu, int screenX, int screenY)
{
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, screenX, screenY, 0, m_hwnd, nullptr);
}

void CView_Today::OnContextMenu(HWND, int screenX, int screenY, int, int, BOOL)
{
    ListSelection selection = GetSelection();
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    switch (selection.kind) {
    case kEntryAppointment:
        AppendAppointmentMenu(menu, selection.oid);
        break;
    case kEntryTask: {
        // Each row pairs a command with its text; the count passed on comes from std::size, so a
        // row can be added here alone.
        const UINT commands[][2] = {{kViewCmdEditTaskCopy, kStrEditCopy},
                                    {kViewCmdCompleteTask, kStrComplete},
                                    {kViewCmdDeleteItem, kStrDeleteTask},
                                    {kViewCmdBeamItem, kStrBeamTask},
                                    {kViewCmdAppointmentFromTask, kStrAppointmentFromTask}};
        AppendTaskContextMenu(menu, selection, commands, static_cast<int>(std::size(commands)));
        break;
    }
    case kEntryContact:
        AppendContactMenu(menu, selection.oid);
        break;
    case kEntryHeader:
        AppendNewItems(menu, kStrNewAppointment, kStrNewTask);
        break;
    default:
        break;
    }
    // With no entry selected the menu may have no items and is not opened. It is destroyed either
    // way, as no other menu owns it.
    if (GetMenuItemCount(menu) > 0)
        TrackMenu(menu, screenX, screenY);
    DestroyMenu(menu);
}

// Null when no menu could be created; otherwise the caller owns the result until it is attached to
// a parent menu.
HMENU CView_Today::BuildItemSubMenu(const ListSelection& selection)
{
    HMENU items = CreatePopupMenu();
    if (!items)
        return nullptr;
    switch (selection.kind) {
    case kEntryAppointment:
        AppendAppointmentMenu(items, selection.oid);
        break;
    case kEntryTask:
        AppendTaskMenu(items, selection.oid, selection.importance);
        break;
    case kEntryContact:
        AppendContactMenu(items, selection.oid);
        break;
    default:
        break;
    }
    // An item kind without commands still gets one row, so the sub-menu is never returned empty.
    if (GetMenuItemCount(items) == 0)
        AppendMenuW(items, MF_STRING, kViewCmdNoItemPlaceholder, L"<>");
    return items;
}

HMENU CView_Today::BuildDaysMenu()
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return nullptr;
    for (int days : kTodayDaysChoices) {
        // The id carries the value: choice 1 becomes kTodayCmdDaysFirst + 1 and is labelled as
        // tomorrow, and TodayDaysForCommand turns the id back into the number when it is chosen.
        UINT id = kTodayCmdDaysFirst + static_cast<UINT>(days);
        if (days == 1) {
            AppendString(menu, id, kStrTomorrow);
            continue;
        }
        wchar_t text[64] = {};
        swprintf(text, std::size(text), L" %d %ls", days, GetResString(kStrDays));
        AppendMenuW(menu, MF_STRING, id, text);
    }
    return menu;
}

// The mark is renewed whenever a pop-up opens, because the setting may have changed since the menu
// was built. A pop-up without the days ids is left as it is.
void CView_Today::OnInitMenuPopup(HMENU menu, UINT, BOOL)
{
    CheckDaysMenu(menu);
}

void CView_Today::CheckDaysMenu(HMENU menu)
{
    if (!menu)
        return;
    // Clearing the range first keeps an earlier choice from staying marked beside the new one;
    // CheckMenuItem passes over ids that the menu does not hold.
    for (UINT id = kTodayCmdDaysFirst + 1; id <= kTodayCmdDaysLast; ++id)
        CheckMenuItem(menu, id, MF_BYCOMMAND | MF_UNCHECKED);
    // A value beyond the menu's largest is taken as the shown day only.
    ChoiceSetting& setting = GetOptions()->Today.TasksDays;
    int days = MenuDaysAhead(setting.GetValue());
    // The value taken is also written back, so the stored number and the mark agree.
    if (days != setting.GetValue())
        setting.SetValue(days);
    CheckMenuItem(menu, kTodayCmdDaysFirst + static_cast<UINT>(days), MF_BYCOMMAND | MF_CHECKED);
}

void CView_Today::BuildFullMenu()
{
    // Marked before anything can fail, so the early return below leaves the flag set as well.
    m_menuBarStale = 1;
    const COptions& options = *GetOptions();
    int noCategories = options.Today.NoCategories.GetValue();
    if (!m_manager ||
        !m_manager->BuildMenuBar(&m_menuBarRecord, IsFilterActive(noCategories), false, false))
        return;
    HMENU popup = m_menuBarRecord.rightPopup;
    ListSelection selection = GetSelection();
    // From the top of the right pop-up: new items, complete, the item's
    // commands, today and go to date; the manager's items follow.
    UINT position = 0;
    // The position is captured by reference and grows with each row. Portrait gives new items 0
    // and 1, complete 2, the item menu 3, today 4 and go to date 5; landscape folds the new items
    // into row 0, so go to date is at 4.
    auto insert = [&](UINT flags, UINT_PTR id, const wchar_t* text) {
        InsertMenuW(popup, position++, MF_BYPOSITION | flags, id, text);
    };
    if (IsLandscapeScreen()) {
        HMENU newItems = CreatePopupMenu();
        AppendNewItems(newItems, kStrNewAppointmentShort, kStrNewTaskShort);
        insert(MF_POPUP, reinterpret_cast<UINT_PTR>(newItems), GetResString(kStrNew));
    } else {
        insert(MF_STRING, kViewCmdNewAppointment, GetResString(kStrNewAppointment));
        insert(MF_STRING, kViewCmdNewTask, GetResString(kStrNewTask));
    }
    insert(MF_STRING | (selection.kind == kEntryTask ? 0u : MF_GRAYED), kViewCmdCompleteTask,
           GetResString(kStrComplete));
    // This works only while the kinds between kEntryAppointment and kEntryContact are all items.
    bool anItem = selection.kind >= kEntryAppointment && selection.kind <= kEntryContact;
    // If the sub-menu cannot be created, its row is left out and the next ones take its place.
    if (HMENU items = BuildItemSubMenu(selection))
        insert(MF_POPUP | (anItem ? 0u : MF_GRAYED), reinterpret_cast<UINT_PTR>(items),
               GetResString(kStrItemMenu));
    insert(MF_STRING, kViewCmdToday, GetResString(kStrToday));
    insert(MF_STRING, kViewCmdGoToDate, GetResString(kStrGoToDate));

    HMENU view = m_menuBarRecord.subMenu;
    bool tasks = options.Today.Tasks.IsOn();
    CommaList512 hidden;
    bool hiddenNow = GetHiddenCategories(&hidden);
    const CategoryTable* categories = GetPimCategories();
    {
        // The lock is held while the menu is filled and checked from the view's filter lists; the
        // marks need the items to be there first.
        UiViewLock lock(GetViewLock());
        AppendCalendarFilterItems(view, kFilterFolderCalendar | (tasks ? kFilterFolderTasks : 0),
                                  &m_recentFilters, kMaxViewQuickFilters);
        AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
        AppendString(view, kViewCmdShowTasks, kStrShowTasks);
        CalendarFilterState state{&m_categoryFilter, noCategories != 0, m_timeWindowFilter != 0,
                                  tasks};
        CheckCalendarFilterItems(view, state, hiddenNow, categories && categories->HasTimeWindows(),
                                 m_recentFilters);
    }
    // Built after the lock is released, as it uses a setting and none of the filter lists. Once
    // attached, it is destroyed together with its parent menu.
    if (HMENU days = BuildDaysMenu()) {
        AppendMenuW(view, MF_POPUP, reinterpret_cast<UINT_PTR>(days), GetResString(kStrDaysMenu));
        CheckDaysMenu(days);
    }
    OpenFullMenu();
}

// The pop-up belongs to the menu bar made from the record, so the bar comes first.
void CView_Today::OpenFullMenu()
{
    CreateMenuBarFromRecord();
    OpenRightSoftKeyMenu();
}

void CView_Today::OnCommand(UINT id, HWND control, UINT code)
{
    UpdateMenuBar(false);
    if (RunAppCommand(id, control, code))
        return;
    if (id == kViewCmdMenu) {
        BuildFullMenu();
        return;
    }
    // Code 0, a menu choice, only posts the command again with code 1; the second pass, or an
    // accelerator, which sends 1 itself, does the work.
    if (id == kViewCmdCompleteTask) {
        // From a menu the tick waits until the menu has closed.
        if (code != kCodeAfterMenu)
            PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(kViewCmdCompleteTask, kCodeAfterMenu), 0);
        else
            ToggleSelectedTask();
        return;
    }
    // Zero is a valid number of days, so only a negative result means that the id is no days
    // command. Choosing a number also turns tasks on, and both settings are stored before Reload
    // so that it works with the new values.
    int days = TodayDaysForCommand(id);
    if (days >= 0) {
        TodayOptions& today = GetOptions()->Today;
        today.TasksDays.SetValue(days);
        today.Tasks.SetValue(1);
        Reload();
        return;
    }
    if (RunItemCommand(id, GetSelection()))
        return;
    RunFilterCommand(id);
}

// The answer tells whether the id is an item command, not whether anything was done: deleting with
// a contact selected does nothing and still returns true, so the id does not reach the filters.
bool CView_Today::RunItemCommand(UINT id, const ListSelection& selection)
{
    bool appointment = selection.kind == kEntryAppointment;
    bool task = selection.kind == kEntryTask;
    switch (id) {
    case kViewCmdTaskFromAppointment:
    case kViewCmdAppointmentFromTask:
        if ((id == kViewCmdTaskFromAppointment && appointment) ||
            (id == kViewCmdAppointmentFromTask && task)) {
            if (ConvertListItem(m_hwnd, selection))
                ShowItemCreated();
        }
        return true;
    case kViewCmdDeleteItem:
        if (appointment || task)
            DeleteItemByOid(selection.oid, m_hwnd, GetOptions()->App.ConfirmOnDelete.GetValue(),
                            selection.day);
        return true;
    case kViewCmdEditCopy:
    case kViewCmdEditTaskCopy:
        // A series is copied whole in the store; another item opens in its
        // editor as a copy.
        if (appointment && selection.recurring) {
            if (PimConnection* connection = GetPimConnection())
                connection->DuplicateItem(selection.oid);
        } else if (appointment || task) {
            EditItemCopy(selection.oid, selection.kind, selection.day);
        }
        return true;
    case kViewCmdItemCategories:
        if (appointment || task)
            ChooseItemCategories(selection);
        return true;
    case kViewCmdHighImportance:
    case kViewCmdNormalImportance:
    case kViewCmdLowImportance:
        // Low minus low is 0; for normal to give 1 and high 2, the three ids must stay consecutive
        // in the order high, normal, low.
        if (task)
            SetTaskImportance(selection.oid, static_cast<int>(kViewCmdLowImportance - id));
        return true;
    case kViewCmdBeamItem:
        if (appointment || task) {
            if (PimConnection* connection = GetPimConnection())
                connection->BeamItem(selection.oid);
        }
        return true;
    default:
        return false;
    }
}

void CView_Today::ShowItemCreated()
{
    ResMessageBox(m_hwnd, kStrItemCreated, 0, MB_ICONINFORMATION);
}

void CView_Today::EditItemCopy(CEOID oid, int kind, double day)
{
    EditListItemCopy(m_hwnd, oid, kind, day);
}

bool CView_Today::ChooseCategories(int mode, CommaList* list, const wchar_t* name)
{
    return CCategoriesDialog::Show(m_hwnd, mode, GetPimCategories(), list, name) == 1;
}

// The entry is looked up by oid under the lock and its categories are copied, so the dialog does
// not depend on the entry staying in the list. Without an entry it opens with nothing chosen.
void CView_Today::ChooseItemCategories(const ListSelection& selection)
{
    CommaList512 categories;
    {
        UiViewLock lock(GetViewLock());
        ListEntry* entry = m_entries.FindByOid(selection.oid);
        if (entry && entry->item)
            categories.Assign(&static_cast<PimItem*>(entry->item)->Categories());
    }
    if (!ChooseCategories(CCategoriesDialog::kChooseItem, &categories, nullptr))
        return;
    // An empty choice is passed on as null, which takes the place of an empty text.
    wchar_t* text = categories.BuildText();
    SetItemCategories(selection.oid, text && text[0] ? text : nullptr);
}

// Follows the same steps as CViewBase::RunFilterCommandBody, but with Today's settings and the
// view name taken from the resources, so a change to one usually concerns both.
void CView_Today::RunFilterCommand(UINT id)
{
    COptions* options = GetOptions();
    FilterFollowUp followUp;
    {
        UiViewLock lock(GetViewLock());
        CalendarFilterState state{&m_categoryFilter, options->Today.NoCategories.IsOn(),
                                  m_timeWindowFilter != 0, options->Today.Tasks.IsOn()};
        // The state copies the switches but points to the live category filter, so the command has
        // to run under the lock. The switches are stored back whatever the follow-up is.
        followUp = RunCalendarFilterCommand(id, &state, m_recentFilters);
        options->Today.NoCategories.SetValue(state.noCategories ? 1 : 0);
        options->Today.Tasks.SetValue(state.showTasks ? 1 : 0);
        m_timeWindowFilter = state.timeWindow ? 1 : 0;
    }
    switch (followUp) {
    case FilterFollowUp::ApplyFilter:
        if (id == kViewCmdNoCategories)
            UpdateMenuBar(false);
        ApplyFilter();
        break;
    case FilterFollowUp::ApplyTimeWindows:
        ApplyTimeWindowFilter(true);
        break;
    case FilterFollowUp::ChooseCategories: {
        CommaList512 chosen;
        {
            UiViewLock lock(GetViewLock());
            // Choosing works on a copy; if the dialog is cancelled, neither the filter nor the
            // switches change.
            chosen.Assign(&m_categoryFilter);
        }
        if (!ChooseCategories(CCategoriesDialog::kChooseFilter, &chosen,
                              GetResString(kStrViewName)))
            break;
        {
            UiViewLock lock(GetViewLock());
            m_categoryFilter.Assign(&chosen);
            m_timeWindowFilter = 0;
        }
        // Chosen categories and the other two filters exclude each other here, so both are
        // switched off. For an empty list the time windows are also dropped before the items are
        // filtered again.
        options->Today.NoCategories.SetValue(0);
        if (chosen.GetCount() == 0)
            ApplyTimeWindowFilter(false);
        ApplyFilter();
        break;
    }
    default:
        break;
    }
}
