/*
 * Loads the properties that appointments and tasks share and hands unknown tags down to PimItem. A
 * recurring item is marked twice, by a flag on the item and by a field in its pattern, and
 * LoadCommonProp sets both together.
 */
#include "pim/PimScheduledItem.h"

#include <cwchar>

RecurrenceInfo& PimScheduledItem::Recurrence()
{
    return m_recurrence.Edit();
}

const RecurrenceInfo& PimScheduledItem::Recurrence() const
{
    return m_recurrence.Get();
}

void PimScheduledItem::ClearRecurring()
{
    // IfMade gives null while no pattern exists; that already reads as not recurring, so nothing
    // is allocated to say so.
    if (RecurrenceInfo* made = m_recurrence.IfMade())
        made->recurring = 0;
}

bool PimScheduledItem::GetTitle(wchar_t* destination, int capacity) const
{
    if (!destination || capacity <= 0)
        return false;
    // _TRUNCATE cuts a long subject to capacity - 1 characters and a terminator, where a plain
    // wcsncpy_s would treat it as an invalid argument.
    wcsncpy_s(destination, capacity, m_subject ? m_subject : L"", _TRUNCATE);
    return true;
}

bool PimScheduledItem::LoadCommonProp(const CEPROPVAL& value)
{
    switch (value.propid) {
    case PIMPR_SUBJECT:
        ReplaceText(m_subject, value.val.lpwstr);
        return true;
    case PIMPR_SENSITIVITY:
        sensitivity = static_cast<int>(value.val.ulVal);
        return true;
    case PIMPR_IS_RECURRING:
        SetFlags(kItemRecurring, value.val.boolVal != 0);
        if (value.val.boolVal != 0)
            Recurrence().recurring = 1;
        else
            ClearRecurring();
        return true;
    case PIMPR_REMINDER_SET:
        SetFlags(kItemReminder, value.val.boolVal != 0);
        return true;
    case PIMPR_REMINDER_OPTIONS:
        reminderOptions = static_cast<int>(value.val.ulVal);
        return true;
    default:
        return PimItem::LoadCommonProp(value);
    }
}

void PimScheduledItem::ResetCommonFields()
{
    sensitivity = 0;
    reminderOptions = 0;
}
