/*
 * Keeps a pool of day buffers that is reused from load to load. Load first frees the buffers whose
 * day left the range, which makes room for days that came in, then queries the days the source
 * holds and works out which range to request. A buffer is bound through its day and readable once
 * filled is set; Find and CountFilled go by these marks.
 */
#include "Views/month/MonthDayBuffers.h"

namespace {

void Free(MonthDayBuffers::Buffer& buffer)
{
    buffer.day = 0;
    buffer.queryDay = 0;
    buffer.filled = 0;
    buffer.items.Clear();
}

} // namespace

MonthDayBuffers::Buffer* MonthDayBuffers::Find(int day, bool any)
{
    for (Buffer& buffer : m_buffers)
        if (buffer.day == day && day != 0 && (any || buffer.filled))
            return &buffer;
    return nullptr;
}

MonthDayBuffers::Buffer* MonthDayBuffers::FindFree()
{
    for (Buffer& buffer : m_buffers)
        if (buffer.day == 0)
            return &buffer;
    return nullptr;
}

void MonthDayBuffers::Clear()
{
    for (Buffer& buffer : m_buffers)
        Free(buffer);
}

void MonthDayBuffers::DropOutside(int first, int last)
{
    for (Buffer& buffer : m_buffers)
        if (buffer.day != 0 && (buffer.day < first || buffer.day > last))
            Free(buffer);
}

int MonthDayBuffers::CountFilled() const
{
    int count = 0;
    for (const Buffer& buffer : m_buffers)
        count += buffer.filled ? 1 : 0;
    return count;
}

MonthDayBuffers::LoadResult MonthDayBuffers::Load(int first, int last, Source& source)
{
    LoadResult result;
    DropOutside(first, last);
    for (int day = first; day <= last; ++day) {
        // Day 0 marks a free buffer: the grid's days before the calendar's
        // start show their numbers only.
        if (day > 0 && source.IsDayLoaded(day)) {
            // Asking with any also finds a buffer of this day left unfilled, so one day is not
            // bound to two buffers.
            Buffer* buffer = Find(day, true);
            if (buffer)
                buffer->items.Clear();
            else
                buffer = FindFree();
            // With every buffer bound to another day this one stays empty.
            if (buffer) {
                // While QueryDay writes the items, filled is 0, so CountFilled and a Find without
                // any pass this buffer over.
                buffer->filled = 0;
                buffer->day = day;
                buffer->queryDay = day;
                source.QueryDay(day, &buffer->items);
                buffer->filled = 1;
            }
        } else if (day > 0) {
            ++result.missing;
        }
        // An aborted pass returns before a range is chosen, so its request stays false.
        if (!source.IsStillCurrent()) {
            result.aborted = true;
            return result;
        }
    }
    // For days 100 to 141, one missing day requests 100 to 141; with none missing, 86 to 155 is
    // requested if it is not fully loaded.
    if (result.missing > 0) {
        result.request = true;
        result.requestFirst = first;
        result.requestLast = last;
    } else if (!source.IsRangeLoaded(first - kMonthPreloadDays, last + kMonthPreloadDays)) {
        result.request = true;
        result.requestFirst = first - kMonthPreloadDays;
        result.requestLast = last + kMonthPreloadDays;
    }
    return result;
}
