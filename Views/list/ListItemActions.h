#pragma once

#include <windows.h>

#include <pimstore.h>

#include "core/DateTime.h"

struct ListEntry;

// What the item lists' views do with the selected entry, the same in each:
// read what it shows while the entries are safe, and the actions of the item
// commands that run after the lock is left.

// What an entry shows, copied under the view lock for the UI thread.
struct ListSelection {
    int kind = 0; // ListEntryKind; 0 for none
    CEOID oid = 0;
    double day = kNoDate;
    int headerKind = 0;
    int importance = 1;    // tasks: 0 low, 1 normal, 2 high
    bool complete = false; // tasks
    bool recurring = false;
    double start = kNoDate; // appointments
    double end = kNoDate;
};

// The entry's selection; none for a null entry or one without an item.
ListSelection ReadListSelection(const ListEntry* entry);

// The start of the appointment's occurrence on the day as the cache holds it:
// the occurrence's, else the appointment's own; the day when the cache holds
// neither.
double CachedOccurrenceStart(CEOID oid, double day);

// A task made from the selected appointment (its occurrence on the entry's
// day) or an appointment from the selected task; the new item's oid, 0 when
// nothing was made.
CEOID ConvertListItem(HWND owner, const ListSelection& selection);

// The task or appointment editor on a copy of the item.
void EditListItemCopy(HWND owner, CEOID oid, int kind, double day);

// A task's commands at the top of a list's context menu, as most lists order
// them: complete, edit a copy, delete, beam, an appointment from the task.
constexpr int kTaskContextCommandCount = 5;
extern const UINT kTaskContextCommands[kTaskContextCommandCount][2];

// The task entries of a list's context menu, from the top: the commands in
// the order given, a separator, the three importance levels with the task's
// one checked, then the task add-ins.
void AppendTaskContextMenu(HMENU menu, const ListSelection& selection, const UINT (*commands)[2],
                           int count);
