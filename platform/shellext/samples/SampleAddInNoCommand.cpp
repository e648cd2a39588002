// An add-in DLL that loads but has no "CePimCommand": what a broken or
// foreign DLL registered as an add-in looks like to the host.
#include <windows.h>

extern "C" DWORD WINAPI SampleAddInVersion()
{
    return 1;
}
