#include "pim/ItemPtrArray.h"

#include "pim/TaskItem.h"

#include <cstring>

bool GrowAndAppend(PimItem**& items, int& capacity, int& count, PimItem* item)
{
    if (!items)
        return false;
    if (count >= capacity) {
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

void ItemPtrArray::Init()
{
    m_items = nullptr;
    m_capacity = m_count = 0;
    m_firstDay = m_lastDay = 0;
}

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

void ItemPtrArray::SortTasks(int key1, int order1, int key2, int order2, int key3, int order3)
{
    int n = m_count;
    bool exchanged = true;
    while (n > 1 && exchanged) {
        exchanged = false;
        for (int j = 1; j < n; ++j) {
            auto* a = static_cast<TaskItem*>(m_items[j - 1]);
            auto* b = static_cast<TaskItem*>(m_items[j]);
            if (a && b &&
                TaskItem::CompareByKeys(a, b, key1, order1, key2, order2, key3, order3) < 0) {
                m_items[j - 1] = b;
                m_items[j] = a;
                exchanged = true;
            }
        }
        --n;
    }
}
