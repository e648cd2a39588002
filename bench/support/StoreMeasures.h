#pragma once

#include "pimstore.h"

// What the benchmarks time on the store itself, through the object model.
namespace bench {

// Creates the application object and logs on: the whole store is read and
// checked, unless the process holds it open already. The time in ms, or -1
// when the store cannot be opened; app receives the logged-on object.
double TimeStoreOpen(IPOutlookApp2** app);

// The median of runs saves of one appointment of the calendar, each after a
// change of its subject: its records are appended to the journal and flushed;
// past the journal's bound the store file is written whole and replaced.
double MedianAppointmentSaveMs(IPOutlookApp2* app, int runs);

} // namespace bench
