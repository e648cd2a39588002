/*
 * Copies what the selected list entry shows into a plain value and carries out the item commands
 * from that value. ReadListSelection takes the ids, the day and the task or appointment state
 * while the entry is valid; ConvertListItem and EditListItemCopy later work from the oid and day,
 * so they hold no pointer into the list. The menu builder checks an importance level by the copied
 * value, and CachedOccurrenceStart finds a start time in the connection's cache without opening
 * the item.
 */
#include "Views/list/ListItemActions.h"

#include "Dialogs/editors/AppointmentEditor.h"
#include "Dialogs/editors/TaskEditor.h"
#include "Views/base/ViewCommands.h"
#include "core/LanguageModule.h"
#include "integration/CPimAddIns.h"
#include "pim/AppointmentItem.h"
#include "pim/ListEntry.h"
#include "pim/PimConnection.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskItem.h"
#include "Dialogs/previews/PreviewIds.h"
#include "Views/base/ViewStringIds.h"
#include "Views/list/ListIds.h"

// Each row is a command id and the string id of its text, read by AppendTaskContextMenu as [0] and
// [1].
const UINT kTaskContextCommands[kTaskContextCommandCount][2] = {
    {kViewCmdCompleteTask, IDS_VIEW_COMPLETE},
    {kViewCmdEditTaskCopy, IDS_VIEW_EDIT_COPY},
    {kViewCmdDeleteItem, IDS_VIEW_DELETE_TASK},
    {kViewCmdBeamItem, IDS_PREVIEW_BEAM_TASK},
    {kViewCmdAppointmentFromTask, IDS_PREVIEW_MAKE_APPOINTMENT}};

ListSelection ReadListSelection(const ListEntry* entry)
{
    ListSelection selection;
    if (!entry || !entry->item)
        return selection;
    selection.kind = entry->kind;
    selection.day = entry->day;
    selection.headerKind = entry->headerKind;
    // The kinds from kEntryAppointment to kEntryContact are treated as one unbroken range whose
    // items are all PimItems. The cast is unchecked, so a kind placed between them must keep to
    // that.
    if (entry->kind >= kEntryAppointment && entry->kind <= kEntryContact) {
        auto* item = static_cast<const PimItem*>(entry->item);
        selection.oid = item->GetOid();
        selection.recurring = item->HasFlag(kItemRecurring);
    }
    if (entry->kind == kEntryAppointment) {
        auto* appointment = static_cast<const AppointmentItem*>(entry->item);
        selection.start = appointment->start;
        selection.end = appointment->end;
    } else if (entry->kind == kEntryTask) {
        auto* task = static_cast<const TaskItem*>(entry->item);
        selection.importance = task->importance;
        selection.complete = task->IsComplete();
    }
    return selection;
}

CEOID ConvertListItem(HWND owner, const ListSelection& selection)
{
    if (selection.kind == kEntryAppointment) {
        AppointmentItem appointment;
        appointment.openOptions = kOpenOccurrenceSilently;
        SYSTEMTIME when{};
        DateToSystemTime(selection.day, when);
        if (appointment.Open(nullptr, owner, selection.oid, 0, &when))
            return appointment.CreateTask(owner);
        return 0;
    }
    if (selection.kind == kEntryTask) {
        TaskItem task;
        SYSTEMTIME day{};
        DateToSystemTime(selection.day, day);
        // A failed open falls through to the 0 at the end, the same result as for a kind that
        // cannot be converted.
        if (task.Open(nullptr, owner, selection.oid, 0, &day))
            return task.CreateAppointment(owner);
    }
    return 0;
}

void EditListItemCopy(HWND owner, CEOID oid, int kind, double day)
{
    if (kind == kEntryTask) {
        TaskEditor editor;
        editor.EditItem(owner, oid, day, true);
        return;
    }
    AppointmentEditor editor;
    editor.EditItem(owner, oid, day, true);
}

void AppendTaskContextMenu(HMENU menu, const ListSelection& selection, const UINT (*commands)[2],
                           int count)
{
    for (int i = 0; i < count; ++i)
        AppendMenuW(menu, MF_STRING, commands[i][0], GetResString(commands[i][1]));
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    const UINT levels[3][2] = {{kViewCmdHighImportance, IDS_LIST_HIGH},
                               {kViewCmdNormalImportance, IDS_LIST_NORMAL},
                               {kViewCmdLowImportance, IDS_LIST_LOW}};
    // The rows run from high to low while importance counts up from low, hence 2 - i: importance 2
    // checks row 0, 1 checks row 1 and 0 checks row 2.
    for (int i = 0; i < 3; ++i)
        AppendMenuW(menu, MF_STRING | (2 - i == selection.importance ? MF_CHECKED : 0u),
                    levels[i][0], GetResString(levels[i][1]));
    if (CPimAddIns* addIns = GetPimAddIns())
        addIns->AppendItemMenu(menu, selection.oid, kAddInTaskBase, 3);
}

double CachedOccurrenceStart(CEOID oid, double day)
{
    PimConnection* connection = GetPimConnection();
    AppointmentItem* appointment =
        connection ? connection->FindCachedAppointment(oid, day, false) : nullptr;
    if (!appointment)
        return day;
    // The connection cannot be null here: without one, appointment stays null and the day has
    // already been returned.
    if (AppointmentItem* occurrence = connection->FindCachedAppointment(oid, day, true))
        return occurrence->start;
    return appointment->start;
}
