/*
 * Turns keys, taps, scrolling and resizing into changes of the selection, the groups and the
 * selected task. Opening or closing a group flips the state in the TaskGroup, and RebuildEntries
 * then makes the rows match. RebuildEntries takes the view lock itself, so the handlers here let
 * go of theirs before calling it. Task details are opened from a copied ListSelection, which does
 * not depend on rows that the loader may replace.
 */
#include <devicecompat.h>

#include "Views/tasks/CView_Tasks.h"

#include "Dialogs/previews/ItemDetailsDialog.h"
#include "Views/list/CMobileCalendarList.h"
#include "Views/tasks/TasksRules.h"
#include "Views/base/ViewLock.h"
#include "Views/base/ViewCommands.h"
#include "Views/base/ViewKeys.h"
#include "core/AppMessages.h"
#include "core/BaseServices.h"
#include "core/DrawHelpers.h"
#include "pim/ItemCommands.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

void CView_Tasks::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The date band's forward, back and pick-date messages end here too: the
    // list has no day to move.
    m_listPart.HandleMessage(message, wParam, lParam);
}

void CView_Tasks::OnSize(UINT, int, int)
{
    LayoutListOrRetry();
    GetFilterIndicator().Place();
}

void CView_Tasks::LayoutList()
{
    m_listPart.Layout(0);
}

void CView_Tasks::OnVScroll(HWND, UINT code, int position, SCROLLINFO& info)
{
    m_listPart.OnVScroll(code, position, info);
}

void CView_Tasks::OnKeyDown(UINT virtualKey, LPARAM)
{
    switch (virtualKey) {
    case VK_MULTIPLY:
        ToggleAllGroups();
        return;
    case VK_RETURN: {
        ListSelection selection = GetSelection();
        if (selection.kind == kEntryHeader)
            ToggleSelectedGroup();
        else if (selection.kind == kEntryTask)
            OpenItemDetails(selection.oid, ItemDetailsDialog::kKindTask, selection.day, kNoDate);
        return;
    }
    case VK_LEFT:
        RunKeyAction(GetOptions()->Tasks.LeftKey.GetValue());
        return;
    case VK_RIGHT:
        RunKeyAction(GetOptions()->Tasks.RightKey.GetValue());
        return;
    case VK_UP:
    case VK_DOWN:
        m_listPart.StepSelection(virtualKey == VK_UP);
        return;
    default:
        break;
    }
    // VK_MULTIPLY has already returned above, so a press toggles the groups once even if IsStarKey
    // accepts that code too.
    if (IsStarKey(virtualKey))
        ToggleAllGroups();
    else if (IsPoundKey(virtualKey))
        PostAppCommand(kViewCmdOptions);
}

void CView_Tasks::OnKeyUp(UINT, LPARAM)
{
    MenuRefreshBody();
}

void CView_Tasks::OnSetFocus(HWND)
{
    TitleOnFocusBody();
}

void CView_Tasks::RunKeyAction(int action)
{
    switch (action) {
    case kTaskActionComplete:
        m_listPart.ToggleSelectedTask(false);
        break;
    case kTaskActionImportance:
        StepSelectedImportance();
        break;
    case kTaskActionPageUp:
    case kTaskActionPageDown: {
        // The page moves work on the list directly and need the lock here; StepSelectedImportance
        // takes its own. An action value that is not listed does nothing.
        ViewLock::Ui lock(GetViewLock());
        if (action == kTaskActionPageUp)
            GetList().PageUpSelection();
        else
            GetList().PageDownSelection();
        break;
    }
    default:
        break;
    }
}

void CView_Tasks::ToggleSelectedGroup()
{
    {
        ViewLock::Ui lock(GetViewLock());
        // A list that is not laid out counts as having no selection. The kind is tested before the
        // cast below, because a task row's item is a TaskItem and not a TaskGroup.
        ListEntry* entry = GetList().IsLaidOut() ? GetList().GetSelectedEntry() : nullptr;
        if (!entry || entry->kind != kEntryHeader || !entry->item)
            return;
        static_cast<TaskGroup*>(entry->item)->ToggleExpanded();
    }
    RebuildEntries();
}

void CView_Tasks::ToggleAllGroups()
{
    {
        ViewLock::Ui lock(GetViewLock());
        m_grouping.ToggleAllExpanded();
    }
    RebuildEntries();
}

// Steps the item in memory first, so that the repaint shows the new importance, and then passes it
// on by oid. Repeated presses go 1, 2, 0, 1.
void CView_Tasks::StepSelectedImportance()
{
    int importance = 1;
    CEOID oid = 0;
    {
        ViewLock::Ui lock(GetViewLock());
        TaskItem* task = m_listPart.SelectedTask();
        if (!task)
            return;
        // Copied while the lock is held: once it is released, a load may clear m_tasks and the
        // task pointer can no longer be used.
        oid = task->GetOid();
        importance = NextTaskImportance(task->importance);
        task->importance = importance;
    }
    InvalidateRect(m_hwnd, nullptr, FALSE);
    SetTaskImportance(oid, importance);
}

void CView_Tasks::OnPenDown(UINT, int x, int y, int, int)
{
    m_listPart.PenDownSelect(x, y, 0);
}

// The callback casts without looking at the kind, so it must be given group headers only. It just
// flips the group's state; the rows are rebuilt after Tap has returned.
void CView_Tasks::OnPenUp(UINT, int x, int y, int, int)
{
    // A tapped group opens or closes.
    ListSelection tapped = m_listPart.Tap(
        x, y, 0, [](ListEntry& entry) { static_cast<TaskGroup*>(entry.item)->ToggleExpanded(); });
    if (tapped.kind == kEntryTask)
        OpenItemDetails(tapped.oid, ItemDetailsDialog::kKindTask, DateNow(), kNoDate);
    else if (tapped.kind == kEntryHeader)
        RebuildEntries();
}
