#pragma once

// Product code includes this header instead of <windows.h>. It declares the
// platform's calls and routes the calls whose desktop answer differs from the
// device's to the emulated device; every other call goes to Win32 unchanged.
//
// Each service of the emulated device that needs a route adds its own block
// below, after including its declarations.

#include <deviceapi.h>

// --- Core system (platform/device) -------------------------------------------
// The operating-system version, the CE-only system parameters, the screen, the
// system font, resource texts, the phone probe, the device clock, the user
// interface language, storage cards (and the files on them), the
// odd-handle foreground call, and windows kept on the device screen.
#define GetVersionExW DeviceGetVersionExW
#define SystemParametersInfoW DeviceSystemParametersInfoW
#define GetSystemMetrics DeviceGetSystemMetrics
#define GetDeviceCaps DeviceGetDeviceCaps
#define GetStockObject DeviceGetStockObject
#define ChangeDisplaySettingsExW DeviceChangeDisplaySettingsExW
#define CreateWindowExW DeviceCreateWindowExW
#define SetForegroundWindow DeviceSetForegroundWindow
#define LoadStringW DeviceLoadStringW
#define LoadLibraryW DeviceLoadLibraryW
#define MessageBoxW DeviceMessageBoxW
#define DialogBoxParamW DeviceDialogBoxParamW
#define DialogBoxIndirectParamW DeviceDialogBoxIndirectParamW
#define CreateDialogParamW DeviceCreateDialogParamW
#define CreateDialogIndirectParamW DeviceCreateDialogIndirectParamW
#define TrackPopupMenu DeviceTrackPopupMenu
#define TrackPopupMenuEx DeviceTrackPopupMenuEx
#define GetLocalTime DeviceGetLocalTime
#define GetSystemTime DeviceGetSystemTime
#define GetSystemTimeAsFileTime DeviceGetSystemTimeAsFileTime
#define GetUserDefaultLangID DeviceGetUserDefaultLangID
#define GetUserDefaultUILanguage DeviceGetUserDefaultUILanguage
#define FindClose DeviceFindClose
#define FindFirstFileW DeviceFindFirstFileW
#define GetFileAttributesW DeviceGetFileAttributesW
#define GetDiskFreeSpaceExW DeviceGetDiskFreeSpaceExW

// --- Pictures (platform/imaging) ---------------------------------------------
// The imaging factory is created in-process by the device.
#define CoCreateInstance DeviceCoCreateInstance

// --- Programs, documents and folders (platform/deviceshell) ------------------
// Programs are named by device paths and the device's own programs are its
// stand-ins; the shell's "open" goes to the device's browser and outbox, never
// to the host's desktop; the special folders are those of the device folder.
#include <shlobj.h>

#include "platform/deviceshell/DeviceShell.h"

#define CreateProcessW DeviceCreateProcessW
#define ShellExecuteExW DeviceShellExecuteExW
#define SHGetSpecialFolderPathW DeviceSHGetSpecialFolderPathW
