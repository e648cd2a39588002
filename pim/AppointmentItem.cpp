/*
 * Moves an appointment between the store and the fields of an item in memory. Loading goes through
 * the store's raw properties, and the fuller loads add the recurrence pattern and the attendees
 * through the typed appointment interface. Opening a series settles whether a single occurrence or
 * the whole series is edited, and saving relies on that choice and on the occurrence start
 * remembered then. An item without an oid is saved as a new appointment; one with an oid is opened
 * again and written over. The texts of the prompts are shared by all items of the process.
 */
#include "pim/AppointmentItem.h"

#include "core/DateTime.h"
#include "core/LanguageModule.h"
#include "pim/PimConnection.h"
#include "pim/PimPrompt.h"

#include <new>
#include <cwchar>
#include <memory>
#include <string>

namespace {

SavePrompts g_savePrompts;
OccurrencePrompt g_occurrencePrompt;

// The start stands before the reminder minutes because LoadFromProps works out the reminder time
// from it. The count of 15 is written again in AppointmentTypedTags and LoadFromTyped and has to
// change with the list.
const CEPROPID kTypedTags[15] = {
    PIMPR_SUBJECT,     PIMPR_LOCATION,     PIMPR_MEETING_ORGANIZER_NAME,
    PIMPR_BODY_TEXT,   PIMPR_CATEGORIES,   PIMPR_SENSITIVITY,
    PIMPR_IS_RECURRING, PIMPR_REMINDER_SET, PIMPR_DURATION,
    PIMPR_START,       PIMPR_END,          PIMPR_ALL_DAY_EVENT,
    PIMPR_BUSY_STATUS, PIMPR_REMINDER_MINUTES_BEFORE_START, PIMPR_MEETING_STATUS};

// The count of 9 is written again in LoadAndMatchText. The meeting status is among them because it
// decides there whether the attendees are searched.
const CEPROPID kSearchTags[9] = {PIMPR_SUBJECT,       PIMPR_LOCATION,    PIMPR_BODY_TEXT,
                                 PIMPR_CATEGORIES,    PIMPR_START,       PIMPR_ALL_DAY_EVENT,
                                 PIMPR_SENSITIVITY,   PIMPR_IS_RECURRING, PIMPR_MEETING_STATUS};

// A connection given by the caller, or one of our own for this call.
class ConnectionScope {
public:
    // A connection made here lives until the scope ends, while one given by the caller is left
    // open.
    explicit ConnectionScope(PimConnection* given) : m_connection(given)
    {
        if (!m_connection) {
            m_own = std::make_unique<PimConnection>();
            m_connection = m_own.get();
        }
    }
    PimConnection* operator->() const { return m_connection; }
    PimConnection* Get() const { return m_connection; }

private:
    PimConnection* m_connection;
    std::unique_ptr<PimConnection> m_own;
};

// When the result is empty, *hr holds a failure code, so callers can return it as it is: a call
// that succeeds without giving an object becomes E_FAIL, and an item of another kind becomes
// E_NOINTERFACE.
ComPtr<IAppointment> OpenAppointment(PimConnection* connection, CEOID oid, HRESULT* hr)
{
    ComPtr<IDispatch> d;
    *hr = connection->GetItemFromOid(oid, d.Out());
    if (FAILED(*hr) || !d) {
        if (SUCCEEDED(*hr))
            *hr = E_FAIL;
        return ComPtr<IAppointment>();
    }
    auto a = d.As<IAppointment>(IID_IAppointment);
    if (!a)
        *hr = E_NOINTERFACE;
    return a;
}

} // namespace

const CEPROPID* AppointmentTypedTags(int* count)
{
    if (count)
        *count = 15;
    return kTypedTags;
}

AppointmentItem::AppointmentItem() = default;

AppointmentItem::~AppointmentItem() = default;

// Copies the prompts for the whole process; null leaves the current ones in place.
void AppointmentItem::SetSavePrompts(const SavePrompts* prompts)
{
    if (prompts)
        g_savePrompts = *prompts;
}

void AppointmentItem::SetOccurrencePrompt(const OccurrencePrompt* prompt)
{
    if (prompt)
        g_occurrencePrompt = *prompt;
}

AttendeeList& AppointmentItem::Attendees()
{
    return m_attendees.Edit();
}

const AttendeeList& AppointmentItem::Attendees() const
{
    return m_attendees.Get();
}

// LoadFromProps leaves a field alone when the store lacks its property, so after a reset these are
// the values such a field shows.
void AppointmentItem::ResetFields()
{
    start = end = reminderTime = kNoDate;
    meetingStatus = 0;
    reminderMinutes = 15;
    busyStatus = 2;
    duration = 60;
    conflict = 0;
    ResetCommonFields();
}

// Does nothing while the item has no oid, so fields filled in for a new appointment survive. With
// freeTexts false the four texts below are not freed here.
void AppointmentItem::Reset(bool freeTexts)
{
    if (!m_oid)
        return;
    if (freeTexts) {
        for (OwnedText* text : {&m_subject, &m_location, &m_soundFile, &m_organizer})
            text->Reset();
    }
    ClearBase();
    ResetFields();
}

// Takes the values in the order given and skips those the store did not find. Properties shared
// with other kinds of item are handled by LoadCommonProp first.
void AppointmentItem::LoadFromProps(const CEPROPVAL* values, int count)
{
    for (int i = 0; i < count; ++i) {
        const CEPROPVAL& v = values[i];
        if (v.wFlags & CEDB_PROPNOTFOUND)
            continue;
        if (LoadCommonProp(v))
            continue;
        switch (v.propid) {
        case PIMPR_LOCATION:
            ReplaceText(m_location, v.val.lpwstr);
            break;
        case PIMPR_MEETING_ORGANIZER_NAME:
            // An empty organizer name is stored as null, the same as none.
            ReplaceText(m_organizer, v.val.lpwstr && v.val.lpwstr[0] ? v.val.lpwstr : nullptr);
            break;
        case PIMPR_REMINDER_SOUND_FILE:
            ReplaceText(m_soundFile, v.val.lpwstr);
            break;
        case PIMPR_ALL_DAY_EVENT:
            SetFlags(kItemAllDay, v.val.boolVal != 0);
            break;
        case PIMPR_BUSY_STATUS:
            busyStatus = static_cast<int>(v.val.ulVal);
            break;
        case PIMPR_REMINDER_MINUTES_BEFORE_START:
            reminderMinutes = static_cast<int>(v.val.ulVal);
            // Needs the start to be loaded already. A start of 100.5, noon, with 15 minutes gives
            // 100.5 - 15/1440, which is 11:45 of the same day.
            if (start > 0)
                reminderTime = start - reminderMinutes / 1440.0;
            break;
        case PIMPR_MEETING_STATUS:
            meetingStatus = static_cast<int>(v.val.ulVal);
            break;
        case PIMPR_DURATION:
            duration = static_cast<int>(v.val.ulVal);
            break;
        case PIMPR_START:
            start = FileTimeToOleDate(v.val.filetime);
            break;
        case PIMPR_END:
            end = FileTimeToOleDate(v.val.filetime);
            break;
        default:
            break;
        }
    }
}

// The item's own oid wins over the one passed in, which counts only while the item has none.
bool AppointmentItem::LoadByOid(PimConnection* connection, const CEPROPID* tags, int count,
                                CEOID oid)
{
    if (!connection)
        return false;
    HRESULT hr;
    auto a = OpenAppointment(connection, m_oid ? m_oid : oid, &hr);
    if (!a)
        return false;
    std::unique_ptr<BYTE[]> buffer(new (std::nothrow) BYTE[kItemBufferSize]());
    if (!buffer)
        return false;
    return LoadFromItem(a.Get(), tags, count, true, buffer.get(), kItemBufferSize, true, 0,
                        nullptr);
}

bool AppointmentItem::LoadFromItem(IDispatch* item, const CEPROPID* tags, int count,
                                   bool useCallerBuffer, void* buffer, ULONG bufferSize,
                                   bool probeNotes, DWORD loadFlags, ULONG* sizeOut)
{
    CEOID oid = 0;
    ComPtr<IItem> props;
    if (!OpenStoreItem<IAppointment>(item, IID_IAppointment, &oid, props))
        return false;
    // The old fields are cleared only now that the store item is open, so a failed open leaves
    // them untouched.
    if (m_oid)
        Reset(true);
    if (loadFlags & kLoadNotesBlob)
        ReadNotesBlob(props.Get());
    return ReadProps(oid, props.Get(), tags, count, useCallerBuffer, buffer, bufferSize,
                     probeNotes, sizeOut);
}

// Adds the recurrence and the attendees to what LoadFromItem reads. A pattern that cannot be read
// does not fail the load; the result is that of LoadFromItem.
bool AppointmentItem::LoadFromTyped(IDispatch* item, HWND, bool resetFirst, bool readRecurrence,
                                    DWORD loadFlags)
{
    ComPtr<IAppointment> a;
    if (!item ||
        FAILED(item->QueryInterface(IID_IAppointment, reinterpret_cast<void**>(a.Out()))) || !a)
        return false;
    if (resetFirst)
        Reset(true);
    a->get_Oid(&m_oid);
    VARIANT_BOOL recurring = VARIANT_FALSE;
    if (readRecurrence && SUCCEEDED(a->get_IsRecurring(&recurring)) && recurring) {
        ComPtr<IRecurrencePattern> pattern;
        if (SUCCEEDED(a->GetRecurrencePattern(pattern.Out())) && pattern)
            RecurrenceInfo::ReadFromPattern(&Recurrence(), pattern.Get());
    }
    // The list knows the appointment just for the length of the load, since the pointer is
    // released when this method returns.
    Attendees().SetAppointment(a.Get());
    Attendees().Load();
    Attendees().SetAppointment(nullptr);
    return LoadFromItem(a.Get(), kTypedTags, 15, false, nullptr, 0, false, loadFlags, nullptr);
}

// Opens the item by oid and, for a series, settles what is edited. With no date given or one out
// of range, the occurrence looked for is today's at the series' own time. If there is none, the
// series itself is opened.
bool AppointmentItem::Open(PimConnection* connection, HWND owner, CEOID oid, DWORD loadFlags,
                           const SYSTEMTIME* date)
{
    if (oid)
        m_oid = oid;
    if (!m_oid)
        return false;
    ConnectionScope c(connection);
    HRESULT hr;
    ComPtr<IAppointment> item = OpenAppointment(c.Get(), m_oid, &hr);
    if (!item)
        return false;
    VARIANT_BOOL recurring = VARIANT_FALSE;
    item->get_IsRecurring(&recurring);
    if (recurring) {
        SYSTEMTIME when{};
        bool given = date && IsYearInRange(*date);
        if (given)
            when = *date;
        else
            LocalTimeMidnight(when);
        ComPtr<IRecurrencePattern> pattern;
        if (FAILED(item->GetRecurrencePattern(pattern.Out())) || !pattern) {
            editingOccurrence = 0;
        } else {
            if (!given) {
                DATE seriesStart = 0;
                if (SUCCEEDED(item->get_Start(&seriesStart))) {
                    // A series starting at 9:30 gives 570 minutes, so the hour is 9 and the minute
                    // 30.
                    int minutes = MinutesOfDay(seriesStart);
                    when.wHour = static_cast<WORD>(minutes / 60);
                    when.wMinute = static_cast<WORD>(minutes % 60);
                }
            }
            ComPtr<IAppointment> occurrence;
            bool openOccurrence = false;
            if (SUCCEEDED(pattern->GetOccurrence(SystemTimeToDate(when), occurrence.Out())) &&
                occurrence) {
                // SaveExisting finds the occurrence again by this start, even when the user has
                // since changed the item's own start.
                occurrence->get_Start(&occurrenceStart);
                occurrence->get_End(&occurrenceEnd);
                occurrenceFound = 1;
                if (openOptions & kOpenAskOccurrence) {
                    UINT buttons = IsSmartphoneEdition() ? MB_YESNO : MB_YESNOCANCEL;
                    int answer = PimMessageBox(owner, GetResString(g_occurrencePrompt.questionId),
                                               GetResString(g_occurrencePrompt.captionId),
                                               buttons | MB_ICONQUESTION | MB_SETFOREGROUND);
                    if (answer == IDCANCEL)
                        return false;
                    // Yes opens the occurrence and No the series; Cancel has already left without
                    // loading.
                    openOccurrence = answer == IDYES;
                } else {
                    openOccurrence = (openOptions & kOpenOccurrenceSilently) != 0;
                }
            }
            // Read here from the series' pattern, because the load at the end is told not to read
            // it and may be given the occurrence instead.
            RecurrenceInfo::ReadFromPattern(&Recurrence(), pattern.Get());
            if (openOccurrence) {
                editingOccurrence = 1;
                item = std::move(occurrence);
                item->get_Oid(&m_oid);
            } else {
                editingOccurrence = 0;
            }
        }
    }
    return LoadFromTyped(item.Get(), owner, false, false, loadFlags);
}

HRESULT AppointmentItem::Save(PimConnection* connection, HWND owner, bool asNew)
{
    ConnectionScope c(connection);
    if (asNew || !m_oid)
        return SaveNew(c.Get());
    return SaveExisting(c.Get(), owner);
}

// A single appointment that has already started gets its reminder switched off whatever the flag
// says. A series keeps it, because later occurrences may still be to come.
void AppointmentItem::WriteReminder(IAppointment* a) const
{
    if (start >= DateNow() || HasFlag(kItemRecurring)) {
        a->put_ReminderSet(HasFlag(kItemReminder) ? VARIANT_TRUE : VARIANT_FALSE);
        if (HasFlag(kItemReminder))
            a->put_ReminderMinutesBeforeStart(reminderMinutes);
    } else {
        a->put_ReminderSet(VARIANT_FALSE);
    }
}

static void WriteCategories(IAppointment* a, const CommaList& categories)
{
    wchar_t joined[1024] = L"";
    categories.Join(joined, 1024);
    Bstr text(joined);
    a->put_Categories(text);
}

HRESULT AppointmentItem::SaveNew(PimConnection* connection)
{
    ComPtr<IAppointment> a(connection->CreateAppointment());
    // The first attempt may have failed for want of a logon, so it is made once more after logging
    // on.
    if (!a && connection->EnsureLoggedOn())
        a.Reset(connection->CreateAppointment());
    if (!a)
        return connection->IsLoggedOn() ? E_FAIL : connection->GetLogonError();
    a->put_Subject(Bstr(m_subject));
    a->put_Location(Bstr(m_location));
    a->put_BusyStatus(busyStatus);
    a->put_Duration(0);
    a->put_Start(start);
    a->put_End(end);
    a->put_AllDayEvent(HasFlag(kItemAllDay) ? VARIANT_TRUE : VARIANT_FALSE);
    if (HasFlag(kItemRecurring)) {
        ComPtr<IRecurrencePattern> pattern;
        if (SUCCEEDED(a->GetRecurrencePattern(pattern.Out())) && pattern)
            RecurrenceInfo::WriteToPattern(&Recurrence(), pattern.Get());
    }
    a->put_Sensitivity(sensitivity);
    WriteCategories(a.Get(), m_categories);
    Attendees().SetAppointment(a.Get());
    bool added = Attendees().WriteBack();
    Attendees().SetAppointment(nullptr);
    WriteNotes(a.Get(), true);
    WriteReminder(a.Get());
    // An appointment to which attendees were written is sent, so that they hear of it; without any
    // it is just saved.
    HRESULT hr = added ? a->Send() : a->Save();
    // With the oid taken over, the next Save writes to this appointment instead of creating a
    // second one.
    a->get_Oid(&m_oid);
    if (SUCCEEDED(hr))
        m_notesEdited = false;
    return hr;
}

// Writes the fields over the stored appointment, or over one occurrence of it when that is being
// edited. S_FALSE means the user cancelled and nothing was saved; it passes SUCCEEDED, so a caller
// who cares has to compare for it.
HRESULT AppointmentItem::SaveExisting(PimConnection* connection, HWND owner)
{
    if (!connection || !m_oid)
        return E_FAIL;
    HRESULT hr;
    ComPtr<IAppointment> a = OpenAppointment(connection, m_oid, &hr);
    if (!a)
        return hr;
    VARIANT_BOOL poomRecurring = VARIANT_FALSE;
    a->get_IsRecurring(&poomRecurring);
    const bool recurring = HasFlag(kItemRecurring);
    bool occurrenceMode = false;
    // True when either the item or the stored appointment recurs, so that a series turned into a
    // single appointment gets its pattern cleared below.
    if (recurring || recurring != (poomRecurring != 0)) {
        ComPtr<IRecurrencePattern> pattern;
        if (SUCCEEDED(a->GetRecurrencePattern(pattern.Out())) && pattern) {
            if (editingOccurrence) {
                ComPtr<IAppointment> occurrence;
                if (FAILED(pattern->GetOccurrence(occurrenceStart, occurrence.Out())) ||
                    !occurrence) {
                    // Writing the occurrence's times over the series would
                    // move every occurrence; the edit is refused instead.
                    return HRESULT_FROM_WIN32(ERROR_NOT_FOUND);
                }
                // From here on the occurrence stands in for the series, and the writes and the
                // save below go to it alone.
                a = std::move(occurrence);
                occurrenceMode = true;
            } else {
                // The store drops a series' exceptions as soon as its pattern
                // is written or cleared, so they are counted before that.
                int exceptionCount = 0;
                ComPtr<IExceptions> exceptions;
                if (poomRecurring && SUCCEEDED(pattern->get_Exceptions(exceptions.Out())) &&
                    exceptions && FAILED(exceptions->get_Count(&exceptionCount)))
                    exceptionCount = 0;
                bool changed = false;
                if (recurring) {
                    changed = RecurrenceInfo::WriteToPattern(&Recurrence(), pattern.Get());
                } else {
                    a->ClearRecurrencePattern();
                    changed = true;
                }
                // The question is asked only when the pattern did change and there are exceptions
                // to lose; a series saved with the same pattern raises none.
                if (changed && exceptionCount >= 1) {
                    int answer = PimMessageBox(owner,
                                               GetResString(g_savePrompts.exceptionQuestionId),
                                               GetResString(g_savePrompts.captionId),
                                               MB_OKCANCEL | MB_ICONINFORMATION);
                    // Nothing was saved yet: dropping the item drops the change.
                    if (answer == IDCANCEL)
                        return S_FALSE;
                }
            }
        }
    }
    a->put_Subject(Bstr(m_subject));
    a->put_Location(Bstr(m_location));
    a->put_BusyStatus(busyStatus);
    a->put_Start(start);
    a->put_End(end);
    a->put_AllDayEvent(HasFlag(kItemAllDay) ? VARIANT_TRUE : VARIANT_FALSE);
    WriteNotes(a.Get(), false);
    bool attendeesChanged = false;
    // Sensitivity, categories and attendees are written for a whole appointment only; an edited
    // occurrence leaves them as they are.
    if (!occurrenceMode) {
        a->put_Sensitivity(sensitivity);
        WriteCategories(a.Get(), m_categories);
        Attendees().SetAppointment(a.Get());
        attendeesChanged = Attendees().WriteBack();
        Attendees().SetAppointment(nullptr);
    }
    WriteReminder(a.Get());
    long status = 0;
    bool send = attendeesChanged;
    // For a meeting the user's answer replaces the default: No saves without sending even when the
    // attendees changed. Otherwise a change of attendees sends without asking.
    if (SUCCEEDED(a->get_MeetingStatus(&status)) && status == olMeeting) {
        int answer = PimMessageBox(g_savePrompts.owner,
                                   GetResString(g_savePrompts.meetingQuestionId),
                                   GetResString(g_savePrompts.captionId),
                                   MB_YESNO | MB_ICONINFORMATION);
        send = answer == IDYES;
    }
    hr = send ? a->Send() : a->Save();
    // After a failed save the notes still count as edited, so the next attempt knows of them.
    if (SUCCEEDED(hr))
        m_notesEdited = false;
    return hr;
}

// Makes a task from a stored appointment, with its start as start date and its end as due date,
// and returns the new task's oid. The result is 0 when the appointment has no oid or no task could
// be created.
CEOID AppointmentItem::CreateTask(HWND)
{
    if (!m_oid)
        return 0;
    PimConnection connection;
    connection.EnsureLoggedOn();
    ComPtr<ITask> t(connection.CreateTask());
    if (!t)
        return 0;
    std::wstring subject;
    // Subject "Lunch" and location "Hall" give "Lunch (Hall)". Without a subject the location is
    // left out too.
    if (m_subject && m_subject[0]) {
        subject = m_subject;
        if (m_location && m_location[0])
            subject += std::wstring(L" (") + m_location.Get() + L")";
    }
    t->put_Subject(Bstr(subject.c_str()));
    t->put_Sensitivity(sensitivity);
    t->put_Importance(olImportanceNormal);
    // Notes held as a blob go over as ink, and the plain text is then not written.
    if (m_notesBlob) {
        t->put_BodyInk(Bstr(m_notesBlob, m_notesBlobSize));
    } else if (m_notesText && m_notesText[0]) {
        t->put_Body(Bstr(m_notesText));
    }
    t->put_StartDate(start);
    t->put_DueDate(end);
    t->put_ReminderSet(VARIANT_FALSE);
    wchar_t joined[1024] = L"";
    m_categories.Join(joined, 1024);
    t->put_Categories(Bstr(joined));
    t->Save();
    CEOID oid = 0;
    t->get_Oid(&oid);
    return oid;
}

// Loads just the searched fields and tries them one after another, stopping at the first that
// matches. The item is filled anew each time, so one item can serve a whole search.
bool AppointmentItem::LoadAndMatchText(IAppointment* item, const wchar_t* search, int mode,
                                       void* buffer, ULONG bufferSize)
{
    if (!item)
        return false;
    Reset(true);
    item->get_Oid(&m_oid);
    if (!LoadFromItem(item, kSearchTags, 9, true, buffer, bufferSize, false, 0, nullptr))
        return false;
    // Attendees cost a further read from the store, so they are loaded for meetings only; the list
    // is cleared first of those from the item before.
    if (meetingStatus != 0) {
        Attendees().Clear();
        Attendees().SetAppointment(item);
        Attendees().Load();
        Attendees().SetAppointment(nullptr);
    }
    // The property load is over, so its buffer serves again as working space for the comparisons.
    // The size is in bytes and a character takes two: 4096 bytes give 2048 characters.
    auto* scratch = static_cast<wchar_t*>(buffer);
    const int scratchChars = static_cast<int>(bufferSize / 2);
    wchar_t joined[1024] = L"";
    m_categories.Join(joined, 1024);
    bool match = MatchField(m_subject, search, mode, scratch, scratchChars) ||
                 MatchField(m_location, search, mode, scratch, scratchChars) ||
                 MatchField(m_organizer, search, mode, scratch, scratchChars) ||
                 MatchField(m_notesText, search, mode, scratch, scratchChars) ||
                 MatchField(joined, search, mode, scratch, scratchChars);
    if (!match && meetingStatus != 0) {
        int count = 0;
        const AttendeeEntry* entries = Attendees().GetEntries(&count);
        for (int i = 0; i < count && !match; ++i)
            match = MatchField(entries[i].name, search, mode, scratch, scratchChars) ||
                    MatchField(entries[i].address, search, mode, scratch, scratchChars);
    }
    // The notes can be long and were needed just for the comparison, so they are freed whether or
    // not the item matched.
    FreeNotesText();
    return match;
}
