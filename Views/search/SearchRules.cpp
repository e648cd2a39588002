/*
 * Walks the calendar, task and contact folders of a logged-on store and keeps the items whose
 * texts match a request. RunItemSearch checks its input and runs the wanted passes in that order
 * on one Walk; a pass that is told to stop ends the rest. Each pass loads store items into a
 * reusable candidate: a hit moves on to the hit cache and gets a row in the entry list, a miss
 * leaves the object for the next item. Two helpers for the view trim the typed text and choose the
 * menu's kind mark.
 */
#include "Views/search/SearchRules.h"

#include <algorithm>
#include <cwchar>
#include <new>

#include "core/DateTime.h"
#include "pim/AppointmentItem.h"
#include "pim/ContactItem.h"
#include "pim/ListEntry.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "pim/PimItemCache.h"
#include "pim/TaskItem.h"

namespace {

// The item the next store item is loaded into: the same object again until
// one is kept, so that a search makes one object per hit plus one.
template <class T> class Candidate {
public:
    Candidate() = default;
    // Frees the object left over at the end of a pass; kept ones were given away by Take.
    ~Candidate() { delete m_item; }
    // A copy would delete the same object a second time.
    Candidate(const Candidate&) = delete;
    Candidate& operator=(const Candidate&) = delete;

    T* Get()
    {
        // Null when memory runs out, so callers test the result or rely on a successful Match,
        // which proves there is an object.
        if (!m_item)
            m_item = new (std::nothrow) T();
        return m_item;
    }
    // Ownership passes to the caller, and the next Get makes a fresh object.
    T* Take()
    {
        T* item = m_item;
        m_item = nullptr;
        return item;
    }

private:
    T* m_item = nullptr;
};

// Holds references and the raw buffer, so the caller's objects must outlive it. The buffer serves
// every match and must have kSearchBufferBytes bytes.
class Walk {
public:
    Walk(const SearchRequest& request, void* buffer, PimItemCache& hits, EntryList& entries,
         const SearchGoOn& goOn)
        : m_request(request), m_buffer(buffer), m_hits(hits), m_entries(entries), m_goOn(goOn)
    {
    }

    // Each pass is false when the search was stopped during it.
    bool Appointments(IFolder* folder);
    bool Tasks(IFolder* folder);
    bool Contacts(IFolder* folder, PimConnection* notes);

private:
    // An empty callback means that nothing can stop the search.
    bool GoOn() const { return !m_goOn || m_goOn(); }
    void Keep(PimItem* item, int kind)
    {
        m_hits.Append(item);
        m_entries.AppendItem(kind, item, kNoDate);
    }
    // An object that could not be made counts as no match. After true, candidate.Get() is the
    // loaded item and not null.
    template <class T, class I> bool Match(Candidate<T>& candidate, I* storeItem)
    {
        T* item = candidate.Get();
        return item && item->LoadAndMatchText(storeItem, m_request.text, m_request.type, m_buffer,
                                              kSearchBufferBytes);
    }
    void Exceptions(IAppointment* series, Candidate<AppointmentItem>& candidate);

    const SearchRequest& m_request;
    void* m_buffer;
    PimItemCache& m_hits;
    EntryList& m_entries;
    const SearchGoOn& m_goOn;
};

// A null result means the folder could not be read. If just the count fails, the collection comes
// back with a count of 0 and the pass visits nothing. A cap of 0 means no limit; with a cap of
// 100, 250 items count as 100.
ComPtr<IPOutlookItemCollection> ItemsOf(IFolder* folder, int* count, int cap)
{
    ComPtr<IPOutlookItemCollection> items;
    *count = 0;
    if (!folder || FAILED(folder->get_Items(items.Out())) || !items)
        return ComPtr<IPOutlookItemCollection>();
    if (FAILED(items->get_Count(count)) || *count < 0)
        *count = 0;
    if (cap > 0)
        *count = std::min(*count, cap);
    return items;
}

// Collection indexes start at 1. An item that cannot be fetched or lacks the interface gives null,
// and the passes skip it.
template <class I> ComPtr<I> ItemAt(IPOutlookItemCollection* items, int index, REFIID iid)
{
    ComPtr<IDispatch> item;
    if (FAILED(items->Item(index, item.Out())) || !item)
        return ComPtr<I>();
    return item.As<I>(iid);
}

bool Walk::Appointments(IFolder* folder)
{
    int count = 0;
    ComPtr<IPOutlookItemCollection> items = ItemsOf(folder, &count, kSearchItemCap);
    // An unreadable folder counts as a finished pass, so the other kinds are still searched.
    if (!items)
        return true;
    // Each series once, with its changed occurrences, not every occurrence.
    VARIANT_BOOL recurrences = VARIANT_FALSE;
    if (SUCCEEDED(items->get_IncludeRecurrences(&recurrences)) && recurrences != VARIANT_FALSE)
        items->put_IncludeRecurrences(VARIANT_FALSE);
    Candidate<AppointmentItem> candidate;
    for (int i = 1; i <= count; ++i) {
        ComPtr<IAppointment> storeItem = ItemAt<IAppointment>(items.Get(), i, IID_IAppointment);
        if (storeItem) {
            // The object may still carry the recurrence of the series before it. The flag is read
            // below even after a miss, so a leftover would send a plain appointment through
            // Exceptions.
            if (AppointmentItem* reused = candidate.Get()) {
                reused->SetFlags(kItemRecurring, false);
                reused->ClearRecurring();
            }
            // GoOn is asked again after the match, so a hit completed after the stop is not kept.
            bool matched = Match(candidate, storeItem.Get()) && GoOn();
            AppointmentItem* item = candidate.Get();
            // Read before Take, after which Get would return a new, empty object. It does not
            // depend on the match: a changed occurrence can hold the text when its series does
            // not.
            bool recurring = item && item->HasFlag(kItemRecurring);
            // The start must lie after now; an appointment starting exactly at now is left out.
            if (matched && (!m_request.futureOnly || item->start > m_request.now))
                Keep(candidate.Take(), kEntryAppointment);
            // Comes after Keep, because Exceptions loads the changed occurrences into the same
            // candidate.
            if (recurring && GoOn())
                Exceptions(storeItem.Get(), candidate);
        }
        if (!GoOn())
            return false;
    }
    return true;
}

// Adds the changed occurrences that match as entries of their own. When the pattern or its
// exceptions cannot be read, the series just adds none.
void Walk::Exceptions(IAppointment* series, Candidate<AppointmentItem>& candidate)
{
    ComPtr<IRecurrencePattern> pattern;
    ComPtr<IExceptions> exceptions;
    int count = 0;
    if (FAILED(series->GetRecurrencePattern(pattern.Out())) || !pattern ||
        FAILED(pattern->get_Exceptions(exceptions.Out())) || !exceptions ||
        FAILED(exceptions->get_Count(&count)))
        return;
    for (int j = 1; j <= count; ++j) {
        ComPtr<IException> exception;
        if (FAILED(exceptions->Item(j, exception.Out())) || !exception)
            continue;
        // Deleted occurrences are also listed as exceptions, but have no appointment to match.
        VARIANT_BOOL deleted = VARIANT_FALSE;
        exception->get_Deleted(&deleted);
        ComPtr<IAppointment> changed;
        if (deleted != VARIANT_FALSE || FAILED(exception->get_AppointmentItem(changed.Out())) ||
            !changed)
            continue;
        if (Match(candidate, changed.Get()) && GoOn()) {
            // CView_Search::GetSelection passes this flag on, and Enter then opens the occurrence
            // at its own start. It is set on an object that is taken at once, so it does not stick
            // to the candidate.
            candidate.Get()->SetFlags(kItemException, true);
            Keep(candidate.Take(), kEntryAppointment);
        }
    }
}

bool Walk::Tasks(IFolder* folder)
{
    int count = 0;
    ComPtr<IPOutlookItemCollection> items = ItemsOf(folder, &count, kSearchItemCap);
    if (!items)
        return true;
    Candidate<TaskItem> candidate;
    for (int i = 1; i <= count; ++i) {
        ComPtr<ITask> storeItem = ItemAt<ITask>(items.Get(), i, IID_ITask);
        // The order matters: BeginsAfter reads what Match has loaded. Tasks are compared with
        // today, appointments with the exact time.
        if (storeItem && Match(candidate, storeItem.Get()) && GoOn() &&
            (!m_request.futureOnly || candidate.Get()->BeginsAfter(m_request.today)))
            Keep(candidate.Take(), kEntryTask);
        if (!GoOn())
            return false;
    }
    return true;
}

bool Walk::Contacts(IFolder* folder, PimConnection* notes)
{
    int count = 0;
    // Contacts are read without a cap, and futureOnly plays no part in this pass.
    ComPtr<IPOutlookItemCollection> items = ItemsOf(folder, &count, 0);
    if (!items)
        return true;
    Candidate<ContactItem> candidate;
    for (int i = 1; i <= count; ++i) {
        ComPtr<IContact> storeItem = ItemAt<IContact>(items.Get(), i, IID_IContact);
        if (storeItem && Match(candidate, storeItem.Get()) && GoOn()) {
            ContactItem* item = candidate.Get();
            // The row shows a note mark; the match read no notes.
            if (!item->AreNotesKnown())
                item->SetNotesState(notes->ItemHasNotes(item->GetOid()), true);
            Keep(candidate.Take(), kEntryContact);
        }
        if (!GoOn())
            return false;
    }
    return true;
}

} // namespace

SearchOutcome RunItemSearch(PimConnection& connection, const SearchRequest& request, void* buffer,
                            PimItemCache& hits, EntryList& entries, const SearchGoOn& goOn,
                            PimConnection* notes)
{
    // kNoConnection also answers a missing buffer and an empty text; hits and entries are
    // untouched then.
    if (!connection.IsLoggedOn() || !buffer || !request.text || !request.text[0])
        return SearchOutcome::kNoConnection;
    Walk walk(request, buffer, hits, entries, goOn);
    // With no kind set no pass runs and the outcome is kComplete. After kStopped, what was found
    // before the stop remains in hits and entries.
    bool complete = true;
    if (request.kinds & kSearchAppointments)
        complete = walk.Appointments(connection.GetCalendarFolder());
    if (complete && (request.kinds & kSearchTasks))
        complete = walk.Tasks(connection.GetTasksFolder());
    // Without a notes connection the searching one answers, so Contacts never gets null.
    if (complete && (request.kinds & kSearchContacts))
        complete = walk.Contacts(connection.GetContactsFolder(), notes ? notes : &connection);
    return complete ? SearchOutcome::kComplete : SearchOutcome::kStopped;
}

// The array must have kSearchTextChars characters, since the last one is overwritten whatever the
// text's length. Blanks and tabs go from the end alone: "Bob", a blank and a tab make 5 characters
// and return 3, while leading blanks stay.
int TrimSearchText(wchar_t* text)
{
    if (!text)
        return 0;
    text[kSearchTextChars - 1] = L'\0';
    size_t length = wcsnlen(text, kSearchTextChars - 1);
    while (length > 0 && (text[length - 1] == L' ' || text[length - 1] == L'\t'))
        --length;
    text[length] = L'\0';
    return static_cast<int>(length);
}

// A mask with two kinds marks the first in the order below: tasks with contacts marks tasks and
// leaves the mask as it is. The mask is rewritten when it holds none of the three kinds.
UINT SearchKindsMenuId(int* kinds)
{
    if ((*kinds & kSearchAllKinds) == kSearchAllKinds)
        return kSearchCmdAllKinds;
    if (*kinds & kSearchAppointments)
        return kSearchCmdAppointments;
    if (*kinds & kSearchTasks)
        return kSearchCmdTasks;
    if (*kinds & kSearchContacts)
        return kSearchCmdContacts;
    *kinds = kSearchAllKinds;
    return kSearchCmdAllKinds;
}
