/*
 * Answers which appointments touch a span of time without reading each record. Of is the way in:
 * it reuses the index kept with the database, builds one from all records, or has Updated make a
 * changed copy. An index is a large sorted base that copies share, the ids hidden in that base,
 * and a small sorted set of added entries that replace them; Compact folds the three into a new
 * base. Recurring appointments also have a Series, from which Collect works out occurrences when
 * asked to expand.
 */
#include "platform/pimstore/store/CalendarIndex.h"

#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Props.h"

#include "pimstore.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace tarvel::pimstore {

namespace {

// Past this many changed records the index is made whole again: each hit of
// a range is looked up among them.
constexpr size_t kMostHidden = 256;

// Both ends count: an appointment from 45000.375 to 45000.5 still touches a range that begins at
// 45000.5.
bool Overlaps(double start, double end, double from, double to)
{
    return end >= from && start <= to;
}

// A binary search, so the ids must be in ascending order; unsorted ones would be missed without
// any error.
bool Contains(const std::vector<CEOID>& sorted, CEOID recid)
{
    return std::binary_search(sorted.begin(), sorted.end(), recid);
}

} // namespace

// The two views point into the record's own bytes, so a Times must not outlive the record it was
// read from.
struct CalendarIndex::Times {
    double start = 0;
    double end = 0;
    std::string_view rule;
    std::string_view exceptions;
};

// Gathers what it needs in one pass over the properties; if a tag came twice, the later one would
// win.
CalendarIndex::Times CalendarIndex::TimesOf(std::string_view props)
{
    std::optional<FILETIME> start, end;
    Times times;
    ForEachProp(props, [&](const PropRef& p) {
        if (p.tag == PIMPR_START)
            start = FILETIME{ReadU32(p.data), ReadU32(p.data + 4)};
        else if (p.tag == PIMPR_END)
            end = FILETIME{ReadU32(p.data), ReadU32(p.data + 4)};
        else if (p.tag == kRecurrenceProp)
            times.rule = std::string_view(p.data, p.size);
        else if (p.tag == kExceptionsProp)
            times.exceptions = std::string_view(p.data, p.size);
    });
    // A record without a start counts as starting at 0, and one without an end has no length. An
    // end before the start is pulled up to it: 45000.5 to 45000.25 becomes a zero length at
    // 45000.5. Deserialize refuses entries whose end comes first, so this must hold.
    times.start = start ? FileTimeToDate(*start) : 0.0;
    times.end = end ? FileTimeToDate(*end) : times.start;
    if (times.end < times.start)
        times.end = times.start;
    return times;
}

// Appends without sorting; callers must sort the singles before anything searches or merges them.
// An appointment of exactly one day still counts as short, which Collect's one-day look-back
// depends on.
void CalendarIndex::Add(CEOID oid, std::string_view props)
{
    const Times times = TimesOf(props);
    // A rule that does not decode leaves the appointment an ordinary one: flag 0 and no series.
    auto rule = times.rule.empty() ? std::nullopt : RecurrenceRule::Decode(times.rule);
    Single single{times.start, times.end, oid, rule ? 1u : 0u};
    (times.end - times.start > 1.0 ? m_added.longOnes : m_added.shortOnes).push_back(single);
    if (rule)
        AddSeries(oid, *rule, times, LastDay(*rule));
}

void CalendarIndex::AddSeries(CEOID oid, const RecurrenceRule& rule, const Times& times,
                              int64_t lastDay)
{
    // Start 45000.375 and end 45000.4375 give a time of day of 0.375 and a length of 0.0625, an
    // hour and a half, for the occurrences.
    auto series = std::make_shared<Series>(
        Series{oid, rule, TimeOfDayOf(times.start), times.end - times.start, lastDay, {}, {}});
    for (const auto& x : DecodeExceptions(times.exceptions)) {
        // Noted for deleted and kept exceptions alike, since in both cases the rule's own
        // occurrence on that day must not appear.
        series->exceptionDays.push_back(DayOf(x.originalStart));
        if (x.deleted)
            continue;
        // An exception that overrides the start but not the end keeps the series' length: moved to
        // 45001.5 with length 0.0625, it ends at 45001.5625.
        double xs = GetDate(x.overrides, PIMPR_START, x.originalStart);
        double xe = GetDate(x.overrides, PIMPR_END, xs + series->length);
        series->exceptions.push_back({series->recid, true, xs, xe, x.originalStart});
    }
    // Collect looks days up here by binary search.
    std::sort(series->exceptionDays.begin(), series->exceptionDays.end());
    m_series.push_back(std::move(series));
}

// Equal starts are settled by record id, so the order is strict. Deserialize counts on that when
// it checks neighbouring entries.
bool CalendarIndex::ByStart(const Single& a, const Single& b)
{
    return a.start < b.start || (a.start == b.start && a.recid < b.recid);
}

void CalendarIndex::SortByStart(std::vector<Single>& singles)
{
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
    // Few entries, or more than four days per entry, go to a plain sort, as the table of days
    // would cost more than it saves. One appointment with start 0 among 1000 around 45000 is
    // enough to end up here.
    if (singles.size() < 256 || hi - lo > 4.0 * static_cast<double>(singles.size())) {
        std::sort(singles.begin(), singles.end(), ByStart);
        return;
    }
    const size_t days = static_cast<size_t>(hi - lo) + 1;
    // Counts go one place up, so that the running sum turns them into where each day begins: days
    // holding 2, 0 and 3 entries give 0, 2, 2, 5.
    std::vector<uint32_t> first(days + 1, 0);
    auto dayOf = [&](const Single& s) { return static_cast<size_t>(std::floor(s.start) - lo); };
    for (const Single& s : singles)
        ++first[dayOf(s) + 1];
    for (size_t d = 0; d < days; ++d)
        first[d + 1] += first[d];
    std::vector<Single> sorted(singles.size());
    // A moving copy of the day starts; first itself must stay intact, as it bounds the sort of
    // each day below.
    std::vector<uint32_t> next(first.begin(), first.end() - 1);
    for (const Single& s : singles)
        sorted[next[dayOf(s)]++] = s;
    for (size_t d = 0; d < days; ++d)
        std::sort(sorted.begin() + first[d], sorted.begin() + first[d + 1], ByStart);
    singles.swap(sorted);
}

// Both lists must already be in ByStart order and hidden in id order. Hidden ids are dropped from
// base alone, because the added entries are their replacements.
std::vector<CalendarIndex::Single> CalendarIndex::Merged(std::span<const Single> base,
                                                         const std::vector<Single>& added,
                                                         const std::vector<CEOID>& hidden)
{
    std::vector<Single> merged;
    merged.reserve(base.size() + added.size());
    if (hidden.empty()) {
        std::merge(base.begin(), base.end(), added.begin(), added.end(), std::back_inserter(merged),
                   ByStart);
        return merged;
    }
    auto next = added.begin();
    for (const Single& s : base) {
        if (Contains(hidden, s.recid))
            continue;
        for (; next != added.end() && ByStart(*next, s); ++next)
            merged.push_back(*next);
        merged.push_back(s);
    }
    merged.insert(merged.end(), next, added.end());
    return merged;
}

// Makes a new base rather than changing the old one, which other indexes may share. Unread series
// must be resolved beforehand: their bytes belong to the old base, which may be freed here.
void CalendarIndex::Compact()
{
    auto base = std::make_shared<Base>();
    if (m_base) {
        base->own.shortOnes = Merged(m_base->shortOnes, m_added.shortOnes, m_hidden);
        base->own.longOnes = Merged(m_base->longOnes, m_added.longOnes, m_hidden);
    } else {
        base->own = std::move(m_added);
    }
    // The spans are set once the vectors are in their final place on the heap; taken earlier, they
    // would point at storage that was then replaced.
    base->shortOnes = base->own.shortOnes;
    base->longOnes = base->own.longOnes;
    m_base = std::move(base);
    m_hidden.clear();
    m_added = Singles{};
}

bool CalendarIndex::Hidden(CEOID recid) const
{
    return !m_hidden.empty() && Contains(m_hidden, recid);
}

std::shared_ptr<CalendarIndex> CalendarIndex::Build(const Database& db)
{
    auto index = std::make_shared<CalendarIndex>();
    index->m_added.shortOnes.reserve(db.count);
    // Straight through the segments: a RecordRef for each of thousands
    // of records would count each segment's references up and down.
    for (const auto& [key, segment] : db.segments)
        for (const RecordSlot& slot : segment->Slots())
            index->Add(slot.oid, segment->Props(slot));
    SortByStart(index->m_added.shortOnes);
    SortByStart(index->m_added.longOnes);
    index->Compact();
    // Already by recid: the segments are walked in that order.
    return index;
}

// Works on a copy that shares the base and the series objects, so holders of the old index see no
// change.
std::shared_ptr<const CalendarIndex> CalendarIndex::Updated(const Database& db) const
{
    auto index = std::make_shared<CalendarIndex>(*this);
    std::vector<CEOID> changed = db.calendarChanges;
    std::sort(changed.begin(), changed.end());
    // A record changed several times is listed several times; it must be added just once below.
    changed.erase(std::unique(changed.begin(), changed.end()), changed.end());
    auto isChanged = [&](CEOID recid) { return Contains(changed, recid); };

    // A changed record brings its series anew below.
    index->m_unreadSeries.clear();
    for (const UnreadSeries& unread : m_unreadSeries) {
        if (isChanged(unread.recid))
            continue;
        if (auto stored = SeriesFromFile(unread.recid, unread.stored)) {
            index->m_series.push_back(std::move(stored));
        } else if (RecordRef r = db.Find(unread.recid)) {
            // When the stored form does not decode, the series is worked out again from the record
            // itself.
            const Times times = TimesOf(r.Props());
            if (auto rule = RecurrenceRule::Decode(times.rule))
                index->AddSeries(unread.recid, *rule, times, LastDay(*rule));
        }
    }
    std::erase_if(index->m_series, [&](const auto& s) { return isChanged(s->recid); });
    std::erase_if(index->m_added.shortOnes, [&](const Single& s) { return isChanged(s.recid); });
    std::erase_if(index->m_added.longOnes, [&](const Single& s) { return isChanged(s.recid); });
    index->m_hidden.clear();
    // The union stays sorted, as Hidden needs. An id that is new since the base was made joins too
    // and simply matches nothing there.
    std::set_union(m_hidden.begin(), m_hidden.end(), changed.begin(), changed.end(),
                   std::back_inserter(index->m_hidden));
    for (CEOID oid : changed)
        if (RecordRef r = db.Find(oid))
            index->Add(oid, r.Props());
    SortByStart(index->m_added.shortOnes);
    SortByStart(index->m_added.longOnes);
    // Serialize walks this list in step with the sorted ids, so the order by record id must be
    // restored after the appends.
    std::sort(index->m_series.begin(), index->m_series.end(),
              [](const auto& a, const auto& b) { return a->recid < b->recid; });
    if (index->m_hidden.size() > kMostHidden)
        index->Compact();
    return index;
}

std::shared_ptr<const CalendarIndex> CalendarIndex::Of(const Database& db)
{
    // An index read from the file still has its series to read, whatever
    // the stamps say.
    if (db.calendar && db.calendarStamp == db.stamp && db.calendar->m_unreadSeries.empty())
        return db.calendar;
    std::shared_ptr<const CalendarIndex> index;
    if (!db.calendar)
        index = Build(db);
    else if (db.calendarChanges.empty() && db.calendar->m_unreadSeries.empty())
        index = db.calendar;
    else
        index = db.calendar->Updated(db);
    // The changes are cleared after the index that holds them is stored. If the stamp moved
    // without a calendar change, the same index is kept under the new stamp.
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
    // The limits also keep the conversions to whole day numbers below within range when a caller
    // passes infinite ends.
    to = std::min(to, 2958466.0);
    size_t first = out.size();
    auto take = [&](const Single& s) {
        // Its occurrences come from m_series instead; keeping it would report the first one twice.
        if (s.series && expand)
            return;
        if (Overlaps(s.start, s.end, from, to))
            out.push_back({s.recid, false, s.start, s.end, s.start});
    };
    // Hiding is for the base alone: the hidden ids are also those of the added entries, which
    // would vanish if checked as well.
    auto takeAll = [&](const auto& singles, bool hiding) {
        // A short appointment that touches the range starts at most a day before it.
        auto it = std::lower_bound(singles.shortOnes.begin(), singles.shortOnes.end(), from - 1.0,
                                   [](const Single& s, double v) { return s.start < v; });
        for (; it != singles.shortOnes.end() && it->start <= to; ++it)
            if (!hiding || !Hidden(it->recid))
                take(*it);
        // The longer ones have no limit on length, so no start is too early to matter and the
        // whole list is read.
        for (const Single& s : singles.longOnes)
            if (!hiding || !Hidden(s.recid))
                take(s);
    };
    if (m_base)
        takeAll(*m_base, true);
    takeAll(m_added, false);

    if (expand) {
        std::vector<int64_t> days;
        for (const auto& seriesPtr : m_series) {
            const Series& series = *seriesPtr;
            // Checked by their own times, since an exception may have been moved far from the day
            // the rule gave it.
            for (const CalendarHit& x : series.exceptions)
                if (Overlaps(x.start, x.end, from, to))
                    out.push_back(x);
            // Reaches back to occurrences still running at from. With time 0.875, length 0.25 and
            // from 45000, lo is 44998; day 44999 ends at 45000.125 and is kept, while 44998 ends
            // too soon and fails the overlap test below.
            int64_t lo = static_cast<int64_t>(std::floor(from - series.time - series.length));
            int64_t hi = static_cast<int64_t>(std::floor(to - series.time));
            OccurrencesBetween(series.rule, lo, hi, series.lastDay, 10000, days);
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
    // Sorts just the hits added by this call; what the caller already had in out stays where it
    // was.
    std::stable_sort(out.begin() + first, out.end(),
                     [](const CalendarHit& a, const CalendarHit& b) {
                         return a.start < b.start || (a.start == b.start && a.recid < b.recid);
                     });
}

} // namespace tarvel::pimstore
