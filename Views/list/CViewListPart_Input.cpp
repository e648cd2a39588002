/*
 * Turns keys and pen actions on the list into selection steps, app commands and opened items.
 * Pen-down selects a row, and Tap at pen-up hands back a copy of what was hit, for the caller to
 * act on. A task is ticked in two stages: its cached item changes under the view lock, then the
 * resulting state is posted as WM_LIST_TASK_TOGGLED, which HandleMessage saves.
 */
#include <devicecompat.h>

#include "Views/list/CViewListPart.h"

#include "Dialogs/previews/ItemDetailsDialog.h"
#include "Views/base/CViewBase.h"
#include "Views/base/ViewKeys.h"
#include "Views/base/ViewLock.h"
#include "core/AppCommandIds.h"
#include "core/AppMessages.h"
#include "pim/TaskItem.h"

void CViewListPart::InvalidateListWindow()
{
    // A list drawing in the view's own window has the same handle as the view, so only a separate
    // window is invalidated here.
    HWND window = GetList().GetWindow();
    if (window && window != m_view.m_hwnd)
        InvalidateRect(window, nullptr, FALSE);
}

bool CViewListPart::RunCalendarKey(UINT virtualKey)
{
    switch (virtualKey) {
    case VK_SPACE:
        CViewBase::PostAppCommand(kCmdToday);
        return true;
    case VK_UP:
    case VK_DOWN:
        StepSelection(virtualKey == VK_UP);
        return true;
    default:
        break;
    }
    if (IsStarKey(virtualKey))
        CViewBase::PostAppCommand(kCmdToday);
    else if (IsPoundKey(virtualKey))
        CViewBase::PostAppCommand(kCmdOptions);
    else
        return false;
    return true;
}

void CViewListPart::StepSelection(bool up)
{
    ViewLock::Ui lock(m_view.GetViewLock());
    if (up)
        GetList().SelectPrev();
    else
        GetList().SelectNext();
    InvalidateListWindow();
}

void CViewListPart::OpenSelection(const ListSelection& selection)
{
    switch (selection.kind) {
    case kEntryHeader:
        CViewBase::PostAppCommand(kCmdGoToDate);
        break;
    case kEntryAppointment: {
        // The occurrence as the cache holds it, on its own day.
        double start = CachedOccurrenceStart(selection.oid, selection.day);
        // The start is passed twice, as the date and as the occurrence date, so that one
        // occurrence of a series is meant and not the series as a whole.
        m_view.OpenItemDetails(selection.oid, ItemDetailsDialog::kKindAppointment, start, start);
        break;
    }
    case kEntryTask:
        m_view.OpenItemDetails(selection.oid, ItemDetailsDialog::kKindTask, selection.day, kNoDate);
        break;
    case kEntryContact:
        m_view.OpenContact(selection.oid);
        break;
    default:
        break;
    }
}

void CViewListPart::PenDownSelect(int x, int y, int top)
{
    m_view.UpdateMenuBar(false);
    {
        ViewLock::Ui lock(m_view.GetViewLock());
        bool onBox = false;
        // The list counts y from its own top: with top at 20, a pen at y 50 tests 30 in the list.
        if (GetList().IsLaidOut())
            GetList().HitTestSelect(x, y - top, &onBox);
    }
    // Runs after the lock is released and the row is selected, so a context menu opened by a held
    // pen finds the new selection.
    m_view.RecognizeTapAndHold(x, y, SHRG_NOTIFYPARENT);
}

ListSelection CViewListPart::Tap(int x, int y, int top, void (*onHeader)(ListEntry& entry))
{
    bool onBox = false;
    // Stays -1 unless a box was ticked. Both 0 (open) and 1 (complete) are real results, hence the
    // test for less than zero below.
    int toggled = -1;
    ListSelection tapped;
    {
        ViewLock::Ui lock(m_view.GetViewLock());
        ItemListCtrl& list = GetList();
        ListEntry* entry = list.IsLaidOut() ? list.HitTestBox(x, y - top, &onBox) : nullptr;
        if (!entry)
            return {};
        // Copied while the lock is held, because the entry may be rebuilt once it is released, and
        // the oid is still needed for the post.
        tapped = ReadListSelection(entry);
        if (entry->kind == kEntryTask && onBox && entry->item)
            toggled = ToggleTaskInMemory(static_cast<TaskItem*>(entry->item));
        else if (entry->kind == kEntryHeader && entry->item && onHeader)
            onHeader(*entry);
    }
    if (toggled < 0)
        return tapped;
    InvalidateRect(m_view.m_hwnd, nullptr, FALSE);
    PostMessageW(m_view.m_hwnd, WM_LIST_TASK_TOGGLED, tapped.oid, toggled);
    // An empty selection keeps the caller from also opening the task that was just ticked.
    return {};
}

void CViewListPart::ToggleSelectedTask(bool beep)
{
    int toggled = -1;
    CEOID oid = 0;
    {
        ViewLock::Ui lock(m_view.GetViewLock());
        TaskItem* task = SelectedTask();
        if (!task)
            return;
        // The oid is taken out under the lock, as the task pointer must not be used after it.
        oid = task->GetOid();
        toggled = ToggleTaskInMemory(task);
    }
    InvalidateRect(m_view.m_hwnd, nullptr, FALSE);
    InvalidateListWindow();
    if (beep)
        MessageBeep(MB_ICONEXCLAMATION);
    // Posted rather than called, so the save runs from the message loop after this handler has
    // returned.
    PostMessageW(m_view.m_hwnd, WM_LIST_TASK_TOGGLED, oid, toggled);
}
