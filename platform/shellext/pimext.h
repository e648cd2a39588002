#pragma once

// PIM add-ins of the emulated device: DLLs registered for a PIM context that
// the Calendar, Tasks and Contacts programs offer in their item menus. Each is
// a sub-key (any name) of
//   HKLM\SOFTWARE\Microsoft\PimApps\PimExtensions\<context>\AddIns
// with the text values "DLL" (the DLL's path) and "Menu" (the menu text), and
// the DLL exports "CePimCommand".

#include <windows.h>

#define PIMEXT_KEY L"SOFTWARE\\Microsoft\\PimApps\\PimExtensions"

// The kind of program calling the add-in.
#define PIMEXT_KIND_CALENDAR 0
#define PIMEXT_KIND_TASKS 1
#define PIMEXT_KIND_CONTACTS 2

// The export, called with the program's window, its kind, the number of
// items and their oids, and a reserved null. The result is the add-in's own.
typedef HRESULT(WINAPI* PFN_CePimCommand)(HWND hwnd, int kind, int cItems, const DWORD* rgOids,
                                          void* pReserved);
#define PIMEXT_COMMAND_EXPORT "CePimCommand"
