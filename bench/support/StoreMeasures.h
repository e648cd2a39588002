#pragma once

#include "pimstore.h"

#include <string>

// What the benchmarks time on the store itself, through the object model.
namespace bench {

// Creates the application object and logs on: the whole store is read and
// checked, unless the process holds it open already. The time in ms, or -1
// when the store cannot be opened; app receives the logged-on object.
double TimeStoreOpen(IPOutlookApp2** app);

// The appointment the saves change: the calendar's 100th; null when there
// is none. The caller releases it.
IAppointment* SavedAppointment(IPOutlookApp2* app);
// One save of the appointment after a change of its subject, in ms.
double TimeAppointmentSave(IAppointment* appointment, int run);

// Saves of one appointment until the journal has been emptied into the
// store file once (a checkpoint): their number, mean and longest time.
struct SaveRun {
    int saves = 0;
    double meanMs = -1;
    double longestMs = -1;
};
SaveRun SavesThroughCheckpoint(IPOutlookApp2* app, const std::wstring& device, int maxSaves);

// Saves one appointment until the device's journal is within a few records
// of its checkpoint bound; false when that cannot be reached.
bool FillJournalBelowBound(IPOutlookApp2* app, const std::wstring& device);

// The median of runs saves of one appointment of the calendar, each after a
// change of its subject: its records are appended to the journal and flushed;
// past the journal's bound the store file is written whole and replaced.
double MedianAppointmentSaveMs(IPOutlookApp2* app, int runs);

} // namespace bench
