#pragma once

#include "bench/support/FigureTable.h"
#include "pimstore.h"

#include <string>

// What the benchmarks time on the store itself, through the object model.
namespace bench {

// Opens and first loads are timed this many times each: under Wine a run
// now and then takes half as long again, and the median should not follow it.
constexpr int kStoreRuns = 11;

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
    // The longest save from the one whose record filled the journal to its
    // bound until the rewritten journal is seen, and the longest of the others:
    // which of the checkpoint and the disk's own stalls set the longest save.
    double longestCheckpointingMs = -1;
    double longestOtherMs = -1;
};
SaveRun SavesThroughCheckpoint(IPOutlookApp2* app, const std::wstring& device, int maxSaves);

// Saves one appointment until the device's journal is within a few records
// of its checkpoint bound; false when that cannot be reached.
bool FillJournalBelowBound(IPOutlookApp2* app, const std::wstring& device);

// The median of runs saves of one appointment of the calendar, each after a
// change of its subject: its records are appended to the journal and flushed;
// past the journal's bound the store file is written whole and replaced.
double MedianAppointmentSaveMs(IPOutlookApp2* app, int runs);

// The store's rows of the figures table, timed on the device (whose store
// TARVEL_DEVICE names): opening it kStoreRuns times after a first open that
// loads the server and brings the file into the system's cache, each open
// with its first save; then saves of one appointment, a run of saves through
// a checkpoint, and opens with the journal just below its bound. False when
// the store cannot be opened.
bool StoreRows(FigureTable& table, const std::wstring& device);

} // namespace bench
