/*
 * Presents one task record as a COM ITask object. The plain properties are thin forwards: each
 * accessor pairs a property tag with an inherited typed helper, so a default or a bound is set
 * here at the call. The start, due and reminder dates and the complete flag have setters defined
 * out of line. For recurrence the object hands itself to MakePatternObject as a PatternOwner, and
 * the pattern then reaches the task through the overrides near the end of the class.
 */
#pragma once

#include "platform/pimstore/poom/PatternOwner.h"
#include "platform/pimstore/poom/PoomItem.h"

namespace tarvel::pimstore {

// A task. A recurring task is its current occurrence; SkipToNext moves it on.
// Saving a recurring task marked complete does what the device does: the
// occurrence is kept as a completed task of its own and the series moves on
// to its next occurrence, open again.
class PoomTask final : public ComObject<ITask, PoomItemBase>, public PatternOwner {
public:
    static PoomTask* Create(const std::shared_ptr<Volume>& volume);
    static std::string NewProps();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override
    {
        // The cast picks the ITask part of the object. PatternOwner is a second base at another
        // address, so a pointer of the wrong type would give callers the wrong method table.
        return QueryItem(static_cast<ITask*>(this), IID_ITask, riid, out);
    }

    // The base is named on purpose: an unqualified call would resolve to this same override and
    // recurse without end.
    HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) override { return PoomItemBase::get_Oid(oid); }
    HRESULT STDMETHODCALLTYPE Save() override;
    HRESULT STDMETHODCALLTYPE Delete() override { return DeleteFromStore(); }
    // The IItem form of the copy. ITask** does not convert to IItem**, so the ITask form further
    // down has to be an overload of its own.
    HRESULT STDMETHODCALLTYPE Copy(IItem** result) override;

    HRESULT STDMETHODCALLTYPE get_Subject(BSTR* value) override
    {
        return GetTextValue(PIMPR_SUBJECT, value);
    }
    HRESULT STDMETHODCALLTYPE put_Subject(BSTR value) override
    {
        return PutTextValue(PIMPR_SUBJECT, value);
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
    // The body is read like the other texts but written through PutNotes, not PutTextValue. Keep
    // new code that sets the body on this path.
    HRESULT STDMETHODCALLTYPE put_Body(BSTR value) override { return PutNotes(value); }
    HRESULT STDMETHODCALLTYPE get_BodyInk(BSTR* value) override { return GetNotesStream(value); }
    HRESULT STDMETHODCALLTYPE put_BodyInk(BSTR value) override { return PutNotesStream(value); }
    HRESULT STDMETHODCALLTYPE get_StartDate(DATE* value) override
    {
        // PIM_NO_DATE goes along as the fallback, so a task without a start date can be told from
        // one dated 0. The due, completed and reminder dates do the same.
        return GetDateValue(PIMPR_START_DATE, value, PIM_NO_DATE);
    }
    HRESULT STDMETHODCALLTYPE put_StartDate(DATE value) override;
    HRESULT STDMETHODCALLTYPE get_DueDate(DATE* value) override
    {
        return GetDateValue(PIMPR_DUE_DATE, value, PIM_NO_DATE);
    }
    HRESULT STDMETHODCALLTYPE put_DueDate(DATE value) override;
    // Callers can read this date but not set it: the class has no setter to match.
    HRESULT STDMETHODCALLTYPE get_DateCompleted(DATE* value) override
    {
        return GetDateValue(PIMPR_DATE_COMPLETED, value, PIM_NO_DATE);
    }
    HRESULT STDMETHODCALLTYPE get_Complete(VARIANT_BOOL* value) override
    {
        return GetFlagValue(PIMPR_COMPLETE, value);
    }
    HRESULT STDMETHODCALLTYPE put_Complete(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_Importance(long* value) override
    {
        return GetLongValue(PIMPR_IMPORTANCE, value, olImportanceNormal);
    }
    HRESULT STDMETHODCALLTYPE put_Importance(long value) override
    {
        // The lowest and highest levels go along as bounds. The getter's fallback,
        // olImportanceNormal, lies between them.
        return PutLongValue(PIMPR_IMPORTANCE, value, olImportanceLow, olImportanceHigh);
    }
    HRESULT STDMETHODCALLTYPE get_Sensitivity(long* value) override
    {
        return GetLongValue(PIMPR_SENSITIVITY, value);
    }
    HRESULT STDMETHODCALLTYPE put_Sensitivity(long value) override
    {
        return PutLongValue(PIMPR_SENSITIVITY, value, olNormal, olConfidential);
    }
    HRESULT STDMETHODCALLTYPE get_TeamTask(VARIANT_BOOL* value) override
    {
        return GetFlagValue(PIMPR_TEAM_TASK, value);
    }
    HRESULT STDMETHODCALLTYPE put_TeamTask(VARIANT_BOOL value) override
    {
        return PutFlagValue(PIMPR_TEAM_TASK, value);
    }
    HRESULT STDMETHODCALLTYPE get_ReminderSet(VARIANT_BOOL* value) override
    {
        return GetFlagValue(PIMPR_REMINDER_SET, value);
    }
    HRESULT STDMETHODCALLTYPE put_ReminderSet(VARIANT_BOOL value) override
    {
        return PutFlagValue(PIMPR_REMINDER_SET, value);
    }
    HRESULT STDMETHODCALLTYPE get_ReminderTime(DATE* value) override
    {
        // Read whatever ReminderSet says: the flag and the time are separate properties, so a time
        // can come back while the flag is off.
        return GetDateValue(PIMPR_REMINDER_TIME, value, PIM_NO_DATE);
    }
    HRESULT STDMETHODCALLTYPE put_ReminderTime(DATE value) override;
    HRESULT STDMETHODCALLTYPE get_IsRecurring(VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE GetRecurrencePattern(IRecurrencePattern** result) override
    {
        return MakePatternObject(*this, result);
    }
    HRESULT STDMETHODCALLTYPE ClearRecurrencePattern() override;
    HRESULT STDMETHODCALLTYPE SkipToNext() override;
    HRESULT STDMETHODCALLTYPE Display() override;
    HRESULT STDMETHODCALLTYPE Copy(ITask** result) override;

    PoomItemBase& PatternItem() override { return *this; }
    // Goes through ITask, the same part of the object that QueryInterface starts from.
    IUnknown* PatternUnknown() override { return static_cast<ITask*>(this); }
    int64_t DefaultPatternDay() override;
    // Task occurrences are whole days: time of day 0 is midnight, and the length below is 0 too.
    double OccurrenceTime() override { return 0; }
    double OccurrenceLength() override { return 0; }
    HRESULT FindOccurrence(double, IAppointment** result) override;
    HRESULT ExceptionOccurrence(const OccurrenceException&, IAppointment** result) override;

private:
    PoomTask() = default;
    // Private, so that a task cannot be put on the stack or deleted by its users; its life follows
    // the COM reference count.
    ~PoomTask() override = default;
    PoomTask* NewCopy();
    bool HasDate(CEPROPID tag);
    // Moves the dates (and a reminder) on to the next occurrence and opens
    // the task again; false when there is no next occurrence.
    bool MoveToNextOccurrence();
    // The current occurrence as a completed task of its own.
    std::string CompletedOccurrence();
};

} // namespace tarvel::pimstore
