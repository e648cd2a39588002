#pragma once

#include <windows.h>

#include "pim/DayItemList.h"
#include "pim/ItemPtrArray.h"
#include "core/DateTime.h"

class AppointmentCache;
class CommaList;
class TaskCache;
struct TaskSortKeys;

// What a calendar view asks of one day. The views zero it and set what
// they need.
struct DayQuery {
    static constexpr int kKindContacts = 1;
    static constexpr int kKindAppointments = 2;
    static constexpr int kKindTasks = 4;

    int kinds;
    int taskSpan;
    int completedTasks;
    int overdueTasks;
    int undatedTasks;
    int taskDays;
    int order1, order2, order3;
    int key1, key2, key3;
    int busySlots;
    int pastAppointments;
    int conflicts;
    int filterMode;
    const CommaList* categories;
    int markNotes;
};

class DayItems;

// What a list's date header shows of its day: the day and the counts of its
// parts, written when the day's entries are built.
struct DayHeaderRecord {
    double day = 949998.0; // no date
    int contactCount = 0;
    int appointmentCount = 0;
    int taskCount = 0;
    DayItems* container = nullptr;
};

// One day's appointments (in the day list), tasks and contact events, as
// the last query found them. The items belong to the caches.
class DayItems : public DayItemList {
public:
    DayItems();
    ~DayItems();

    void Clear();
    int GetAppointmentCount() const { return GetCount(); }
    int GetTaskCount() const { return m_tasks.GetCount(); }
    int GetContactCount() const { return m_contacts.GetCount(); }
    int GetTotalCount(bool withHeader) const;
    AppointmentItem* GetAppointment(int index) const { return GetItem(index); }
    PimItem* GetTask(int index) const { return m_tasks.GetAt(index); }
    PimItem* GetContact(int index) const { return m_contacts.GetAt(index); }
    // Adds the category names of the chosen parts' items to the list; the
    // number of names in it afterwards.
    int CollectCategories(CommaList* list, bool unique, int kinds, int* uncategorised) const;

    ItemPtrArray& Tasks() { return m_tasks; }
    ItemPtrArray& Contacts() { return m_contacts; }
    double GetQueryDay() const { return m_queryDay; }
    double GetItemsDay() const { return m_header.day; }
    void SetQueriedDay(double day)
    {
        m_header.day = day;
        m_queryDay = day;
    }
    // The record a date header entry points to; its day is the items' day.
    DayHeaderRecord& Header() { return m_header; }
    DWORD GetViewMark() const { return m_viewMark; }
    void SetViewMark(DWORD mark) { m_viewMark = mark; }

private:
    ItemPtrArray m_tasks;
    ItemPtrArray m_contacts;
    DayHeaderRecord m_header;
    double m_queryDay = 0;
    DWORD m_viewMark = 0;
};

int GetAppointmentsForDay(AppointmentCache* cache, int day, DayItemList* list,
                          bool pastAppointments, bool busySlots, const CommaList* categories,
                          int filterMode);
// The day's tasks in the cache's order, or sorted (stably) by the keys when
// given.
int GetTasksForDay(TaskCache* cache, int day, ItemPtrArray* array, bool completed, bool undated,
                   bool overdue, bool taskSpan, const CommaList* categories, int filterMode,
                   int taskDays, const TaskSortKeys* keys = nullptr);
