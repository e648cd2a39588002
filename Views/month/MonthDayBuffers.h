#pragma once

#include <windows.h>

#include "Views/month/MonthGrid.h"
#include "pim/DayQuery.h"

// The Month view's pool of day buffers: one per grid cell, bound to a day by
// a load and found again by that day, so that a week's scroll queries again
// only the days that left the grid. A buffer's day is 0 while it is free.
// The view reads and fills them under its view lock.
class MonthDayBuffers {
public:
    struct Buffer {
        DayItems items;
        int day = 0;
        int queryDay = 0;
        int filled = 0;
    };

    // Where a load gets its days from.
    class Source {
    public:
        virtual ~Source() = default;
        // The appointment cache holds the day.
        virtual bool IsDayLoaded(int day) = 0;
        // The cache holds every day of the range.
        virtual bool IsRangeLoaded(int first, int last) = 0;
        virtual void QueryDay(int day, DayItems* items) = 0;
        // False once a newer load has been asked for.
        virtual bool IsStillCurrent() = 0;
    };

    // What one load pass found, and the range to ask the cache for.
    struct LoadResult {
        bool aborted = false;
        int missing = 0;
        bool request = false;
        int requestFirst = 0;
        int requestLast = 0;
    };

    MonthDayBuffers() = default;
    MonthDayBuffers(const MonthDayBuffers&) = delete;
    MonthDayBuffers& operator=(const MonthDayBuffers&) = delete;

    // The buffer of the day that is filled (or any buffer of it with any).
    Buffer* Find(int day, bool any);
    Buffer* FindFree();
    // Frees every buffer; the items they pointed to are let go.
    void Clear();
    // Frees the buffers of days outside first to last.
    void DropOutside(int first, int last);
    Buffer& At(int index) { return m_buffers[index]; }
    int CountFilled() const;

    // Fills the buffers of the days from first to last that the cache holds
    // and stops between two days once the load is no longer current. Missing
    // days are asked for in one range; with none missing, the two weeks on
    // either side are asked for when the cache lacks any of them.
    LoadResult Load(int first, int last, Source& source);

private:
    Buffer m_buffers[kMonthCells];
};
