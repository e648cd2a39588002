/*
 * Loads calendar appointments for ranges of days on one background thread and keeps the loaded
 * list in step with store notifications. A request widens the loaded window, queues the days still
 * to be read together with the window to tell, and wakes the thread. The thread restricts the
 * calendar collection to those days, appends each occurrence to the list and posts the range back.
 * Notifications bypass the queue and change the list on the caller's thread. Both sides share the
 * process-wide loader state, and the thread has to end before the cache it reads is torn down.
 */
#include "pim/AppointmentCache.h"

#include <new>
#include <devicecompat.h>

#include "core/CriticalSectionLock.h"
#include "core/DateTime.h"
#include "core/GuardedCall.h"
#include "core/LogFile.h"
#include "core/WorkerThread.h"
#include "pim/AppointmentItem.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"

#include <algorithm>
#include <utility>
#include <cwchar>
#include <cwctype>
#include <memory>
#include <string>

namespace {

// The loader of the process: one thread serving the latest cache.
struct LoaderState {
    AppointmentCache* cache = nullptr;
    // Both events are manual-reset and stay open when the thread ends, so a later loader uses them
    // again.
    HANDLE start = nullptr;
    HANDLE abort = nullptr;
    HANDLE thread = nullptr;
    // Has to be 1 before the abort event is signalled: the thread treats an abort signal without
    // it as foreign and goes back to waiting.
    volatile LONG stop = 0;
    int dateStyle = -1; // -1 undecided, 0 day numbers, 1 quoted texts
    wchar_t oemText[64] = L"";
    bool oemOverride = false;
};
LoaderState g_loader;

// Read whatever the load flags say. These seven and the six optional ones fill the 13 places of
// AppointmentPropTags exactly, so one more tag here needs a larger kMaxTags. The start stands
// first because LoadFromProps needs it before the reminder minutes.
const CEPROPID kFixedTags[7] = {PIMPR_START,       PIMPR_END,          PIMPR_ALL_DAY_EVENT,
                                PIMPR_BUSY_STATUS, PIMPR_REMINDER_SET, PIMPR_IS_RECURRING,
                                PIMPR_DURATION};
// A tag joins the list when its bit is set in the load flags. The default flags of 1 add the
// subject and give 8 tags; 0xD3 has five of these bits set and gives 12.
const struct {
    DWORD flag;
    CEPROPID tag;
} kOptionalTags[6] = {{0x10, PIMPR_CATEGORIES},     {0x01, PIMPR_SUBJECT},
                      {0x02, PIMPR_LOCATION},       {0x20, PIMPR_REMINDER_MINUTES_BEFORE_START},
                      {0x40, PIMPR_MEETING_STATUS}, {0x80, PIMPR_SENSITIVITY}};

// Chooses the date form on the first call and remembers it, so the system is asked again only
// after SetLoaderOemText has put dateStyle back to -1.
bool UsesQuotedDates()
{
    if (g_loader.dateStyle < 0) {
        wchar_t oem[64] = L"";
        if (g_loader.oemOverride)
            wcsncpy_s(oem, 64, g_loader.oemText, _TRUNCATE);
        else
            SystemParametersInfoW(SPI_GETOEMINFO, 64 * sizeof(wchar_t), oem, 0);
        // The two names looked for are written in lower case, so the text is lowered to match
        // whatever its case.
        _wcslwr(oem);
        g_loader.dateStyle = (wcsstr(oem, L"dopodc730") || wcsstr(oem, L"x02ht")) ? 1 : 0;
    }
    return g_loader.dateStyle == 1;
}

} // namespace

AppointmentCache::AppointmentCache()
{
    InitializeCriticalSection(&m_tagLock);
    StartAppointmentLoader(this);
}

AppointmentCache::~AppointmentCache()
{
    // Makes a running load stop after the item in hand, so the wait for the thread does not last
    // for the rest of the range.
    InterlockedExchange(&continueFlag, 0);
    // The loader uses this cache's list and collection: it ends first.
    StopAppointmentLoader(this);
    m_calendar.Reset();
    DeleteCriticalSection(&m_tagLock);
}

// Takes effect at the next call of PropTags, which sees the rebuild mark. A load already running
// keeps the copy it took at its start.
void AppointmentCache::SetLoadFlags(DWORD flags)
{
    CriticalSectionLock hold(&m_tagLock);
    m_loadFlags = flags;
    m_rebuildTags = 1;
}

// Builds the list on first use, on demand or after a change of flags. The lock covers flags, mark
// and list together, so the loader cannot copy a half-built list.
AppointmentPropTags AppointmentCache::PropTags(bool rebuild)
{
    CriticalSectionLock hold(&m_tagLock);
    if (m_tags.count == 0 || rebuild || m_rebuildTags) {
        m_rebuildTags = 0;
        m_tags = {};
        for (CEPROPID tag : kFixedTags)
            m_tags.tags[m_tags.count++] = tag;
        for (const auto& optional : kOptionalTags)
            if (m_loadFlags & optional.flag)
                m_tags.tags[m_tags.count++] = optional.tag;
    }
    // A copy: the lock is left before the caller reads it.
    return m_tags;
}

AppointmentPropTags GetAppointmentPropTags(AppointmentCache* cache, bool rebuild)
{
    return cache->PropTags(rebuild);
}

// Opens the calendar collection once and keeps it. The cache goes on owning the returned pointer,
// so callers must not release it. A failure stores nothing, and the next call tries again.
IPOutlookItemCollection* AppointmentCache::GetCalendarItems()
{
    if (m_calendar)
        return m_calendar.Get();
    if (!m_connection)
        return nullptr;
    IFolder* folder = m_connection->GetCalendarFolder();
    if (!folder)
        return nullptr;
    ComPtr<IPOutlookItemCollection> items;
    if (FAILED(folder->get_Items(items.Out())) || !items)
        return nullptr;
    // Makes the collection yield the single occurrences of a series, which the restriction by
    // start and end then selects by day.
    items->put_IncludeRecurrences(VARIANT_TRUE);
    m_calendar = std::move(items);
    return m_calendar.Get();
}

// Looks among the loaded entries of one oid for the one that touches the date's day. With
// secondMatch set, the first hit is passed over and the next one returned, or null when there is
// no other.
AppointmentItem* AppointmentCache::FindOccurrence(CEOID oid, double date, bool secondMatch)
{
    AppointmentItem* remembered = nullptr;
    for (AppointmentItem* a : m_store.EntriesOf(oid)) {
        // Without a date, or for an entry that does not recur, the oid alone decides and the date
        // is not compared.
        if (!(date > 0) || !a->HasFlag(kItemRecurring))
            return a;
        const int d = WholeDay(date);
        // An end at exactly midnight does not reach into its day: an occurrence from 100.9 to
        // 101.0 is no match for day 101, while one ending at 101.1 is.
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

// Returns 1 when the range needs no loading and the answer was posted at once, and 0 when it was
// queued or there is no calendar to read. The message carries the first day in wParam and the last
// in lParam.
int RequestAppointmentRange(AppointmentCache* cache, double first, double last, HWND window,
                            UINT message, int priority)
{
    if (!cache || !cache->GetCalendarItems())
        return 0;
    LoadedAppointments* store = cache->GetLoadedAppointments();
    double wf = 0, wl = 0;
    store->GetWindow(&wf, &wl);
    // The window only grows here, and a first day below 1.0 counts as not set. With a window of
    // 100 to 130, a request for 120 to 140 makes it 100 to 140.
    const double newFirst = (first < wf || wf < 1.0) ? first : wf;
    const double newLast = last > wl ? last : wl;
    store->SetWindow(newFirst, newLast);
    double trimmedFirst, trimmedLast;
    if (!store->TrimRange(first, last, &trimmedFirst, &trimmedLast)) {
        PostMessageW(window, message, WholeDay(first), WholeDay(last));
        return 1;
    }
    cache->GetRequestQueue()->CancelOutside(WholeDay(newFirst), WholeDay(newLast));
    // The requester goes in with its range: the loader may take the request
    // the moment it is queued, and a range already loading tells it too.
    cache->GetRequestQueue()->Add(WholeDay(trimmedFirst), WholeDay(trimmedLast), priority,
                                  LoadTarget{window, message});
    ResetEvent(g_loader.start);
    // The flag goes up before the event: a thread woken while the flag is still 0 would not look
    // at the queue and would wait again.
    InterlockedExchange(&cache->continueFlag, 1);
    SetEvent(g_loader.start);
    return 0;
}

// Brings the loaded list up to date after the store reports a created, changed or deleted item.
// The item is opened before old entries are marked deleted, so one that cannot be opened leaves
// the list as it was.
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
    if (recurring) {
        ComPtr<IRecurrencePattern> pattern;
        if (FAILED(a->GetRecurrencePattern(pattern.Out())) || !pattern)
            return;
        DATE patternStart = 0, patternEnd = 0;
        VARIANT_BOOL noEnd = VARIANT_TRUE;
        pattern->get_PatternStartDate(&patternStart);
        pattern->get_NoEndDate(&noEnd);
        // patternEnd stays 0 for a series without an end, and the test below takes 0 as open.
        if (!noEnd)
            pattern->get_PatternEndDate(&patternEnd);
        double wf = 0, wl = 0;
        bool windowSet = store->GetWindow(&wf, &wl);
        // With a window of 100 to 130, a series starting on day 140 or ending on day 90 is
        // outside: its old entries go and none are loaded. While no window is set, no series
        // counts as outside.
        bool outside = windowSet && (patternStart > wl || (patternEnd > 0 && patternEnd < wf));
        // The old occurrences go first, since a changed pattern may have moved them to other days
        // and both sets would otherwise show.
        store->MarkDeleted(oid);
        if (!outside) {
            int firstDay = 0, lastDay = 0;
            store->GetSpan(&firstDay, &lastDay);
            const AppointmentPropTags tags = GetAppointmentPropTags(cache, false);
            // Asks the pattern for each day of the loaded span; a day for which it gives no
            // occurrence is passed over.
            for (int day = firstDay; day <= lastDay; ++day) {
                ComPtr<IAppointment> occurrence;
                if (SUCCEEDED(pattern->GetOccurrence(day, occurrence.Out())) && occurrence)
                    store->LoadFromPoom(occurrence.Get(), tags.tags, tags.count, true);
            }
        }
        return;
    }
    // A created item has no earlier entries to replace, so only a change marks them deleted.
    if (IsPimChangeMessage(message))
        store->MarkDeleted(oid);
    DATE start = 0, end = 0;
    a->get_Start(&start);
    a->get_End(&end);
    const AppointmentPropTags tags = GetAppointmentPropTags(cache, false);
    // An appointment moved to days that are not loaded thus leaves the list; a later load of those
    // days reads it.
    if (store->IsAnyDayLoaded(start, end))
        store->LoadFromPoom(a.Get(), tags.tags, tags.count, false);
}

// Null returns to the device's own text. The date form is undecided again, so the next range to be
// loaded chooses it anew.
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
        // Cleared before the thread starts, as its loop would otherwise end at once after an
        // earlier stop.
        InterlockedExchange(&g_loader.stop, 0);
        g_loader.thread = StartWorkerThread(
            GuardedThreadEntry<AppointmentLoaderThread, L"AppointmentLoaderThread">, cache);
    }
}

// Does nothing for a cache that is not the current one. Must not be called on the loader thread,
// which would then wait for itself.
void StopAppointmentLoader(AppointmentCache* cache)
{
    if (g_loader.cache != cache || !g_loader.thread)
        return;
    // The order matters: if the abort event came first, the thread could take it for a foreign
    // signal, reset it and sleep on while this call waits without limit.
    InterlockedExchange(&g_loader.stop, 1);
    SetEvent(g_loader.abort);
    WaitForSingleObject(g_loader.thread, INFINITE);
    CloseHandle(g_loader.thread);
    g_loader.thread = nullptr;
    g_loader.cache = nullptr;
    // Otherwise the first wait of the next loader thread would return at once.
    ResetEvent(g_loader.abort);
}

namespace {

// The restriction of the range's days in the form the device's store reads;
// false when a day has no such form.
bool RangeRestriction(const RangeRequest& request, std::wstring& text)
{
    // A date text is a short date and a time of at most 63 characters each.
    constexpr int kDayChars = 132;
    wchar_t from[kDayChars], to[kDayChars];
    const auto format = UsesQuotedDates() ? FormatRestrictDateText : FormatRestrictDay;
    // The upper bound is the day after the last, compared with "less than", so the whole last day
    // counts. Days 100 to 102 ask for an end from day 100 on and a start before day 103.
    if (!format(request.firstDay, from, kDayChars) || !format(request.lastDay + 1, to, kDayChars))
        return false;
    text = std::wstring(L"[End] >= ") + from + L" AND [Start] < " + to;
    return true;
}

// Ends a run and tells every window that asked for its range. A request whose
// slot a newer one took meanwhile tells the requesters it had when taken.
void EndRun(AppointmentCache* cache, const RangeRequest& request, int state, WPARAM first,
            LPARAM last)
{
    RangeRequest ended{};
    if (!cache->GetRequestQueue()->Finish(request.id, state, &ended))
        ended = request;
    // Once a stop is asked for, no window is told any more; the run still gives up its place in
    // the queue above.
    if (g_loader.stop)
        return;
    for (int i = 0; i < ended.targetCount; ++i)
        PostMessageW(ended.targets[i].window, ended.targets[i].message, first, last);
}

// Reads one range from the store into the loaded list. The scratch buffer belongs to the thread
// and is used again for each item.
void LoadRange(AppointmentCache* cache, RangeRequest request, BYTE* scratch)
{
    IPOutlookItemCollection* calendar = cache->GetCalendarItems();
    const AppointmentPropTags tags = GetAppointmentPropTags(cache, false);
    request.state = kRequestRunning;
    cache->GetRequestQueue()->Update(request);

    std::wstring text;
    const bool written = RangeRestriction(request, text);
    ComPtr<IPOutlookItemCollection> restricted;
    Bstr restriction(text.c_str());
    if (!written || !calendar || FAILED(calendar->Restrict(restriction, restricted.Out())) ||
        !restricted) {
        // The range can be asked for again. The caller still hears, with no
        // days, as the contact and task loads answer a store out of reach:
        // the chain of cache loads goes on from this message.
        LogPrintf(written ? L"Appointment load of days %d to %d: the restriction was refused"
                          : L"Appointment load of days %d to %d: the days have no date text",
                  request.firstDay, request.lastDay);
        EndRun(cache, request, kRequestFree, 0, 0);
        return;
    }
    LoadedAppointments* store = cache->GetLoadedAppointments();
    int expected = 0;
    // The count only sizes the look-ups. The loop below runs until the collection has no further
    // item, so a failed or inexact count loses nothing.
    if (SUCCEEDED(restricted->get_Count(&expected)))
        store->Reserve(expected);
    LONG go = cache->continueFlag;
    // The collection counts from 1. Both flags are looked at before each item, so a stop waits for
    // one item at most.
    for (int index = 1; go == 1 && !g_loader.stop; ++index) {
        ComPtr<IDispatch> item;
        if (FAILED(restricted->Item(index, item.Out())) || !item)
            break;
        // Owned here until the list accepts it; an entry that fails to load or that the list
        // refuses is deleted.
        auto* entry = new (std::nothrow) AppointmentItem();
        ULONG used = 0;
        if (entry && entry->LoadFromItem(item.Get(), tags.tags, tags.count, true, scratch,
                                         kItemBufferSize, false, 0, &used)) {
            // A reloaded range meets its own occurrences again: each one of a
            // series is kept once.
            if (!store->AppendOccurrence(entry, false))
                delete entry;
        } else {
            delete entry;
        }
        // Clears the part the item used, or the whole buffer when no size was reported, so that
        // each item starts on zeroed memory.
        memset(scratch, 0, used ? std::min<ULONG>(used, kItemBufferSize) : kItemBufferSize);
        go = cache->continueFlag;
    }
    // An interrupted run does not record its range, so days read in part are not taken for loaded.
    if (go && !g_loader.stop) {
        store->AddRange(request.firstDay, request.lastDay);
        EndRun(cache, request, kRequestDone, request.firstDay, request.lastDay);
    }
}

} // namespace

// Takes requests one at a time and sleeps when there is none or the cache's continue flag is down.
// One thread reads all ranges, so the scratch buffer needs no lock.
DWORD WINAPI AppointmentLoaderThread(void* parameter)
{
    auto* cache = static_cast<AppointmentCache*>(parameter);
    std::unique_ptr<BYTE[]> scratch(new (std::nothrow) BYTE[kItemBufferSize]());
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
    HANDLE events[2] = {g_loader.start, g_loader.abort};
    while (!g_loader.stop) {
        RangeRequest request{};
        if (!cache->continueFlag || !cache->GetRequestQueue()->TakeNext(&request)) {
            DWORD wait = WaitForMultipleObjects(2, events, FALSE, INFINITE);
            // No request is lost by this reset: a request is queued before its signal is set, and
            // the loop looks at the queue again before it waits.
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
        if (!scratch) {
            // Without its buffer the loader reads nothing; its requesters
            // still hear, with no days, as for a refused range.
            EndRun(cache, request, kRequestFree, 0, 0);
            continue;
        }
        // An exception, such as one for lack of memory, ends just this range; the thread goes on
        // with the next request.
        try {
            LoadRange(cache, request, scratch.get());
        } catch (...) {
            // Its requesters hear, with no days, as for a refused range.
            EndRun(cache, request, kRequestFree, 0, 0);
        }
    }
    return 0;
}
