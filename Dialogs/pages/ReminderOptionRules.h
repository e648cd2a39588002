#pragma once

struct RmdOptions;

// A default reminder is a switch and a value that may be none; the
// Reminders page shows only the values.

// Before the page shows: a value is none where its switch is off, and then
// starts from its default so that picking a value begins there.
void PrepareReminderValues(RmdOptions& reminders);
// After the page: each switch follows its value's none flag.
void ApplyReminderSwitches(RmdOptions& reminders);
