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

bool PoomTask::HasDate(CEPROPID tag)
{
    return Date(tag, PIM_NO_DATE) < PIM_NO_DATE;
}

HRESULT PoomTask::put_StartDate(DATE value)
{
    SetDateProp(PIMPR_START_DATE, value >= PIM_NO_DATE ? PIM_NO_DATE : std::floor(value));
    return S_OK;
}
HRESULT PoomTask::put_DueDate(DATE value)
{
    SetDateProp(PIMPR_DUE_DATE, value >= PIM_NO_DATE ? PIM_NO_DATE : std::floor(value));
    return S_OK;
}
HRESULT PoomTask::put_Complete(VARIANT_BOOL value)
{
    std::lock_guard<ItemLock> lock(m_lock);
    bool complete = value != VARIANT_FALSE;
    if (complete == (Number(PIMPR_COMPLETE) != 0))
        return S_OK;
    SetNumber(PIMPR_COMPLETE, complete ? 1 : 0);
    SetDateProp(PIMPR_DATE_COMPLETED, complete ? std::floor(LocalNow()) : PIM_NO_DATE);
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
HRESULT PoomTask::ClearRecurrencePattern()
{
    ClearRule();
    return S_OK;
}

HRESULT PoomTask::SkipToNext()
{
    std::lock_guard<ItemLock> lock(m_lock);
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
