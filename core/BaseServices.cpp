/*
 * Holds one process-wide record of services and answers each accessor from its current contents.
 * Setting replaces the whole record, so changing one part means fetching a copy, editing it and
 * setting it back.
 */
#include "core/BaseServices.h"

#include "core/DataFolders.h"

namespace {

constexpr wchar_t kProductName[] = L"Tarvel";

BaseServices g_services;

} // namespace

void SetBaseServices(const BaseServices& services)
{
    g_services = services;
}

BaseServices GetBaseServices()
{
    return g_services;
}

CDeviceInfo* GetDeviceInfo()
{
    return g_services.deviceInfo;
}

CImageCache* GetImageCache()
{
    return g_services.imageCache;
}

CKeypadMap* GetKeypadMap()
{
    return g_services.keypadMap;
}

HMODULE GetExeModule()
{
    return g_services.exeModule ? g_services.exeModule() : nullptr;
}

const wchar_t* GetProductName()
{
    return kProductName;
}

HWND GetMainWindowHandle()
{
    return g_services.mainWindow ? g_services.mainWindow() : nullptr;
}

const wchar_t* GetDataFolder(int index)
{
    const wchar_t* folder =
        g_services.dataFolders ? g_services.dataFolders->GetFolder(index) : nullptr;
    // A missing folder table and an unknown folder both give an empty string, so callers never
    // receive null.
    return folder ? folder : L"";
}

void LowerThreadPriority()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

void RaiseThreadPriority()
{
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_ABOVE_NORMAL);
}
