#pragma once

#include "platform/pimstore/poom/PoomItem.h"

namespace tarvel::pimstore {

// What a recurrence pattern object needs of the appointment or task it
// belongs to. The pattern holds a reference on the item's IUnknown.
class PatternOwner {
public:
    virtual PoomItemBase& PatternItem() = 0;
    virtual IUnknown* PatternUnknown() = 0;
    // The day a new pattern starts on.
    virtual int64_t DefaultPatternDay() = 0;
    // The occurrences' time of day and length, in days.
    virtual double OccurrenceTime() = 0;
    virtual double OccurrenceLength() = 0;
    // The occurrence that starts on the day of date; appointments only.
    virtual HRESULT FindOccurrence(double date, IAppointment** result) = 0;
    // The occurrence of an exception.
    virtual HRESULT ExceptionOccurrence(const OccurrenceException& exception,
                                        IAppointment** result) = 0;

protected:
    ~PatternOwner() = default;
};

// The pattern object of an item; makes the item recurring when it is not.
HRESULT MakePatternObject(PatternOwner& owner, IRecurrencePattern** result);

// The first pattern of an item that did not recur: weekly on the weekday
// of startDay, from startDay on, without end.
RecurrenceRule DefaultRule(int64_t startDay);

} // namespace tarvel::pimstore
