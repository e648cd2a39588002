/*
 * Fills one day's list with the appointments, tasks and contact events that a query asks for. Each
 * kind comes from its own cache on the connection, which is built on first use, and is then marked
 * for notes if the query wants that. The list is cleared first, and the kinds are independent: one
 * without a cache adds nothing and the others still run.
 */
#include "pim/PimConnection.h"

#include "pim/AppointmentItem.h"
#include "pim/ContactCache.h"
#include "pim/DayQuery.h"
#include "pim/TaskCache.h"
#include "pim/TaskItem.h"

namespace {

// Sets the notes flags of the items that have notes; an item without notes
// keeps the flags it had.
template <class Get> void MarkNotes(PimConnection* connection, int count, Get get)
{
    // Each check opens the item in the store, so the cost grows with the count; callers do this
    // only when the query sets markNotes.
    for (int i = 0; i < count; ++i) {
        PimItem* item = get(i);
        if (item && connection->ItemHasNotes(item->GetOid()))
            item->SetNotesState(true, true);
    }
}

}  // namespace

// Returns the total over all kinds. A null list or query gives 0 and leaves the list as it was.
int PimConnection::QueryDay(int day, DayItems* items, const DayQuery* query)
{
    if (!items || !query)
        return 0;
    items->Clear();
    items->SetQueriedDay(day);
    int appointments = 0, tasks = 0, contacts = 0;
    if (query->kinds & DayQuery::kKindAppointments) {
        if (AppointmentCache* cache = GetAppointmentCache()) {
            appointments = GetAppointmentsForDay(cache, day, items, query->pastAppointments != 0,
                                                 query->busySlots != 0, query->categories,
                                                 query->filterMode);
            // Set again so that the day holds whatever the fill did to it.
            items->SetQueriedDay(day);
            if (appointments) {
                if (query->markNotes)
                    MarkNotes(this, appointments, [&](int i) { return items->GetAppointment(i); });
                // Comes after the fill because it compares what is in the list; tasks and contacts
                // are not there yet.
                if (query->conflicts)
                    items->MarkConflicts();
            }
        }
    }
    if (query->kinds & DayQuery::kKindTasks) {
        // The cast is unchecked: the task factory given to SetCacheFactories must really make a
        // TaskCache, and likewise a ContactCache for contacts.
        if (auto* cache = static_cast<TaskCache*>(GetTaskCache())) {
            const TaskSortKeys keys{query->key1, query->order1, query->key2,
                                    query->order2, query->key3, query->order3};
            tasks = GetTasksForDay(cache, day, &items->Tasks(), query->completedTasks != 0,
                                   query->undatedTasks != 0, query->overdueTasks != 0,
                                   query->taskSpan != 0, query->categories, query->filterMode,
                                   query->taskDays, &keys);
            if (tasks) {
                if (query->markNotes)
                    MarkNotes(this, tasks, [&](int i) { return items->GetTask(i); });
            }
        }
    }
    if (query->kinds & DayQuery::kKindContacts) {
        if (auto* cache = static_cast<ContactCache*>(GetContactCache())) {
            contacts = GetContactEventsForDay(cache, day, &items->Contacts());
            if (contacts && query->markNotes)
                MarkNotes(this, contacts, [&](int i) { return items->GetContact(i); });
        }
    }
    return appointments + tasks + contacts;
}
