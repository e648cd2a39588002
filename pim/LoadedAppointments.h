#pragma once

#include <windows.h>

#include <pimstore.h>

#include <vector>

#include "pim/AppointmentDayIndex.h"
#include "pim/PimItemList.h"

class AppointmentItem;

constexpr int kRingSize = 32;

// The appointments (one entry per occurrence) of the day ranges loaded so
// far, with the ring of those ranges and an index of the live entries by
// day, oid and start that the list's lock guards with it.
class LoadedAppointments {
public:
    LoadedAppointments();
    ~LoadedAppointments();
    LoadedAppointments(const LoadedAppointments&) = delete;
    LoadedAppointments& operator=(const LoadedAppointments&) = delete;

    bool IsDateLoaded(double date) const;
    bool IsRangeLoaded(double first, double last, bool* any);
    bool IsAnyDayLoaded(double first, double last) const;
    bool TrimRange(double first, double last, double* outFirst, double* outLast);
    void AddRange(double first, double last);
    int GetSpan(int* firstDay, int* lastDay) const;
    bool GetWindow(double* first, double* last) const;
    void SetWindow(double first, double last);
    AppointmentItem* FindByOid(CEOID oid);
    // A live entry of the series with exactly this start (the same occurrence).
    AppointmentItem* FindOccurrenceByStart(CEOID oid, double start);
    void Append(AppointmentItem* item);
    // Makes room in the index for this many more entries.
    void Reserve(int more);
    // Adds one occurrence of a series unless a live entry with its oid and
    // start is there already; with replace, that entry is marked deleted and
    // the new one kept. Find and add happen under one lock, because the loader
    // thread and the notifications on the UI thread add occurrences at once.
    bool AppendOccurrence(AppointmentItem* item, bool replace);
    int MarkDeleted(CEOID oid);
    // The live entries of the day in display order; false when the day is
    // not loaded.
    bool CopyDay(int day, std::vector<AppointmentItem*>* out);
    // The live entries of the oid in the list's order.
    std::vector<AppointmentItem*> EntriesOf(CEOID oid);
    // How many days the index holds entries for.
    int CountIndexedDays();
    bool LoadFromPoom(IAppointment* appointment, const CEPROPID* tags, int count, bool alwaysNew);
    void Clear();

    AppointmentItem* GetHead() const;
    int Count() const { return m_items.Count(); }
    int CountLive() const { return m_items.CountLive(); }
    int GetRingIndex() const { return m_ringIndex; }
    DayRange GetRingEntry(int index) const { return m_ring[index]; }

private:
    void AppendLocked(AppointmentItem* item);
    void UpdateKeptDays();

    PimItemList m_items;
    AppointmentDayIndex m_index;
    DWORD m_nextOrder = 0;
    mutable CRITICAL_SECTION m_lock;
    DayRange m_ring[kRingSize] = {};
    int m_ringIndex = 0;
    double m_windowFirst = 0;
    double m_windowLast = 0;
};
