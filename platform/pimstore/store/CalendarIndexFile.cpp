#include "platform/pimstore/store/CalendarIndex.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace tarvel::pimstore {

// The file form: the number of short and of long appointments and of
// series and a reserved word; then each appointment's start and end (OLE
// dates), its record id and a word of flags (bit 0: it recurs), short ones
// first, each kind in the index's order; then, by record id, each series:
// its record id, the number of its exception days, of its kept exceptions
// and of the bytes of its rule, its last day, time of day and length, the
// rule (padded to 8), the exception days and each kept exception's start,
// end and original start.

namespace {

constexpr size_t kHeadSize = 16;
constexpr size_t kEntrySize = 24;
constexpr size_t kSeriesHeadSize = 40;
constexpr size_t kHitSize = 24;

constexpr uint64_t Pad8(uint64_t n)
{
    return (n + 7) & ~uint64_t(7);
}
constexpr uint32_t kSeriesFlag = 1;

template <class T> void Put(std::string& out, const T& value)
{
    out.append(reinterpret_cast<const char*>(&value), sizeof(value));
}

template <class T> T Get(const char* p)
{
    T value;
    std::memcpy(&value, p, sizeof(value));
    return value;
}

// The record ids of a database, as bits from its lowest id; each id found
// clears its bit, so that an id given twice is noticed.
class IdSet {
public:
    // False when the ids are spread too thinly for a set of bits to be
    // cheap; the caller then does without the check's shortcut.
    bool Fill(const Database& db)
    {
        if (db.segments.empty())
            return true;
        m_first = db.segments.begin()->second->Slots().front().oid;
        const CEOID last = db.segments.rbegin()->second->Slots().back().oid;
        const uint64_t span = uint64_t(last) - m_first + 1;
        if (span > 64 * uint64_t(db.count) + (1u << 16))
            return false;
        m_bits.assign(static_cast<size_t>((span + 63) / 64), 0);
        for (const auto& [key, segment] : db.segments)
            for (const RecordSlot& slot : segment->Slots()) {
                const uint32_t at = slot.oid - m_first;
                m_bits[at / 64] |= uint64_t(1) << (at % 64);
            }
        return true;
    }

    bool Take(CEOID oid)
    {
        if (oid < m_first || uint64_t(oid - m_first) >= uint64_t(m_bits.size()) * 64)
            return false;
        const uint32_t at = oid - m_first;
        const uint64_t bit = uint64_t(1) << (at % 64);
        if (!(m_bits[at / 64] & bit))
            return false;
        m_bits[at / 64] &= ~bit;
        return true;
    }

private:
    CEOID m_first = 0;
    std::vector<uint64_t> m_bits;
};

} // namespace

void CalendarIndex::PutSeries(std::string& out, const Series& series)
{
    const std::string rule = series.rule.Encode();
    const size_t at = out.size();
    Put(out, static_cast<uint32_t>(series.recid));
    Put(out, static_cast<uint32_t>(series.exceptionDays.size()));
    Put(out, static_cast<uint32_t>(series.exceptions.size()));
    Put(out, static_cast<uint32_t>(rule.size()));
    Put(out, series.lastDay);
    Put(out, series.time);
    Put(out, series.length);
    out += rule;
    out.resize(at + kSeriesHeadSize + Pad8(rule.size()), '\0');
    for (int64_t day : series.exceptionDays)
        Put(out, day);
    for (const CalendarHit& x : series.exceptions) {
        Put(out, x.start);
        Put(out, x.end);
        Put(out, x.originalStart);
    }
}

std::shared_ptr<const CalendarIndex::Series> CalendarIndex::SeriesFromFile(CEOID recid,
                                                                           std::string_view stored)
{
    const char* p = stored.data();
    const auto rule = RecurrenceRule::Decode(stored.substr(kSeriesHeadSize, Get<uint32_t>(p + 12)));
    if (!rule)
        return nullptr;
    auto series = std::make_shared<Series>(Series{
        recid, *rule, Get<double>(p + 24), Get<double>(p + 32), Get<int64_t>(p + 16), {}, {}});
    p += kSeriesHeadSize + Pad8(Get<uint32_t>(p + 12));
    series->exceptionDays.resize(Get<uint32_t>(stored.data() + 4));
    for (int64_t& day : series->exceptionDays) {
        day = Get<int64_t>(p);
        p += 8;
    }
    series->exceptions.resize(Get<uint32_t>(stored.data() + 8));
    for (CalendarHit& x : series->exceptions) {
        x = {recid, true, Get<double>(p), Get<double>(p + 8), Get<double>(p + 16)};
        p += kHitSize;
    }
    return series;
}

std::string CalendarIndex::Serialize() const
{
    Singles all;
    if (m_base) {
        all.shortOnes = Merged(m_base->shortOnes, m_added.shortOnes, m_hidden);
        all.longOnes = Merged(m_base->longOnes, m_added.longOnes, m_hidden);
    } else {
        all = m_added;
    }
    // Series still in their file form are written as they came.
    std::vector<std::pair<CEOID, const void*>> series;
    for (const UnreadSeries& s : m_unreadSeries)
        series.emplace_back(s.recid, &s);
    for (const auto& s : m_series)
        series.emplace_back(s->recid, nullptr);
    std::sort(series.begin(), series.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string out;
    out.reserve(kHeadSize + kEntrySize * (all.shortOnes.size() + all.longOnes.size()) +
                kSeriesHeadSize * 2 * series.size());
    Put(out, static_cast<uint32_t>(all.shortOnes.size()));
    Put(out, static_cast<uint32_t>(all.longOnes.size()));
    Put(out, static_cast<uint32_t>(series.size()));
    Put(out, 0u);
    for (const auto* singles : {&all.shortOnes, &all.longOnes})
        for (const Single& s : *singles) {
            Put(out, s.start);
            Put(out, s.end);
            Put(out, static_cast<uint32_t>(s.recid));
            Put(out, s.series ? kSeriesFlag : 0u);
        }
    auto resolved = m_series.begin();
    for (const auto& [recid, unread] : series) {
        if (unread)
            out += static_cast<const UnreadSeries*>(unread)->stored;
        else
            PutSeries(out, **resolved++);
    }
    return out;
}

std::shared_ptr<const CalendarIndex> CalendarIndex::Deserialize(std::string_view bytes,
                                                                const Database& db,
                                                                std::shared_ptr<const void> file)
{
    static_assert(sizeof(Single) == kEntrySize && offsetof(Single, end) == 8 &&
                  offsetof(Single, recid) == 16 && offsetof(Single, series) == 20);
    if (bytes.size() < kHeadSize)
        return nullptr;
    const uint32_t shortCount = Get<uint32_t>(bytes.data());
    const uint32_t longCount = Get<uint32_t>(bytes.data() + 4);
    const uint32_t seriesCount = Get<uint32_t>(bytes.data() + 8);
    const uint64_t count = uint64_t(shortCount) + longCount;
    if (count != db.count || seriesCount > count || bytes.size() < kHeadSize + kEntrySize * count)
        return nullptr;
    IdSet ids;
    if (!ids.Fill(db))
        return nullptr;

    auto index = std::make_shared<CalendarIndex>();
    auto base = std::make_shared<Base>();
    const char* p = bytes.data() + kHeadSize;
    // The file's buffer holds the appointments as the index keeps them; a
    // copy only where they do not lie as a Single must.
    const Single* entries = reinterpret_cast<const Single*>(p);
    if (file && reinterpret_cast<uintptr_t>(p) % alignof(Single) == 0) {
        base->file = std::move(file);
    } else {
        base->own.shortOnes.resize(static_cast<size_t>(count));
        std::memcpy(base->own.shortOnes.data(), p, kEntrySize * static_cast<size_t>(count));
        entries = base->own.shortOnes.data();
    }
    base->shortOnes = std::span<const Single>(entries, shortCount);
    base->longOnes = std::span<const Single>(entries + shortCount, longCount);
    for (uint64_t i = 0; i < count; ++i) {
        const bool isShort = i < shortCount;
        const Single& s = entries[i];
        // Every appointment once, with times the records could give, in the
        // order the look-ups rely on: anything else is not this database's index.
        if (s.series > kSeriesFlag || !std::isfinite(s.start) || !(s.end >= s.start) ||
            !std::isfinite(s.end) || (s.end - s.start > 1.0) == isShort ||
            (i != 0 && i != shortCount && !ByStart(entries[i - 1], s)) || !ids.Take(s.recid))
            return nullptr;
        if (s.series)
            index->m_unreadSeries.push_back({s.recid, {}});
    }
    std::vector<UnreadSeries>& series = index->m_unreadSeries;
    if (series.size() != seriesCount)
        return nullptr;
    std::sort(series.begin(), series.end(),
              [](const UnreadSeries& a, const UnreadSeries& b) { return a.recid < b.recid; });
    // Each series once, in the order of its record id, whole.
    std::string_view rest = bytes.substr(kHeadSize + kEntrySize * static_cast<size_t>(count));
    if (!base->file) {
        base->ownSeries.assign(rest);
        rest = base->ownSeries;
    }
    for (UnreadSeries& s : series) {
        if (rest.size() < kSeriesHeadSize || Get<uint32_t>(rest.data()) != s.recid)
            return nullptr;
        const uint64_t days = Get<uint32_t>(rest.data() + 4);
        const uint64_t hits = Get<uint32_t>(rest.data() + 8);
        const uint64_t ruleSize = Get<uint32_t>(rest.data() + 12);
        const uint64_t size = kSeriesHeadSize + Pad8(ruleSize) + 8 * days + kHitSize * hits;
        if (ruleSize > 1024 || size > rest.size())
            return nullptr;
        s.stored = rest.substr(0, static_cast<size_t>(size));
        rest.remove_prefix(static_cast<size_t>(size));
    }
    if (!rest.empty())
        return nullptr;
    index->m_base = std::move(base);
    return index;
}

} // namespace tarvel::pimstore
