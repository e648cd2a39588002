#pragma once

#include <windows.h>

class PimItem;

// A growable array of items owned elsewhere, with the day range it was
// filled for. Grows by six slots at a time.
class ItemPtrArray {
public:
    ItemPtrArray() { Init(); }
    ~ItemPtrArray() { Free(); }
    ItemPtrArray(const ItemPtrArray&) = delete;
    ItemPtrArray& operator=(const ItemPtrArray&) = delete;

    void Init();
    bool Reserve(int n);
    void Free();
    void Clear();
    void SetRange(int firstDay, int lastDay);
    bool Add(PimItem* item);
    // Room for n items in all, keeping those held: one allocation before a
    // long run of Add. False for an array never reserved.
    bool EnsureCapacity(int n);
    PimItem* GetAt(int index) const;
    PimItem* At(int index) const { return GetAt(index); }
    // Stable: tasks with equal keys keep their order.
    void SortTasks(int key1, int order1, int key2, int order2, int key3, int order3);

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    int GetFirstDay() const { return m_firstDay; }
    int GetLastDay() const { return m_lastDay; }

private:
    int m_firstDay = 0;
    int m_lastDay = 0;
    int m_capacity = 0;
    int m_count = 0;
    PimItem** m_items = nullptr;
};

// Appends to a LocalAlloc'd pointer buffer, growing it by six slots.
bool GrowAndAppend(PimItem**& items, int& capacity, int& count, PimItem* item);
