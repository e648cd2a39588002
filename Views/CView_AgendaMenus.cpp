/*
 * Builds the agenda view's pop-up menus and carries out the commands chosen from them. Both the
 * context menu and the full soft-key menu are made afresh from the current selection. A choice
 * comes back as WM_COMMAND, and OnCommand tries the application, the menu itself, completion, the
 * item commands and last the filters. Commands read the selection again when they run, so they
 * check its kind once more. The view lock guards the filter lists and the entries, and is released
 * before a dialog opens.
 */
#include <devicecompat.h>

#include "Views/CView_Agenda.h"

#include "Dialogs/editors/AppointmentEditor.h"
#include "Dialogs/categories/CCategoriesDialog.h"
#include "Dialogs/editors/TaskEditor.h"
#include "Views/CalendarFilterMenu.h"
#include "Views/CViewManager.h"
#include "Views/ItemMenus.h"
#include "Views/UiViewLock.h"
#include "Views/ViewCommands.h"
#include "core/AppMessages.h"
#include "core/AppServices.h"
#include "core/CDeviceInfo.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "integration/CPimAddIns.h"
#include "pim/AppointmentItem.h"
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
constexpr UINT kStrHigh = 473;
constexpr UINT kStrNormal = 474;
constexpr UINT kStrLow = 475;
constexpr UINT kStrItemCreated = 4706;
// The view's quick filters in its sub-menu.
constexpr int kMaxViewQuickFilters = 4;
// A completion chosen from a menu comes back once the menu has closed.
constexpr UINT kCodeAfterMenu = 1;

void AppendString(HMENU menu, UINT id, UINT stringId, UINT flags = 0)
{
    AppendMenuW(menu, MF_STRING | flags, id, GetResString(stringId));
}

// The header's context menu passes the long texts, the landscape sub-menu the short ones; the
// commands are the same.
void AppendNewItems(HMENU menu, UINT appointmentText, UINT taskText)
{
    AppendString(menu, kViewCmdNewAppointment, appointmentText);
    AppendString(menu, kViewCmdNewTask, taskText);
}

} // namespace

// Without TPM_RETURNCMD the choice goes to the view's window as WM_COMMAND, and so to OnCommand.
void CView_Agenda::TrackMenu(HMENU menu, int screenX, int screenY)
{
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, screenX, screenY, 0, m_hwnd, nullptr);
}

void CView_Agenda::OnContextMenu(HWND, int screenX, int screenY, int, int, BOOL)
{
    Selection selection = GetSelection();
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    switch (selection.kind) {
    case kEntryAppointment:
        AppendAppointmentMenu(menu, selection.oid);
        break;
    case kEntryTask: {
        AppendString(menu, kViewCmdCompleteTask, kStrComplete);
        AppendString(menu, kViewCmdEditTaskCopy, kStrEditCopy);
        AppendString(menu, kViewCmdDeleteItem, kStrDeleteTask);
        AppendString(menu, kViewCmdBeamItem, kStrBeamTask);
        AppendString(menu, kViewCmdAppointmentFromTask, kStrAppointmentFromTask);
        AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        const UINT levels[3][2] = {{kViewCmdHighImportance, kStrHigh},
                                   {kViewCmdNormalImportance, kStrNormal},
                                   {kViewCmdLowImportance, kStrLow}};
        // Row 0 is high while importance 2 is high, so the row runs against the value: a task of
        // importance 1 is checked at i = 1, one of importance 0 at i = 2, low.
        for (int i = 0; i < 3; ++i)
            AppendString(menu, levels[i][0], levels[i][1],
                         2 - i == selection.importance ? MF_CHECKED : 0u);
        if (CPimAddIns* addIns = GetPimAddIns())
            addIns->AppendItemMenu(menu, selection.oid, kAddInTaskBase, 3);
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
    // A kind without a case leaves the menu empty, and nothing is shown. The menu has no parent
    // that would destroy it, so it is destroyed here; TrackPopupMenu returns only once it is
    // closed.
    if (GetMenuItemCount(menu) > 0)
        TrackMenu(menu, screenX, screenY);
    DestroyMenu(menu);
}

// The caller takes the menu over by attaching it to another one; null when none could be created.
HMENU CView_Agenda::BuildItemSubMenu(const Selection& selection)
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
    // The placeholder keeps the sub-menu from being empty; BuildFullMenu greys the whole entry
    // when no item is selected.
    if (GetMenuItemCount(items) == 0)
        AppendMenuW(items, MF_STRING, kViewCmdNoItemPlaceholder, L"<>");
    return items;
}

void CView_Agenda::BuildFullMenu()
{
    // Set before the build can fail, so the flag stays set on the early return too.
    m_menuBarStale = 1;
    const COptions& options = *GetOptions();
    int noCategories = options.Agenda.NoCategories.GetValue();
    if (!m_manager ||
        !m_manager->BuildMenuBar(&m_menuBarRecord, IsFilterActive(noCategories), false, false))
        return;
    HMENU popup = m_menuBarRecord.rightPopup;
    Selection selection = GetSelection();
    // From the top of the right pop-up: new items, complete, the item's
    // commands, today and go to date; the manager's items follow.
    UINT position = 0;
    // Each call takes the next place from the top. In portrait the rows are 0 and 1 for the new
    // items, 2 complete, 3 the item menu, 4 today and 5 go to date; in landscape the new items
    // share row 0 and the rest move up by one.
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
    // The range test needs the item kinds to stay contiguous from kEntryAppointment to
    // kEntryContact.
    bool anItem = selection.kind >= kEntryAppointment && selection.kind <= kEntryContact;
    // Without a sub-menu nothing is inserted and the position stays, so today and go to date close
    // the gap.
    if (HMENU items = BuildItemSubMenu(selection))
        insert(MF_POPUP | (anItem ? 0u : MF_GRAYED), reinterpret_cast<UINT_PTR>(items),
               GetResString(kStrItemMenu));
    insert(MF_STRING, kViewCmdToday, GetResString(kStrToday));
    insert(MF_STRING, kViewCmdGoToDate, GetResString(kStrGoToDate));

    HMENU view = m_menuBarRecord.subMenu;
    bool tasks = options.Agenda.Tasks.IsOn();
    CommaList512 hidden;
    bool hiddenNow = GetHiddenCategories(&hidden);
    const CategoryTable* categories = GetPimCategories();
    {
        UiViewLock lock(GetViewLock());
        AppendCalendarFilterItems(view, kFilterFolderCalendar | (tasks ? kFilterFolderTasks : 0),
                                  &m_recentFilters, kMaxViewQuickFilters);
        AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
        AppendString(view, kViewCmdShowTasks, kStrShowTasks);
        // Check marks come after the items, since only an item already in the menu can be marked.
        CalendarFilterState state{&m_categoryFilter, noCategories != 0, m_timeWindowFilter != 0,
                                  tasks};
        CheckCalendarFilterItems(view, state, hiddenNow, categories && categories->HasTimeWindows(),
                                 m_recentFilters);
    }
    OpenFullMenu();
}

// The record has to become the menu bar first, as the pop-up opened next is part of it.
void CView_Agenda::OpenFullMenu()
{
    CreateMenuBarFromRecord();
    OpenRightSoftKeyMenu();
}

// The order decides who gets an id: application commands win over the view's own, and whatever no
// step has taken ends up at RunFilterCommand.
void CView_Agenda::OnCommand(UINT id, HWND control, UINT code)
{
    UpdateMenuBar(false);
    if (RunAppCommand(id, control, code))
        return;
    if (id == kViewCmdMenu) {
        BuildFullMenu();
        return;
    }
    // A menu choice arrives with code 0 and is posted again with code 1 in the high word of
    // wParam; an accelerator already sends 1 and so ticks at once.
    if (id == kViewCmdCompleteTask) {
        // From a menu the tick waits until the menu has closed.
        if (code != kCodeAfterMenu)
            PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(kViewCmdCompleteTask, kCodeAfterMenu), 0);
        else
            ToggleSelectedTask(true);
        return;
    }
    if (RunItemCommand(id, GetSelection()))
        return;
    RunFilterCommand(id);
}

// True means the id is an item command, even when the selection does not suit it and nothing is
// done. This keeps such an id from going on to the filter commands.
bool CView_Agenda::RunItemCommand(UINT id, const Selection& selection)
{
    bool appointment = selection.kind == kEntryAppointment;
    bool task = selection.kind == kEntryTask;
    switch (id) {
    case kViewCmdTaskFromAppointment:
    case kViewCmdAppointmentFromTask:
        if ((id == kViewCmdTaskFromAppointment && appointment) ||
            (id == kViewCmdAppointmentFromTask && task))
            ConvertSelection(selection);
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
        // The difference is the importance itself: low gives 0, and normal gives 1 and high 2 as
        // long as the ids run high, normal, low without gaps. The context menu's check mark uses
        // the same scale.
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

// RunItemCommand calls this for an appointment or a task only, so the else branch can take the
// item for a task. An item that does not open leaves made at 0 and brings no message.
void CView_Agenda::ConvertSelection(const Selection& selection)
{
    CEOID made = 0;
    if (selection.kind == kEntryAppointment) {
        AppointmentItem appointment;
        appointment.openOptions = kOpenOccurrenceSilently;
        // The selected day tells Open which occurrence of a series is meant; the oid alone does
        // not.
        SYSTEMTIME when{};
        DateToSystemTime(selection.day, when);
        if (appointment.Open(nullptr, m_hwnd, selection.oid, 0, &when))
            made = appointment.CreateTask(m_hwnd);
    } else {
        TaskItem task;
        if (task.Open(nullptr, m_hwnd, selection.oid, 0))
            made = task.CreateAppointment(m_hwnd);
    }
    if (made)
        ShowItemCreated();
}

void CView_Agenda::ShowItemCreated()
{
    ResMessageBox(m_hwnd, kStrItemCreated, 0, MB_ICONINFORMATION);
}

void CView_Agenda::EditItemCopy(CEOID oid, int kind, double day)
{
    if (kind == kEntryTask) {
        TaskEditor editor;
        editor.EditItem(m_hwnd, oid, day, true);
        return;
    }
    AppointmentEditor editor;
    editor.EditItem(m_hwnd, oid, day, true);
}

bool CView_Agenda::ChooseCategories(int mode, CommaList* list, const wchar_t* name)
{
    return CCategoriesDialog::Show(m_hwnd, mode, GetPimCategories(), list, name) == 1;
}

bool CView_Agenda::ChooseCategories(CommaList* list)
{
    return ChooseCategories(CCategoriesDialog::kChooseFilter, list, GetName());
}

// The list is copied under the lock so that the dialog can run without it. When the oid is no
// longer among the entries, the dialog starts with an empty list.
void CView_Agenda::ChooseItemCategories(const Selection& selection)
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
    // Null stands for no categories, whether BuildText gave nothing or an empty text.
    wchar_t* text = categories.BuildText();
    SetItemCategories(selection.oid, text && text[0] ? text : nullptr);
}

// Lends the shared filter code the agenda's own settings; with the tasks switch passed, its new
// state is stored too.
void CView_Agenda::RunFilterCommand(UINT id)
{
    RunFilterCommandBody(id, GetOptions()->Agenda.NoCategories, &GetOptions()->Agenda.Tasks);
}
