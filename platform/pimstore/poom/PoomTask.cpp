/*
 * Implements a task on top of the property storage of PoomItemBase, with dates kept as day numbers
 * and PIM_NO_DATE for none. The main work is in recurring tasks: saving one that was just
 * completed stores the finished occurrence as a separate item and moves the task itself on to its
 * next date. Steps that read and then write several properties hold m_lock throughout; Save calls
 * MoveToNextOccurrence with it held, so the lock must allow the same thread to enter twice.
 */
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

// A missing property and a stored PIM_NO_DATE both count as no date.
bool PoomTask::HasDate(CEPROPID tag)
{
    return Date(tag, PIM_NO_DATE) < PIM_NO_DATE;
}

HRESULT PoomTask::put_StartDate(DATE value)
{
    // Start and due dates are whole days: 39000.75 is stored as 39000.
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
    // Completing a completed task again must not move its completion date or mark it as changed,
    // which Save looks at.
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
    // The rule itself decides here, not PIMPR_IS_RECURRING.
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

bool PoomTask::MoveToNextOccurrence()
{
    std::lock_guard<ItemLock> lock(m_lock);
    auto rule = Rule();
    if (!rule)
        return false;
    bool hasDue = HasDate(PIMPR_DUE_DATE), hasStart = HasDate(PIMPR_START_DATE);
    if (!hasDue && !hasStart)
        return false;
    // The due date leads if there is one, and the other dates move by the same number of days.
    // With start 39000, due 39002 and the next occurrence on 39009, the shift is 7 and the start
    // becomes 39007.
    int64_t current = DayOf(Date(hasDue ? PIMPR_DUE_DATE : PIMPR_START_DATE, 0));
    int64_t next = NextAfter(*rule, current);
    // After the last occurrence there is nothing to move to; the task stays.
    if (next == kNoDay)
        return false;
    double shift = static_cast<double>(next - current);
    if (hasDue)
        SetDateProp(PIMPR_DUE_DATE, Date(PIMPR_DUE_DATE, 0) + shift);
    if (hasStart)
        SetDateProp(PIMPR_START_DATE, Date(PIMPR_START_DATE, 0) + shift);
    // The reminder keeps its distance from the occurrence it belongs to.
    if (HasDate(PIMPR_REMINDER_TIME))
        SetDateProp(PIMPR_REMINDER_TIME, Date(PIMPR_REMINDER_TIME, 0) + shift);
    // The next occurrence is still to be done, so the task is open again.
    if (Number(PIMPR_COMPLETE)) {
        SetNumber(PIMPR_COMPLETE, 0);
        SetDateProp(PIMPR_DATE_COMPLETED, PIM_NO_DATE);
    }
    return true;
}

HRESULT PoomTask::SkipToNext()
{
    return MoveToNextOccurrence() ? S_OK : E_FAIL;
}

std::string PoomTask::CompletedOccurrence()
{
    std::string props = PropsCopy();
    // Only the copied properties change. The namespace is spelled out because the member
    // RemoveProp, which edits the task itself, would hide this function.
    pimstore::RemoveProp(props, kRecurrenceProp);
    pimstore::RemoveProp(props, kExceptionsProp);
    SetU32(props, PIMPR_IS_RECURRING, 0);
    // The kept occurrence is done: it reminds of nothing.
    SetU32(props, PIMPR_REMINDER_SET, 0);
    return props;
}

HRESULT PoomTask::Save()
{
    std::lock_guard<ItemLock> lock(m_lock);
    // Completion must be new since the last load or save. Otherwise a finished series, which keeps
    // its rule, would be tested for another occurrence on each later save.
    const bool completesOccurrence =
        Has(kRecurrenceProp) && Number(PIMPR_COMPLETE) != 0 && Touched().count(PIMPR_COMPLETE) != 0;
    if (!completesOccurrence)
        return Commit();
    // Taken before the move, which shifts the dates and clears the completion.
    std::string occurrence = CompletedOccurrence();
    // The last occurrence completes the whole task.
    if (!MoveToNextOccurrence())
        return Commit();
    // The finished occurrence and the moved task are written in one transaction, so the store
    // never has one without the other.
    return Commit([&](Transaction& t) {
        PutNewItem(t, olTaskItem, occurrence);
        return S_OK;
    });
}

HRESULT PoomTask::Display()
{
    return PoomItemBase::Display(nullptr);
}

// The copy is a new, unsaved item with the properties as they are now, unsaved changes and
// recurrence included. Copy passes it on without AddRef, so its first reference belongs to the
// caller.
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

// The first day of a rule made by MakePatternObject: the start date, else the due date, else
// today.
int64_t PoomTask::DefaultPatternDay()
{
    if (HasDate(PIMPR_START_DATE))
        return DayOf(Date(PIMPR_START_DATE, 0));
    if (HasDate(PIMPR_DUE_DATE))
        return DayOf(Date(PIMPR_DUE_DATE, 0));
    return DayOf(LocalNow());
}

// Occurrences are handed out as appointments, which a task doesn't have; the result is still
// cleared.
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
