#include <devicecompat.h>

#include "Views/base/CViewBase.h"

#include "Dialogs/previews/ContactCard.h"
#include "Dialogs/previews/ItemDetailsDialog.h"
#include "Views/list/CMobileCalendarList.h"
#include "Views/list/ItemListCtrl.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewKeys.h"
#include "core/AppCommandIds.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/LanguageModule.h"
#include "pim/ListEntry.h"
#include "pim/TaskItem.h"

namespace {

// A list that draws in a window of its own is drawn again with the view.
void InvalidateListWindow(const ItemListCtrl& list, HWND view)
{
    HWND window = list.GetWindow();
    if (window && window != view)
        InvalidateRect(window, nullptr, FALSE);
}

} // namespace

bool CViewBase::HandleListViewMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (HandleViewMessage(message, wParam, lParam))
        return true;
    switch (message) {
    case WM_LIST_TASK_TOGGLED:
        // The state the user saw ticked, not a toggle of what the store holds.
        SaveToggledTask(wParam, lParam);
        return true;
    case WM_RELOAD_COLORS:
        Reload();
        return true;
    default:
        return false;
    }
}

void CViewBase::AttachListToWindow(ItemListCtrl& list, UINT emptyTextId)
{
    ViewLock::Ui lock(GetViewLock());
    list.SetWindow(m_hwnd, GetExeModule());
    list.SetEmptyText(GetResString(emptyTextId));
}

void CViewBase::PostAppCommand(UINT command)
{
    if (HWND main = GetMainWindowHandle())
        PostMessageW(main, WM_COMMAND, command, 0);
}

void CViewBase::OpenItemDetails(CEOID oid, int kind, double day, double occurrence)
{
    ItemDetailsDialog::Show(m_hwnd, oid, kind, day, 0, occurrence);
}

void CViewBase::OpenContact(CEOID oid)
{
    DisplayContactCard(m_hwnd, oid);
}

bool CViewBase::RunCalendarListKey(UINT virtualKey, ItemListCtrl& list)
{
    switch (virtualKey) {
    case VK_SPACE:
        PostAppCommand(kCmdToday);
        return true;
    case VK_UP:
    case VK_DOWN:
        StepSelectionBody(list, virtualKey == VK_UP);
        return true;
    default:
        break;
    }
    if (IsStarKey(virtualKey))
        PostAppCommand(kCmdToday);
    else if (IsPoundKey(virtualKey))
        PostAppCommand(kCmdOptions);
    else
        return false;
    return true;
}

void CViewBase::OpenListSelection(const ListSelection& selection)
{
    switch (selection.kind) {
    case kEntryHeader:
        PostAppCommand(kCmdGoToDate);
        break;
    case kEntryAppointment: {
        // The occurrence as the cache holds it, on its own day.
        double start = CachedOccurrenceStart(selection.oid, selection.day);
        OpenItemDetails(selection.oid, ItemDetailsDialog::kKindAppointment, start, start);
        break;
    }
    case kEntryTask:
        OpenItemDetails(selection.oid, ItemDetailsDialog::kKindTask, selection.day, kNoDate);
        break;
    case kEntryContact:
        OpenContact(selection.oid);
        break;
    default:
        break;
    }
}

ListSelection CViewBase::ReadSelection(ItemListCtrl& list)
{
    ViewLock::Ui lock(GetViewLock());
    return ReadListSelection(list.IsLaidOut() ? list.GetSelectedEntry() : nullptr);
}

TaskItem* CViewBase::SelectedTask(ItemListCtrl& list)
{
    ListEntry* entry = list.IsLaidOut() ? list.GetSelectedEntry() : nullptr;
    if (!entry || entry->kind != kEntryTask)
        return nullptr;
    return static_cast<TaskItem*>(entry->item);
}

bool CViewBase::SelectedDayBody(ItemListCtrl& list, double* first, double* last)
{
    ListSelection selection = ReadSelection(list);
    double day = selection.day;
    if (selection.kind == 0 || WholeDay(day) == 0 || day == kNoDate)
        day = DateNow();
    if (first)
        *first = day;
    if (last)
        *last = day;
    return true;
}

void CViewBase::DateChangedBody(ItemListCtrl& list)
{
    {
        ViewLock::Ui lock(GetViewLock());
        list.SetKeepOid(0);
    }
    FirstDay();
    Redraw();
    RequestDayLoad();
}

void CViewBase::ReloadListBody(ItemListCtrl& list, int noCategories)
{
    {
        ViewLock::Ui lock(GetViewLock());
        list.RememberSelection(false);
    }
    UpdateTitle();
    WakeLoader();
    UpdateFilterIndicator(noCategories);
}

bool CViewBase::ReloadOnChangeBody(ItemListCtrl& list)
{
    SetDataReady(false);
    {
        ViewLock::Ui lock(GetViewLock());
        list.RememberSelection(true);
    }
    if (!m_hwnd || !IsWindowVisible(m_hwnd))
        return false;
    WakeLoader();
    return true;
}

void CViewBase::ToggleSelectedTaskBody(ItemListCtrl& list, bool beep)
{
    int toggled = -1;
    CEOID oid = 0;
    {
        ViewLock::Ui lock(GetViewLock());
        TaskItem* task = SelectedTask(list);
        if (!task)
            return;
        oid = task->GetOid();
        toggled = ToggleTaskInMemory(task);
    }
    InvalidateRect(m_hwnd, nullptr, FALSE);
    InvalidateListWindow(list, m_hwnd);
    if (beep)
        MessageBeep(MB_ICONEXCLAMATION);
    PostMessageW(m_hwnd, WM_LIST_TASK_TOGGLED, oid, toggled);
}

bool CViewBase::RunCompleteCommand(UINT id, UINT code, ItemListCtrl& list, bool beep)
{
    // What a menu's command carries as its code once the menu has closed.
    constexpr UINT kCodeAfterMenu = 1;
    if (id != kViewCmdCompleteTask)
        return false;
    if (code != kCodeAfterMenu)
        PostMessageW(m_hwnd, WM_COMMAND, MAKEWPARAM(kViewCmdCompleteTask, kCodeAfterMenu), 0);
    else
        ToggleSelectedTaskBody(list, beep);
    return true;
}

void CViewBase::StepSelectionBody(ItemListCtrl& list, bool up)
{
    ViewLock::Ui lock(GetViewLock());
    if (up)
        list.SelectPrev();
    else
        list.SelectNext();
    InvalidateListWindow(list, m_hwnd);
}

void CViewBase::PenDownSelectBody(ItemListCtrl& list, int x, int y, int top)
{
    UpdateMenuBar(false);
    {
        ViewLock::Ui lock(GetViewLock());
        bool onBox = false;
        if (list.IsLaidOut())
            list.HitTestSelect(x, y - top, &onBox);
    }
    RecognizeTapAndHold(x, y, SHRG_NOTIFYPARENT);
}

ListSelection CViewBase::TapListBody(ItemListCtrl& list, int x, int y, int top,
                                     void (*onHeader)(ListEntry& entry))
{
    bool onBox = false;
    int toggled = -1;
    ListSelection tapped;
    {
        ViewLock::Ui lock(GetViewLock());
        ListEntry* entry = list.IsLaidOut() ? list.HitTestBox(x, y - top, &onBox) : nullptr;
        if (!entry)
            return {};
        tapped = ReadListSelection(entry);
        if (entry->kind == kEntryTask && onBox && entry->item)
            toggled = ToggleTaskInMemory(static_cast<TaskItem*>(entry->item));
        else if (entry->kind == kEntryHeader && entry->item && onHeader)
            onHeader(*entry);
    }
    if (toggled < 0)
        return tapped;
    InvalidateRect(m_hwnd, nullptr, FALSE);
    PostMessageW(m_hwnd, WM_LIST_TASK_TOGGLED, tapped.oid, toggled);
    return {};
}
