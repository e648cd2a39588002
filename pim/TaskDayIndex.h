#pragma once

#include <windows.h>

#include <vector>

#include "pim/TaskItem.h"

class CommaList;
class ItemPtrArray;
class PimItemCache;

// What a day query takes of the tasks.
struct TaskDayFilter {
    bool completed = false;
    bool undated = false;
    bool overdue = false;
    bool taskSpan = false;
    int taskDays = 0;
    const CommaList* categories = nullptr;
    int filterMode = 0;
};

// Whether a day's query takes the task: the one rule that both the index
// and a plain walk of the cache apply.
bool TakesTaskOnDay(const TaskItem* task, int day, bool isToday, const TaskDayFilter& filter);

// The tasks of a cache filed by the days they are due, start and were
// completed, with the spans of those that have both dates, and the overdue
// and undated lists kept in the order of the sort keys last asked for. A
// day's query reads the few lists that can hold its tasks instead of every
// task, and the tasks come out in the cache's order or the keys' order
// without being sorted each time.
//
// It is built from the cache on the first query after a change, which the
// cache's change count and the task edit stamp tell. The cache's lock is
// held across a query.
class TaskDayIndex {
public:
    TaskDayIndex() = default;
    TaskDayIndex(const TaskDayIndex&) = delete;
    TaskDayIndex& operator=(const TaskDayIndex&) = delete;

    // The day's tasks added to the array (when given) in the cache's order,
    // or sorted by the keys when given; the number of tasks taken. -1 when
    // the cache kept changing under the index: the caller walks it.
    int Collect(const PimItemCache& cache, int day, bool isToday, const TaskDayFilter& filter,
                const TaskSortKeys* keys, ItemPtrArray* array);

private:
    // What the index read of a task: a task changed in place since shows
    // the index is out of date.
    struct Snapshot {
        double due, start, completed;
        DWORD flags;
        int importance;
        const wchar_t* subject;
        bool operator==(const Snapshot&) const = default;
    };
    struct DayEntry {
        int day;
        int task;
        bool operator<(const DayEntry& other) const
        {
            return day != other.day ? day < other.day : task < other.task;
        }
    };
    struct Span {
        int first, last, task;
    };
    // One order of the tasks: each task's place, and the overdue and
    // undated lists in that order.
    struct Order {
        TaskSortKeys keys;
        std::vector<int> rank;
        std::vector<int> sorted;
        std::vector<int> overdue;
        int overdueDay = 0;
        bool overdueReady = false;
        std::vector<int> undated;
        bool undatedReady = false;
    };

    static Snapshot Capture(const TaskItem* task);
    bool IsCurrent(const PimItemCache& cache) const;
    void Build(const PimItemCache& cache);
    const std::vector<int>& OverdueBefore(int day);
    Order* OrderFor(const TaskSortKeys& keys);
    // The tasks put in the order's sequence.
    static void InOrder(const Order& order, const std::vector<int>& tasks, std::vector<int>& out);
    const std::vector<int>& OverdueIn(Order* order, int day);
    const std::vector<int>& UndatedIn(Order* order);
    void AddDays(const std::vector<DayEntry>& entries, int first, int last,
                 std::vector<int>& out) const;
    void AddSpansOver(int day, std::vector<int>& out) const;
    std::vector<int> SmallCandidates(int day, const TaskDayFilter& filter) const;
    // The lists' tasks in the order's sequence, each once, into m_merged.
    void Merge(const Order* order, const std::vector<int>* lists[3]);
    void Prefetch(size_t slot) const;
    // -1 when a candidate was changed in place since the index was built.
    int Take(int day, bool isToday, const TaskDayFilter& filter, const Order* order,
             const std::vector<int>* lists[3], ItemPtrArray* array);

    bool m_built = false;
    LONG m_changes = 0;
    LONG m_edits = 0;
    std::vector<TaskItem*> m_tasks;
    std::vector<Snapshot> m_snapshots;
    std::vector<DayEntry> m_due;
    std::vector<DayEntry> m_starts;
    std::vector<DayEntry> m_completed;
    std::vector<Span> m_shortSpans; // sorted by first day
    std::vector<Span> m_longSpans;
    std::vector<int> m_undated;
    std::vector<int> m_overdue;
    int m_overdueDay = 0;
    bool m_overdueReady = false;
    std::vector<Order> m_orders;
    std::vector<unsigned> m_seen;
    // A task of a day's lists and the list it came from.
    struct Merged {
        int task;
        int list;
    };
    std::vector<Merged> m_merged;
    unsigned m_mark = 0;
};
