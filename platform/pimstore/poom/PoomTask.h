#pragma once

#include "platform/pimstore/poom/PatternOwner.h"
#include "platform/pimstore/poom/PoomItem.h"

namespace tarvel::pimstore {

// A task. A recurring task is its current occurrence; SkipToNext moves it on.
class PoomTask final : public ComObject<ITask, PoomItemBase>, public PatternOwner {
public:
    static PoomTask* Create(const std::shared_ptr<Volume>& volume);
    static std::string NewProps();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;

    HRESULT STDMETHODCALLTYPE get_Oid(CEOID* oid) override;
    HRESULT STDMETHODCALLTYPE Save() override;
    HRESULT STDMETHODCALLTYPE Delete() override;
    HRESULT STDMETHODCALLTYPE Copy(IItem** result) override;

    HRESULT STDMETHODCALLTYPE get_Subject(BSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Subject(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Categories(BSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Categories(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_Body(BSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_Body(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_BodyInk(BSTR* value) override;
    HRESULT STDMETHODCALLTYPE put_BodyInk(BSTR value) override;
    HRESULT STDMETHODCALLTYPE get_StartDate(DATE* value) override;
    HRESULT STDMETHODCALLTYPE put_StartDate(DATE value) override;
    HRESULT STDMETHODCALLTYPE get_DueDate(DATE* value) override;
    HRESULT STDMETHODCALLTYPE put_DueDate(DATE value) override;
    HRESULT STDMETHODCALLTYPE get_DateCompleted(DATE* value) override;
    HRESULT STDMETHODCALLTYPE get_Complete(VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_Complete(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_Importance(long* value) override;
    HRESULT STDMETHODCALLTYPE put_Importance(long value) override;
    HRESULT STDMETHODCALLTYPE get_Sensitivity(long* value) override;
    HRESULT STDMETHODCALLTYPE put_Sensitivity(long value) override;
    HRESULT STDMETHODCALLTYPE get_TeamTask(VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_TeamTask(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_ReminderSet(VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE put_ReminderSet(VARIANT_BOOL value) override;
    HRESULT STDMETHODCALLTYPE get_ReminderTime(DATE* value) override;
    HRESULT STDMETHODCALLTYPE put_ReminderTime(DATE value) override;
    HRESULT STDMETHODCALLTYPE get_IsRecurring(VARIANT_BOOL* value) override;
    HRESULT STDMETHODCALLTYPE GetRecurrencePattern(IRecurrencePattern** result) override;
    HRESULT STDMETHODCALLTYPE ClearRecurrencePattern() override;
    HRESULT STDMETHODCALLTYPE SkipToNext() override;
    HRESULT STDMETHODCALLTYPE Display() override;
    HRESULT STDMETHODCALLTYPE Copy(ITask** result) override;

    PoomItemBase& PatternItem() override { return *this; }
    IUnknown* PatternUnknown() override { return static_cast<ITask*>(this); }
    int64_t DefaultPatternDay() override;
    double OccurrenceTime() override { return 0; }
    double OccurrenceLength() override { return 0; }
    HRESULT FindOccurrence(double, IAppointment** result) override;
    HRESULT ExceptionOccurrence(const OccurrenceException&, IAppointment** result) override;

private:
    PoomTask() = default;
    ~PoomTask() override = default;
    PoomTask* NewCopy();
    bool HasDate(CEPROPID tag);
};

} // namespace tarvel::pimstore
