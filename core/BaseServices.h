#pragma once

#include <windows.h>

class CDeviceInfo;
class CImageCache;

// The process-wide parts that every layer above the base reaches: the device
// record, the picture cache, the main window and the data folders. The
// application registers its own at start-up; a test that needs them
// registers its own, else they are null (the folder "").
CDeviceInfo* GetDeviceInfo();
CImageCache* GetImageCache();
HMODULE GetExeModule();
const wchar_t* GetProductName();
HWND GetMainWindowHandle();
// The data folder of the index (the DataFolders indexes), with its slash.
const wchar_t* GetDataFolder(int index);

// Thread priorities of the workers: the loaders below, the painters above the
// UI thread.
void LowerThreadPriority();
void RaiseThreadPriority();
