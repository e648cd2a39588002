#include "platform/pimstore/store/CalendarIndex.h"

#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Props.h"

#include "pimstore.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace tarvel::pimstore {

namespace {

bool Overlaps(double start, double end, double from, double to)
{
    return end >= from && start <= to;
}

} // namespace

void CalendarIndex::Add(CEOID oid, std::string_view props)
{
    std::optional<FILETIME> start, end;
    std::string_view rule, exceptions;
    ForEachProp(props, [&](const PropRef& p) {
        if (p.tag == PIMPR_START)
            start = FILETIME{ReadU32(p.data), ReadU32(p.data + 4)};
        else if (p.tag == PIMPR_END)
            end = FILETIME{ReadU32(p.data), ReadU32(p.data + 4)};
        else if (p.tag == kRecurrenceProp)
            rule = std::string_view(p.data, p.size);
        else if (p.tag == kExceptionsProp)
            exceptions = std::string_view(p.data, p.size);
    });
    double s = start ? FileTimeToDate(*start) : 0.0;
    double e = end ? FileTimeToDate(*end) : s;
    if (e < s)
        e = s;
    auto decoded = rule.empty() ? std::nullopt : RecurrenceRule::Decode(rule);
    Single single{s, e, oid, decoded.has_value()};
    (e - s > 1.0 ? m_long : m_short).push_back(single);
    if (!decoded)
        return;
    Series series{oid, *decoded, TimeOfDayOf(s), e - s, {}, {}};
    for (const auto& x : DecodeExceptions(exceptions)) {
        series.exceptionDays.push_back(DayOf(x.originalStart));
        if (x.deleted)
            continue;
        double xs = GetDate(x.overrides, PIMPR_START, x.originalStart);
        double xe = GetDate(x.overrides, PIMPR_END, xs + series.length);
        series.exceptions.push_back({series.recid, true, xs, xe, x.originalStart});
    }
    std::sort(series.exceptionDays.begin(), series.exceptionDays.end());
    m_series.push_back(std::move(series));
}

void CalendarIndex::SortByStart(std::vector<Single>& singles)
{
    auto byStart = [](const Single& a, const Single& b) {
        return a.start < b.start || (a.start == b.start && a.recid < b.recid);
    };
    // Appointments spread over a few years: sharing them out by day first
    // leaves a few dozen to sort in each day, several times faster than
    // sorting them all at once.
    double lo = 0, hi = 0;
    if (!singles.empty()) {
        auto [min, max] =
            std::minmax_element(singles.begin(), singles.end(),
                                [](const Single& a, const Single& b) { return a.start < b.start; });
        lo = std::floor(min->start);
        hi = std::floor(max->start);
    }
    if (singles.size() < 256 || hi - lo > 4.0 * static_cast<double>(singles.size())) {
        std::sort(singles.begin(), singles.end(), byStart);
        return;
    }
    const size_t days = static_cast<size_t>(hi - lo) + 1;
    std::vector<uint32_t> first(days + 1, 0);
    auto dayOf = [&](const Single& s) { return static_cast<size_t>(std::floor(s.start) - lo); };
    for (const Single& s : singles)
        ++first[dayOf(s) + 1];
    for (size_t d = 0; d < days; ++d)
        first[d + 1] += first[d];
    std::vector<Single> sorted(singles.size());
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (const Single& s : singles)
        sorted[next[dayOf(s)]++] = s;
    for (size_t d = 0; d < days; ++d)
        std::sort(sorted.begin() + first[d], sorted.begin() + first[d + 1], byStart);
    singles.swap(sorted);
}

void CalendarIndex::Finish()
{
    SortByStart(m_short);
    SortByStart(m_long);
    std::sort(m_series.begin(), m_series.end(),
              [](const Series& a, const Series& b) { return a.recid < b.recid; });
}

std::shared_ptr<const CalendarIndex> CalendarIndex::Of(const Database& db)
{
    if (db.calendar && db.calendarStamp == db.stamp)
        return db.calendar;
    auto index = std::make_shared<CalendarIndex>();
    if (db.calendar) {
        std::set<CEOID> changed(db.calendarChanges.begin(), db.calendarChanges.end());
        auto keep = [&](const Single& s) { return !changed.count(s.recid); };
        for (const Single& s : db.calendar->m_short)
            if (keep(s))
                index->m_short.push_back(s);
        for (const Single& s : db.calendar->m_long)
            if (keep(s))
                index->m_long.push_back(s);
        for (const Series& s : db.calendar->m_series)
            if (!changed.count(s.recid))
                index->m_series.push_back(s);
        for (CEOID oid : changed)
            if (RecordRef r = db.Find(oid))
                index->Add(r.Oid(), r.Props());
    } else {
        index->m_short.reserve(db.count);
        // Straight through the segments: a RecordRef for each of thousands
        // of records would count each segment's references up and down.
        for (const auto& [key, segment] : db.segments)
            for (const RecordSlot& slot : segment->Slots())
                index->Add(slot.oid, segment->Props(slot));
    }
    index->Finish();
    db.calendar = index;
    db.calendarStamp = db.stamp;
    db.calendarChanges.clear();
    return index;
}

void CalendarIndex::Collect(double from, double to, bool expand,
                            std::vector<CalendarHit>& out) const
{
    // Open-ended ranges stop where OLE dates stop.
    from = std::max(from, -657434.0);
    to = std::min(to, 2958466.0);
    size_t first = out.size();
    auto take = [&](const Single& s) {
        if (s.series && expand)
            return;
        if (Overlaps(s.start, s.end, from, to))
            out.push_back({s.recid, false, s.start, s.end, s.start});
    };
    // A short appointment that touches the range starts at most a day before it.
    auto it = std::lower_bound(m_short.begin(), m_short.end(), from - 1.0,
                               [](const Single& s, double v) { return s.start < v; });
    for (; it != m_short.end() && it->start <= to; ++it)
        take(*it);
    for (const Single& s : m_long)
        take(s);

    if (expand) {
        std::vector<int64_t> days;
        for (const Series& series : m_series) {
            for (const CalendarHit& x : series.exceptions)
                if (Overlaps(x.start, x.end, from, to))
                    out.push_back(x);
            int64_t lo = static_cast<int64_t>(std::floor(from - series.time - series.length));
            int64_t hi = static_cast<int64_t>(std::floor(to - series.time));
            days = OccurrencesBetween(series.rule, lo, hi, 10000);
            for (int64_t day : days) {
                if (std::binary_search(series.exceptionDays.begin(), series.exceptionDays.end(),
                                       day))
                    continue;
                double s = DateOf(day, series.time);
                double en = s + series.length;
                if (Overlaps(s, en, from, to))
                    out.push_back({series.recid, true, s, en, s});
            }
        }
    }
    std::stable_sort(out.begin() + first, out.end(),
                     [](const CalendarHit& a, const CalendarHit& b) {
                         return a.start < b.start || (a.start == b.start && a.recid < b.recid);
                     });
}

} // namespace tarvel::pimstore
