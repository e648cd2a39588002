/*
 * Implements appointments: plain ones, recurring series and single occurrences of a series. An
 * occurrence is an object of its own, whose properties are the series' with the matching
 * exception's overrides and its own times laid on top. It reaches its series through Series(),
 * which returns the parent it was made from or loads the record on first need. Saving or deleting
 * an occurrence edits the exception list of the series instead of writing a separate record.
 * Sending and cancelling append a line to a text file next to the store.
 */
#include "platform/pimstore/poom/PoomAppointment.h"

#include "platform/pimstore/poom/PoomRecipients.h"
#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Props.h"

#include <climits>
#include <cmath>

namespace tarvel::pimstore {

namespace {

// Dates count in days, so a minute is 1/1440.
constexpr double kMinute = 1.0 / 1440.0;

// The properties an occurrence may change; the rest are the series'.
const CEPROPID kOccurrenceProps[] = {
    PIMPR_START,
    PIMPR_END,
    PIMPR_DURATION,
    PIMPR_SUBJECT,
    PIMPR_LOCATION,
    PIMPR_BUSY_STATUS,
    PIMPR_ALL_DAY_EVENT,
    PIMPR_BODY_TEXT,
    PIMPR_BODY_BINARY,
    PIMPR_REMINDER_SET,
    PIMPR_REMINDER_MINUTES_BEFORE_START,
    PIMPR_SENSITIVITY,
    PIMPR_MEETING_STATUS,
};

// Rounds to the nearest minute, because a difference of day fractions may come out a hair under
// the whole number and truncation would lose a minute. From 0.5 to 0.53125 is 0.03125 days, or 45
// minutes.
long MinutesBetween(double start, double end)
{
    return static_cast<long>(std::lround((end - start) * 1440.0));
}

} // namespace

// Writes one tab-separated UTF-8 line: what, item id, subject, then each recipient. A file that
// cannot be opened drops the line, and the caller is not told.
void RecordMeetingMail(const std::wstring& storePath, const wchar_t* what, CEOID oid,
                       const std::wstring& subject, const std::vector<Recipient>& recipients)
{
    std::wstring folder = storePath.substr(0, storePath.find_last_of(L'\\'));
    std::wstring line = std::wstring(what) + L"\t" + std::to_wstring(oid) + L"\t" + subject;
    for (const Recipient& r : recipients)
        line += L"\t" + r.name + L" <" + r.address + L">";
    line += L"\r\n";
    // The first call measures, the second converts. The length is passed explicitly, so no
    // terminating zero ends up in the file.
    int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()),
                                    nullptr, 0, nullptr, nullptr);
    std::string utf8(bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.c_str(), static_cast<int>(line.size()), utf8.data(), bytes,
                        nullptr, nullptr);
    // Append access puts each write at the end of the file, and OPEN_ALWAYS creates the file on
    // first use.
    HANDLE file = CreateFileW((folder + L"\\outbox.txt").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ,
                              nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    CloseHandle(file);
}

PoomAppointment* PoomAppointment::Create(const std::shared_ptr<Volume>& volume)
{
    auto* item = new PoomAppointment();
    item->Init(volume, olAppointmentItem);
    return item;
}

std::string PoomAppointment::NewProps()
{
    // A new appointment starts at the next full hour and lasts an hour.
    double now = LocalNow();
    // Adding 1 before rounding down gives the hour after the current one: at 14:20, 14.33 hours
    // become 15.33 and then 15:00. At exactly 14:00 the result is 15:00 too.
    double start = std::floor(now * 24.0 + 1.0) / 24.0;
    std::string props;
    SetDate(props, PIMPR_START, start);
    SetDate(props, PIMPR_END, start + 60 * kMinute);
    SetU32(props, PIMPR_DURATION, 60);
    SetU32(props, PIMPR_ALL_DAY_EVENT, 0);
    SetU32(props, PIMPR_BUSY_STATUS, olBusy);
    SetU32(props, PIMPR_SENSITIVITY, olNormal);
    SetU32(props, PIMPR_REMINDER_SET, 1);
    SetU32(props, PIMPR_REMINDER_MINUTES_BEFORE_START, 15);
    SetU32(props, PIMPR_MEETING_STATUS, olNonMeeting);
    SetU32(props, PIMPR_IS_RECURRING, 0);
    return props;
}

std::string PoomAppointment::OccurrenceProps(std::string props,
                                             const std::vector<OccurrenceException>& exceptions,
                                             double originalStart, double start, double end)
{
    for (const OccurrenceException& e : exceptions) {
        // Exceptions are matched by the day of the original start, not by the exact time. A
        // deleted one contributes nothing.
        if (DayOf(e.originalStart) != DayOf(originalStart) || e.deleted)
            continue;
        // Properties without an override keep the series' value.
        ForEachProp(e.overrides, [&](const PropRef& p) { SetProp(props, p.tag, p.data, p.size); });
    }
    // Set after the overrides, so the times passed in win over any stored there, and the duration
    // always agrees with them.
    SetDate(props, PIMPR_START, start);
    SetDate(props, PIMPR_END, end);
    SetU32(props, PIMPR_DURATION, static_cast<uint32_t>(MinutesBetween(start, end)));
    return props;
}

// The occurrence holds a reference on the parent until its destructor runs. ownsParent decides
// whether DeleteOccurrence also saves the series.
PoomAppointment* PoomAppointment::CreateOccurrence(PoomAppointment* parent, double originalStart,
                                                   double start, double end, bool ownsParent)
{
    auto* occurrence = Create(parent->VolumePtr());
    parent->AddRef();
    occurrence->m_parent = parent;
    occurrence->m_ownsParent = ownsParent;
    occurrence->m_originalStart = originalStart;
    // Loaded under the parent's id, so Oid() of an occurrence names the series' record.
    occurrence->Load(parent->Oid(), OccurrenceProps(parent->PropsCopy(), parent->Exceptions(),
                                                    originalStart, start, end));
    return occurrence;
}

// Makes an occurrence straight from record data. It remembers just the id of the series; no series
// object exists until Series() is called.
PoomAppointment* PoomAppointment::CreateOccurrenceOf(const std::shared_ptr<Volume>& volume,
                                                     CEOID seriesOid, std::string seriesProps,
                                                     double originalStart, double start, double end)
{
    auto* occurrence = Create(volume);
    occurrence->m_seriesOid = seriesOid;
    occurrence->m_ownsParent = true;
    occurrence->m_originalStart = originalStart;
    occurrence->Load(seriesOid,
                     OccurrenceOfRecord(std::move(seriesProps), originalStart, start, end));
    return occurrence;
}

std::string PoomAppointment::OccurrenceOfRecord(std::string seriesProps, double originalStart,
                                                double start, double end)
{
    // Decoded before seriesProps is moved from below.
    std::vector<OccurrenceException> exceptions;
    if (HasProp(seriesProps, kExceptionsProp))
        exceptions = DecodeExceptions(GetBytes(seriesProps, kExceptionsProp));
    return OccurrenceProps(std::move(seriesProps), exceptions, originalStart, start, end);
}

// Returns a borrowed pointer, null for an item that belongs to no series or when the record is
// gone. A failed lookup is not remembered, so the next call tries again.
PoomAppointment* PoomAppointment::Series()
{
    // SaveOccurrence calls this with the lock already held, which works because ItemLock is
    // recursive.
    std::lock_guard<ItemLock> lock(m_lock);
    if (!m_parent && m_seriesOid) {
        std::string props;
        const bool found = VolumePtr()->Read([&](const VolumeData& data) {
            RecordRef record = data.dbs[kAppointmentsDb].Find(RecordIdOf(m_seriesOid));
            if (record)
                props.assign(record.Props());
            return static_cast<bool>(record);
        });
        if (found) {
            // The reference from Create is kept in m_parent and released by the destructor.
            m_parent = Create(VolumePtr());
            m_parent->Load(m_seriesOid, std::move(props));
        }
    }
    return m_parent;
}

PoomAppointment::~PoomAppointment()
{
    if (m_parent)
        m_parent->Release();
}

HRESULT PoomAppointment::put_Start(DATE value)
{
    std::lock_guard<ItemLock> lock(m_lock);
    // Moving the start keeps the length.
    double length = Date(PIMPR_END, 0) - Date(PIMPR_START, 0);
    // The length was read above, before the start is overwritten. An appointment from 9:00 to
    // 10:00 moved to 14:00 ends at 15:00, and its stored duration still holds.
    SetDateProp(PIMPR_START, value);
    SetDateProp(PIMPR_END, value + length);
    return S_OK;
}
// Keeps the start and recomputes the duration from the new end.
HRESULT PoomAppointment::put_End(DATE value)
{
    std::lock_guard<ItemLock> lock(m_lock);
    SetDateProp(PIMPR_END, value);
    SetNumber(PIMPR_DURATION, static_cast<uint32_t>(MinutesBetween(Date(PIMPR_START, 0), value)));
    return S_OK;
}
// Keeps the start and moves the end: 90 minutes from 9:00 end at 10:30. Negative lengths are
// refused before anything changes.
HRESULT PoomAppointment::put_Duration(long minutes)
{
    if (minutes < 0)
        return E_INVALIDARG;
    std::lock_guard<ItemLock> lock(m_lock);
    SetNumber(PIMPR_DURATION, static_cast<uint32_t>(minutes));
    SetDateProp(PIMPR_END, Date(PIMPR_START, 0) + minutes * kMinute);
    return S_OK;
}
// Answers from the presence of the recurrence rule, not from PIMPR_IS_RECURRING. An occurrence
// takes its properties from the series, the rule among them.
HRESULT PoomAppointment::get_IsRecurring(VARIANT_BOOL* value)
{
    if (!value)
        return E_POINTER;
    *value = ToVariantBool(Has(kRecurrenceProp));
    return S_OK;
}

// Passes a getter on to the series, so that an occurrence shares the series' pattern and
// recipients instead of having its own. When the series cannot be found, the result is cleared and
// the call fails.
template <class T>
HRESULT PoomAppointment::AskSeries(HRESULT (STDMETHODCALLTYPE PoomAppointment::*ask)(T**),
                                   T** result)
{
    PoomAppointment* series = Series();
    if (!series) {
        if (result)
            *result = nullptr;
        return E_FAIL;
    }
    return (series->*ask)(result);
}

HRESULT PoomAppointment::GetRecurrencePattern(IRecurrencePattern** result)
{
    if (IsOccurrence())
        return AskSeries(&PoomAppointment::GetRecurrencePattern, result);
    return MakePatternObject(*this, result);
}

HRESULT PoomAppointment::ClearRecurrencePattern()
{
    // The rule belongs to the series, so it cannot be cleared through one occurrence.
    if (IsOccurrence())
        return E_FAIL;
    ClearRule();
    return S_OK;
}

HRESULT PoomAppointment::get_Recipients(IRecipients** result)
{
    if (IsOccurrence())
        return AskSeries(&PoomAppointment::get_Recipients, result);
    return MakeRecipientsObject(this, result);
}

// Works on the item's fields without locking; SaveSeries calls it with the lock held.
void PoomAppointment::KeepFirstOccurrenceAsStart()
{
    // A series starts with its first occurrence.
    auto rule = Rule();
    if (!rule)
        return;
    double start = Date(PIMPR_START, 0);
    double length = Date(PIMPR_END, start) - start;
    // For a rule on Wednesdays whose start day is a Monday, this is the Wednesday, and a 9:00
    // start moves there with time and length kept. A rule with no occurrence at all leaves the
    // start alone.
    int64_t first = FirstOnOrAfter(*rule, rule->startDay);
    if (first == kNoDay || first == DayOf(start))
        return;
    double moved = DateOf(first, TimeOfDayOf(start));
    SetDateProp(PIMPR_START, moved);
    SetDateProp(PIMPR_END, moved + length);
}

HRESULT PoomAppointment::SaveSeries()
{
    std::lock_guard<ItemLock> lock(m_lock);
    // Adjusted under the same lock as the commit, so the stored start already matches the rule.
    KeepFirstOccurrenceAsStart();
    return Commit();
}

// Stores the changed fields as overrides in the series' exception for this day, then saves the
// series.
HRESULT PoomAppointment::SaveOccurrence()
{
    std::lock_guard<ItemLock> lock(m_lock);
    PoomAppointment* series = Series();
    if (!series)
        return E_FAIL;
    std::set<CEPROPID> touched = Touched();
    std::string props = PropsCopy();
    std::vector<OccurrenceException> exceptions = series->Exceptions();
    OccurrenceException* entry = nullptr;
    for (auto& e : exceptions)
        if (DayOf(e.originalStart) == DayOf(m_originalStart))
            entry = &e;
    if (!entry) {
        // The pointer is taken after push_back, which may move the vector's elements.
        exceptions.push_back({m_originalStart, false, {}});
        entry = &exceptions.back();
    }
    // Saving an occurrence brings it back if its day had been marked deleted.
    entry->deleted = false;
    for (CEPROPID tag : kOccurrenceProps) {
        // Fields not set on this object are left out, so they go on following the series. If just
        // the subject was changed, a later change of the series' location still shows here.
        if (!touched.count(tag))
            continue;
        if (auto ref = FindProp(props, tag))
            SetProp(entry->overrides, tag, ref->data, ref->size);
        else
            pimstore::RemoveProp(entry->overrides, tag);
    }
    series->SetExceptions(exceptions);
    HRESULT hr = series->SaveSeries();
    // The object is reloaded after a successful save; on failure its own properties stay as they
    // were.
    if (SUCCEEDED(hr))
        Load(series->Oid(), std::move(props));
    return hr;
}

// Leaves a deleted exception in the list for the day, because the rule alone would produce the
// occurrence again. Overrides of an earlier change are dropped.
HRESULT PoomAppointment::DeleteOccurrence()
{
    PoomAppointment* series = Series();
    if (!series)
        return E_FAIL;
    std::vector<OccurrenceException> exceptions = series->Exceptions();
    bool found = false;
    for (auto& e : exceptions)
        if (DayOf(e.originalStart) == DayOf(m_originalStart)) {
            e.deleted = true;
            e.overrides.clear();
            found = true;
        }
    if (!found)
        exceptions.push_back({m_originalStart, true, {}});
    series->SetExceptions(exceptions);
    // An occurrence that owns its series object saves it here, as no other holder would. Otherwise
    // the deletion stays in the caller's series object until that is saved.
    return m_ownsParent ? series->SaveSeries() : S_OK;
}

HRESULT PoomAppointment::Send()
{
    PoomAppointment* series = IsOccurrence() ? Series() : nullptr;
    // An occurrence has the recipients of its series.
    std::vector<Recipient> recipients = series ? series->Recipients() : Recipients();
    // Done before Save so that the meeting status is stored with the item. An occurrence keeps its
    // status.
    if (!IsOccurrence() && !recipients.empty() && Number(PIMPR_MEETING_STATUS) == olNonMeeting)
        SetNumber(PIMPR_MEETING_STATUS, olMeeting);
    HRESULT hr = Save();
    // Recorded after the save, so a failed save leaves no request behind.
    if (SUCCEEDED(hr) && !recipients.empty())
        RecordMeetingMail(VolumePtr()->FilePath(), L"request", Oid(), Text(PIMPR_SUBJECT),
                          recipients);
    return hr;
}

HRESULT PoomAppointment::Cancel()
{
    PoomAppointment* series = IsOccurrence() ? Series() : nullptr;
    std::vector<Recipient> recipients = series ? series->Recipients() : Recipients();
    // An item without an id has not been saved, so there is nothing to cancel. Without recipients
    // the call succeeds and writes nothing.
    if (Oid() == 0)
        return E_FAIL;
    if (!recipients.empty())
        RecordMeetingMail(VolumePtr()->FilePath(), L"cancel", Oid(), Text(PIMPR_SUBJECT),
                          recipients);
    return S_OK;
}

HRESULT PoomAppointment::Display()
{
    return PoomItemBase::Display(nullptr);
}

PoomAppointment* PoomAppointment::NewCopy()
{
    auto* copy = Create(VolumePtr());
    std::string props = PropsCopy();
    if (IsOccurrence()) {
        // A copy of one occurrence is a plain appointment.
        pimstore::RemoveProp(props, kRecurrenceProp);
        pimstore::RemoveProp(props, kExceptionsProp);
        SetU32(props, PIMPR_IS_RECURRING, 0);
    }
    // The copy starts as a new item rather than under the original's id. A copied series keeps its
    // rule and exceptions.
    copy->InitNew(std::move(props));
    return copy;
}

HRESULT PoomAppointment::Copy(IAppointment** result)
{
    if (!result)
        return E_POINTER;
    *result = NewCopy();
    return S_OK;
}

HRESULT PoomAppointment::Copy(IItem** result)
{
    if (!result)
        return E_POINTER;
    *result = NewCopy();
    return S_OK;
}

int64_t PoomAppointment::DefaultPatternDay()
{
    return DayOf(Date(PIMPR_START, LocalNow()));
}

double PoomAppointment::OccurrenceTime()
{
    return TimeOfDayOf(Date(PIMPR_START, 0));
}

double PoomAppointment::OccurrenceLength()
{
    double start = Date(PIMPR_START, 0);
    // A missing end counts as the start, and an end before the start gives length 0.
    return std::max(0.0, Date(PIMPR_END, start) - start);
}

HRESULT PoomAppointment::FindOccurrence(double date, IAppointment** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    auto rule = Rule();
    // The program's no-date value is no occurrence of any series.
    if (!rule || date >= PIM_NO_DATE)
        return E_INVALIDARG;
    int64_t day = DayOf(date);
    double time = OccurrenceTime(), length = OccurrenceLength();
    std::vector<OccurrenceException> exceptions = Exceptions();
    // Changed occurrences are looked up first, by the day they take place on now. One moved from
    // the 5th to the 7th is found under the 7th.
    for (const auto& e : exceptions) {
        if (e.deleted)
            continue;
        double start = GetDate(e.overrides, PIMPR_START, e.originalStart);
        if (DayOf(start) == day)
            return ExceptionOccurrence(e, result);
    }
    // A day whose occurrence was deleted or moved elsewhere has none of its own, though the rule
    // still names it; in the example the 5th is refused here.
    for (const auto& e : exceptions)
        if (DayOf(e.originalStart) == day)
            return E_INVALIDARG;
    // The day is in the series when the first match on or after it is the day itself and it lies
    // between the rule's first and last day.
    if (day < rule->startDay || FirstOnOrAfter(*rule, day) != day || day > LastDay(*rule))
        return E_INVALIDARG;
    // An unchanged occurrence has the same original and actual start.
    double start = DateOf(day, time);
    *result = CreateOccurrence(this, start, start, start + length, false);
    return S_OK;
}

HRESULT PoomAppointment::ExceptionOccurrence(const OccurrenceException& exception,
                                             IAppointment** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    if (exception.deleted)
        return E_INVALIDARG;
    double start = GetDate(exception.overrides, PIMPR_START, exception.originalStart);
    // Without an end of its own, the exception keeps the series' length from its new start: moved
    // to 14:00 in a one-hour series, it ends at 15:00.
    double end = GetDate(exception.overrides, PIMPR_END, start + OccurrenceLength());
    *result = CreateOccurrence(this, exception.originalStart, start, end, false);
    return S_OK;
}

// Brings the duration back in line after properties were set without the put methods. An end
// before the start counts as 0, since a negative value would turn into a huge unsigned one.
void PoomAppointment::AfterSetProps()
{
    std::lock_guard<ItemLock> lock(m_lock);
    std::set<CEPROPID> touched = Touched();
    if (touched.count(PIMPR_START) || touched.count(PIMPR_END)) {
        double start = Date(PIMPR_START, 0);
        SetNumber(PIMPR_DURATION, static_cast<uint32_t>(
                                      std::max(0L, MinutesBetween(start, Date(PIMPR_END, start)))));
    }
}

} // namespace tarvel::pimstore
