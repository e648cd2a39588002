/*
 * Picks one day's appointments and tasks out of the caches, filters them and fills the caller's
 * list with pointers to items the caches own. The appointment query filters a copy of the day
 * taken from the loaded store; the task query asks the cache's day index first and walks the whole
 * item chain if the index gives no answer. Both accept a null list and then just count. DayItems
 * keeps the results of one day together and answers counts and category names across them.
 */
#include "pim/DayQuery.h"

#include <devicecompat.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/CommaList.h"
#include "core/DateTime.h"
#include "pim/AppointmentCache.h"
#include "pim/AppointmentItem.h"
#include "pim/PimItemCache.h"
#include "pim/TaskCache.h"
#include "pim/TaskDayIndex.h"
#include "pim/TaskItem.h"

DayItems::DayItems()
{
    Reserve(7);
    // ItemPtrArray::Add refuses items until a buffer exists, so even the contacts, which are few,
    // need a slot reserved here; the arrays grow from there.
    m_tasks.Reserve(4);
    m_contacts.Reserve(1);
}

DayItems::~DayItems()
{
    m_tasks.Free();
    m_contacts.Free();
}

// Empties the lists but keeps the task and contact buffers for the next query. The header record
// is left alone, so GetItemsDay still gives the old day while GetQueryDay gives 0.
void DayItems::Clear()
{
    Reset();
    m_tasks.Clear();
    m_contacts.Clear();
    m_queryDay = 0;
    m_viewMark = 0;
}

int DayItems::GetTotalCount(bool withHeader) const
{
    return GetAppointmentCount() + GetTaskCount() + GetContactCount() + (withHeader ? 1 : 0);
}

// Names are added to what the list already holds, and the items without a category are added to
// *uncategorised, so one list and one counter can run over several days; the caller sets the
// counter to 0 first. kinds is a sum of the kKind bits: 6 takes appointments (2) and tasks (4).
int DayItems::CollectCategories(CommaList* list, bool unique, int kinds, int* uncategorised) const
{
    if (!list)
        return 0;
    int without = 0;
    auto collect = [&](const PimItem* item) {
        if (!item)
            return;
        const CommaList6& categories = item->Categories();
        if (categories.GetCount() == 0)
            ++without;
        for (int i = 0; i < categories.GetCount(); ++i)
            list->Add(categories.GetItem(i), !unique);
    };
    if (kinds & DayQuery::kKindAppointments)
        for (int i = 0; i < GetAppointmentCount(); ++i)
            collect(GetAppointment(i));
    if (kinds & DayQuery::kKindTasks)
        for (int i = 0; i < GetTaskCount(); ++i)
            collect(GetTask(i));
    if (kinds & DayQuery::kKindContacts)
        for (int i = 0; i < GetContactCount(); ++i)
            collect(GetContact(i));
    if (uncategorised)
        *uncategorised += without;
    return list->GetCount();
}

bool AppointmentItem::OccursOnDay(int day) const
{
    // Times are day numbers with the hour as fraction. From 100.5 to 101.0 gives first 100 and
    // last 101, so day 101 passes this range test and is turned down by the midnight test below,
    // while day 100 is accepted.
    const double first = std::floor(start);
    const double last = std::floor(end);
    if (day < first || day > last)
        return false;
    // Ending exactly at the midnight that begins the day is the previous
    // day's, unless the appointment has no length.
    if (std::fabs(end - day) < 1e-7)
        return std::fabs(start - end) < 1e-7;
    return true;
}

namespace {

// Sorting a copy of the oids puts equal ones side by side, so one pass finds a repeat and the
// items keep their order.
bool HasRepeatedOid(const std::vector<AppointmentItem*>& items)
{
    std::vector<CEOID> oids;
    oids.reserve(items.size());
    for (const AppointmentItem* a : items)
        oids.push_back(a->GetOid());
    std::sort(oids.begin(), oids.end());
    return std::adjacent_find(oids.begin(), oids.end()) != oids.end();
}

// All-day entries come before timed ones, and within each group the start may not go down. A timed
// entry followed by an all-day one is out of order whatever their starts; equal starts are in
// order.
bool InStartOrder(const DayItemList& list)
{
    for (int i = 1; i < list.GetCount(); ++i) {
        const AppointmentItem* a = list.GetItem(i - 1);
        const AppointmentItem* b = list.GetItem(i);
        const bool aAllDay = a->HasFlag(kItemAllDay), bAllDay = b->HasFlag(kItemAllDay);
        if (aAllDay != bAllDay ? bAllDay : b->start < a->start)
            return false;
    }
    return true;
}

} // namespace

int GetAppointmentsForDay(AppointmentCache* cache, int day, DayItemList* list,
                          bool pastAppointments, bool busySlots, const CommaList* categories,
                          int filterMode)
{
    if (list)
        list->SetDay(day, day);
    if (!cache)
        return 0;
    // The clock is read once, so that the test for today and the test for past appointments can't
    // fall on different sides of midnight.
    const double now = DateNow();
    const double todayMidnight = std::floor(now);
    const bool isToday = static_cast<int>(todayMidnight) == day;
    LoadedAppointments* store = cache->GetLoadedAppointments();
    std::vector<AppointmentItem*> shown;
    if (!store || !store->CopyDay(day, &shown))
        return list ? list->GetCount() : 0;
    // Past appointments are hidden only when the day asked for is today. At 15:00 one that ended
    // at 14:00 goes, but one ending exactly at today's midnight stays.
    std::erase_if(shown, [&](const AppointmentItem* a) {
        return a->IsDeleted() || !a->OccursOnDay(day) ||
               !PassesCategoryFilter(a, filterMode, categories) ||
               (!pastAppointments && isToday && a->end < now && a->end > todayMidnight);
    });
    if (!list)
        return static_cast<int>(shown.size());
    // Which of two entries of one item stays, and which colour a busy slot
    // takes, go by the order the entries were loaded in.
    const bool repeated = HasRepeatedOid(shown);
    std::vector<AppointmentItem*> loaded;
    // The load order costs a copy and a sort, so it is made only when it can change the outcome;
    // otherwise loaded stays empty and the loops below use shown.
    if (repeated || (busySlots && DayItemList::BusySlotsColored())) {
        loaded = shown;
        std::sort(loaded.begin(), loaded.end(),
                  [](const AppointmentItem* x, const AppointmentItem* y) {
                      return x->listOrder < y->listOrder;
                  });
    }
    // With every oid once, the duplicate check could refuse nothing.
    for (AppointmentItem* a : repeated ? loaded : shown)
        list->Add(a, repeated);
    if (busySlots)
        for (const AppointmentItem* a : loaded.empty() ? shown : loaded)
            list->AddBusyTime(a);
    // The index keeps a day in the list's order already; entries of one
    // start keep its order, which came from the same comparison, and only
    // dates changed behind its back would need the whole sort.
    if (repeated || !InStartOrder(*list))
        list->Sort();
    return list->GetCount();
}

int GetTasksForDay(TaskCache* cache, int day, ItemPtrArray* array, bool completed, bool undated,
                   bool overdue, bool taskSpan, const CommaList* categories, int filterMode,
                   int taskDays, const TaskSortKeys* keys)
{
    if (!cache || !cache->IsLoaded())
        return 0;
    if (array)
        array->SetRange(day, day);
    const bool isToday = static_cast<int>(std::floor(DateNow())) == day;
    TaskDayFilter filter;
    filter.completed = completed;
    filter.undated = undated;
    filter.overdue = overdue;
    filter.taskSpan = taskSpan;
    filter.taskDays = taskDays;
    filter.categories = categories;
    filter.filterMode = filterMode;
    // A loader filling the cache holds its lock: the list is walked as it
    // stands rather than waiting for the load to end.
    if (cache->TryLock()) {
        // A negative count means the index could not answer, and the walk below does the work
        // instead. The lock is given back before either way out.
        const int counted = cache->DayIndex().Collect(*cache, day, isToday, filter, keys, array);
        cache->Unlock();
        if (counted >= 0)
            return array ? array->GetCount() : counted;
    }
    int counted = 0;
    for (PimItem* item = cache->GetHead(); item; item = item->next) {
        auto* task = static_cast<TaskItem*>(item);
        if (!TakesTaskOnDay(task, day, isToday, filter))
            continue;
        ++counted;
        if (array)
            array->Add(task);
    }
    // Collect was handed the keys itself, so this sort serves only the walk.
    if (array && keys)
        array->SortTasks(keys->key1, keys->order1, keys->key2, keys->order2, keys->key3,
                         keys->order3);
    // The array's own count is returned because Add can refuse an item when memory runs out.
    return array ? array->GetCount() : counted;
}
