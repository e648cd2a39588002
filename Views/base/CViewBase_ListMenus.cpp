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

void AppendNewItems(HMENU menu, UINT appointmentText, UINT taskText)
{
    AppendString(menu, kViewCmdNewAppointment, appointmentText);
    AppendString(menu, kViewCmdNewTask, taskText);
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

void CViewBase::TrackMenu(HMENU menu, int screenX, int screenY)
{
    TrackPopupMenu(menu, TPM_LEFTALIGN | TPM_TOPALIGN, screenX, screenY, 0, m_hwnd, nullptr);
}

void CViewBase::OpenFullMenu()
{
    CreateMenuBarFromRecord();
    OpenRightSoftKeyMenu();
}

void CViewBase::ShowListContextMenu(const ListSelection& selection, const UINT (*taskCommands)[2],
                                    int count, int screenX, int screenY)
{
    HMENU menu = CreatePopupMenu();
    if (!menu)
        return;
    switch (selection.kind) {
    case kEntryAppointment:
        AppendAppointmentMenu(menu, selection.oid);
        break;
    case kEntryTask:
        AppendTaskContextMenu(menu, selection, taskCommands, count);
        break;
    case kEntryContact:
        AppendContactMenu(menu, selection.oid);
        break;
    case kEntryHeader:
        AppendNewItems(menu, IDS_EDITOR_APPOINTMENT_EDITOR_NEW_TITLE,
                       IDS_EDITOR_TASK_EDITOR_NEW_TITLE);
        break;
    default:
        break;
    }
    if (GetMenuItemCount(menu) > 0)
        TrackMenu(menu, screenX, screenY);
    DestroyMenu(menu);
}

HMENU CViewBase::BuildItemSubMenu(const ListSelection& selection)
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
    if (GetMenuItemCount(items) == 0)
        AppendMenuW(items, MF_STRING, kViewCmdNoItemPlaceholder, L"<>");
    return items;
}

bool CViewBase::BuildCalendarListMenu(const ListSelection& selection,
                                      const ToggleSetting& noCategories, const ToggleSetting& tasks)
{
    m_menuBarStale = 1;
    if (!m_manager || !m_manager->BuildMenuBar(
                          &m_menuBarRecord, IsFilterActive(noCategories.GetValue()), false, false))
        return false;
    HMENU popup = m_menuBarRecord.rightPopup;
    // From the top of the right pop-up: new items, complete, the item's
    // commands, today and go to date; the manager's items follow.
    UINT position = InsertNewItemCommands(popup, 0);
    auto insert = [&](UINT flags, UINT_PTR id, const wchar_t* text) {
        InsertMenuW(popup, position++, MF_BYPOSITION | flags, id, text);
    };
    insert(MF_STRING | (selection.kind == kEntryTask ? 0u : MF_GRAYED), kViewCmdCompleteTask,
           GetResString(IDS_VIEW_COMPLETE));
    bool anItem = selection.kind >= kEntryAppointment && selection.kind <= kEntryContact;
    if (HMENU items = BuildItemSubMenu(selection))
        insert(MF_POPUP | (anItem ? 0u : MF_GRAYED), reinterpret_cast<UINT_PTR>(items),
               GetResString(ItemSubMenuStringId(selection.kind)));
    insert(MF_STRING, kViewCmdToday, GetResString(IDS_VIEW_TODAY));
    insert(MF_STRING, kViewCmdGoToDate, GetResString(IDS_VIEW_GO_TO_DATE));

    HMENU view = m_menuBarRecord.subMenu;
    AppendCalendarViewItems(view, tasks.IsOn());
    CheckCalendarViewItems(view, noCategories.IsOn(), tasks.IsOn());
    return true;
}

UINT CViewBase::InsertNewItemCommands(HMENU popup, UINT position)
{
    if (IsLandscapeScreen()) {
        HMENU newItems = CreatePopupMenu();
        AppendNewItems(newItems, IDS_VIEW_NEW_APPOINTMENT_SHORT, IDS_VIEW_NEW_TASK_SHORT);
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

void CViewBase::AppendCalendarViewItems(HMENU view, bool tasks)
{
    {
        ViewLock::Ui lock(GetViewLock());
        AppendCalendarFilterItems(view, kFilterFolderCalendar | (tasks ? kFilterFolderTasks : 0),
                                  &m_recentFilters, kMaxViewQuickFilters);
    }
    AppendMenuW(view, MF_SEPARATOR, 0, nullptr);
    AppendString(view, kViewCmdShowTasks, IDS_VIEW_SHOW_TASKS);
}

bool CViewBase::CheckCalendarViewItems(HMENU menu, bool noCategories, bool tasks)
{
    if (!menu)
        return false;
    CommaList512 hidden;
    bool hiddenNow = GetHiddenCategories(&hidden);
    const CategoryTable* categories = GetPimCategories();
    ViewLock::Ui lock(GetViewLock());
    CalendarFilterState state{&m_categoryFilter, noCategories, m_timeWindowFilter != 0, tasks};
    CheckCalendarFilterItems(menu, state, hiddenNow, categories && categories->HasTimeWindows(),
                             m_recentFilters);
    return hiddenNow;
}

bool CViewBase::RunListItemCommand(UINT id, const ListSelection& selection, EntryList& entries)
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
            ChooseItemCategories(selection, entries);
        return true;
    case kViewCmdHighImportance:
    case kViewCmdNormalImportance:
    case kViewCmdLowImportance:
        if (task)
            SetTaskImportance(selection.oid, static_cast<int>(kViewCmdLowImportance - id));
        return true;
    case kViewCmdBeamItem:
        if (appointment || task)
            BeamItemByOid(selection.oid);
        return true;
    default:
        return false;
    }
}

void CViewBase::ChooseItemCategories(const ListSelection& selection, EntryList& entries)
{
    CommaList512 categories;
    {
        ViewLock::Ui lock(GetViewLock());
        ListEntry* entry = entries.FindByOid(selection.oid);
        if (entry && entry->item)
            categories.Assign(&static_cast<PimItem*>(entry->item)->Categories());
    }
    if (!ChooseCategories(CCategoriesDialog::kChooseItem, &categories, nullptr))
        return;
    wchar_t* text = categories.BuildText();
    SetItemCategories(selection.oid, text && text[0] ? text : nullptr);
}
