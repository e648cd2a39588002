/*
 * Makes the menu popup hook schedule an update check and the command services' download cancel
 * call CancelDownload.
 */
#include "integration/IntegrationHooks.h"

#include "controls/CBaseWindow.h"
#include "core/AppCommands.h"
#include "integration/UpdateChecker.h"
#include "integration/WebAccess.h"

void InstallIntegrationHooks()
{
    SetMenuPopupHook([] { ScheduleUpdateCheck(); });
}

void AddIntegrationServices(AppCommandServices& services)
{
    services.cancelDownload = CancelDownload;
}
