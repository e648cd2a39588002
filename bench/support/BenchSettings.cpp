/*
 * Sets the options before handing their addresses to the settings and PIM layers, and clears both
 * registrations before the members are destroyed, so that no registered pointer outlives its
 * object.
 */
#include "bench/support/BenchSettings.h"

#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "settings/SettingsServices.h"

namespace bench {

BenchSettings::BenchSettings()
{
    m_options.Contacts.ShowSimContacts.SetValue(1);
    m_options.Cal.ShowEvents.SetValue(1);
    m_options.Month.Tasks.SetValue(1);
    m_options.Month.Preview.SetValue(1);
    SetSettingsServices(&m_options, &m_colors);
    SetPimEnvironment(&m_options, nullptr);
    SetLoaderPauses(false);
}

BenchSettings::~BenchSettings()
{
    SetPimEnvironment(nullptr, nullptr);
    SetSettingsServices(nullptr, nullptr);
}

} // namespace bench
