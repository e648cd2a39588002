#pragma once

struct AppCommandServices;

// Start-up wiring of the integration services into the window framework and
// the global commands.

// Every pop-up menu of a window object first gives the scheduled update
// check its chance to start.
void InstallIntegrationHooks();
// The services of the global commands that the integration provides (Exit
// stops a running download).
void AddIntegrationServices(AppCommandServices& services);
