#pragma once

#include <windows.h>

#include <pimstore.h>

class PimItem;

// A doubly linked list of items through their own prev/next links: the list
// of the contact and task caches and of the loaded appointments. It owns its
// items (removing one deletes it; unlinking hands it back) and takes no lock:
// each owner guards it with its own, since a loader thread and the UI thread
// both reach it.
class PimItemList {
public:
    PimItemList() = default;
    ~PimItemList() { Clear(); }
    PimItemList(const PimItemList&) = delete;
    PimItemList& operator=(const PimItemList&) = delete;

    void Append(PimItem* item);
    // Before the position; with no position, at the end.
    void InsertBefore(PimItem* position, PimItem* item);
    bool Unlink(PimItem* item);
    bool Remove(PimItem* item);
    void Clear();
    // The first item with the oid that is not marked deleted.
    PimItem* FindLive(CEOID oid) const;
    int Count() const;
    int CountLive() const;

    bool IsEmpty() const { return m_head == nullptr; }
    PimItem* GetHead() const { return m_head; }
    PimItem* GetTail() const { return m_tail; }

private:
    PimItem* m_head = nullptr;
    PimItem* m_tail = nullptr;
};
