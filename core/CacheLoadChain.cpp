#include "core/AppMessages.h"
#include "core/CApplication.h"
#include "pim/AppointmentCache.h"

// The three caches fill one after another: start-up begins with the one the
// first view needs, and each finished load starts one more (the main window's
// loaded messages). Each starter tests and sets only its own pair of flags.

int CApplication::StartAppointmentCacheLoad()
{
    if (m_cacheLoadFlags & (kAppointmentsLoaded | kAppointmentsStarted))
        return 0;
    AppointmentCache* appointments = m_pim.GetAppointmentCache();
    if (!appointments)
        return 0;
    m_cacheLoadFlags |= kAppointmentsStarted;
    // The current month with a week on either side.
    SYSTEMTIME today;
    LocalTimeMidnight(today);
    double first = DateFromParts(today.wMonth, 1, today.wYear) - 7;
    double last = DateFromParts(today.wMonth, 0, today.wYear) + 7;
    appointments->SetWindow(first, last);
    RequestAppointmentRange(appointments, first, last, m_mainWindow, WM_APPTS_LOADED, 0);
    return 1;
}
