#pragma once

#include <windows.h>

#include "core/DateTime.h"

// One entry of a view's item list: a date header, an appointment, a task, a
// contact's birthday or anniversary, or a task group header. Entries point to
// items of the PIM caches or to a view's own records; they never own them.
enum ListEntryKind : int {
    kEntryAppointment = 1,
    kEntryTask = 2,
    kEntryContact = 3,
    kEntryHeader = 4,
    kEntryOther = 5,
};

enum ListHeaderKind : int {
    kHeaderDate = 1,
    kHeaderTaskGroup = 2,
};

struct ListEntry {
    ListEntry* prev = nullptr;
    ListEntry* next = nullptr;
    void* item = nullptr;
    int kind = 0;
    int headerKind = 0;
    int linkFlags = 0;
    double day = kNoDate;
    int height = 0;
    int subjectLines = 0;
    int textBlocks = 0;
    int layout[5] = {};
    RECT hitRects[4] = {};
};

// A doubly linked list of entries that owns them.
class EntryList {
public:
    EntryList() = default;
    ~EntryList() { Clear(); }
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    // A new entry of that kind for the item and day, linked at the tail; null
    // when it cannot be allocated (nothing is linked then).
    ListEntry* AppendItem(int kind, void* item, double day);
    // Frees every entry; head and tail become null.
    void Clear();

    ListEntry* Head() const { return m_head; }
    ListEntry* Tail() const { return m_tail; }

private:
    ListEntry* m_tail = nullptr;
    ListEntry* m_head = nullptr;
};
