#pragma once

#include <windows.h>

// The window class of the program's main window, by which a second start
// finds the running instance.
constexpr wchar_t kMainWindowClass[] = L"Corv.Tarvel";

// The private messages of the main window. Every one is posted, never sent.
constexpr UINT WM_PIM_NOTIFY = 0x8001;
constexpr UINT WM_APPTS_LOADED = 0x8003; // wParam first day, lParam last day
constexpr UINT WM_CONTACTS_LOADED = 0x8004;
constexpr UINT WM_TASKS_LOADED = 0x8005;
constexpr UINT WM_STATE_CHANGED = 0x8014; // lParam 1 date and time, 2 ActiveSync
constexpr UINT WM_SWITCH_VIEW = 0x801E;   // wParam view id, lParam day number or 0
constexpr UINT WM_STEP_VIEW = 0x801F;     // wParam +1 next, -1 previous
constexpr UINT WM_VIEW_SELECT = 0x8020;
constexpr UINT WM_UPDATE_DOWNLOADED = 0x8064; // wParam success, lParam bytes received
constexpr UINT WM_RELOAD_COLORS = 0x80C8;     // wParam 1
constexpr UINT WM_SAVE_SETTINGS = 0x80C9;
constexpr UINT WM_RELOAD_OPTIONS = 0x80CA;

// What the main window passes on to the current view.
constexpr UINT WM_VIEW_APPTS_LOADED = 0x800A;
constexpr UINT WM_VIEW_TASKS_LOADED = 0x800B;
constexpr UINT WM_VIEW_CONTACTS_LOADED = 0x800C;
