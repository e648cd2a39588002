#pragma once

#include "platform/pimstore/poom/PatternOwner.h"
#include "platform/pimstore/poom/PoomItem.h"

namespace tarvel::pimstore {

// An appointment, or one occurrence of a recurring appointment. An
// occurrence carries the series' oid; its changes become an exception of
// the series, written when the occurrence is saved. Deleting an occurrence
// that was had from the series' own pattern is written with the series'
// Save; one had from a collection is written at once.
class PoomAppointment final : public ComObject<IAppointment, PoomItemBase>, public PatternOwner {
public:
    static PoomAppointment* Create(const std::shared_ptr<Volume>& volume);
    static std::string NewProps();

    // An occurrence of parent that the series put at originalStart.
    static PoomAppointment* CreateOccurrence(PoomAppointment* parent, double originalStart,
                                             double start, double end, bool ownsParent);
    // An occurrence of the series seriesOid, whose record is seriesProps, as
    // a collection hands it out: the series object is read from the store
    // only when the occurrence needs it (its pattern, recipients, a save or
    // a delete), since a range's load reads thousands of occurrences and
    // asks none of them.
    static PoomAppointment* CreateOccurrenceOf(const std::shared_ptr<Volume>& volume,
                                               CEOID seriesOid, std::string seriesProps,
                                               double originalStart, double start, double end);
    bool IsOccurrence() const { return m_parent != nullptr || m_seriesOid != 0; }
    // The props of an occurrence of the series whose record is seriesProps:
    // the series' with the exceptions of the occurrence's day applied and its
    // own times.
    static std::string OccurrenceOfRecord(std::string seriesProps, double originalStart,
                                          double start, double end);

    // IUnknown
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        return QueryItem(static_cast<IAppointment*>(this), IID_IAppointment, riid, out);
    }

    // Shared by IAppointment and IItem.
    HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) override { return PoomItemBase::get_Oid(oid); }
    HRESULT STDMETHODCALLTYPE Save() override
    {
        return IsOccurrence() ? SaveOccurrence() : SaveSeries();
    }
    HRESULT STDMETHODCALLTYPE Delete() override
    {
        return IsOccurrence() ? DeleteOccurrence() : DeleteFromStore();
    }
    HRESULT STDMETHODCALLTYPE Copy(IItem** result) override;

    // IAppointment
    HRESULT STDMETHODCALLTYPE get_Subject(BSTR* value) override
    {
        return GetTextValue(PIMPR_SUBJECT, value);
    }
    HRESULT STDMETHODCALLTYPE put_Subject(BSTR value) override
    {
        return PutTextValue(PIMPR_SUBJECT, value);
    }
    HRESULT STDMETHODCALLTYPE get_Location(BSTR* value) override
    {
        return GetTextValue(PIMPR_LOCATION, value);
    }
    HRESULT STDMETHODCALLTYPE put_Location(BSTR value) override
    {
        return PutTextValue(PIMPR_LOCATION, value);
    }
    HRESULT STDMETHODCALLTYPE get_Categories(BSTR* value) override
    {
        return GetTextValue(PIMPR_CATEGORIES, value);
    }
    HRESULT STDMETHODCALLTYPE put_Categories(BSTR value) override
    {
        return PutTextValue(PIMPR_CATEGORIES, value);
    }
    HRESULT STDMETHODCALLTYPE get_Body(BSTR* value) override
    {
        return GetTextValue(PIMPR_BODY_TEXT, value);
    }
    HRESULT STDMETHODCALLTYPE put_Body(BSTR value) override { return PutNotes(value); }
    HRESULT STDMETHODCALLTYPE get_BodyInk(BSTR* value) override { return GetNotesStream(value); }
    HRESULT STDMETHODCALLTYPE put_BodyInk(BSTR value) override { return PutNotesStream(value); }
    HRESULT STDMETHODCALLTYPE get_Start(DATE* value) override
    {
        return GetDateValue(PIMPR_START, value, 0);
    }
    HRESULT STDMETHODCALLTYPE put_Start(DATE value) override;
    HRESULT STDMETHODCALLTYPE get_End(DATE* value) override
    {
        return GetDateValue(PIMPR_END, value, 0);
    }
    HRESULT STDMETHODCALLTYPE put_End(DATE value) override;
    HRESULT STDMETHODCALLTYPE get_Duration(long* minutes) override
    {
        return GetLongValue(PIMPR_DURATION, minutes);
    }
    HRESULT STDMETHODCALLTYPE put_Duration(long minutes) override;
    HRESULT STDMETHODCALLTYPE get_AllDayEvent(VARIANT_BOOL* value) override
    {
        return GetFlagValue(PIMPR_ALL_DAY_EVENT, value);
    }
    HRESULT STDMETHODCALLTYPE put_AllDayEvent(VARIANT_BOOL value) override
    {
        return PutFlagValue(PIMPR_ALL_DAY_EVENT, value);
    }
    HRESULT STDMETHODCALLTYPE get_BusyStatus(long* value) override
    {
        return GetLongValue(PIMPR_BUSY_STATUS, value, olBusy);
    }
    HRESULT STDMETHODCALLTYPE put_BusyStatus(long value) override
    {
        return PutLongValue(PIMPR_BUSY_STATUS, value, olFree, olOutOfOffice);
    }
    HRESULT STDMETHODCALLTYPE get_Sensitivity(long* value) override
    {
        return GetLongValue(PIMPR_SENSITIVITY, value);
    }
    HRESULT STDMETHODCALLTYPE put_Sensitivity(long value) override
    {
        return PutLongValue(PIMPR_SENSITIVITY, value, olNormal, olConfidential);
    }
    HRESULT STDMETHODCALLTYPE get_ReminderSet(VARIANT_BOOL* value) override
    {
        return GetFlagValue(PIMPR_REMINDER_SET, value);
    }
    HRESULT STDMETHODCALLTYPE put_ReminderSet(VARIANT_BOOL value) override
    {
        return PutFlagValue(PIMPR_REMINDER_SET, value);
    }
    HRESULT STDMETHODCALLTYPE get_ReminderMinutesBeforeStart(long* value) override
    {
        return GetLongValue(PIMPR_REMINDER_MINUTES_BEFORE_START, value, 15);
    }
    HRESULT STDMETHODCALLTYPE put_ReminderMinutesBeforeStart(long value) override
    {
        return PutLongValue(PIMPR_REMINDER_MINUTES_BEFORE_START, value, 0, LONG_MAX);
    }
    HRESULT STDMETHODCALLTYPE get_MeetingStatus(long* value) override
    {
        return GetLongValue(PIMPR_MEETING_STATUS, value);
    }
    HRESULT STDMETHODCALLTYPE get_IsRecurring(VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE GetRecurrencePattern(IRecurrencePattern** result) override;
    HRESULT STDMETHODCALLTYPE ClearRecurrencePattern() override;
    HRESULT STDMETHODCALLTYPE get_Recipients(IRecipients** result) override;
    HRESULT STDMETHODCALLTYPE Send() override;
    HRESULT STDMETHODCALLTYPE Cancel() override;
    HRESULT STDMETHODCALLTYPE Display() override;
    HRESULT STDMETHODCALLTYPE Copy(IAppointment** result) override;

    // PatternOwner
    PoomItemBase& PatternItem() override { return *this; }
    IUnknown* PatternUnknown() override { return static_cast<IAppointment*>(this); }
    int64_t DefaultPatternDay() override;
    double OccurrenceTime() override;
    double OccurrenceLength() override;
    HRESULT FindOccurrence(double date, IAppointment** result) override;
    HRESULT ExceptionOccurrence(const OccurrenceException& exception,
                                IAppointment** result) override;

protected:
    void AfterSetProps() override;

private:
    PoomAppointment() = default;
    ~PoomAppointment() override;

    HRESULT SaveSeries();
    HRESULT SaveOccurrence();
    HRESULT DeleteOccurrence();
    void KeepFirstOccurrenceAsStart();
    PoomAppointment* NewCopy();

    // The series of an occurrence, read now if it was left to be read;
    // null for a series, and for an occurrence whose series is gone.
    PoomAppointment* Series();
    // Asks the series of an occurrence; E_FAIL when the series is gone.
    template <class T>
    HRESULT AskSeries(HRESULT (STDMETHODCALLTYPE PoomAppointment::*ask)(T**), T** result);
    // The props of an occurrence: the series' with the exceptions of the
    // occurrence's day applied and its own times.
    static std::string OccurrenceProps(std::string props,
                                       const std::vector<OccurrenceException>& exceptions,
                                       double originalStart, double start, double end);

    // Of an occurrence: the series (referenced), or its oid while it is not
    // read yet; where the series put the occurrence.
    PoomAppointment* m_parent = nullptr;
    CEOID m_seriesOid = 0;
    bool m_ownsParent = false;
    double m_originalStart = 0;
};

// The device has no transport for meeting mail: requests and cancellations
// are written to "outbox.txt" in the device folder instead.
void RecordMeetingMail(const std::wstring& storePath, const wchar_t* what, CEOID oid,
                       const std::wstring& subject, const std::vector<Recipient>& recipients);

} // namespace tarvel::pimstore
