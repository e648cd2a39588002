#include "pim/LoadedAppointments.h"

#include <new>

#include "core/CriticalSectionLock.h"
#include "core/DateTime.h"
#include "pim/AppointmentItem.h"

#include <algorithm>

namespace {

bool ContainsDate(const DayRange& range, double date)
{
    if (range.firstDay == 0 && range.lastDay == 0)
        return false;
    return range.firstDay <= date && date < range.lastDay + 1.0;
}

} // namespace

LoadedAppointments::LoadedAppointments()
{
    InitializeCriticalSection(&m_lock);
}

LoadedAppointments::~LoadedAppointments()
{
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

bool LoadedAppointments::IsAnyDayLoaded(double first, double last) const
{
    if (IsDateLoaded(first) || IsDateLoaded(last))
        return true;
    for (int day = WholeDay(first) + 1; day < WholeDay(last); ++day)
        if (IsDateLoaded(day))
            return true;
    return false;
}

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
    m_ring[m_ringIndex] = DayRange{WholeDay(first), WholeDay(last)};
    m_ringIndex = (m_ringIndex + 1) % kRingSize;
}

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
    return m_windowFirst > 0 && m_windowLast > 0;
}

void LoadedAppointments::SetWindow(double first, double last)
{
    m_windowFirst = first;
    m_windowLast = last;
}

AppointmentItem* LoadedAppointments::GetHead() const
{
    return static_cast<AppointmentItem*>(m_items.GetHead());
}

AppointmentItem* LoadedAppointments::FindByOid(CEOID oid)
{
    CriticalSectionLock lock(&m_lock);
    return static_cast<AppointmentItem*>(m_items.FindLive(oid));
}

AppointmentItem* LoadedAppointments::FindOccurrenceByStart(CEOID oid, double start)
{
    CriticalSectionLock lock(&m_lock);
    for (PimItem* item = m_items.GetHead(); item; item = item->next) {
        auto* a = static_cast<AppointmentItem*>(item);
        if (a->GetOid() == oid && !a->IsDeleted() && a->start == start)
            return a;
    }
    return nullptr;
}

void LoadedAppointments::Append(AppointmentItem* item)
{
    CriticalSectionLock lock(&m_lock);
    m_items.Append(item);
}

bool LoadedAppointments::AppendOccurrence(AppointmentItem* item, bool replace)
{
    CriticalSectionLock lock(&m_lock);
    AppointmentItem* present = FindOccurrenceByStart(item->GetOid(), item->start);
    bool add = !present || replace;
    if (present && replace)
        present->SetDeleted(true);
    if (add)
        Append(item);
    return add;
}

int LoadedAppointments::MarkDeleted(CEOID oid)
{
    int marked = 0;
    while (AppointmentItem* item = FindByOid(oid)) {
        item->SetDeleted(true);
        ++marked;
    }
    return marked;
}

bool LoadedAppointments::LoadFromPoom(IAppointment* appointment, const CEPROPID* tags, int count,
                                      bool alwaysNew)
{
    CEOID oid = 0;
    if (!appointment || FAILED(appointment->get_Oid(&oid)) || !oid)
        return false;
    AppointmentItem* entry = alwaysNew ? nullptr : FindByOid(oid);
    const bool created = entry == nullptr;
    if (created) {
        entry = new (std::nothrow) AppointmentItem();
        if (!entry)
            return false;
    }
    if (!entry->LoadFromItem(appointment, tags, count, false, nullptr, 0, false, 0, nullptr)) {
        if (created)
            delete entry;
        return false;
    }
    if (alwaysNew) {
        // A fresh read of the series wins over what the loader may have
        // added from before the change.
        AppendOccurrence(entry, true);
    } else if (created) {
        Append(entry);
    }
    return true;
}

void LoadedAppointments::Clear()
{
    CriticalSectionLock lock(&m_lock);
    m_items.Clear();
    for (DayRange& range : m_ring)
        range = DayRange{0, 0};
    m_ringIndex = 0;
}
