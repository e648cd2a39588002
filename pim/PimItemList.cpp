/*
 * Links items through their own prev and next pointers, so adding or unlinking allocates nothing,
 * and an item can be in just one list at a time. Lookups and counts walk from the head.
 */
#include "pim/PimItemList.h"

#include "pim/PimItem.h"

void PimItemList::Append(PimItem* item)
{
    if (!item)
        return;
    // Old links are overwritten, so the item must not still be in a list.
    item->next = nullptr;
    item->prev = m_tail;
    if (m_tail)
        m_tail->next = item;
    else
        m_head = item;
    m_tail = item;
}

void PimItemList::InsertBefore(PimItem* position, PimItem* item)
{
    if (!item)
        return;
    if (!position) {
        Append(item);
        return;
    }
    item->next = position;
    // Set before position->prev changes: putting B before C in A, C reads A from C here, and A is
    // then linked to B.
    item->prev = position->prev;
    if (position->prev)
        position->prev->next = item;
    else
        m_head = item;
    position->prev = item;
}

bool PimItemList::Unlink(PimItem* item)
{
    if (!item)
        return false;
    if (item->prev)
        item->prev->next = item->next;
    else if (m_head == item)
        m_head = item->next;
    if (item->next)
        item->next->prev = item->prev;
    else if (m_tail == item)
        m_tail = item->prev;
    // Cleared links let a second Unlink leave the list untouched.
    item->prev = item->next = nullptr;
    return true;
}

bool PimItemList::Remove(PimItem* item)
{
    if (!Unlink(item))
        return false;
    delete item;
    return true;
}

void PimItemList::Clear()
{
    // Remove moves m_head on to the next item, which ends the loop.
    while (m_head)
        Remove(m_head);
}

PimItem* PimItemList::FindLive(CEOID oid) const
{
    for (PimItem* item = m_head; item; item = item->next)
        if (item->GetOid() == oid && !item->IsDeleted())
            return item;
    return nullptr;
}

// Includes items marked deleted, unlike CountLive.
int PimItemList::Count() const
{
    int n = 0;
    for (PimItem* item = m_head; item; item = item->next)
        ++n;
    return n;
}

int PimItemList::CountLive() const
{
    int n = 0;
    for (PimItem* item = m_head; item; item = item->next)
        if (!item->IsDeleted())
            ++n;
    return n;
}
