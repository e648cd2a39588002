#pragma once

#include "tools/tarveldev/ToolSession.h"

namespace tarvel::devtool {

// Fills the store with the sample device around today (an OLE date): about
// a month of appointments with recurring series (changed and deleted
// occurrences among them), all-day and multi-day events and meetings;
// tasks due, overdue, undated, completed and recurring of each importance;
// some forty contacts with pictures, birthdays and anniversaries; and the
// categories they use.
HRESULT SeedSampleDevice(ToolSession& session, double today);

} // namespace tarvel::devtool
