/*
 * Connects the update check to the menu pop-up hook and the download's cancel function to the
 * command table.
 */
#include "app/IntegrationHooks.h"

#include "app/AppCommands.h"
#include "controls/CBaseWindow.h"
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
