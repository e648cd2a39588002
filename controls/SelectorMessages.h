#pragma once

#include <windows.h>

// Messages of the input controls and their hosts, and the notification codes
// the controls send their parents in WM_COMMAND.

// Spin-field selectors (reminder, number, time).
constexpr UINT WM_SELECTOR_SET = WM_USER + 1000;     // 2024
constexpr UINT WM_SELECTOR_REDRAW = WM_USER + 1001;  // 2025
constexpr UINT WM_SELECTOR_GET = WM_USER + 1002;     // 2026
constexpr UINT WM_SELECTOR_GETSIZE = WM_USER + 1003; // 2027
constexpr UINT WM_SELECTOR_SETMAX = WM_USER + 1004;  // 2028

// Month selector.
constexpr UINT WM_MONTHSEL_SETDATE = WM_USER + 1010; // 2034
constexpr UINT WM_MONTHSEL_REDRAW = WM_USER + 1011;  // 2035
constexpr UINT WM_MONTHSEL_GETDATE = WM_USER + 1012; // 2036
constexpr UINT WM_MONTHSEL_GETSIZE = WM_USER + 1013; // 2037

// Number pad.
constexpr UINT WM_NUMPAD_ENABLESTARHASH = WM_USER + 1021; // 2045
constexpr UINT WM_NUMPAD_GETSIZE = WM_USER + 1022;        // 2046
constexpr UINT WM_NUMPAD_SETSIZE = WM_USER + 1023;        // 2047

// Between a control and its host.
constexpr UINT WM_SELECTOR_CONFIRM = WM_USER + 3000; // 4024
constexpr UINT WM_DATEGRID_OK = WM_USER + 3001;      // 4025
constexpr UINT WM_DATEGRID_CANCEL = WM_USER + 3002;  // 4026

// Notification codes (high word of wParam).
constexpr WORD MONTHSEL_CHANGED = 1000;
constexpr WORD MONTHSEL_TODAY = 1001;
constexpr WORD SELECTION_CONFIRMED = 3000;

// The action (centre) key arrives as this key-down before its Enter.
constexpr UINT VK_ACTION = 0x86; // VK_F23
// The phone keypad's star and hash keys.
constexpr UINT VK_STAR = 0x77; // VK_F8
constexpr UINT VK_HASH = 0x78; // VK_F9
