#include "app/CApplication.h"
#include "core/AppMessages.h"
#include "pim/AppointmentCache.h"
#include "pim/ContactCache.h"
#include "pim/TaskCache.h"

// The three caches fill one after another: start-up begins with the one the
// first view needs, and each finished load starts one more (the main window's
// loaded messages). Each starter tests and sets only its own pair of flags.

int CApplication::StartContactCacheLoad()
{
    if (m_cacheLoadFlags & (kContactsLoaded | kContactsStarted))
        return 0;
    // The connection makes its contact cache as a ContactCache.
    auto* contacts = static_cast<ContactCache*>(m_pim.GetContactCache());
    if (!contacts)
        return 0;
    m_cacheLoadFlags |= kContactsStarted;
    StartContactLoad(contacts, true, m_mainWindow, WM_CONTACTS_LOADED);
    return 1;
}

int CApplication::StartTaskCacheLoad()
{
    if (m_cacheLoadFlags & (kTasksLoaded | kTasksStarted))
        return 0;
    auto* tasks = static_cast<TaskCache*>(m_pim.GetTaskCache());
    if (!tasks)
        return 0;
    m_cacheLoadFlags |= kTasksStarted;
    StartTaskLoad(tasks, true, m_mainWindow, WM_TASKS_LOADED);
    return 1;
}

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
