/*
 * Appends entries at the tail of a doubly linked list and frees them from the head.
 */
#include "Views/ListEntry.h"

#include <new>

ListEntry* EntryList::AppendItem(int kind, void* item, double day)
{
    auto* entry = new (std::nothrow) ListEntry;
    if (!entry)
        return nullptr;
    entry->kind = kind;
    // Kinds outside 1 to 5 get no item, even when one is passed.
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

void EntryList::Clear()
{
    ListEntry* entry = m_head;
    while (entry) {
        // Read before the delete, which takes the link with it.
        ListEntry* next = entry->next;
        delete entry;
        entry = next;
    }
    m_head = m_tail = nullptr;
}
