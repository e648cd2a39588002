/*
 * Answers which tasks belong to a given day from lists of task positions that are filled by one
 * walk of the cache. Collect drives it: it rebuilds the lists when the stamps have moved, gathers
 * candidates from the due, start, completion and span lists, and merges them with today's overdue
 * and undated tasks. Take then holds the candidates against their snapshots and the filter, and
 * gives -1 when a task is no longer as it was filed. The positions index m_tasks, so they are
 * valid only until the next Build.
 */
#include "pim/TaskDayIndex.h"

#include <algorithm>

#include "core/DateTime.h"
#include "pim/ItemPtrArray.h"
#include "pim/PimItemCache.h"

namespace {

// Spans up to this many days are found from their first day; longer ones,
// which are few, are looked at on every query.
constexpr int kShortSpanDays = 64;
// Orders kept at once: the views ask for one or two.
constexpr size_t kMaxOrders = 4;

} // namespace

bool TakesTaskOnDay(const TaskItem* task, int day, bool isToday, const TaskDayFilter& filter)
{
    if (task->IsDeleted() || !PassesCategoryFilter(task, filter.filterMode, filter.categories))
        return false;
    const bool open = !task->IsComplete();
    bool taken = false;
    if (isToday && ((filter.overdue && task->IsOverdue(day)) ||
                    (filter.undated && open && task->HasNoDueDate())))
        taken = true;
    else if (filter.completed && task->CompletedOn(day))
        taken = true;
    else if (open || filter.completed)
        taken =
            filter.taskSpan ? task->IsActiveOn(day) : (task->StartsOn(day) || task->IsDueOn(day));
    // The window is a second chance for a task that the day itself did not take, and it counts
    // only from two days up. A completed task needs filter.completed here too.
    if (!taken && filter.taskDays >= 2 && task->OverlapsDays(day, filter.taskDays))
        taken = open || filter.completed;
    return taken;
}

TaskDayIndex::Snapshot TaskDayIndex::Capture(const TaskItem* task)
{
    // The subject is kept and compared as a pointer, so one at a new address counts as a change
    // even when its text is the same.
    return Snapshot{task->due,        task->start,      task->completed,
                    task->GetFlags(), task->importance, task->GetSubject()};
}

bool TaskDayIndex::IsCurrent(const PimItemCache& cache) const
{
    return m_built && m_changes == cache.GetChangeCount() && m_edits == TaskEditStamp();
}

void TaskDayIndex::Build(const PimItemCache& cache)
{
    // Both stamps are read before the walk: a change made during it leaves them behind the
    // counters, and the next query builds again.
    m_changes = cache.GetChangeCount();
    m_edits = TaskEditStamp();
    m_tasks.clear();
    m_snapshots.clear();
    m_due.clear();
    m_starts.clear();
    m_completed.clear();
    m_shortSpans.clear();
    m_longSpans.clear();
    m_undated.clear();
    m_overdue.clear();
    m_overdueReady = false;
    m_orders.clear();
    for (PimItem* item = cache.GetHead(); item; item = item->next) {
        auto* task = static_cast<TaskItem*>(item);
        const int index = static_cast<int>(m_tasks.size());
        m_tasks.push_back(task);
        m_snapshots.push_back(Capture(task));
        const bool dated = !task->HasNoDueDate();
        // A completed task without a due date goes into neither list, but can still be found by
        // its start or completion day.
        if (dated)
            m_due.push_back({WholeDay(task->due), index});
        else if (!task->IsComplete())
            m_undated.push_back(index);
        if (task->HasStartDate())
            m_starts.push_back({WholeDay(task->start), index});
        if (task->IsComplete())
            m_completed.push_back({WholeDay(task->completed), index});
        if (dated && task->HasStartDate()) {
            // A start after the due day makes no span; the task is still filed under both days.
            // Start 100 and due 164 are 64 days apart and count as short, while due 165 makes the
            // span long.
            const Span span{WholeDay(task->start), WholeDay(task->due), index};
            if (span.first <= span.last)
                (span.last - span.first <= kShortSpanDays ? m_shortSpans : m_longSpans)
                    .push_back(span);
        }
    }
    std::sort(m_due.begin(), m_due.end());
    std::sort(m_starts.begin(), m_starts.end());
    std::sort(m_completed.begin(), m_completed.end());
    std::sort(m_shortSpans.begin(), m_shortSpans.end(), [](const Span& a, const Span& b) {
        return a.first != b.first ? a.first < b.first : a.task < b.task;
    });
    m_seen.assign(m_tasks.size(), 0);
    m_mark = 0;
    m_built = true;
}

// m_due is sorted by day, so the walk stops at the first entry on or after the day. The result is
// then sorted by position, the cache's order: entries (98, 5) and (99, 2) before day 100 give 2,
// 5.
const std::vector<int>& TaskDayIndex::OverdueBefore(int day)
{
    if (m_overdueReady && m_overdueDay == day)
        return m_overdue;
    m_overdue.clear();
    for (const DayEntry& entry : m_due) {
        if (entry.day >= day)
            break;
        if (!m_tasks[static_cast<size_t>(entry.task)]->IsComplete())
            m_overdue.push_back(entry.task);
    }
    std::sort(m_overdue.begin(), m_overdue.end());
    m_overdueDay = day;
    m_overdueReady = true;
    return m_overdue;
}

// Sorts all tasks once for each new set of keys. The pointer leads into m_orders, so it holds only
// until another order is added or Build clears them.
TaskDayIndex::Order* TaskDayIndex::OrderFor(const TaskSortKeys& keys)
{
    for (Order& order : m_orders)
        if (order.keys == keys)
            return &order;
    if (m_orders.size() >= kMaxOrders)
        m_orders.erase(m_orders.begin());
    Order& order = m_orders.emplace_back();
    order.keys = keys;
    const size_t n = m_tasks.size();
    order.sorted.resize(n);
    for (size_t i = 0; i < n; ++i)
        order.sorted[i] = static_cast<int>(i);
    // Stable, so that equal tasks keep the cache's order, as a sort of any
    // part of the list in that order would leave them.
    std::stable_sort(order.sorted.begin(), order.sorted.end(), [&](int a, int b) {
        return keys.Before(m_tasks[static_cast<size_t>(a)], m_tasks[static_cast<size_t>(b)]);
    });
    // rank is the inverse of sorted: with sorted 2, 0, 1, task 2 has rank 0, task 0 rank 1 and
    // task 1 rank 2.
    order.rank.resize(n);
    for (size_t i = 0; i < n; ++i)
        order.rank[static_cast<size_t>(order.sorted[i])] = static_cast<int>(i);
    return &order;
}

// Sorts plain ranks instead of comparing tasks by their keys again. With sorted 2, 0, 1, the tasks
// 0, 2 become ranks 1, 0, are sorted to 0, 1 and read back as 2, 0.
void TaskDayIndex::InOrder(const Order& order, const std::vector<int>& tasks, std::vector<int>& out)
{
    out.clear();
    out.reserve(tasks.size());
    for (int task : tasks)
        out.push_back(order.rank[static_cast<size_t>(task)]);
    std::sort(out.begin(), out.end());
    for (int& place : out)
        place = order.sorted[static_cast<size_t>(place)];
}

const std::vector<int>& TaskDayIndex::OverdueIn(Order* order, int day)
{
    const std::vector<int>& overdue = OverdueBefore(day);
    if (!order)
        return overdue;
    if (order->overdueReady && order->overdueDay == day)
        return order->overdue;
    InOrder(*order, overdue, order->overdue);
    order->overdueDay = day;
    order->overdueReady = true;
    return order->overdue;
}

const std::vector<int>& TaskDayIndex::UndatedIn(Order* order)
{
    if (!order)
        return m_undated;
    if (!order->undatedReady) {
        InOrder(*order, m_undated, order->undated);
        order->undatedReady = true;
    }
    return order->undated;
}

void TaskDayIndex::AddDays(const std::vector<DayEntry>& entries, int first, int last,
                           std::vector<int>& out) const
{
    // Positions start at 0, so -1 puts the search before every task of the first day.
    auto it = std::lower_bound(entries.begin(), entries.end(), DayEntry{first, -1});
    for (; it != entries.end() && it->day <= last; ++it)
        out.push_back(it->task);
}

void TaskDayIndex::AddSpansOver(int day, std::vector<int>& out) const
{
    // A short span over the day starts at most 64 days before it: for day 200 the search begins at
    // 136, where a span ending on 200 is just short enough.
    auto it = std::lower_bound(m_shortSpans.begin(), m_shortSpans.end(), day - kShortSpanDays,
                               [](const Span& span, int first) { return span.first < first; });
    for (; it != m_shortSpans.end() && it->first <= day; ++it)
        if (it->last >= day)
            out.push_back(it->task);
    for (const Span& span : m_longSpans)
        if (span.first <= day && day <= span.last)
            out.push_back(span.task);
}

// Goes by the filed days alone, so the result can hold tasks the filter refuses and the same task
// more than once. Merge drops the repeats and Take applies the filter.
std::vector<int> TaskDayIndex::SmallCandidates(int day, const TaskDayFilter& filter) const
{
    std::vector<int> out;
    if (filter.completed)
        AddDays(m_completed, day, day, out);
    AddDays(m_due, day, day, out);
    AddDays(m_starts, day, day, out);
    if (filter.taskSpan)
        AddSpansOver(day, out);
    if (filter.taskDays >= 2) {
        // With taskDays 3 on day 100, last is 102. A span touching these days starts in them, is
        // due in them or covers 102, so the spans over the last day complete the set.
        const int last = day + filter.taskDays - 1;
        AddDays(m_due, day, last, out);
        AddDays(m_starts, day, last, out);
        AddSpansOver(last, out);
    }
    return out;
}

void TaskDayIndex::Merge(const Order* order, const std::vector<int>* lists[3])
{
    auto rankOf = [order](int task) {
        return order ? order->rank[static_cast<size_t>(task)] : task;
    };
    m_merged.clear();
    // A slot equal to the current mark means seen, which saves clearing m_seen for each query.
    // Once the counter wraps to 0, old marks could match again, so they are wiped.
    if (++m_mark == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0u);
        m_mark = 1;
    }
    size_t at[3] = {0, 0, 0};
    for (;;) {
        // The lists are each in the order's sequence: merged, they give the
        // day's tasks in that sequence.
        int pick = -1;
        // On equal rank the lower list wins: a task that is both overdue and in the day's own list
        // is recorded under list 0, and its second entry is skipped below.
        for (int i = 0; i < 3; ++i)
            if (at[i] < lists[i]->size() &&
                (pick < 0 || rankOf((*lists[i])[at[i]]) < rankOf((*lists[pick])[at[pick]])))
                pick = i;
        if (pick < 0)
            break;
        const int index = (*lists[pick])[at[pick]++];
        const auto slot = static_cast<size_t>(index);
        if (m_seen[slot] == m_mark)
            continue;
        m_seen[slot] = m_mark;
        m_merged.push_back({index, pick});
    }
}

void TaskDayIndex::Prefetch(size_t slot) const
{
    // Today's overdue and undated tasks can be thousands, read in the
    // order's sequence rather than where they lie: asked for ahead, their
    // reads overlap instead of each waiting for memory in turn.
    const auto* bytes = reinterpret_cast<const char*>(m_tasks[slot]);
    for (size_t offset = 0; offset < sizeof(TaskItem); offset += 64)
        __builtin_prefetch(bytes + offset);
    __builtin_prefetch(&m_snapshots[slot]);
}

int TaskDayIndex::Take(int day, bool isToday, const TaskDayFilter& filter, const Order* order,
                       const std::vector<int>* lists[3], ItemPtrArray* array)
{
    Merge(order, lists);
    if (array)
        array->EnsureCapacity(array->GetCount() + static_cast<int>(m_merged.size()));
    const bool anyCategoryRule = filter.filterMode != kFilterNone;
    constexpr size_t kAhead = 8;
    for (size_t i = 0; i < kAhead && i < m_merged.size(); ++i)
        Prefetch(static_cast<size_t>(m_merged[i].task));
    int counted = 0;
    for (size_t i = 0; i < m_merged.size(); ++i) {
        if (i + kAhead < m_merged.size())
            Prefetch(static_cast<size_t>(m_merged[i + kAhead].task));
        const auto slot = static_cast<size_t>(m_merged[i].task);
        const TaskItem* task = m_tasks[slot];
        // The lists and the order rest on the filed values, so a changed task ends the attempt.
        // Tasks before it may already be in the array.
        if (!(Capture(task) == m_snapshots[slot]))
            return -1;
        // The overdue and undated lists hold exactly the tasks that today's
        // query takes for being overdue or undated, as long as the task is
        // as it was filed: only its deletion and categories are left to ask.
        if (m_merged[i].list < 2
                ? task->IsDeleted() ||
                      (anyCategoryRule &&
                       !PassesCategoryFilter(task, filter.filterMode, filter.categories))
                : !TakesTaskOnDay(task, day, isToday, filter))
            continue;
        ++counted;
        if (array)
            array->Add(m_tasks[slot]);
    }
    return counted;
}

int TaskDayIndex::Collect(const PimItemCache& cache, int day, bool isToday,
                          const TaskDayFilter& filter, const TaskSortKeys* keys,
                          ItemPtrArray* array)
{
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A change made in place need not move the counters, so the second attempt builds even
        // when the index seems current.
        if (!IsCurrent(cache) || attempt > 0)
            Build(cache);
        Order* order = keys && keys->Orders() ? OrderFor(*keys) : nullptr;
        static const std::vector<int> kNone;
        std::vector<int> small = SmallCandidates(day, filter);
        // Merge needs all three lists in the same sequence; this one was gathered list by list.
        std::sort(small.begin(), small.end(), [order](int a, int b) {
            return order ? order->rank[static_cast<size_t>(a)] < order->rank[static_cast<size_t>(b)]
                         : a < b;
        });
        const std::vector<int>* lists[3] = {
            isToday && filter.overdue ? &OverdueIn(order, day) : &kNone,
            isToday && filter.undated ? &UndatedIn(order) : &kNone, &small};
        const int counted = Take(day, isToday, filter, order, lists, array);
        if (counted >= 0)
            return counted;
        // A task was changed in place: read the cache again.
        if (array)
            array->SetRange(array->GetFirstDay(), array->GetLastDay());
    }
    return -1;
}
