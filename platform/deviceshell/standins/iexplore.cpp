// The browser of the emulated device, "\windows\iexplore.exe": it opens
// nothing and records the address it was asked to show.
#include "platform/deviceshell/ProgramStarts.h"
#include "platform/deviceshell/standins/StandIn.h"

#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    return tarvel::deviceshell::RunStandIn(tarvel::deviceshell::BrowserStartsPath());
}
