#include "pim/AppointmentCache.h"

#include <new>
#include <devicecompat.h>

#include "core/DateTime.h"
#include "core/GuardedCall.h"
#include "pim/AppointmentItem.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"

#include <algorithm>
#include <cwchar>
#include <cwctype>
#include <memory>

namespace {

// The loader of the process: one thread serving the latest cache.
struct LoaderState {
    AppointmentCache* cache = nullptr;
    HANDLE start = nullptr;
    HANDLE abort = nullptr;
    HANDLE thread = nullptr;
    volatile LONG stop = 0;
    int dateStyle = -1; // -1 undecided, 0 day numbers, 1 quoted texts
    wchar_t oemText[64] = L"";
    bool oemOverride = false;
};
LoaderState g_loader;

const CEPROPID kFixedTags[7] = {PIMPR_START,      PIMPR_END,          PIMPR_ALL_DAY_EVENT,
                                PIMPR_BUSY_STATUS, PIMPR_REMINDER_SET, PIMPR_IS_RECURRING,
                                PIMPR_DURATION};
const struct {
    DWORD flag;
    CEPROPID tag;
} kOptionalTags[6] = {{0x10, PIMPR_CATEGORIES},     {0x01, PIMPR_SUBJECT},
                      {0x02, PIMPR_LOCATION},       {0x20, PIMPR_REMINDER_MINUTES_BEFORE_START},
                      {0x40, PIMPR_MEETING_STATUS}, {0x80, PIMPR_SENSITIVITY}};

bool UsesQuotedDates()
{
    if (g_loader.dateStyle < 0) {
        wchar_t oem[64] = L"";
        if (g_loader.oemOverride)
            wcsncpy_s(oem, 64, g_loader.oemText, _TRUNCATE);
        else
            SystemParametersInfoW(SPI_GETOEMINFO, 64 * sizeof(wchar_t), oem, 0);
        _wcslwr(oem);
        g_loader.dateStyle = (wcsstr(oem, L"dopodc730") || wcsstr(oem, L"x02ht")) ? 1 : 0;
    }
    return g_loader.dateStyle == 1;
}

bool ContainsDate(const DayRange& range, double date)
{
    if (range.firstDay == 0 && range.lastDay == 0)
        return false;
    return range.firstDay <= date && date < range.lastDay + 1.0;
}

} // namespace

// ---------------------------------------------------------------------------
// LoadedAppointments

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
    EnterCriticalSection(&m_lock);
    bool all = true, some = false;
    for (int day = WholeDay(first); day <= WholeDay(last); ++day) {
        if (IsDateLoaded(day))
            some = true;
        else
            all = false;
    }
    LeaveCriticalSection(&m_lock);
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
    EnterCriticalSection(&m_lock);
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
    LeaveCriticalSection(&m_lock);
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

AppointmentItem* LoadedAppointments::FindByOid(CEOID oid)
{
    EnterCriticalSection(&m_lock);
    AppointmentItem* found = nullptr;
    for (PimItem* item = m_head; item && !found; item = item->next)
        if (item->GetOid() == oid && !item->IsDeleted())
            found = static_cast<AppointmentItem*>(item);
    LeaveCriticalSection(&m_lock);
    return found;
}

AppointmentItem* LoadedAppointments::FindOccurrenceByStart(CEOID oid, double start)
{
    EnterCriticalSection(&m_lock);
    AppointmentItem* found = nullptr;
    for (PimItem* item = m_head; item && !found; item = item->next) {
        auto* a = static_cast<AppointmentItem*>(item);
        if (a->GetOid() == oid && !a->IsDeleted() && a->start == start)
            found = a;
    }
    LeaveCriticalSection(&m_lock);
    return found;
}

void LoadedAppointments::Append(AppointmentItem* item)
{
    EnterCriticalSection(&m_lock);
    item->next = nullptr;
    item->prev = m_tail;
    if (m_tail)
        m_tail->next = item;
    else
        m_head = item;
    m_tail = item;
    LeaveCriticalSection(&m_lock);
}

bool LoadedAppointments::AppendOccurrence(AppointmentItem* item, bool replace)
{
    EnterCriticalSection(&m_lock);
    AppointmentItem* present = FindOccurrenceByStart(item->GetOid(), item->start);
    bool add = !present || replace;
    if (present && replace)
        present->SetDeleted(true);
    if (add)
        Append(item);
    LeaveCriticalSection(&m_lock);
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
    EnterCriticalSection(&m_lock);
    while (m_head) {
        PimItem* next = m_head->next;
        delete m_head;
        m_head = static_cast<AppointmentItem*>(next);
    }
    m_tail = nullptr;
    for (DayRange& range : m_ring)
        range = DayRange{0, 0};
    m_ringIndex = 0;
    LeaveCriticalSection(&m_lock);
}

int LoadedAppointments::Count() const
{
    int n = 0;
    for (PimItem* item = m_head; item; item = item->next)
        ++n;
    return n;
}

int LoadedAppointments::CountLive() const
{
    int n = 0;
    for (PimItem* item = m_head; item; item = item->next)
        if (!item->IsDeleted())
            ++n;
    return n;
}

// ---------------------------------------------------------------------------
// RangeRequestQueue

RangeRequestQueue::RangeRequestQueue()
{
    InitializeCriticalSection(&m_lock);
}

RangeRequestQueue::~RangeRequestQueue()
{
    DeleteCriticalSection(&m_lock);
}

int RangeRequestQueue::Add(int firstDay, int lastDay, int priority)
{
    EnterCriticalSection(&m_lock);
    int slot = -1;
    for (int i = 0; i < kRequestSlots; ++i) {
        if (m_slots[i].firstDay == firstDay && m_slots[i].lastDay == lastDay) {
            if (m_slots[i].state == kRequestPending || m_slots[i].state == kRequestRunning) {
                int id = m_slots[i].id;
                LeaveCriticalSection(&m_lock);
                return id;
            }
            slot = i;
            break;
        }
    }
    if (slot < 0)
        slot = NextSlot();
    RangeRequest& r = m_slots[slot];
    r.id = m_nextId++;
    r.state = kRequestPending;
    r.priority = priority;
    r.firstDay = firstDay;
    r.lastDay = lastDay;
    int id = r.id;
    LeaveCriticalSection(&m_lock);
    return id;
}

bool RangeRequestQueue::TakeNext(RangeRequest* out)
{
    EnterCriticalSection(&m_lock);
    int chosen = -1;
    for (int priority = 0; priority <= 2 && chosen < 0; ++priority)
        for (int i = 0; i < kRequestSlots && chosen < 0; ++i)
            if (m_slots[i].state == kRequestPending && m_slots[i].priority == priority)
                chosen = i;
    for (int i = 0; i < kRequestSlots && chosen < 0; ++i)
        if (m_slots[i].state == kRequestPending)
            chosen = i;
    if (chosen >= 0)
        *out = m_slots[chosen];
    LeaveCriticalSection(&m_lock);
    return chosen >= 0;
}

bool RangeRequestQueue::Update(const RangeRequest& request)
{
    EnterCriticalSection(&m_lock);
    bool found = false;
    for (RangeRequest& slot : m_slots) {
        if (slot.id == request.id) {
            slot = request;
            found = true;
            break;
        }
    }
    LeaveCriticalSection(&m_lock);
    return found;
}

int RangeRequestQueue::CancelOutside(int firstDay, int lastDay)
{
    EnterCriticalSection(&m_lock);
    int dropped = 0;
    for (RangeRequest& slot : m_slots) {
        if (slot.state == kRequestPending && (slot.firstDay > lastDay || slot.lastDay < firstDay)) {
            slot = RangeRequest{};
            ++dropped;
        }
    }
    LeaveCriticalSection(&m_lock);
    return dropped;
}

int RangeRequestQueue::NextSlot()
{
    EnterCriticalSection(&m_lock);
    int slot = m_nextSlot;
    m_nextSlot = (m_nextSlot + 1) % kRequestSlots;
    m_slots[slot] = RangeRequest{};
    LeaveCriticalSection(&m_lock);
    return slot;
}

void RangeRequestQueue::ClearSlot(int slot)
{
    if (slot < 0 || slot >= kRequestSlots)
        return;
    EnterCriticalSection(&m_lock);
    m_slots[slot] = RangeRequest{};
    LeaveCriticalSection(&m_lock);
}

RangeRequest RangeRequestQueue::GetSlot(int slot)
{
    EnterCriticalSection(&m_lock);
    RangeRequest r = slot >= 0 && slot < kRequestSlots ? m_slots[slot] : RangeRequest{};
    LeaveCriticalSection(&m_lock);
    return r;
}

// ---------------------------------------------------------------------------
// AppointmentCache

AppointmentCache::AppointmentCache()
{
    InitializeCriticalSection(&m_tagLock);
    StartAppointmentLoader(this);
}

AppointmentCache::~AppointmentCache()
{
    InterlockedExchange(&continueFlag, 0);
    // The loader uses this cache's list and collection: it ends first.
    StopAppointmentLoader(this);
    if (m_calendar)
        m_calendar->Release();
    m_calendar = nullptr;
    if (m_tags)
        LocalFree(m_tags);
    DeleteCriticalSection(&m_tagLock);
}

void AppointmentCache::SetLoadFlags(DWORD flags)
{
    m_loadFlags = flags;
    m_rebuildTags = 1;
}

const CEPROPID* AppointmentCache::PropTags(int* count, bool rebuild)
{
    EnterCriticalSection(&m_tagLock);
    if (!m_tags || rebuild || m_rebuildTags) {
        if (m_tags)
            LocalFree(m_tags);
        m_rebuildTags = 0;
        m_tagCount = 0;
        m_tags = static_cast<CEPROPID*>(LocalAlloc(LPTR, 13 * sizeof(CEPROPID)));
        if (m_tags) {
            for (CEPROPID tag : kFixedTags)
                m_tags[m_tagCount++] = tag;
            for (const auto& optional : kOptionalTags)
                if (m_loadFlags & optional.flag)
                    m_tags[m_tagCount++] = optional.tag;
        }
    }
    const CEPROPID* tags = m_tags;
    if (count)
        *count = m_tags ? m_tagCount : 0;
    LeaveCriticalSection(&m_tagLock);
    return tags;
}

const CEPROPID* GetAppointmentPropTags(AppointmentCache* cache, int* count, bool rebuild)
{
    return cache->PropTags(count, rebuild);
}

IPOutlookItemCollection* AppointmentCache::GetCalendarItems()
{
    if (m_calendar)
        return m_calendar;
    if (!m_connection)
        return nullptr;
    IFolder* folder = m_connection->GetCalendarFolder();
    if (!folder)
        return nullptr;
    IPOutlookItemCollection* items = nullptr;
    if (FAILED(folder->get_Items(&items)) || !items)
        return nullptr;
    items->put_IncludeRecurrences(VARIANT_TRUE);
    m_calendar = items;
    return m_calendar;
}

AppointmentItem* AppointmentCache::FindOccurrence(CEOID oid, double date, bool secondMatch)
{
    AppointmentItem* remembered = nullptr;
    for (PimItem* item = m_store.GetHead(); item; item = item->next) {
        auto* a = static_cast<AppointmentItem*>(item);
        if (a->IsDeleted() || a->GetOid() != oid)
            continue;
        if (!(date > 0) || !a->HasFlag(kItemRecurring))
            return a;
        const int d = WholeDay(date);
        const bool endsAtMidnight = a->end == WholeDay(a->end);
        bool match = WholeDay(a->start) == d || (WholeDay(a->end) == d && !endsAtMidnight) ||
                     (a->start < date && a->end > date);
        if (!match && WholeDay(a->end) == d && endsAtMidnight) {
            if (!remembered)
                remembered = a;
            continue;
        }
        if (!match)
            continue;
        if (!secondMatch || remembered)
            return a;
        remembered = a;
    }
    return nullptr;
}

int RequestAppointmentRange(AppointmentCache* cache, double first, double last, HWND window,
                            UINT message, int priority)
{
    if (!cache || !cache->GetCalendarItems())
        return 0;
    LoadedAppointments* store = cache->GetLoadedAppointments();
    double wf = 0, wl = 0;
    store->GetWindow(&wf, &wl);
    const double newFirst = (first < wf || wf < 1.0) ? first : wf;
    const double newLast = last > wl ? last : wl;
    store->SetWindow(newFirst, newLast);
    double trimmedFirst, trimmedLast;
    if (!store->TrimRange(first, last, &trimmedFirst, &trimmedLast)) {
        PostMessageW(window, message, WholeDay(first), WholeDay(last));
        return 1;
    }
    cache->GetRequestQueue()->CancelOutside(WholeDay(newFirst), WholeDay(newLast));
    cache->GetRequestQueue()->Add(WholeDay(trimmedFirst), WholeDay(trimmedLast), priority);
    ResetEvent(g_loader.start);
    cache->targetWindow = window;
    cache->targetMessage = message;
    InterlockedExchange(&cache->continueFlag, 1);
    SetEvent(g_loader.start);
    return 0;
}

void OnAppointmentNotification(AppointmentCache* cache, CEOID oid, UINT message)
{
    if (!cache)
        return;
    LoadedAppointments* store = cache->GetLoadedAppointments();
    if (IsPimDeleteMessage(message)) {
        store->MarkDeleted(oid);
        return;
    }
    if (!IsPimCreateMessage(message) && !IsPimChangeMessage(message))
        return;
    PimConnection* connection = cache->GetConnection();
    if (!connection)
        return;
    ComPtr<IDispatch> d;
    if (FAILED(connection->GetItemFromOid(oid, d.Out())) || !d)
        return;
    auto a = d.As<IAppointment>(IID_IAppointment);
    VARIANT_BOOL recurring = VARIANT_FALSE;
    if (!a || FAILED(a->get_IsRecurring(&recurring)))
        return;
    int count = 0;
    if (recurring) {
        ComPtr<IRecurrencePattern> pattern;
        if (FAILED(a->GetRecurrencePattern(pattern.Out())) || !pattern)
            return;
        DATE patternStart = 0, patternEnd = 0;
        VARIANT_BOOL noEnd = VARIANT_TRUE;
        pattern->get_PatternStartDate(&patternStart);
        pattern->get_NoEndDate(&noEnd);
        if (!noEnd)
            pattern->get_PatternEndDate(&patternEnd);
        double wf = 0, wl = 0;
        bool windowSet = store->GetWindow(&wf, &wl);
        bool outside = windowSet && (patternStart > wl || (patternEnd > 0 && patternEnd < wf));
        store->MarkDeleted(oid);
        if (!outside) {
            int firstDay = 0, lastDay = 0;
            store->GetSpan(&firstDay, &lastDay);
            const CEPROPID* tags = GetAppointmentPropTags(cache, &count, false);
            for (int day = firstDay; day <= lastDay; ++day) {
                ComPtr<IAppointment> occurrence;
                if (SUCCEEDED(pattern->GetOccurrence(day, occurrence.Out())) && occurrence)
                    store->LoadFromPoom(occurrence.Get(), tags, count, true);
            }
        }
        return;
    }
    if (IsPimChangeMessage(message))
        store->MarkDeleted(oid);
    DATE start = 0, end = 0;
    a->get_Start(&start);
    a->get_End(&end);
    const CEPROPID* tags = GetAppointmentPropTags(cache, &count, false);
    if (store->IsAnyDayLoaded(start, end))
        store->LoadFromPoom(a.Get(), tags, count, false);
}

void SetLoaderOemText(const wchar_t* text)
{
    g_loader.oemOverride = text != nullptr;
    wcsncpy_s(g_loader.oemText, 64, text ? text : L"", _TRUNCATE);
    g_loader.dateStyle = -1;
}

void StartAppointmentLoader(AppointmentCache* cache)
{
    g_loader.cache = cache;
    if (!g_loader.start)
        g_loader.start = CreateEventW(nullptr, TRUE, FALSE, L"evStart");
    if (!g_loader.abort)
        g_loader.abort = CreateEventW(nullptr, TRUE, FALSE, L"evAbort");
    if (!g_loader.thread) {
        InterlockedExchange(&g_loader.stop, 0);
        g_loader.thread = CreateThread(
            nullptr, 0, GuardedThreadEntry<AppointmentLoaderThread, L"AppointmentLoaderThread">,
            cache, 0, nullptr);
    }
}

void StopAppointmentLoader(AppointmentCache* cache)
{
    if (g_loader.cache != cache || !g_loader.thread)
        return;
    InterlockedExchange(&g_loader.stop, 1);
    SetEvent(g_loader.abort);
    WaitForSingleObject(g_loader.thread, INFINITE);
    CloseHandle(g_loader.thread);
    g_loader.thread = nullptr;
    g_loader.cache = nullptr;
    ResetEvent(g_loader.abort);
}

namespace {

void LoadRange(AppointmentCache* cache, RangeRequest request, BYTE* scratch)
{
    HWND window = cache->targetWindow;
    UINT message = cache->targetMessage;
    IPOutlookItemCollection* calendar = cache->GetCalendarItems();
    int count = 0;
    const CEPROPID* tags = GetAppointmentPropTags(cache, &count, false);
    request.state = kRequestRunning;
    cache->GetRequestQueue()->Update(request);

    wchar_t from[32], to[32];
    if (UsesQuotedDates()) {
        FormatRestrictDateText(request.firstDay, from, 32);
        FormatRestrictDateText(request.lastDay + 1, to, 32);
    } else {
        FormatRestrictDay(request.firstDay, from, 32);
        FormatRestrictDay(request.lastDay + 1, to, 32);
    }
    wchar_t text[64];
    swprintf(text, 64, L"[End] >= %ls AND [Start] < %ls", from, to);
    ComPtr<IPOutlookItemCollection> restricted;
    Bstr restriction(text);
    if (!calendar || FAILED(calendar->Restrict(restriction, restricted.Out())) || !restricted) {
        // The range can be asked for again.
        request.state = kRequestFree;
        cache->GetRequestQueue()->Update(request);
        return;
    }
    LoadedAppointments* store = cache->GetLoadedAppointments();
    LONG go = cache->continueFlag;
    for (int index = 1; go == 1 && !g_loader.stop; ++index) {
        ComPtr<IDispatch> item;
        if (FAILED(restricted->Item(index, item.Out())) || !item)
            break;
        auto* entry = new (std::nothrow) AppointmentItem();
        ULONG used = 0;
        if (entry && entry->LoadFromItem(item.Get(), tags, count, true, scratch, kItemBufferSize,
                                         false, 0, &used)) {
            // A reloaded range meets its own occurrences again: each one of a
            // series is kept once.
            if (!store->AppendOccurrence(entry, false))
                delete entry;
        } else {
            delete entry;
        }
        memset(scratch, 0, used ? std::min<ULONG>(used, kItemBufferSize) : kItemBufferSize);
        go = cache->continueFlag;
    }
    if (go && !g_loader.stop) {
        store->AddRange(request.firstDay, request.lastDay);
        request.state = kRequestDone;
        cache->GetRequestQueue()->Update(request);
        PostMessageW(window, message, request.firstDay, request.lastDay);
    }
}

} // namespace

DWORD WINAPI AppointmentLoaderThread(void* parameter)
{
    auto* cache = static_cast<AppointmentCache*>(parameter);
    std::unique_ptr<BYTE[]> scratch(new (std::nothrow) BYTE[kItemBufferSize]());
    if (!scratch) {
        PostMessageW(cache->targetWindow, cache->targetMessage, 0, 0);
        return 0;
    }
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    HANDLE events[2] = {g_loader.start, g_loader.abort};
    while (!g_loader.stop) {
        RangeRequest request{};
        if (!cache->continueFlag || !cache->GetRequestQueue()->TakeNext(&request)) {
            DWORD wait = WaitForMultipleObjects(2, events, FALSE, INFINITE);
            ResetEvent(g_loader.start);
            if (wait == WAIT_OBJECT_0)
                continue;
            // "evAbort" is a named event other processes may see; only our
            // own stop request ends the thread.
            if (wait == WAIT_OBJECT_0 + 1 && !g_loader.stop) {
                ResetEvent(g_loader.abort);
                continue;
            }
            break;
        }
        try {
            LoadRange(cache, request, scratch.get());
        } catch (...) {
            request.state = kRequestFree;
            cache->GetRequestQueue()->Update(request);
        }
    }
    return 0;
}
