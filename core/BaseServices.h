#pragma once

#include <windows.h>

class CDeviceInfo;
class CImageCache;
class CKeypadMap;
class DataFolders;

// The process-wide parts that every layer above the base reaches: the device
// record, the picture cache, the keypad map, the main window and the data
// folders. The
// application registers its own at start-up; a test that needs them
// registers its own, else they are null (the folder "").
CDeviceInfo* GetDeviceInfo();
CImageCache* GetImageCache();
CKeypadMap* GetKeypadMap();
HMODULE GetExeModule();
const wchar_t* GetProductName();
HWND GetMainWindowHandle();
// The data folder of the index (the DataFolders indexes), with its slash.
const wchar_t* GetDataFolder(int index);

// What the accessors answer. The main window and the executable are known
// only once the program runs, so they are asked for each time.
struct BaseServices {
    CDeviceInfo* deviceInfo = nullptr;
    CImageCache* imageCache = nullptr;
    CKeypadMap* keypadMap = nullptr;
    DataFolders* dataFolders = nullptr;
    HMODULE (*exeModule)() = nullptr;
    HWND (*mainWindow)() = nullptr;
};
void SetBaseServices(const BaseServices& services);
// What is registered now: a test that replaces one part puts the rest back.
BaseServices GetBaseServices();

// Thread priorities of the workers: the loaders below, the painters above the
// UI thread.
void LowerThreadPriority();
void RaiseThreadPriority();
