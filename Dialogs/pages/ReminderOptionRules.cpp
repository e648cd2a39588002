/*
 * Maps each pair of switch and value to a value that may be none and back again, so
 * PrepareReminderValues must run before the values are edited and ApplyReminderSwitches after.
 */
#include "Dialogs/pages/ReminderOptionRules.h"

#include "settings/COptions.h"

namespace {

template <typename Value> void PrepareOne(const ToggleSetting& on, Value& value)
{
    value.SetNone(!on.IsOn());
    // Reverting leaves the none flag as it is.
    if (!on.IsOn())
        value.RevertToDefault();
}

} // namespace

void PrepareReminderValues(RmdOptions& r)
{
    PrepareOne(r.ApptOn, r.Appt);
    PrepareOne(r.EventOn, r.Event);
    PrepareOne(r.TaskOn, r.Task);
}

void ApplyReminderSwitches(RmdOptions& r)
{
    r.ApptOn.SetValue(!r.Appt.IsNone());
    r.EventOn.SetValue(!r.Event.IsNone());
    r.TaskOn.SetValue(!r.Task.IsNone());
}
