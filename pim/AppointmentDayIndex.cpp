/*
 * Keeps three look-ups over the same appointment entries, by day, by oid, and by oid with start,
 * so that finding one does not mean walking the whole list. Adding an entry files it in all three.
 * Removing it works out the same places from its current dates, which must therefore not have
 * changed since it was added. A change of the kept days frees the day lists that drop out and
 * fills the new ones from the loaded list. The entries belong to others, and nothing here deletes
 * them.
 */
#include "pim/AppointmentDayIndex.h"

#include <algorithm>
#include <cmath>

#include "pim/AppointmentItem.h"
#include "pim/DayItemList.h"

namespace {

// A day's display order, made total by the list's order so that entries the
// day list would keep in their loaded order stay in it.
bool InDayOrder(const AppointmentItem* a, const AppointmentItem* b)
{
    const int order = DayItemList::CompareShown(a, b);
    return order != 0 ? order < 0 : a->listOrder < b->listOrder;
}

// Orders by time alone. AddToDay narrows its search with it, which needs CompareShown to sort by
// time before anything else.
bool BeforeInTime(const AppointmentItem* a, const AppointmentItem* b)
{
    return DayItemList::CompareTime(a, b) < 0;
}

bool InListOrder(const AppointmentItem* a, const AppointmentItem* b)
{
    return a->listOrder < b->listOrder;
}

bool Contains(const DayRange& range, int day)
{
    return !(range.firstDay == 0 && range.lastDay == 0) && range.firstDay <= day &&
           day <= range.lastDay;
}

// EntriesOf returns a reference, so it needs an empty list that outlives the call.
const std::pmr::vector<AppointmentItem*> kNone;

} // namespace

bool AppointmentDayIndex::IsKept(int day) const
{
    for (const DayRange& range : m_kept)
        if (Contains(range, day))
            return true;
    return false;
}

template <class Visit>
void AppointmentDayIndex::ForEachKeptDay(const AppointmentItem* item, Visit visit) const
{
    // Clipped in doubles first: an end that is not set lies centuries ahead.
    const double lo = std::max(std::floor(item->start), static_cast<double>(m_keptFirst));
    // With days 101 to 110 kept, an entry from 100.5 to 102.25 is tried for days 101 and 102. When
    // no day is kept the bounds are 1 and 0, and nothing is visited.
    const double hi = std::min(std::floor(item->end), static_cast<double>(m_keptLast));
    if (!(lo <= hi))
        return;
    for (int day = static_cast<int>(lo); day <= static_cast<int>(hi); ++day)
        if (IsKept(day) && item->OccursOnDay(day))
            visit(day);
}

void AppointmentDayIndex::AddToDay(int day, AppointmentItem* item)
{
    std::pmr::vector<AppointmentItem*>& entries = m_byDay[day];
    if (entries.empty() && m_dayCapacity > 0)
        entries.reserve(m_dayCapacity);
    // The loader's entries mostly come in display order: no search for those.
    if (entries.empty() || !InDayOrder(item, entries.back())) {
        entries.push_back(item);
        return;
    }
    // Subjects are compared only among the entries of the item's own time.
    const auto first = std::lower_bound(entries.begin(), entries.end(), item, BeforeInTime);
    const auto last = std::upper_bound(first, entries.end(), item, BeforeInTime);
    entries.insert(std::upper_bound(first, last, item, InDayOrder), item);
}

// Files a live entry; null and deleted ones are passed over. It does not check whether the entry
// is already filed, so each one must be added once.
void AppointmentDayIndex::Add(AppointmentItem* item)
{
    if (!item || item->IsDeleted())
        return;
    std::pmr::vector<AppointmentItem*>& same = m_byOid[item->GetOid()];
    same.insert(std::upper_bound(same.begin(), same.end(), item, InListOrder), item);
    OccurrenceKey key;
    if (OccurrenceKey::Make(item->GetOid(), item->start, &key)) {
        auto [at, added] = m_byStart.try_emplace(key, item);
        // Of several entries with the same oid and start, the look-up holds the one earliest in
        // list order, unless that one is marked deleted.
        if (!added && (at->second->IsDeleted() || item->listOrder < at->second->listOrder))
            at->second = item;
    }
    ForEachKeptDay(item, [&](int day) { AddToDay(day, item); });
}

void AppointmentDayIndex::RemoveFromDays(AppointmentItem* item)
{
    ForEachKeptDay(item, [&](int day) {
        auto found = m_byDay.find(day);
        if (found == m_byDay.end())
            return;
        std::pmr::vector<AppointmentItem*>& entries = found->second;
        entries.erase(std::remove(entries.begin(), entries.end(), item), entries.end());
        // An emptied list is dropped, so that Day answers null for a day with no entries.
        if (entries.empty())
            m_byDay.erase(found);
    });
}

void AppointmentDayIndex::ForgetOccurrence(AppointmentItem* item)
{
    OccurrenceKey key;
    if (!OccurrenceKey::Make(item->GetOid(), item->start, &key))
        return;
    auto found = m_byStart.find(key);
    if (found == m_byStart.end() || found->second != item)
        return;
    // Another live entry of the same occurrence takes its place.
    for (AppointmentItem* other : EntriesOf(item->GetOid())) {
        if (other != item && !other->IsDeleted() && other->start == item->start) {
            found->second = other;
            return;
        }
    }
    m_byStart.erase(found);
}

void AppointmentDayIndex::Remove(AppointmentItem* item)
{
    if (!item)
        return;
    // An entry missing from its oid's list is not filed, so the other look-ups are left alone.
    auto same = m_byOid.find(item->GetOid());
    if (same != m_byOid.end()) {
        std::pmr::vector<AppointmentItem*>& entries = same->second;
        const auto at = std::find(entries.begin(), entries.end(), item);
        if (at == entries.end())
            return;
        entries.erase(at);
        if (entries.empty())
            m_byOid.erase(same);
    }
    ForgetOccurrence(item);
    RemoveFromDays(item);
}

std::vector<AppointmentItem*> AppointmentDayIndex::RemoveOid(CEOID oid)
{
    auto same = m_byOid.find(oid);
    if (same == m_byOid.end())
        return {};
    // Copied before the erase, which destroys the list held in the map.
    std::vector<AppointmentItem*> entries(same->second.begin(), same->second.end());
    m_byOid.erase(same);
    for (AppointmentItem* item : entries) {
        OccurrenceKey key;
        // No other entry is sought to take its place, as ForgetOccurrence does, because every
        // entry of the oid goes.
        if (OccurrenceKey::Make(oid, item->start, &key))
            m_byStart.erase(key);
        RemoveFromDays(item);
    }
    return entries;
}

// The kept days stay as they are, so entries added afterwards are filed under the same days.
void AppointmentDayIndex::Clear()
{
    m_byOid.clear();
    m_byStart.clear();
    m_byDay.clear();
    m_dayCapacity = 0;
}

void AppointmentDayIndex::Reserve(int more)
{
    if (more <= 0)
        return;
    const auto extra = static_cast<size_t>(more);
    m_byOid.reserve(m_byOid.size() + extra);
    m_byStart.reserve(m_byStart.size() + extra);
    // Spread over the kept span, with room for entries that cover several
    // days; a wide span gets the least.
    const int span = m_keptLast >= m_keptFirst ? m_keptLast - m_keptFirst + 1 : 1;
    m_byDay.reserve(std::min(static_cast<size_t>(span), extra));
    // Twice the average for a day, held between 4 and 64: 300 entries over 30 days give 20, while
    // 5000 over 30 days would give 333 and get 64.
    m_dayCapacity = std::clamp<size_t>(2 * extra / static_cast<size_t>(span), 4, 64);
}

AppointmentItem* AppointmentDayIndex::FindLive(CEOID oid) const
{
    for (AppointmentItem* item : EntriesOf(oid))
        if (!item->IsDeleted())
            return item;
    return nullptr;
}

const std::pmr::vector<AppointmentItem*>& AppointmentDayIndex::EntriesOf(CEOID oid) const
{
    auto found = m_byOid.find(oid);
    return found == m_byOid.end() ? kNone : found->second;
}

AppointmentItem* AppointmentDayIndex::FindOccurrence(CEOID oid, double start) const
{
    OccurrenceKey key;
    if (!OccurrenceKey::Make(oid, start, &key))
        return nullptr;
    auto found = m_byStart.find(key);
    if (found == m_byStart.end())
        return nullptr;
    if (!found->second->IsDeleted())
        return found->second;
    // Marked deleted behind the index's back: look for another.
    for (AppointmentItem* item : EntriesOf(oid))
        if (!item->IsDeleted() && item->start == start)
            return item;
    return nullptr;
}

// The pointer holds only until the day's last entry is removed or the day is no longer kept, since
// its list is then erased.
const std::pmr::vector<AppointmentItem*>* AppointmentDayIndex::Day(int day) const
{
    auto found = m_byDay.find(day);
    return found == m_byDay.end() ? nullptr : &found->second;
}

// With 100 to 110 kept and 105 to 115 given, days 100 to 104 are freed, 105 to 110 keep their
// lists, and 111 to 115 are filled by one walk over the loaded list.
void AppointmentDayIndex::SetKeptDays(const std::vector<DayRange>& ranges, PimItem* head)
{
    int first = 0, last = -1;
    bool any = false;
    for (const DayRange& range : ranges) {
        if ((range.firstDay == 0 && range.lastDay == 0) || range.lastDay < range.firstDay)
            continue;
        first = any ? std::min(first, range.firstDay) : range.firstDay;
        last = any ? std::max(last, range.lastDay) : range.lastDay;
        any = true;
    }
    // The days that join, marked over the new span.
    std::vector<char> joined(any ? static_cast<size_t>(last - first + 1) : 0, 0);
    bool anyJoined = false;
    for (const DayRange& range : ranges) {
        if (range.firstDay == 0 && range.lastDay == 0)
            continue;
        for (int day = range.firstDay; day <= range.lastDay; ++day) {
            // Still asks the old ranges, so this pass has to run before m_kept is replaced.
            if (!IsKept(day)) {
                joined[static_cast<size_t>(day - first)] = 1;
                anyJoined = true;
            }
        }
    }
    m_kept = ranges;
    m_keptFirst = any ? first : 1;
    m_keptLast = any ? last : 0;
    for (auto at = m_byDay.begin(); at != m_byDay.end();) {
        if (IsKept(at->first))
            ++at;
        else
            at = m_byDay.erase(at);
    }
    if (!anyJoined)
        return;
    for (PimItem* entry = head; entry; entry = entry->next) {
        auto* item = static_cast<AppointmentItem*>(entry);
        if (item->IsDeleted())
            continue;
        // Days that were kept before already hold the item and would list it twice if they were
        // filled again.
        ForEachKeptDay(item, [&](int day) {
            if (joined[static_cast<size_t>(day - first)])
                AddToDay(day, item);
        });
    }
}
