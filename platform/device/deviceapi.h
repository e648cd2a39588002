#pragma once

// The core system calls of the emulated device: the calls that only Windows CE
// has, and the device's answers to desktop calls that answer differently on
// the device (declared here as Device* functions of the same signature).
// Product code does not call the Device* functions by name: it includes
// <devicecompat.h>, which routes its ordinary calls to them.

#include <windows.h>
#include <objbase.h>

// --- Constants of the device ----------------------------------------------

#ifndef VER_PLATFORM_WIN32_CE
#define VER_PLATFORM_WIN32_CE 3
#endif

// SystemParametersInfoW actions that only the device answers: the platform
// type ("PocketPC" or "Smartphone"), the maker's model text and the platform
// text. uiParam is the buffer's size in bytes.
#define SPI_GETPLATFORMTYPE 257
#define SPI_GETOEMINFO 258
#define SPI_GETPLATFORMNAME 262

// ChangeDisplaySettingsEx with CDS_TEST and this field asks which rotations
// the display supports; dmDisplayOrientation then holds them as bits.
#define DM_DISPLAYQUERYORIENTATION 0x01000000L
#define DMDO_QUERY_90 1
#define DMDO_QUERY_180 2
#define DMDO_QUERY_270 4

// Sent to the top-level windows when the device runs low on memory.
#define WM_HIBERNATE 0x03FF

// --- Calls that only the device has -----------------------------------------

typedef struct STORE_INFORMATION {
    DWORD dwStoreSize;
    DWORD dwFreeSize;
} STORE_INFORMATION, *LPSTORE_INFORMATION;

// Size and free space of the object store.
BOOL WINAPI GetStoreInformation(LPSTORE_INFORMATION info);

// The storage cards: cFileName is the card's folder name ("Storage Card").
// The enumeration is closed with FindClose.
HANDLE WINAPI FindFirstFlashCard(LPWIN32_FIND_DATAW findData);
BOOL WINAPI FindNextFlashCard(HANDLE find, LPWIN32_FIND_DATAW findData);

// The device's key-state query for a virtual key: non-zero for an arrow key
// when Up and Down move by rows on this device (a navigation pad), 0 for
// every other key.
DWORD WINAPI QueryKeyState(UINT virtualKey);

// --- The device's answers, routed to by <devicecompat.h> --------------------

// LoadStringW on the device: with a null buffer and size 0 it returns a
// pointer to the text inside the module (null when the id is missing), which
// a 64-bit int cannot hold. The result therefore converts both to int (the
// length, as LoadStringW returns it) and, by a cast, to the text pointer:
// `(LPCWSTR)LoadStringW(module, id, NULL, 0)`.
struct DeviceStringResult {
    int length;
    const wchar_t* text;
    operator int() const { return length; }
    explicit operator const wchar_t*() const { return text; }
};

BOOL WINAPI DeviceGetVersionExW(LPOSVERSIONINFOW info);
BOOL WINAPI DeviceSystemParametersInfoW(UINT action, UINT uiParam, PVOID pvParam, UINT winIni);
int WINAPI DeviceGetSystemMetrics(int index);
int WINAPI DeviceGetDeviceCaps(HDC dc, int index);
HGDIOBJ WINAPI DeviceGetStockObject(int object);
LONG WINAPI DeviceChangeDisplaySettingsExW(LPCWSTR deviceName, DEVMODEW* mode, HWND hwnd,
                                           DWORD flags, LPVOID param);
HWND WINAPI DeviceCreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style,
                                  int x, int y, int width, int height, HWND parent, HMENU menu,
                                  HINSTANCE instance, LPVOID param);
BOOL WINAPI DeviceSetForegroundWindow(HWND hwnd);
DeviceStringResult WINAPI DeviceLoadStringW(HINSTANCE instance, UINT id, LPWSTR buffer,
                                            int bufferMax);
HMODULE WINAPI DeviceLoadLibraryW(LPCWSTR fileName);
// Message boxes, dialogs and menus open on the device screen.
int WINAPI DeviceMessageBoxW(HWND owner, LPCWSTR text, LPCWSTR caption, UINT type);
INT_PTR WINAPI DeviceDialogBoxParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc,
                                     LPARAM param);
INT_PTR WINAPI DeviceDialogBoxIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog,
                                             HWND owner, DLGPROC proc, LPARAM param);
HWND WINAPI DeviceCreateDialogParamW(HINSTANCE instance, LPCWSTR name, HWND owner, DLGPROC proc,
                                     LPARAM param);
HWND WINAPI DeviceCreateDialogIndirectParamW(HINSTANCE instance, LPCDLGTEMPLATEW dialog,
                                             HWND owner, DLGPROC proc, LPARAM param);
BOOL WINAPI DeviceTrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner,
                                 const RECT* rect);
BOOL WINAPI DeviceTrackPopupMenuEx(HMENU menu, UINT flags, int x, int y, HWND owner,
                                   LPTPMPARAMS params);
void WINAPI DeviceGetLocalTime(LPSYSTEMTIME time);
void WINAPI DeviceGetSystemTime(LPSYSTEMTIME time);
void WINAPI DeviceGetSystemTimeAsFileTime(LPFILETIME time);
LANGID WINAPI DeviceGetUserDefaultLangID();
LANGID WINAPI DeviceGetUserDefaultUILanguage();
BOOL WINAPI DeviceFindClose(HANDLE find);
// Files on a storage card are named by the card ("\Storage Card\a.txt" or
// "Storage Card\a.txt"); every other path is the host's.
HANDLE WINAPI DeviceFindFirstFileW(LPCWSTR path, LPWIN32_FIND_DATAW findData);
DWORD WINAPI DeviceGetFileAttributesW(LPCWSTR path);
BOOL WINAPI DeviceGetDiskFreeSpaceExW(LPCWSTR path, PULARGE_INTEGER freeToCaller,
                                      PULARGE_INTEGER total, PULARGE_INTEGER totalFree);
HRESULT WINAPI DeviceCoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID iid,
                                      LPVOID* object);

// --- Facts for the other services of the emulated device ---------------------

// The device screen on the host's desktop, in screen coordinates.
RECT GetDeviceScreenRect();
// The screen below the device's title strip, where windows go
// (SPI_GETWORKAREA).
RECT GetDeviceWorkArea();
// Keeps the device's title strip up for as long as the window lives: a window
// laid out in the work area (a main window, a full-screen dialog or form).
// Called on the window's thread.
void HoldDeviceTitleStrip(HWND window);
// Where the device shows a window of that rectangle: moved into the work area
// only as far as it must, or, when it is centred and lies wholly off the
// screen, into the work area's middle.
RECT PlaceOnDeviceScreen(const RECT& window, bool centred);
// Every top-level window the calling thread makes from now on (message boxes,
// dialogs, menus, whoever makes them) opens on the device screen.
void KeepWindowsOnDeviceScreen();
// Makes a form (a dialog laid out for a desktop) the device's full-screen
// one: the work area's size, its fields as wide as the screen, its buttons in
// a row at the bottom.
void FitFormToDeviceScreen(HWND form);
// A length in device pixels for one given at 96 DPI.
int DeviceScale(int pixelsAt96);
