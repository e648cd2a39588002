/*
 * Builds the menus for the selected item and carries out their commands. Each entry point takes a
 * copy of the selection through GetSelection and chooses by its kind, so no lock is held while a
 * menu or dialog is open. Changes are made by oid rather than through the list's entries, which
 * may have been rebuilt in the meantime.
 */
#include <devicecompat.h>

#include "Views/list/CViewListPart.h"

#include "Dialogs/categories/CCategoriesDialog.h"
#include "Dialogs/editors/EditorIds.h"
#include "Views/base/CViewBase.h"
#include "Views/base/CViewManager.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewStringIds.h"
#include "Views/list/ItemMenus.h"
#include "core/CommaList.h"
#include "core/LanguageModule.h"
#include "pim/ItemCommands.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/PimItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"
#include "settings/ToggleSetting.h"

bool CViewListPart::RunCompleteCommand(UINT id, UINT code, bool beep)
{
    // What a menu's command carries as its code once the menu has closed.
    constexpr UINT kCodeAfterMenu = 1;
    if (id != kViewCmdCompleteTask)
        return false;
    // A menu sends WM_COMMAND with code 0, so the first pass only posts the command again with
    // code 1. The second pass arrives with 1 and ticks the task; it is that call's beep that
    // counts.
    if (code != kCodeAfterMenu)
        PostMessageW(m_view.m_hwnd, WM_COMMAND, MAKEWPARAM(kViewCmdCompleteTask, kCodeAfterMenu),
                     0);
    else
        ToggleSelectedTask(beep);
    return true;
}

void CViewListPart::ShowContextMenu(int screenX, int screenY, const UINT (*taskCommands)[2],
                                    int count)
{
    ListSelection selection = GetSelection();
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
        CViewBase::AppendNewItemCommands(menu, IDS_EDITOR_APPOINTMENT_EDITOR_NEW_TITLE,
                                         IDS_EDITOR_TASK_EDITOR_NEW_TITLE);
        break;
    default:
        break;
    }
    // With nothing selected no case adds an entry, and an empty menu is not shown.
    if (GetMenuItemCount(menu) > 0)
        m_view.TrackMenu(menu, screenX, screenY);
    // This pop-up belongs to no window or other menu, so nothing else would free it.
    DestroyMenu(menu);
}

// The caller owns the returned menu until it is inserted into another one, which then destroys it
// along with itself. Null means that it could not be created.
HMENU CViewListPart::BuildItemSubMenu(const ListSelection& selection)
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
    // A header or an empty selection adds nothing above; the placeholder keeps the sub-menu from
    // being empty.
    if (GetMenuItemCount(items) == 0)
        AppendMenuW(items, MF_STRING, kViewCmdNoItemPlaceholder, L"<>");
    return items;
}

bool CViewListPart::BuildCalendarMenu()
{
    ListSelection selection = GetSelection();
    ViewFilterOptions filter = FilterOptions();
    CViewBase& view = m_view;
    view.m_menuBarStale = 1;
    if (!view.BuildFilteredMenuBar(filter))
        return false;
    HMENU popup = view.m_menuBarRecord.rightPopup;
    // From the top of the right pop-up: new items, complete, the item's
    // commands, today and go to date; the manager's items follow.
    UINT position = CViewBase::InsertNewItemCommands(popup, 0);
    auto insert = [&](UINT flags, UINT_PTR id, const wchar_t* text) {
        InsertMenuW(popup, position++, MF_BYPOSITION | flags, id, text);
    };
    insert(MF_STRING | (selection.kind == kEntryTask ? 0u : MF_GRAYED), kViewCmdCompleteTask,
           GetResString(IDS_VIEW_COMPLETE));
    // Relies on the appointment, task and contact kinds lying together in this range. A selection
    // outside it leaves the sub-menu in place but greyed.
    bool anItem = selection.kind >= kEntryAppointment && selection.kind <= kEntryContact;
    if (HMENU items = BuildItemSubMenu(selection))
        insert(MF_POPUP | (anItem ? 0u : MF_GRAYED), reinterpret_cast<UINT_PTR>(items),
               GetResString(ItemSubMenuStringId(selection.kind)));
    insert(MF_STRING, kViewCmdToday, GetResString(IDS_VIEW_TODAY));
    insert(MF_STRING, kViewCmdGoToDate, GetResString(IDS_VIEW_GO_TO_DATE));

    HMENU viewMenu = view.m_menuBarRecord.subMenu;
    // The items are appended before they are checked, as a check mark needs its item to be in the
    // menu.
    view.AppendCalendarViewItems(viewMenu, filter);
    view.CheckCalendarViewItems(viewMenu, filter);
    return true;
}

// A command listed here returns true even when the selection does not suit it, so it counts as
// handled and simply does nothing. Only an unknown id gives false.
bool CViewListPart::RunItemCommand(UINT id)
{
    ListSelection selection = GetSelection();
    HWND window = m_view.m_hwnd;
    bool appointment = selection.kind == kEntryAppointment;
    bool task = selection.kind == kEntryTask;
    switch (id) {
    case kViewCmdTaskFromAppointment:
    case kViewCmdAppointmentFromTask:
        if ((id == kViewCmdTaskFromAppointment && appointment) ||
            (id == kViewCmdAppointmentFromTask && task)) {
            if (ConvertListItem(window, selection))
                m_view.ShowItemCreated();
        }
        return true;
    case kViewCmdDeleteItem:
        if (appointment || task)
            DeleteItemByOid(selection.oid, window, GetOptions()->App.ConfirmOnDelete.GetValue(),
                            selection.day);
        return true;
    case kViewCmdEditCopy:
    case kViewCmdEditTaskCopy:
        // A series is copied whole in the store; another item opens in its
        // editor as a copy.
        if (appointment && selection.recurring) {
            // Without a connection the copy is skipped and the command still counts as handled.
            if (PimConnection* connection = GetPimConnection())
                connection->DuplicateItem(selection.oid);
        } else if (appointment || task) {
            m_view.EditItemCopy(selection.oid, selection.kind, selection.day);
        }
        return true;
    case kViewCmdItemCategories:
        if (appointment || task)
            ChooseItemCategories(selection);
        return true;
    case kViewCmdHighImportance:
    case kViewCmdNormalImportance:
    case kViewCmdLowImportance:
        // The importance is the distance from the low command, so low gives 0. With the ids
        // running high, normal, low in steps of one, normal gives 1 and high 2; renumbering them
        // changes what is saved.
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

void CViewListPart::ChooseItemCategories(const ListSelection& selection)
{
    // Filled under the lock and edited without it, so the painter and loader are not held up while
    // the dialog is open. An item no longer among the entries starts with an empty list.
    CommaList512 categories;
    {
        ViewLock::Ui lock(m_view.GetViewLock());
        ListEntry* entry = m_entries.FindByOid(selection.oid);
        if (entry && entry->item)
            categories.Assign(&static_cast<PimItem*>(entry->item)->Categories());
    }
    if (!m_view.ChooseCategories(CCategoriesDialog::kChooseItem, &categories, nullptr))
        return;
    // An item left with no categories is saved with null, not with an empty string.
    wchar_t* text = categories.BuildText();
    SetItemCategories(selection.oid, text && text[0] ? text : nullptr);
}
