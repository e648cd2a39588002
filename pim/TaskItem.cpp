/*
 * Loads, edits, saves and compares one task of the device's task store. Loads that begin with an
 * id or an interface end in LoadFromItem, which passes the record to ReadProps; LoadFromTyped then
 * adds recurrence and categories. Save goes the other way, through the setters of ITask. An object
 * can be reused for another record, so it is reset before it is refilled, and m_oid tells which
 * record it stands for. Dates are doubles counted in days, and the day tests and sort comparisons
 * share one rule for "no date".
 */
#include "pim/TaskItem.h"

#include "core/DateTime.h"
#include "pim/PimConnection.h"

#include <new>
#include <cwchar>
#include <memory>

namespace {

// Categories are not among these tags, so LoadFromTyped fetches them through ITask. The count 15
// is repeated there and in TaskTypedTags, and has to change with the array.
const CEPROPID kTypedTags[15] = {
    PIMPR_SUBJECT,    PIMPR_BODY_TEXT,      PIMPR_SENSITIVITY, PIMPR_IS_RECURRING,
    0x1067000B,       PIMPR_REMINDER_SET,   PIMPR_REMINDER_TIME, PIMPR_REMINDER_OPTIONS,
    PIMPR_REMINDER_SOUND_FILE, PIMPR_IMPORTANCE, PIMPR_TEAM_TASK, PIMPR_START_DATE,
    PIMPR_DUE_DATE,   PIMPR_DATE_COMPLETED, PIMPR_COMPLETE};

// What a text search needs, with no PIMPR_COMPLETE: here LoadFromProps has to derive completion
// from the completion date. LoadAndMatchText repeats the count 7.
const CEPROPID kSearchTags[7] = {PIMPR_SUBJECT,     PIMPR_BODY_TEXT,    PIMPR_CATEGORIES,
                                 PIMPR_SENSITIVITY, PIMPR_IS_RECURRING, PIMPR_DUE_DATE,
                                 PIMPR_DATE_COMPLETED};

// Any time of the year of kNoDate (4501, not a leap year).
bool IsNoDate(double date)
{
    // The range is half open: kNoDate + 364.75 still means no date, kNoDate + 365 does not.
    return date >= kNoDate && date < kNoDate + 365;
}

// A null result comes with a failure code in hr, even when the store reports success but gives no
// object. Save depends on this, since it returns hr as its own result.
ComPtr<ITask> OpenTask(PimConnection* connection, CEOID oid, HRESULT* hr)
{
    ComPtr<IDispatch> d;
    *hr = connection->GetItemFromOid(oid, d.Out());
    if (FAILED(*hr) || !d) {
        if (SUCCEEDED(*hr))
            *hr = E_FAIL;
        return ComPtr<ITask>();
    }
    auto t = d.As<ITask>(IID_ITask);
    if (!t)
        *hr = E_NOINTERFACE;
    return t;
}

} // namespace

const CEPROPID* TaskTypedTags(int* count)
{
    if (count)
        *count = 15;
    return kTypedTags;
}

TaskItem::TaskItem()
{
    ResetFields();
}

TaskItem::~TaskItem() = default;

void TaskItem::SetSubject(const wchar_t* text)
{
    ReplaceText(m_subject, text);
    NoteTaskEdit();
}

// The field is public, but a direct write skips NoteTaskEdit. Code that writes start or due
// itself, as ResetFields and LoadFromProps do, has to call it afterwards.
void TaskItem::SetStartDate(double date)
{
    start = date;
    NoteTaskEdit();
}
void TaskItem::SetDueDate(double date)
{
    due = date;
    NoteTaskEdit();
}
void TaskItem::SetReminderTime(double date)
{
    reminder = date;
}

SYSTEMTIME TaskItem::CalendarTime(double date)
{
    SYSTEMTIME st{};
    VariantTimeToSystemTime(date, &st);
    return st;
}

void TaskItem::ResetFields()
{
    start = due = reminder = completed = kNoDate;
    importance = 1;
    ResetCommonFields();
    NoteTaskEdit();
}

// Dates, importance and the common fields go back to their defaults in either case; freeTexts
// decides whether the subject and the base class's data are dropped too.
void TaskItem::Reset(bool freeTexts)
{
    recordId = 0;
    if (freeTexts) {
        m_subject.Reset();
        ClearBase();
    }
    ResetFields();
}

// Properties that were not found are skipped and leave their field as it was, so a caller reusing
// the object must reset it first or old values show through.
void TaskItem::LoadFromProps(const CEPROPVAL* values, int count)
{
    for (int i = 0; i < count; ++i) {
        const CEPROPVAL& v = values[i];
        if (v.wFlags & CEDB_PROPNOTFOUND)
            continue;
        // The base class gets each value first; the switch sees just those it does not take.
        if (LoadCommonProp(v))
            continue;
        switch (v.propid) {
        case PIMPR_IMPORTANCE:
            importance = static_cast<int>(v.val.ulVal);
            break;
        case PIMPR_TEAM_TASK:
            SetFlags(kItemTeamTask, v.val.boolVal != 0);
            break;
        case PIMPR_START_DATE:
            start = FileTimeToOleDate(v.val.filetime);
            break;
        case PIMPR_DUE_DATE:
            due = FileTimeToOleDate(v.val.filetime);
            break;
        case PIMPR_DATE_COMPLETED:
            completed = FileTimeToOleDate(v.val.filetime);
            // A date from 0 through kLastStoredDay marks the task complete; one outside leaves the
            // flag alone. A PIMPR_COMPLETE later in the array overrides this, which is why its
            // place after the date in kTypedTags matters.
            if (completed >= 0 && completed <= kLastStoredDay)
                SetFlags(kItemComplete, true);
            break;
        case PIMPR_OID:
            recordId = v.val.ulVal;
            break;
        case PIMPR_COMPLETE:
            SetFlags(kItemComplete, v.val.boolVal != 0);
            break;
        case PIMPR_REMINDER_TIME:
            reminder = FileTimeToOleDate(v.val.filetime);
            break;
        case 0x1067000B:
            SetFlags(kItemTaskFlag8, v.val.boolVal != 0);
            break;
        default:
            break;
        }
    }
    NoteTaskEdit();
}

bool TaskItem::LoadFromDbRecord(const CEPROPVAL* values, int count)
{
    if (!values || count <= 0)
        return false;
    // Must come before LoadFromProps, which fills the fields that Reset would wipe, recordId among
    // them.
    if (m_oid)
        Reset(true);
    LoadFromProps(values, count);
    m_oid = TaskOidFromRecord(recordId);
    return false;
}

bool TaskItem::LoadByOid(PimConnection* connection, const CEPROPID* tags, int count, CEOID oid)
{
    if (!connection)
        return false;
    HRESULT hr;
    // An id the object already has wins over the argument, the reverse of Open, where a nonzero
    // argument replaces m_oid.
    auto t = OpenTask(connection, m_oid ? m_oid : oid, &hr);
    if (!t)
        return false;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kItemBufferSize]());
    if (!buffer)
        return false;
    return LoadFromItem(t.Get(), tags, count, true, buffer.get(), kItemBufferSize, true, 0,
                        nullptr);
}

bool TaskItem::LoadFromItem(IDispatch* item, const CEPROPID* tags, int count,
                            bool useCallerBuffer, void* buffer, ULONG bufferSize, bool probeNotes,
                            DWORD loadFlags, ULONG* sizeOut)
{
    CEOID oid = 0;
    ComPtr<IItem> props;
    if (!OpenStoreItem<ITask>(item, IID_ITask, &oid, props))
        return false;
    // An object that already stands for a record is emptied, so nothing of the old one survives
    // where the new one lacks a value. The new id waits in the local oid meanwhile.
    if (m_oid)
        Reset(true);
    if (loadFlags & kLoadNotesBlob)
        ReadNotesBlob(props.Get());
    return ReadProps(oid, props.Get(), tags, count, useCallerBuffer, buffer, bufferSize,
                     probeNotes, sizeOut);
}

bool TaskItem::LoadFromTyped(IDispatch* item, HWND, bool resetFirst, bool readRecurrence,
                             DWORD loadFlags)
{
    ComPtr<ITask> t;
    if (!item || FAILED(item->QueryInterface(IID_ITask, reinterpret_cast<void**>(t.Out()))) ||
        !t)
        return false;
    if (resetFirst)
        Reset(true);
    t->get_Oid(&m_oid);
    bool loaded = LoadFromItem(t.Get(), kTypedTags, 15, false, nullptr, 0, false, loadFlags,
                               nullptr);
    // The recurring flag is known only after the load, so the pattern has to be read after it.
    if (loaded && HasFlag(kItemRecurring) && readRecurrence) {
        ComPtr<IRecurrencePattern> pattern;
        if (SUCCEEDED(t->GetRecurrencePattern(pattern.Out())) && pattern)
            RecurrenceInfo::ReadFromPattern(&Recurrence(), pattern.Get());
    }
    Bstr categories;
    if (SUCCEEDED(t->get_Categories(categories.Out()))) {
        wchar_t text[4096];
        // The copy is cut at 4095 characters. An empty string is not parsed and leaves the list
        // cleared.
        wcsncpy_s(text, 4096, categories.Text(), _TRUNCATE);
        m_categories.Clear();
        if (text[0])
            m_categories.Parse(text);
    }
    return loaded;
}

bool TaskItem::Open(PimConnection* connection, HWND owner, CEOID oid, DWORD loadFlags,
                    const SYSTEMTIME*)
{
    if (oid)
        m_oid = oid;
    if (!m_oid)
        return false;
    // Declared before the task pointer, so it is destroyed after it: the interface is released
    // while the connection still exists.
    std::unique_ptr<PimConnection> own;
    if (!connection) {
        own = std::make_unique<PimConnection>();
        connection = own.get();
    }
    HRESULT hr;
    auto t = OpenTask(connection, m_oid, &hr);
    if (!t)
        return false;
    // Reset only once the task is open, so a failed open leaves the loaded fields in place.
    // LoadFromTyped is therefore told not to reset first.
    Reset(true);
    return LoadFromTyped(t.Get(), owner, false, true, loadFlags);
}

// Writes to the record of m_oid, or to a new one when asNew is set or there is no id. After a save
// as new the object stands for the new record, and later saves go there. A null connection means a
// temporary one for this call.
HRESULT TaskItem::Save(PimConnection* connection, HWND, bool asNew)
{
    std::unique_ptr<PimConnection> own;
    if (!connection) {
        own = std::make_unique<PimConnection>();
        connection = own.get();
    }
    const bool isNew = asNew || !m_oid;
    ComPtr<ITask> t;
    if (isNew) {
        connection->EnsureLoggedOn();
        t.Reset(connection->CreateTask());
        // A logon failure is reported with its own code, so the caller can tell it from a store
        // that is logged on but makes no task.
        if (!t)
            return connection->IsLoggedOn() ? E_FAIL : connection->GetLogonError();
    } else {
        HRESULT hr;
        t = OpenTask(connection, m_oid, &hr);
        if (!t)
            return hr;
    }
    WriteNotes(t.Get(), isNew);
    t->put_Subject(Bstr(m_subject));
    t->put_TeamTask(HasFlag(kItemTeamTask) ? VARIANT_TRUE : VARIANT_FALSE);
    wchar_t joined[1024] = L"";
    m_categories.Join(joined, 1024);
    t->put_Categories(Bstr(joined));
    t->put_Complete(HasFlag(kItemComplete) ? VARIANT_TRUE : VARIANT_FALSE);
    t->put_Importance(importance);
    t->put_Sensitivity(sensitivity);
    t->put_DueDate(due);
    // With due at exactly kNoDate the stored start date is cleared as well, while the field start
    // keeps its value.
    t->put_StartDate(due == kNoDate ? kNoDate : start);
    t->put_ReminderSet(HasFlag(kItemReminder) ? VARIANT_TRUE : VARIANT_FALSE);
    if (HasFlag(kItemReminder))
        t->put_ReminderTime(reminder);
    if (!HasFlag(kItemRecurring)) {
        t->ClearRecurrencePattern();
    } else {
        ComPtr<IRecurrencePattern> pattern;
        if (SUCCEEDED(t->GetRecurrencePattern(pattern.Out())) && pattern)
            RecurrenceInfo::WriteToPattern(&Recurrence(), pattern.Get());
    }
    HRESULT hr = t->Save();
    if (isNew)
        t->get_Oid(&m_oid);
    // After a failed save the notes still count as edited, so the edit is not forgotten.
    if (SUCCEEDED(hr))
        m_notesEdited = false;
    return hr;
}

// Makes an appointment from the task's fields and returns its id. A task without an id gives 0, as
// does a failure to create the appointment. The task itself is not changed.
CEOID TaskItem::CreateAppointment(HWND)
{
    if (!m_oid)
        return 0;
    PimConnection connection;
    connection.EnsureLoggedOn();
    ComPtr<IAppointment> a(connection.CreateAppointment());
    if (!a)
        return 0;
    a->put_Subject(Bstr(m_subject));
    a->put_Sensitivity(sensitivity);
    // Ink takes precedence: when there is a notes blob, the plain text is not written.
    if (m_notesBlob) {
        a->put_BodyInk(Bstr(m_notesBlob, m_notesBlobSize));
    } else if (m_notesText && m_notesText[0]) {
        a->put_Body(Bstr(m_notesText));
    }
    double first, last;
    // Half a day added to a day number is noon, so a task from day 45000 to day 45002 gives
    // 45000.5 to 45002.5. Without a start date both ends fall on the due day; without a due date
    // both fall on today, even if there is a start date.
    if (HasStartDate() && !HasNoDueDate()) {
        first = WholeDay(start) + 0.5;
        last = WholeDay(due) + 0.5;
    } else if (!HasNoDueDate()) {
        first = last = WholeDay(due) + 0.5;
    } else {
        first = last = DateToday() + 0.5;
    }
    a->put_Start(first);
    a->put_End(last);
    a->put_ReminderSet(VARIANT_FALSE);
    wchar_t joined[1024] = L"";
    m_categories.Join(joined, 1024);
    a->put_Categories(Bstr(joined));
    a->Save();
    CEOID oid = 0;
    a->get_Oid(&oid);
    return oid;
}

bool TaskItem::LoadAndMatchText(ITask* item, const wchar_t* search, int mode, void* buffer,
                                ULONG bufferSize)
{
    if (!item)
        return false;
    Reset(true);
    item->get_Oid(&m_oid);
    if (!LoadFromItem(item, kSearchTags, 7, true, buffer, bufferSize, false, 0, nullptr))
        return false;
    auto* scratch = static_cast<wchar_t*>(buffer);
    // The buffer that served the load is reused as scratch space for matching. Its size is in
    // bytes, so 4096 bytes hold 2048 characters.
    const int chars = static_cast<int>(bufferSize / 2);
    wchar_t joined[1024] = L"";
    m_categories.Join(joined, 1024);
    // Stops at the first field that matches. The notes text is needed here, so it can be freed
    // only afterwards.
    bool match = MatchField(m_subject, search, mode, scratch, chars) ||
                 MatchField(m_notesText, search, mode, scratch, chars) ||
                 MatchField(joined, search, mode, scratch, chars);
    FreeNotesText();
    return match;
}

bool TaskItem::HasNoDueDate() const
{
    return IsNoDate(due);
}

bool TaskItem::HasStartDate() const
{
    return !IsNoDate(start);
}

bool TaskItem::IsOverdue(int day) const
{
    // A task due on the given day itself is not yet overdue.
    return !IsComplete() && !HasNoDueDate() && WholeDay(due) < day;
}

// Tests the days first to first + count - 1, so first 100 and count 7 end at 106. A task without a
// due date never overlaps; one without a start date counts on its due day alone.
bool TaskItem::OverlapsDays(int first, int count) const
{
    const int last = first + count - 1;
    if (HasNoDueDate())
        return false;
    const int dueDay = WholeDay(due);
    if (dueDay >= first && dueDay <= last)
        return true;
    if (!HasStartDate())
        return false;
    const int startDay = WholeDay(start);
    if (startDay >= first && startDay <= last)
        return true;
    if (startDay > last)
        return false;
    // Neither end lies in the range and the start is not after it, so the start is before it. The
    // task overlaps only if it runs past the end: 98 to 110 spans 100 to 106, while 90 to 95 does
    // not.
    return dueDay >= last;
}

bool TaskItem::BeginsAfter(int day) const
{
    if (HasNoDueDate())
        return false;
    // Without a start date the due date stands in for it.
    return (HasStartDate() ? WholeDay(start) : WholeDay(due)) > day;
}

bool TaskItem::IsDueOn(int day) const
{
    return !HasNoDueDate() && WholeDay(due) == day;
}

bool TaskItem::StartsOn(int day) const
{
    return HasStartDate() && WholeDay(start) == day;
}

bool TaskItem::CompletedOn(int day) const
{
    return IsComplete() && !IsNoDate(completed) && WholeDay(completed) == day;
}

bool TaskItem::IsActiveOn(int day) const
{
    return IsDueOn(day) || StartsOn(day) ||
           (HasStartDate() && !HasNoDueDate() && WholeDay(start) <= day && day <= WholeDay(due));
}

static void ShortDate(double date, wchar_t* destination, int capacity)
{
    SYSTEMTIME st{};
    VariantTimeToSystemTime(date, &st);
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &st, nullptr, destination,
                        capacity))
        destination[0] = 0;
}

// The date argument is the day to compare with, not the one printed: the text comes from due. Null
// labels give an empty string, and text too long for the destination is cut.
void TaskItem::FormatDueDate(double date, wchar_t* destination, int capacity,
                             const wchar_t* sameDay, const wchar_t* noDueDate) const
{
    if (!destination || capacity <= 0)
        return;
    if (HasNoDueDate())
        wcsncpy_s(destination, capacity, noDueDate ? noDueDate : L"", _TRUNCATE);
    else if (WholeDay(due) == WholeDay(date))
        wcsncpy_s(destination, capacity, sameDay ? sameDay : L"", _TRUNCATE);
    else
        ShortDate(due, destination, capacity);
}

void TaskItem::FormatCompletedDate(double date, wchar_t* destination, int capacity,
                                   const wchar_t* sameDay) const
{
    if (!destination || capacity <= 0)
        return;
    if (IsNoDate(completed))
        destination[0] = 0;
    else if (WholeDay(completed) == WholeDay(date))
        wcsncpy_s(destination, capacity, sameDay ? sameDay : L"", _TRUNCATE);
    else
        ShortDate(completed, destination, capacity);
}

// Missing dates compare as greater than real ones and equal to each other, whatever time of the
// no-date year they hold.
static int CompareDates(double a, bool aNone, double b, bool bNone)
{
    if (aNone && bNone)
        return 0;
    if (aNone)
        return 1;
    if (bNone)
        return -1;
    return a < b ? -1 : a > b ? 1 : 0;
}

int TaskItem::Compare(const TaskItem* a, const TaskItem* b, int key)
{
    switch (key) {
    case kTaskKeySubject: {
        int r = _wcsicmp(a->m_subject ? a->m_subject : L"", b->m_subject ? b->m_subject : L"");
        return r < 0 ? -1 : r > 0 ? 1 : 0;
    }
    case kTaskKeyDue:
        return CompareDates(a->due, a->HasNoDueDate(), b->due, b->HasNoDueDate());
    case kTaskKeyStart:
        return CompareDates(a->start, !a->HasStartDate(), b->start, !b->HasStartDate());
    case kTaskKeyComplete:
        if (a->IsComplete() == b->IsComplete())
            return 0;
        return a->IsComplete() ? 1 : -1;
    case kTaskKeyImportance:
        return a->importance < b->importance ? -1 : a->importance > b->importance ? 1 : 0;
    default:
        return 0;
    }
}

bool TaskSortKeys::Orders() const
{
    // Keys outside this range make Compare return 0, so they cannot order anything.
    auto real = [](int key) { return key >= kTaskKeySubject && key <= kTaskKeyImportance; };
    return real(key1) || real(key2) || real(key3);
}

bool TaskSortKeys::Before(const TaskItem* a, const TaskItem* b) const
{
    // A list sorted by these keys has no neighbours a, b with
    // CompareByKeys(a, b) < 0: the greater task comes first.
    return TaskItem::CompareByKeys(b, a, key1, order1, key2, order2, key3, order3) < 0;
}

// The first key that tells the tasks apart decides, and a nonzero order flips its sign. Since
// Before swaps its arguments, order 0 lists the greater value first: due days 100 and 200 come out
// as 200, 100, and order 1 gives 100, 200.
int TaskItem::CompareByKeys(const TaskItem* a, const TaskItem* b, int key1, int order1, int key2,
                            int order2, int key3, int order3)
{
    const int keys[3] = {key1, key2, key3};
    const int orders[3] = {order1, order2, order3};
    for (int i = 0; i < 3; ++i) {
        int r = Compare(a, b, keys[i]);
        if (r != 0)
            return orders[i] ? -r : r;
    }
    return 0;
}
