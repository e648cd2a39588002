#pragma once

#include <windows.h>

#include <pimstore.h>

#include <memory_resource>
#include <unordered_map>
#include <vector>

#include "pim/OccurrenceKey.h"

class AppointmentItem;
class PimItem;

// A span of whole days, both ends included; {0, 0} is no span.
struct DayRange {
    int firstDay;
    int lastDay;
};

// The live appointments of the loaded list by day, by oid and by oid and
// start. Each kept day holds every live entry that occurs on it, in the
// order a day list shows them; entries of one oid are held in the list's
// order. Only the kept days (the loaded window and ranges) are held: days
// that leave them are freed, and days that join them are filled from the
// list. It takes no lock: the loaded list guards it with its own.
class AppointmentDayIndex {
public:
    void Add(AppointmentItem* item);
    // Takes the entry out of every look-up, as it is now (before its dates
    // change, or once it is marked deleted).
    void Remove(AppointmentItem* item);
    // Takes every entry of the oid out; they are returned in list order.
    std::vector<AppointmentItem*> RemoveOid(CEOID oid);
    void Clear();
    // Makes room for this many more entries, so that a range's load does not
    // grow the look-ups step by step.
    void Reserve(int more);

    // The first live entry of the oid in list order.
    AppointmentItem* FindLive(CEOID oid) const;
    // The live entries of the oid in list order (empty when none).
    const std::pmr::vector<AppointmentItem*>& EntriesOf(CEOID oid) const;
    AppointmentItem* FindOccurrence(CEOID oid, double start) const;
    // The day's entries in display order, or null for a day with none.
    const std::pmr::vector<AppointmentItem*>* Day(int day) const;

    // Makes the ranges the kept days; days no longer kept are freed, and the
    // live items of the list (from its head) fill the days that joined.
    void SetKeptDays(const std::vector<DayRange>& ranges, PimItem* head);
    bool IsKept(int day) const;
    int KeptDayCount() const { return static_cast<int>(m_byDay.size()); }

private:
    template <class Visit> void ForEachKeptDay(const AppointmentItem* item, Visit visit) const;
    void AddToDay(int day, AppointmentItem* item);
    void RemoveFromDays(AppointmentItem* item);
    void ForgetOccurrence(AppointmentItem* item);

    // The look-ups' nodes and lists come from one pool: a range's load makes
    // thousands of small ones, and each heap call is dear.
    std::pmr::unsynchronized_pool_resource m_pool;
    std::pmr::unordered_map<CEOID, std::pmr::vector<AppointmentItem*>> m_byOid{&m_pool};
    std::pmr::unordered_map<OccurrenceKey, AppointmentItem*, OccurrenceKeyHash> m_byStart{&m_pool};
    std::pmr::unordered_map<int, std::pmr::vector<AppointmentItem*>> m_byDay{&m_pool};
    std::vector<DayRange> m_kept;
    int m_keptFirst = 1;
    int m_keptLast = 0;
    // The room a day's list starts with; set from the expected entries.
    size_t m_dayCapacity = 0;
};
