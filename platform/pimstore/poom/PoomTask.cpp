#include "platform/pimstore/poom/PoomTask.h"

#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Props.h"

#include <cmath>

namespace tarvel::pimstore {

PoomTask* PoomTask::Create(const std::shared_ptr<Volume>& volume)
{
    auto* task = new PoomTask();
    task->Init(volume, olTaskItem);
    return task;
}

std::string PoomTask::NewProps()
{
    std::string props;
    SetU32(props, PIMPR_IMPORTANCE, olImportanceNormal);
    SetU32(props, PIMPR_SENSITIVITY, olNormal);
    SetU32(props, PIMPR_COMPLETE, 0);
    SetU32(props, PIMPR_TEAM_TASK, 0);
    SetU32(props, PIMPR_REMINDER_SET, 0);
    SetU32(props, PIMPR_IS_RECURRING, 0);
    SetDate(props, PIMPR_START_DATE, PIM_NO_DATE);
    SetDate(props, PIMPR_DUE_DATE, PIM_NO_DATE);
    SetDate(props, PIMPR_DATE_COMPLETED, PIM_NO_DATE);
    return props;
}

HRESULT PoomTask::QueryInterface(REFIID riid, void** out)
{
    if (!out)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == IID_ITask)
        *out = static_cast<ITask*>(this);
    else if (riid == IID_IItem)
        *out = static_cast<IItem*>(this);
    else {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

bool PoomTask::HasDate(CEPROPID tag)
{
    return Date(tag, PIM_NO_DATE) < PIM_NO_DATE;
}

HRESULT PoomTask::get_Oid(CEOID* oid)
{
    return PoomItemBase::get_Oid(oid);
}
HRESULT PoomTask::Save()
{
    return Commit();
}
HRESULT PoomTask::Delete()
{
    return DeleteFromStore();
}

HRESULT PoomTask::get_Subject(BSTR* value)
{
    return ReturnText(Text(PIMPR_SUBJECT), value);
}
HRESULT PoomTask::put_Subject(BSTR value)
{
    SetTextProp(PIMPR_SUBJECT, TextOf(value));
    return S_OK;
}
HRESULT PoomTask::get_Categories(BSTR* value)
{
    return ReturnText(Text(PIMPR_CATEGORIES), value);
}
HRESULT PoomTask::put_Categories(BSTR value)
{
    SetTextProp(PIMPR_CATEGORIES, TextOf(value));
    return S_OK;
}
HRESULT PoomTask::get_Body(BSTR* value)
{
    return ReturnText(Text(PIMPR_BODY_TEXT), value);
}
HRESULT PoomTask::put_Body(BSTR value)
{
    SetNotesText(TextOf(value));
    return S_OK;
}
HRESULT PoomTask::get_BodyInk(BSTR* value)
{
    if (!value)
        return E_POINTER;
    std::string bytes = Bytes(PIMPR_BODY_BINARY);
    *value = SysAllocStringByteLen(bytes.data(), static_cast<UINT>(bytes.size()));
    return *value ? S_OK : E_OUTOFMEMORY;
}
HRESULT PoomTask::put_BodyInk(BSTR value)
{
    SetNotesStream(
        value ? std::string_view(reinterpret_cast<const char*>(value), SysStringByteLen(value))
              : std::string_view());
    return S_OK;
}

HRESULT PoomTask::get_StartDate(DATE* value)
{
    if (!value)
        return E_POINTER;
    *value = Date(PIMPR_START_DATE, PIM_NO_DATE);
    return S_OK;
}
HRESULT PoomTask::put_StartDate(DATE value)
{
    SetDateProp(PIMPR_START_DATE, value >= PIM_NO_DATE ? PIM_NO_DATE : std::floor(value));
    return S_OK;
}
HRESULT PoomTask::get_DueDate(DATE* value)
{
    if (!value)
        return E_POINTER;
    *value = Date(PIMPR_DUE_DATE, PIM_NO_DATE);
    return S_OK;
}
HRESULT PoomTask::put_DueDate(DATE value)
{
    SetDateProp(PIMPR_DUE_DATE, value >= PIM_NO_DATE ? PIM_NO_DATE : std::floor(value));
    return S_OK;
}
HRESULT PoomTask::get_DateCompleted(DATE* value)
{
    if (!value)
        return E_POINTER;
    *value = Date(PIMPR_DATE_COMPLETED, PIM_NO_DATE);
    return S_OK;
}
HRESULT PoomTask::get_Complete(VARIANT_BOOL* value)
{
    if (!value)
        return E_POINTER;
    *value = ToVariantBool(Number(PIMPR_COMPLETE) != 0);
    return S_OK;
}
HRESULT PoomTask::put_Complete(VARIANT_BOOL value)
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    bool complete = value != VARIANT_FALSE;
    if (complete == (Number(PIMPR_COMPLETE) != 0))
        return S_OK;
    SetNumber(PIMPR_COMPLETE, complete ? 1 : 0);
    SetDateProp(PIMPR_DATE_COMPLETED, complete ? std::floor(LocalNow()) : PIM_NO_DATE);
    return S_OK;
}
HRESULT PoomTask::get_Importance(long* value)
{
    if (!value)
        return E_POINTER;
    *value = static_cast<long>(Number(PIMPR_IMPORTANCE, olImportanceNormal));
    return S_OK;
}
HRESULT PoomTask::put_Importance(long value)
{
    if (value < olImportanceLow || value > olImportanceHigh)
        return E_INVALIDARG;
    SetNumber(PIMPR_IMPORTANCE, static_cast<uint32_t>(value));
    return S_OK;
}
HRESULT PoomTask::get_Sensitivity(long* value)
{
    if (!value)
        return E_POINTER;
    *value = static_cast<long>(Number(PIMPR_SENSITIVITY));
    return S_OK;
}
HRESULT PoomTask::put_Sensitivity(long value)
{
    if (value < olNormal || value > olConfidential)
        return E_INVALIDARG;
    SetNumber(PIMPR_SENSITIVITY, static_cast<uint32_t>(value));
    return S_OK;
}
HRESULT PoomTask::get_TeamTask(VARIANT_BOOL* value)
{
    if (!value)
        return E_POINTER;
    *value = ToVariantBool(Number(PIMPR_TEAM_TASK) != 0);
    return S_OK;
}
HRESULT PoomTask::put_TeamTask(VARIANT_BOOL value)
{
    SetNumber(PIMPR_TEAM_TASK, value ? 1 : 0);
    return S_OK;
}
HRESULT PoomTask::get_ReminderSet(VARIANT_BOOL* value)
{
    if (!value)
        return E_POINTER;
    *value = ToVariantBool(Number(PIMPR_REMINDER_SET) != 0);
    return S_OK;
}
HRESULT PoomTask::put_ReminderSet(VARIANT_BOOL value)
{
    SetNumber(PIMPR_REMINDER_SET, value ? 1 : 0);
    return S_OK;
}
HRESULT PoomTask::get_ReminderTime(DATE* value)
{
    if (!value)
        return E_POINTER;
    *value = Date(PIMPR_REMINDER_TIME, PIM_NO_DATE);
    return S_OK;
}
HRESULT PoomTask::put_ReminderTime(DATE value)
{
    SetDateProp(PIMPR_REMINDER_TIME, value);
    return S_OK;
}
HRESULT PoomTask::get_IsRecurring(VARIANT_BOOL* value)
{
    if (!value)
        return E_POINTER;
    *value = ToVariantBool(Has(kRecurrenceProp));
    return S_OK;
}
HRESULT PoomTask::GetRecurrencePattern(IRecurrencePattern** result)
{
    return MakePatternObject(*this, result);
}
HRESULT PoomTask::ClearRecurrencePattern()
{
    ClearRule();
    return S_OK;
}

HRESULT PoomTask::SkipToNext()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    auto rule = Rule();
    if (!rule)
        return E_FAIL;
    bool hasDue = HasDate(PIMPR_DUE_DATE), hasStart = HasDate(PIMPR_START_DATE);
    if (!hasDue && !hasStart)
        return E_FAIL;
    int64_t current = DayOf(Date(hasDue ? PIMPR_DUE_DATE : PIMPR_START_DATE, 0));
    int64_t next = NextAfter(*rule, current);
    // After the last occurrence there is nothing to skip to; the task stays.
    if (next == kNoDay)
        return E_FAIL;
    double shift = static_cast<double>(next - current);
    if (hasDue)
        SetDateProp(PIMPR_DUE_DATE, Date(PIMPR_DUE_DATE, 0) + shift);
    if (hasStart)
        SetDateProp(PIMPR_START_DATE, Date(PIMPR_START_DATE, 0) + shift);
    if (Number(PIMPR_COMPLETE)) {
        SetNumber(PIMPR_COMPLETE, 0);
        SetDateProp(PIMPR_DATE_COMPLETED, PIM_NO_DATE);
    }
    return S_OK;
}

HRESULT PoomTask::Display()
{
    return PoomItemBase::Display(nullptr);
}

PoomTask* PoomTask::NewCopy()
{
    auto* copy = Create(VolumePtr());
    copy->InitNew(PropsCopy());
    return copy;
}

HRESULT PoomTask::Copy(ITask** result)
{
    if (!result)
        return E_POINTER;
    *result = NewCopy();
    return S_OK;
}

HRESULT PoomTask::Copy(IItem** result)
{
    if (!result)
        return E_POINTER;
    *result = NewCopy();
    return S_OK;
}

int64_t PoomTask::DefaultPatternDay()
{
    if (HasDate(PIMPR_START_DATE))
        return DayOf(Date(PIMPR_START_DATE, 0));
    if (HasDate(PIMPR_DUE_DATE))
        return DayOf(Date(PIMPR_DUE_DATE, 0));
    return DayOf(LocalNow());
}

HRESULT PoomTask::FindOccurrence(double, IAppointment** result)
{
    if (result)
        *result = nullptr;
    return E_NOTIMPL;
}

HRESULT PoomTask::ExceptionOccurrence(const OccurrenceException&, IAppointment** result)
{
    if (result)
        *result = nullptr;
    return E_NOTIMPL;
}

} // namespace tarvel::pimstore
