#pragma once

#include <windows.h>

#include <unordered_set>

#include "pim/OccurrenceKey.h"

class AppointmentItem;
class PimItem;

// The appointments of one day in display order, and how busy the day is: 96
// quarter-hour slots with the strongest busy status covering each and the
// category colour to draw it in, plus the same for all-day appointments.
// The appointments belong to the appointment cache.
class DayItemList {
public:
    static constexpr int kSlots = 96;
    static constexpr BYTE kSlotSet = 0x80;
    static constexpr BYTE kNoColorSlot = 255;

    DayItemList() = default;
    ~DayItemList();
    DayItemList(const DayItemList&) = delete;
    DayItemList& operator=(const DayItemList&) = delete;

    bool Reserve(int n);
    // With the check set, refuses an appointment already in the list: the
    // same oid, and for a recurring one also the same start.
    bool Add(AppointmentItem* appointment, bool checkDuplicates);
    AppointmentItem* GetItem(int index) const;
    int GetCount() const { return m_count; }

    void Reset();
    void SetDay(int firstDay, int lastDay);
    void ClearBusySlots();
    void AddBusyTime(const AppointmentItem* appointment);
    // Whether busy time shows its appointments' category colours: only
    // then does the order of AddBusyTime calls change the slots.
    static bool BusySlotsColored();
    void MarkConflicts();
    // Display order, keeping the order of entries that show alike.
    void Sort();
    // Whether a shows before b in a day's list: all-day ones first, then by
    // start, then by subject.
    static bool ShowsBefore(const AppointmentItem* a, const AppointmentItem* b);
    // The same both ways in one: below 0 when a shows before b, above 0 when
    // b shows before a, 0 when neither (subjects are compared once).
    static int CompareShown(const AppointmentItem* a, const AppointmentItem* b);
    // The time part of that order, which needs no subjects: all-day ones
    // first, then by start (a start that is not a number compares as 0).
    static int CompareTime(const AppointmentItem* a, const AppointmentItem* b);

    bool HasBusyTime() const;
    bool HasBusyTimeBeforeNoon() const;
    bool HasBusyTimeAfterNoon() const;
    bool GetHourStatus(int hour, int* status, int* color) const;
    bool GetHalfHourStatus(int hour, int minute, int* status, int* color) const;
    bool GetQuarterStatus(int hour, int minute, int* status, int* color) const;

    BYTE GetSlot(int index) const { return index >= 0 && index < kSlots ? m_status[index] : 0; }
    BYTE GetColorSlot(int index) const
    {
        return index >= 0 && index < kSlots ? m_colors[index] : kNoColorSlot;
    }
    bool HasAllDay() const { return m_allDayPresent != 0; }
    int GetAllDayStatus() const { return m_allDayStatus; }
    int GetAllDayColor() const { return m_allDayColor; }
    double GetDay() const { return m_day; }
    const SYSTEMTIME& GetDayTime() const { return m_dayTime; }
    int GetFirstDay() const { return m_firstDay; }
    int GetLastDay() const { return m_lastDay; }

private:
    bool GetSlotsStatus(int first, int count, int* status, int* color) const;
    bool IsPresent(const AppointmentItem* appointment);
    void Remember(const AppointmentItem* appointment);
    void ForgetPresent();

    BYTE m_status[kSlots] = {};
    BYTE m_colors[kSlots] = {};
    double m_day = 0;
    SYSTEMTIME m_dayTime{};
    int m_allDayPresent = 0;
    int m_allDayStatus = 0;
    int m_allDayColor = -1;
    int m_firstDay = 0;
    int m_lastDay = 0;
    int m_capacity = 0;
    int m_count = 0;
    PimItem** m_items = nullptr;
    // What the duplicate check looks up once the list is long enough for a
    // walk to cost more than the sets: the first m_remembered entries.
    int m_remembered = 0;
    std::unordered_set<CEOID> m_oids;
    std::unordered_set<OccurrenceKey, OccurrenceKeyHash> m_starts;
};
