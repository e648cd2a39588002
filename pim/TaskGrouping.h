#pragma once

#include <windows.h>

#include "pim/ListEntry.h"
#include "core/CommaList.h"

class TaskItem;
class TaskGrouping;

// The grouping modes of the Tasks view (option Tasks.Grouping).
enum TaskGroupingMode : int {
    kGroupBySubject = 1,
    kGroupByDueDate = 2,
    kGroupByStartDate = 3,
    kGroupByStatus = 4,
    kGroupByImportance = 5,
    kGroupBySensitivity = 6,
    kGroupByCompletion = 7,
    kGroupByCategory = 10,
    kGroupNone = 11,
};

// One collapsible group of the Tasks view, owning the list entries of the
// tasks it took.
class TaskGroup {
public:
    static constexpr int kTextSize = 128;
    static constexpr int kCategorySize = 64;

    TaskGroup();
    virtual ~TaskGroup();
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;

    // The task's new entry when the group takes it, else null.
    virtual ListEntry* Accept(TaskItem* task) = 0;

    void Init(TaskGrouping* owner, DWORD bit, UINT titleId, UINT nameId);
    ListEntry* AddTask(TaskItem* task);
    bool MatchesName(const wchar_t* text) const;
    bool IsExpanded() const { return m_expanded != 0; }
    void ToggleExpanded() { m_expanded = !m_expanded; }
    void SetExpanded(bool expanded) { m_expanded = expanded ? 1 : 0; }
    // "Title : Name", or the name alone for groups without a title.
    void GetCaption(wchar_t* out, int size) const;
    // "(1 task)", "(5 tasks)".
    void GetCountText(wchar_t* out, int size) const;

    int GetCount() const { return m_count; }
    const wchar_t* GetTitle() const { return m_title; }
    const wchar_t* GetName() const { return m_name; }
    DWORD GetBit() const { return m_bit; }
    bool IsCategoryGroup() const { return m_isCategory != 0; }
    const EntryList& Entries() const { return m_entries; }

    TaskGroup* prev = nullptr;
    TaskGroup* next = nullptr;
    int today = 0;

protected:
    friend bool PlaceTaskInGroups(TaskGrouping* grouping, TaskItem* task);
    friend class TaskGrouping;

    int m_count = 0;
    wchar_t m_title[kTextSize] = {};
    wchar_t m_name[kTextSize] = {};
    DWORD m_bit = 0;
    int m_isCategory = 0;
    int m_expanded = 1;
    TaskGrouping* m_owner = nullptr;
    EntryList m_entries;
    wchar_t m_category[kCategorySize] = {};
};

// The engine of the Tasks view's groups: it makes the groups of a mode,
// places each task in the groups that take it, keeps the groups' order and
// remembers which are expanded across rebuilds. No lock of its own: the view
// holds its own while it rebuilds.
class TaskGrouping {
public:
    TaskGrouping() = default;
    ~TaskGrouping();
    TaskGrouping(const TaskGrouping&) = delete;
    TaskGrouping& operator=(const TaskGrouping&) = delete;

    void FreeGroups();
    void SortGroups(bool ascending);
    DWORD GetExpandedBits() const { return m_expandedBits; }
    void SetExpandedBits(DWORD bits) { m_expandedBits = bits; }
    void GetExpandedCategories(CommaList* list);
    void SetExpandedCategories(CommaList* list);
    void SaveExpandedState();
    void ApplyExpandedState();
    void ToggleAllExpanded();

    TaskGroup* First() const { return m_first; }
    TaskGroup* Last() const { return m_last; }
    int GetMode() const { return m_mode; }
    int GetToday() const { return m_today; }
    // Appends the group at the end of the list, which owns it from then on.
    void Append(TaskGroup* group);
    // Test hook: the day the next build takes as today; 0 takes the clock's.
    static void SetTodayForTesting(int day);

private:
    friend void BuildTaskGroups(TaskGrouping* grouping, int mode);
    friend bool PlaceTaskInGroups(TaskGrouping* grouping, TaskItem* task);

    TaskGroup* m_last = nullptr;
    TaskGroup* m_first = nullptr;
    int m_mode = -1;
    int m_today = 0;
    DWORD m_expandedBits = 0;
    CommaList512 m_expandedCategories;
};

// Empties the grouping and makes the fixed groups of the mode, in the order
// of option Tasks.GroupOrder.
void BuildTaskGroups(TaskGrouping* grouping, int mode);
// True when at least one group took the task.
bool PlaceTaskInGroups(TaskGrouping* grouping, TaskItem* task);
