#pragma once

#include <windows.h>

class CApplication;

// The main window's procedure: binds the application object on WM_CREATE and
// hands everything else to OnMainMessage. Its class installs it under the
// guard, which stops and logs what it lets out.
LRESULT CALLBACK MainWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT OnMainMessage(CApplication* app, UINT message, WPARAM wParam, LPARAM lParam);

// Runs until WM_QUIT, or until the message queue fails; returns 1.
int RunMessageLoop();

// The deferred step after start-up, run once: by timer 501, at once when the
// splash delay is 0, or by the first key-up. It first tells of a damaged
// store, found when the program logged on.
void PostStartup(CApplication* app);

// What the user and the log are told of a damaged store.
constexpr UINT kIdsStoreDamaged = 5024;

// Offers to take the shell's Calendar, Contacts and Tasks links over, unless
// the options say no or one of them starts this program already.
void PromptDefaultLinks(CApplication* app);

// The splash: the tile picture over the client area and the product's
// picture in its middle, drawn off-screen and shown at once.
void PaintSplash(CApplication* app, const PAINTSTRUCT& paint);

// Registers the date-and-time and ActiveSync state notifications, which reach
// the main window as WM_STATE_CHANGED.
void RegisterStateNotifications(CApplication* app);
