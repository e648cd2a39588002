#pragma once

#include <windows.h>

#include "core/DateTime.h"

class PimItem;
class TaskItem;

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

// Bits of an entry's link flags: what the item's text holds.
constexpr int kEntryLinkWeb = 1;
constexpr int kEntryLinkEmail = 2;
constexpr int kEntryLinkPhone = 4;

// Indexes of ListEntry::layout, written by the list's layout.
enum ListEntryLayout : int {
    kLayoutTextLeft = 0,
    kLayoutTextRight = 1,
    kLayoutSecondLeft = 2,
    kLayoutLocationLine = 3,
    kLayoutPast = 4, // a compact row for an appointment that ended before now
};

// Indexes of ListEntry::hitRects, written by the layout and the painters.
enum ListEntryHitRect : int {
    kHitCompletionBox = 0,
    kHitPriorityBox = 1,
    kHitVisibleRow = 2, // client coordinates; empty when off screen
    kHitListRow = 3,    // list coordinates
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

// A doubly linked list of entries that owns them. It takes no lock: its view
// changes and reads it under the view's lock.
class EntryList {
public:
    EntryList() = default;
    ~EntryList() { Clear(); }
    EntryList(const EntryList&) = delete;
    EntryList& operator=(const EntryList&) = delete;

    // A new entry of that kind for the item and day, linked at the tail; null
    // when it cannot be allocated (nothing is linked then). Kinds outside 1
    // to 5 keep a null item.
    ListEntry* AppendItem(int kind, void* item, double day);
    // A header entry (kind 4) of that header kind.
    ListEntry* AppendHeader(int headerKind, void* header, double day);

    int Count() const;
    // Null for a negative index or one past the end.
    ListEntry* GetAt(int index) const;
    // The heights of entries 0 to index inclusive; 0 for a negative index.
    int HeightUpTo(int index) const;
    int HeightAt(int index) const;
    // kNoDate past the end.
    double DayAt(int index) const;
    // The first appointment, task or contact entry of the item with that oid.
    ListEntry* FindByOid(DWORD oid) const;

    static constexpr int kNotFound = -1;
    // Where a kept selection is now, or kNotFound (so that a caller can tell
    // a vanished item from the first entry): for a header the first header of
    // the same whole day; for an appointment, task or contact the entry of the
    // oid on exactly that day (for a day of 0 or kNoDate the first entry of
    // the oid), else the last entry of the oid. Kind 5 and oid 0 find nothing.
    int IndexOf(DWORD oid, double day, int kind) const;

    // Unlinks and frees the entry; false for null.
    bool Remove(ListEntry* entry);
    // Removes every entry of that oid (an item may be shown on several days);
    // false when there was none.
    bool RemoveByOid(DWORD oid);
    // Frees every entry; head and tail become null.
    void Clear();

    ListEntry* Head() const { return m_head; }
    ListEntry* Tail() const { return m_tail; }

private:
    ListEntry* m_tail = nullptr;
    ListEntry* m_head = nullptr;
};

// The entry's item for kinds 1 to 5 (a header's or other entry's may be
// null), its kind written to kind when given; null for any other kind, and
// kind left as it was.
void* GetEntryItem(const ListEntry* entry, int* kind);
// With a time: the completion date and time are set and the task is complete.
// With null: no completion date and the task is open. What SetFlags returns.
PimItem* SetTaskCompletionDate(TaskItem* task, const SYSTEMTIME* time);
// The complete flag as given (not a toggle, so that what is saved is what the
// user saw); clearing it also clears the completion date. Only the task in
// memory changes.
PimItem* SetTaskCompleteFlag(TaskItem* task, bool on);
