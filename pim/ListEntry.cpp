/*
 * Keeps a view's rows in a doubly linked list and finds them again by position, oid or day.
 * Look-ups walk from the head, so their cost grows with the list, and a removal shifts the
 * positions behind it. An oid of 0 means no item throughout. The functions at the end hand out an
 * entry's item and change a task's completion state in memory.
 */
#include "pim/ListEntry.h"

#include <new>

#include "pim/PimConnection.h"
#include "pim/PimItem.h"
#include "pim/TaskItem.h"

namespace {

bool IsItemKind(int kind)
{
    return kind >= kEntryAppointment && kind <= kEntryContact;
}

// 0 for headers, other entries and entries without an item, which is why the searches refuse oid
// 0: it would match all of these. The cast from void* needs a pointer that was stored as a
// PimItem's address.
DWORD EntryOid(const ListEntry* entry)
{
    if (!IsItemKind(entry->kind) || !entry->item)
        return 0;
    return static_cast<const PimItem*>(entry->item)->GetOid();
}

} // namespace

ListEntry* EntryList::AppendItem(int kind, void* item, double day)
{
    auto* entry = new (std::nothrow) ListEntry;
    if (!entry)
        return nullptr;
    entry->kind = kind;
    entry->item = kind >= kEntryAppointment && kind <= kEntryOther ? item : nullptr;
    entry->day = day;
    entry->prev = m_tail;
    if (m_tail)
        m_tail->next = entry;
    else
        m_head = entry;
    m_tail = entry;
    return entry;
}

ListEntry* EntryList::AppendHeader(int headerKind, void* header, double day)
{
    ListEntry* entry = AppendItem(kEntryHeader, header, day);
    if (entry)
        entry->headerKind = headerKind;
    return entry;
}

int EntryList::Count() const
{
    int count = 0;
    for (const ListEntry* entry = m_head; entry; entry = entry->next)
        ++count;
    return count;
}

ListEntry* EntryList::GetAt(int index) const
{
    // Without this test a negative index would skip the loop below and return the head.
    if (index < 0)
        return nullptr;
    ListEntry* entry = m_head;
    while (entry && index-- > 0)
        entry = entry->next;
    return entry;
}

// With heights 20, 30 and 40, index 1 gives 50; an index past the end gives the sum of all three.
int EntryList::HeightUpTo(int index) const
{
    int total = 0;
    int position = 0;
    for (const ListEntry* entry = m_head; entry && position <= index; entry = entry->next) {
        total += entry->height;
        ++position;
    }
    return total;
}

int EntryList::HeightAt(int index) const
{
    const ListEntry* entry = GetAt(index);
    return entry ? entry->height : 0;
}

double EntryList::DayAt(int index) const
{
    const ListEntry* entry = GetAt(index);
    return entry ? entry->day : kNoDate;
}

ListEntry* EntryList::FindByOid(DWORD oid) const
{
    if (oid == 0)
        return nullptr;
    for (ListEntry* entry = m_head; entry; entry = entry->next)
        if (EntryOid(entry) == oid)
            return entry;
    return nullptr;
}

int EntryList::IndexOf(DWORD oid, double day, int kind) const
{
    int position = 0;
    if (kind == kEntryHeader) {
        // Headers compare by whole day, so a time of day in either value does not matter; items
        // below compare the exact day value.
        const int wholeDay = WholeDay(day);
        for (const ListEntry* entry = m_head; entry; entry = entry->next, ++position)
            if (entry->kind == kEntryHeader && WholeDay(entry->day) == wholeDay)
                return position;
        return kNotFound;
    }
    if (oid == 0 || kind == kEntryOther)
        return kNotFound;
    const bool anyDay = day == kNoDate || day == 0;
    int last = kNotFound;
    for (const ListEntry* entry = m_head; entry; entry = entry->next, ++position) {
        if (EntryOid(entry) != oid)
            continue;
        if (anyDay || entry->day == day)
            return position;
        // Remembered in case no entry has the exact day. With the oid at positions 2 and 5 for
        // days 100 and 101, day 100 gives 2 and day 105 gives 5.
        last = position;
    }
    return last;
}

bool EntryList::Remove(ListEntry* entry)
{
    if (!entry)
        return false;
    // A missing neighbour means the entry was the head or the tail, so that end of the list moves
    // instead.
    if (entry->prev)
        entry->prev->next = entry->next;
    else
        m_head = entry->next;
    if (entry->next)
        entry->next->prev = entry->prev;
    else
        m_tail = entry->prev;
    delete entry;
    return true;
}

bool EntryList::RemoveByOid(DWORD oid)
{
    if (oid == 0)
        return false;
    bool removed = false;
    // The search starts again from the head each time, because Remove has freed the entry it
    // found.
    while (ListEntry* entry = FindByOid(oid))
        removed = Remove(entry);
    return removed;
}

void EntryList::Clear()
{
    ListEntry* entry = m_head;
    while (entry) {
        // Read before the delete, since the entry's links are gone after it.
        ListEntry* next = entry->next;
        delete entry;
        entry = next;
    }
    m_head = m_tail = nullptr;
}

void* GetEntryItem(const ListEntry* entry, int* kind)
{
    if (!entry || entry->kind < kEntryAppointment || entry->kind > kEntryOther)
        return nullptr;
    if (kind)
        *kind = entry->kind;
    return entry->item;
}

PimItem* SetTaskCompletionDate(TaskItem* task, const SYSTEMTIME* time)
{
    if (!task || !time)
        return SetTaskCompleteFlag(task, false);
    double date = 0;
    SYSTEMTIME copy = *time;
    // A time that cannot be converted leaves no completion date, yet the task is still marked
    // complete.
    task->completed = SystemTimeToVariantTime(&copy, &date) ? date : kNoDate;
    return task->SetFlags(kItemComplete, true);
}

PimItem* SetTaskCompleteFlag(TaskItem* task, bool on)
{
    if (!task)
        return nullptr;
    if (!on)
        task->completed = kNoDate;
    return task->SetFlags(kItemComplete, on);
}
