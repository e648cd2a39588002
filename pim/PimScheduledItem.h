#pragma once

#include "pim/PimItem.h"
#include "pim/MadeOnFirstUse.h"
#include "pim/RecurrenceInfo.h"

// The common part of appointments and tasks: a subject, a sensitivity, a
// recurrence and a reminder, which both kinds load from the same tags.
class PimScheduledItem : public PimItem {
public:
    bool GetTitle(wchar_t* destination, int capacity) const override;
    const wchar_t* GetSubject() const { return m_subject; }

    // The pattern of a recurring item. Few items recur, so the pattern is
    // made on its first change; until then it reads as an empty one.
    RecurrenceInfo& Recurrence();
    const RecurrenceInfo& Recurrence() const;
    // Marks the pattern not recurring, without making one.
    void ClearRecurring();

    int sensitivity = 0;
    int reminderOptions = 0;

protected:
    // The walk of LoadFromProps over the tags both kinds share, then over
    // those every item shares.
    bool LoadCommonProp(const CEPROPVAL& value);
    void ResetCommonFields();

    OwnedText m_subject;

private:
    MadeOnFirstUse<RecurrenceInfo> m_recurrence;
};
