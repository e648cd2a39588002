#pragma once

#include <windows.h>

// The shell calls that the window base makes (soft-key bar, activation and
// setting-change handling, tap and hold), behind one table, so that the window
// code does not depend on how the shell is provided. The records have the
// shell's own layout.

struct ShellActivateInfo {  // SHACTIVATEINFO
    DWORD cbSize;
    HWND hwndLastFocus;
    UINT flags;
};

struct ShellGestureInfo {  // SHRGINFO
    DWORD cbSize;
    HWND hwndClient;
    POINT ptDown;
    DWORD dwFlags;
};

struct ShellMenuBarInfo {  // SHMENUBARINFO
    DWORD cbSize;
    HWND hwndParent;
    DWORD dwFlags;
    UINT nToolBarId;
    HINSTANCE hInstRes;
    int nBmpId;
    int cBmpImages;
    HWND hwndMB;
    COLORREF clrBk;
};

constexpr DWORD kShellHideSipButton = 0x0004;     // SHCMBF_HIDESIPBUTTON
constexpr UINT kShellOverrideKey = WM_USER + 403;  // SHCMBM_OVERRIDEKEY
constexpr DWORD kGestureContextMenu = 1000;       // GN_CONTEXTMENU
constexpr DWORD kGestureReturnCommand = 1;        // SHRG_RETURNCMD

struct ShellServices {
    BOOL (*createMenuBar)(ShellMenuBarInfo* info);
    HWND (*findMenuBar)(HWND window);
    DWORD (*recognizeGesture)(ShellGestureInfo* info);
    BOOL (*handleActivate)(HWND window, WPARAM wParam, LPARAM lParam, ShellActivateInfo* info,
                           DWORD flags);
    BOOL (*handleSettingChange)(HWND window, WPARAM wParam, LPARAM lParam,
                                ShellActivateInfo* info);
};

// Without a shell there is no soft-key bar and no gesture: bars are not made
// or found, every gesture is a plain tap, and activation needs no handling.
ShellServices NoShellServices();
const ShellServices& GetShellServices();
void SetShellServices(const ShellServices& services);
