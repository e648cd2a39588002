// The installer of the emulated device, "\windows\wceload.exe": it installs
// nothing and records the package it was asked to install.
#include "platform/deviceshell/ProgramStarts.h"
#include "platform/deviceshell/standins/StandIn.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    return tarvel::deviceshell::RunStandIn(tarvel::deviceshell::InstallRecordsPath());
}
