#pragma once

#include <windows.h>

// The main window's private messages. Every one is posted, never sent; the
// PIM data layer, the update downloader, the state notifications and a second
// instance of the program reach the main window only through them.
constexpr UINT WM_PIM_NOTIFY = 0x8001;         // drain the item-change queue
constexpr UINT WM_APPTS_LOADED = 0x8003;       // first day, last day
constexpr UINT WM_CONTACTS_LOADED = 0x8004;
constexpr UINT WM_TASKS_LOADED = 0x8005;
constexpr UINT WM_STATE_CHANGED = 0x8014;      // lParam 1 date and time, 2 ActiveSync
constexpr UINT WM_SWITCH_VIEW = 0x801E;        // view id, day number or 0
constexpr UINT WM_STEP_VIEW = 0x801F;          // +1 next, -1 previous (signed)
constexpr UINT WM_VIEW_SELECT = 0x8020;
constexpr UINT WM_UPDATE_DOWNLOADED = 0x8064;  // succeeded, bytes received
constexpr UINT WM_UPDATE_CHECKED = 0x8065;     // the scheduled check's outcome
constexpr UINT WM_RELOAD_COLORS = 0x80C8;
constexpr UINT WM_SAVE_SETTINGS = 0x80C9;
constexpr UINT WM_RELOAD_OPTIONS = 0x80CA;

// What the main window posts on to the current view.
constexpr UINT WM_VIEW_APPTS_LOADED = 0x800A;  // first day, last day
constexpr UINT WM_VIEW_TASKS_LOADED = 0x800B;
constexpr UINT WM_VIEW_CONTACTS_LOADED = 0x800C;
// From a view's date band: forward, back, the "today" area, the title (pick a
// date) and a weekday cell (its offset).
constexpr UINT WM_NAVBAR_HOT1 = 32808;
constexpr UINT WM_NAVBAR_HOT2 = 32809;
constexpr UINT WM_NAVBAR_HOT3 = 32810;
constexpr UINT WM_NAVBAR_TITLE = 32811;
constexpr UINT WM_NAVBAR_DAY = 32812;

// The views' own messages, posted to a view's window.
constexpr UINT WM_SEARCH_FOCUS_EDIT = 2024; // the Search view's edit box takes the focus
constexpr UINT WM_SEARCH_FOCUS_LIST = 2025; // the first result is selected and focused
constexpr UINT WM_SEARCH_ENTER = 2026;      // stop the running search or start one
constexpr UINT WM_LIST_TASK_TOGGLED = 5024; // a task's completion was toggled in a list
constexpr UINT WM_MONTH_RETRY_LOAD = 5026;  // the Month loader found the lock busy
constexpr UINT WM_VIEW_WAIT_CURSOR = 5027;  // a loader asks its window for the wait cursor

// Values of WM_STATE_CHANGED's lParam: which registration reported.
constexpr LPARAM kStateDateTime = 1;
constexpr LPARAM kStateActiveSync = 2;

// The main window's timers.
constexpr UINT_PTR kTimerPostStart = 501;    // App.SplashDelay milliseconds
constexpr UINT_PTR kTimerStateNotify = 502;  // registers the state notifications
constexpr UINT_PTR kTimerSaveAgain = 503;    // the save verb's files, not written yet
constexpr UINT kSaveAgainDelay = 500;
constexpr UINT kStateNotifyDelay = 20000;

// The Contacts view's loader hands its results to the window's thread.
constexpr UINT WM_VIEW_CONTACTS_REFRESH = 5030;  // wParam 1 when the contact cache is complete
constexpr UINT WM_VIEW_CONTACTS_PICTURES = 5031; // wParam 1 when a picture was found
