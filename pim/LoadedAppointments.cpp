/*
 * Holds the appointment entries loaded so far and answers which days are loaded and which entries
 * they have. A loader can narrow its request with TrimRange, append what it reads and record the
 * days with AddRange. The ring of ranges decides whether a day counts as loaded, while the index
 * finds entries by day, oid and start. Replaced or deleted entries leave the index but stay in the
 * list, marked. Changes to the list, index, ring and window are made under one lock.
 */
#include "pim/LoadedAppointments.h"

#include <new>

#include "core/CriticalSectionLock.h"
#include "core/DateTime.h"
#include "pim/AppointmentItem.h"

#include <algorithm>

namespace {

// About ten years: a window that the views grew step by step stays well
// inside it.
constexpr int kMaxIndexedWindowDays = 3660;

bool ContainsDate(const DayRange& range, double date)
{
    // 0 to 0 marks an unused ring slot, so day 0 alone cannot be recorded as a range.
    if (range.firstDay == 0 && range.lastDay == 0)
        return false;
    // The last day counts in full: a range of 100 to 102 holds 102.75 but not 103.
    return range.firstDay <= date && date < range.lastDay + 1.0;
}

} // namespace

LoadedAppointments::LoadedAppointments()
{
    InitializeCriticalSection(&m_lock);
}

LoadedAppointments::~LoadedAppointments()
{
    // Clear enters the lock, so it must run before the critical section is deleted.
    Clear();
    DeleteCriticalSection(&m_lock);
}

bool LoadedAppointments::IsDateLoaded(double date) const
{
    for (const DayRange& range : m_ring)
        if (ContainsDate(range, date))
            return true;
    return false;
}

bool LoadedAppointments::IsRangeLoaded(double first, double last, bool* any)
{
    bool all = true, some = false;
    {
        // TrimRange calls this with the lock held, which works because a thread may enter a
        // critical section it already owns.
        CriticalSectionLock lock(&m_lock);
        for (int day = WholeDay(first); day <= WholeDay(last); ++day) {
            if (IsDateLoaded(day))
                some = true;
            else
                all = false;
        }
    }
    if (any)
        *any = some;
    return all;
}

// Tests the two ends first, then the whole days between them, and stops at the first loaded one.
bool LoadedAppointments::IsAnyDayLoaded(double first, double last) const
{
    if (IsDateLoaded(first) || IsDateLoaded(last))
        return true;
    for (int day = WholeDay(first) + 1; day < WholeDay(last); ++day)
        if (IsDateLoaded(day))
            return true;
    return false;
}

// Cuts loaded days off one end of a wanted range; false means nothing is left to load. For days 10
// to 14 with 10 and 11 loaded the result is 12 to 14; with 13 and 14 loaded it is 10 to 12. If
// only 12 is loaded, the range stays whole, as the result must be one piece. With both ends loaded
// only the front is cut.
bool LoadedAppointments::TrimRange(double first, double last, double* outFirst, double* outLast)
{
    CriticalSectionLock lock(&m_lock);
    bool any = false;
    bool result = true;
    const int f = WholeDay(first), l = WholeDay(last);
    *outFirst = first;
    *outLast = last;
    if (IsRangeLoaded(first, last, &any)) {
        result = false;
    } else if (any) {
        if (IsDateLoaded(f)) {
            int day = f;
            // At least one day of the range is missing here, so the walk stops inside it and the
            // result is never empty.
            while (day <= l && IsDateLoaded(day))
                ++day;
            *outFirst = day;
            *outLast = l;
        } else if (IsDateLoaded(l)) {
            int day = l;
            while (day >= f && IsDateLoaded(day))
                --day;
            *outFirst = f;
            *outLast = day;
        }
    }
    return result;
}

void LoadedAppointments::AddRange(double first, double last)
{
    CriticalSectionLock lock(&m_lock);
    // The ring does not merge ranges: once all 32 slots are used, the next range overwrites the
    // oldest, and days that only that one covered count as not loaded again.
    m_ring[m_ringIndex] = DayRange{WholeDay(first), WholeDay(last)};
    m_ringIndex = (m_ringIndex + 1) % kRingSize;
    UpdateKeptDays();
}

// Must run under the lock after each change of the ring or the window, or the index would keep the
// wrong days.
void LoadedAppointments::UpdateKeptDays()
{
    // The window is kept too, so that the loader's entries are indexed as
    // they come; one too wide to be worth it is left to the ranges. It goes
    // first: most days asked about lie in it.
    std::vector<DayRange> kept;
    double first, last;
    if (GetWindow(&first, &last) && WholeDay(last) - WholeDay(first) <= kMaxIndexedWindowDays)
        kept.push_back(DayRange{WholeDay(first), WholeDay(last)});
    for (const DayRange& range : m_ring)
        if (range.firstDay != 0 || range.lastDay != 0)
            kept.push_back(range);
    m_index.SetKeptDays(kept, m_items.GetHead());
}

// The days from the earliest to the latest loaded one, cut to the window, gaps included. Ranges
// 100 to 110 and 120 to 130 with a window of 105 to 125 give 105 to 125 and return 21. With an
// empty ring it starts from today alone.
int LoadedAppointments::GetSpan(int* firstDay, int* lastDay) const
{
    unsigned smallest = 0xFFFFFFFFu, largest = 0;
    bool anyEntry = false;
    for (const DayRange& range : m_ring) {
        if (range.firstDay == 0 && range.lastDay == 0)
            continue;
        anyEntry = true;
        smallest = std::min<unsigned>(smallest, static_cast<unsigned>(range.firstDay));
        largest = std::max<unsigned>(largest, static_cast<unsigned>(range.lastDay));
    }
    const int today = WholeDay(DateToday());
    int first = anyEntry ? static_cast<int>(smallest) : today;
    int last = largest == 0 ? today : static_cast<int>(largest);
    if (last < first)
        last = first;
    double wf, wl;
    if (GetWindow(&wf, &wl)) {
        if (WholeDay(wf) > first)
            first = WholeDay(wf);
        if (WholeDay(wl) < last)
            last = WholeDay(wl);
        // A window outside the loaded days would turn the span round; it becomes a single day, so
        // the result is at least 1.
        if (last < first)
            last = first;
    }
    *firstDay = first;
    *lastDay = last;
    return last - first + 1;
}

bool LoadedAppointments::GetWindow(double* first, double* last) const
{
    *first = m_windowFirst;
    *last = m_windowLast;
    // Both ends must be positive for a window to be set, but the outputs are written either way.
    return m_windowFirst > 0 && m_windowLast > 0;
}

void LoadedAppointments::SetWindow(double first, double last)
{
    CriticalSectionLock lock(&m_lock);
    m_windowFirst = first;
    m_windowLast = last;
    UpdateKeptDays();
}

AppointmentItem* LoadedAppointments::GetHead() const
{
    return static_cast<AppointmentItem*>(m_items.GetHead());
}

AppointmentItem* LoadedAppointments::FindByOid(CEOID oid)
{
    CriticalSectionLock lock(&m_lock);
    return m_index.FindLive(oid);
}

AppointmentItem* LoadedAppointments::FindOccurrenceByStart(CEOID oid, double start)
{
    CriticalSectionLock lock(&m_lock);
    return m_index.FindOccurrence(oid, start);
}

void LoadedAppointments::Append(AppointmentItem* item)
{
    CriticalSectionLock lock(&m_lock);
    AppendLocked(item);
}

void LoadedAppointments::Reserve(int more)
{
    CriticalSectionLock lock(&m_lock);
    m_index.Reserve(more);
}

// The caller holds the lock. The order number is set before the item is indexed and keeps rising
// across Clear, which does not reset it.
void LoadedAppointments::AppendLocked(AppointmentItem* item)
{
    if (!item)
        return;
    item->listOrder = ++m_nextOrder;
    m_items.Append(item);
    m_index.Add(item);
}

bool LoadedAppointments::AppendOccurrence(AppointmentItem* item, bool replace)
{
    CriticalSectionLock lock(&m_lock);
    AppointmentItem* present = m_index.FindOccurrence(item->GetOid(), item->start);
    bool add = !present || replace;
    if (present && replace) {
        // The old entry leaves the index first, so that look-ups find only the new one. It stays
        // in the list, marked deleted.
        m_index.Remove(present);
        present->SetDeleted(true);
    }
    if (add)
        AppendLocked(item);
    // False means the item was not added and is still the caller's.
    return add;
}

int LoadedAppointments::MarkDeleted(CEOID oid)
{
    CriticalSectionLock lock(&m_lock);
    int marked = 0;
    for (AppointmentItem* item : m_index.RemoveOid(oid)) {
        // Entries that were already marked are not counted again.
        if (item->IsDeleted())
            continue;
        item->SetDeleted(true);
        ++marked;
    }
    return marked;
}

bool LoadedAppointments::CopyDay(int day, std::vector<AppointmentItem*>* out)
{
    CriticalSectionLock lock(&m_lock);
    out->clear();
    // Asked of the ring, not the index: the index also keeps days of the window that may not be
    // loaded yet. A loaded day without entries gives true and an empty list.
    if (!IsDateLoaded(day))
        return false;
    if (const std::pmr::vector<AppointmentItem*>* entries = m_index.Day(day))
        out->assign(entries->begin(), entries->end());
    return true;
}

std::vector<AppointmentItem*> LoadedAppointments::EntriesOf(CEOID oid)
{
    CriticalSectionLock lock(&m_lock);
    std::vector<AppointmentItem*> live;
    for (AppointmentItem* item : m_index.EntriesOf(oid))
        if (!item->IsDeleted())
            live.push_back(item);
    return live;
}

int LoadedAppointments::CountIndexedDays()
{
    CriticalSectionLock lock(&m_lock);
    return m_index.KeptDayCount();
}

bool LoadedAppointments::LoadFromPoom(IAppointment* appointment, const CEPROPID* tags, int count,
                                      bool alwaysNew)
{
    CEOID oid = 0;
    if (!appointment || FAILED(appointment->get_Oid(&oid)) || !oid)
        return false;
    // With alwaysNew the oid alone is not enough to pick an entry, since a series has one per
    // occurrence; AppendOccurrence below matches the start too.
    if (AppointmentItem* present = alwaysNew ? nullptr : FindByOid(oid)) {
        // Read in place: its days and look-ups follow its new dates.
        CriticalSectionLock lock(&m_lock);
        // Taken out before the read changes its dates, and put back even when the read fails, so
        // that the entry can still be found.
        m_index.Remove(present);
        const bool read =
            present->LoadFromItem(appointment, tags, count, false, nullptr, 0, false, 0, nullptr);
        m_index.Add(present);
        return read;
    }
    auto* entry = new (std::nothrow) AppointmentItem();
    if (!entry)
        return false;
    if (!entry->LoadFromItem(appointment, tags, count, false, nullptr, 0, false, 0, nullptr)) {
        delete entry;
        return false;
    }
    if (alwaysNew) {
        // A fresh read of the series wins over what the loader may have
        // added from before the change.
        AppendOccurrence(entry, true);
    } else {
        Append(entry);
    }
    return true;
}

void LoadedAppointments::Clear()
{
    CriticalSectionLock lock(&m_lock);
    // The index goes first, as it points to the list's items.
    m_index.Clear();
    m_items.Clear();
    for (DayRange& range : m_ring)
        range = DayRange{0, 0};
    m_ringIndex = 0;
    // The window outlives Clear, so its days are kept again for the entries loaded next.
    UpdateKeptDays();
}
