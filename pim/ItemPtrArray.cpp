/*
 * Keeps a growable array of item pointers in a LocalAlloc buffer, without owning the items.
 * Reserve has to come first, since appending needs an existing buffer; SetRange then starts a new
 * filling in the same memory, and Free gives the memory back.
 */
#include "pim/ItemPtrArray.h"

#include "pim/TaskItem.h"

#include <algorithm>
#include <cstring>

bool GrowAndAppend(PimItem**& items, int& capacity, int& count, PimItem* item)
{
    if (!items)
        return false;
    if (count >= capacity) {
        // The new block is filled before the old one is freed, so if memory runs out the array
        // keeps its items and the append just fails. A full array of 4 grows to 10 slots.
        auto* grown = static_cast<PimItem**>(LocalAlloc(LPTR, (capacity + 6) * sizeof(PimItem*)));
        if (!grown)
            return false;
        memcpy(grown, items, count * sizeof(PimItem*));
        LocalFree(items);
        items = grown;
        capacity += 6;
    }
    items[count++] = item;
    return true;
}

// Forgets the buffer without freeing it, so it is for a new object; use Free on one in use.
void ItemPtrArray::Init()
{
    m_items = nullptr;
    m_capacity = m_count = 0;
    m_firstDay = m_lastDay = 0;
}

// Drops what was held before. With n of 0 or less no buffer is left and the result is false.
bool ItemPtrArray::Reserve(int n)
{
    Free();
    if (n > 0) {
        m_items = static_cast<PimItem**>(LocalAlloc(LPTR, n * sizeof(PimItem*)));
        if (m_items)
            m_capacity = n;
    }
    return m_capacity > 0;
}

void ItemPtrArray::Free()
{
    if (m_items)
        LocalFree(m_items);
    m_items = nullptr;
    m_capacity = m_count = 0;
}

void ItemPtrArray::Clear()
{
    SetRange(0, 0);
}

void ItemPtrArray::SetRange(int firstDay, int lastDay)
{
    m_count = 0;
    m_firstDay = firstDay;
    m_lastDay = lastDay;
}

bool ItemPtrArray::Add(PimItem* item)
{
    return GrowAndAppend(m_items, m_capacity, m_count, item);
}

PimItem* ItemPtrArray::GetAt(int index) const
{
    if (!m_items || index < 0 || index >= m_count)
        return nullptr;
    return m_items[index];
}

bool ItemPtrArray::EnsureCapacity(int n)
{
    // An array never reserved takes no items, as Add says.
    if (!m_items)
        return false;
    if (n <= m_capacity)
        return true;
    // Exactly n slots, not a multiple of six; later appends grow from there.
    auto* grown = static_cast<PimItem**>(LocalAlloc(LPTR, n * sizeof(PimItem*)));
    if (!grown)
        return false;
    memcpy(grown, m_items, m_count * sizeof(PimItem*));
    LocalFree(m_items);
    m_items = grown;
    m_capacity = n;
    return true;
}

void ItemPtrArray::SortTasks(int key1, int order1, int key2, int order2, int key3, int order3)
{
    if (!m_items || m_count < 2)
        return;
    const TaskSortKeys keys{key1, order1, key2, order2, key3, order3};
    // Keys that order nothing would leave a stable sort without effect, so it is skipped.
    if (!keys.Orders())
        return;
    std::stable_sort(m_items, m_items + m_count, [&](PimItem* a, PimItem* b) {
        // The arrays hold no null items; one would go last, so that the
        // order stays a strict one.
        if (!a || !b)
            return a && !b;
        return keys.Before(static_cast<TaskItem*>(a), static_cast<TaskItem*>(b));
    });
}
