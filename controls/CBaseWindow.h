#pragma once

#include <windows.h>
#include <aygshell.h>

#include "core/CMemoryDC.h"

class CBaseWindow;

// The creation parameter CreateWnd hands to CreateWindowExW.
struct WindowCreateParams {
    LPARAM userValue;
    CBaseWindow* object;
};

constexpr UINT kMessagePrivate3FD = 0x03FD;
constexpr UINT kMessagePimItemDeletedLocal = 0x8101; // PIM_ITEM_DELETED_LOCAL

// Runs before any window of the program opens a menu: the application's
// update-check scheduling step, which start-up installs.
using MenuPopupHook = void (*)();
void SetMenuPopupHook(MenuPopupHook hook);

// The root of every window object that owns a window of its own. It binds one
// object to one window, registers window classes on first use, turns each
// message into a call of one of its 40 handler slots and passes what no
// handler claimed to the default procedure. A handler claims a message with
// SetHandled (and its result). UI thread only.
class CBaseWindow {
public:
    static constexpr UINT_PTR kDelayedActionTimer = 500;

    CBaseWindow();
    virtual ~CBaseWindow();
    CBaseWindow(const CBaseWindow&) = delete;
    CBaseWindow& operator=(const CBaseWindow&) = delete;

    // The handler slots, in their fixed order.
    virtual void Reserved1() {}
    virtual void OnCreate(WindowCreateParams* params);
    virtual void OnDestroy() {}
    virtual void OnClose() {}
    virtual void OnActivate(UINT state, BOOL minimized, HWND other);
    virtual void OnPaint(CMemoryDC& dc, PAINTSTRUCT& paint);
    virtual void OnEraseBkgnd(HDC dc);
    virtual void OnMeasureItem(WPARAM wParam, LPARAM lParam);
    virtual void OnDrawItem(WPARAM wParam, LPARAM lParam);
    virtual void Reserved2() {}
    virtual void OnCommand(UINT id, HWND control, UINT code);
    virtual void OnNotify(NMHDR* header, HWND sender, UINT_PTR senderId, UINT code);
    virtual void OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    virtual void OnTimer(UINT_PTR id);
    virtual void OnDelayedAction(LPARAM argument);
    virtual void OnSize(UINT type, int width, int height);
    virtual void OnMove(int x, int y, int screenX, int screenY);
    virtual void OnWindowPosChanged(WINDOWPOS* position, WPARAM wParam);
    virtual void OnVScroll(HWND bar, UINT code, int position, SCROLLINFO& info);
    virtual void OnHScroll(HWND bar, UINT code, int position, SCROLLINFO& info);
    virtual void OnInitMenuPopup(HMENU menu, UINT index, BOOL systemMenu);
    virtual void OnEnterMenuLoop(WPARAM wParam);
    virtual void OnExitMenuLoop(WPARAM wParam);
    virtual void OnSettingChange(WPARAM wParam, LPARAM lParam);
    virtual void OnCtlColor(HDC dc, HWND control, int kind);
    virtual void OnGetDlgCode(LPARAM lParam, WPARAM wParam);
    virtual void OnHotKey(int id, UINT modifiers, UINT virtualKey);
    virtual void OnKeyDown(UINT virtualKey, LPARAM keyData);
    virtual void OnKeyUp(UINT virtualKey, LPARAM keyData);
    virtual void OnChar(wchar_t character, LPARAM keyData);
    virtual void OnHelp() {}
    virtual void OnPenDown(UINT keys, int x, int y, int screenX, int screenY);
    virtual void OnPenUp(UINT keys, int x, int y, int screenX, int screenY);
    virtual void OnPenMove(UINT keys, int x, int y, int screenX, int screenY);
    virtual void OnCaptureChanged(LPARAM lParam, WPARAM wParam);
    virtual void OnKillFocus(HWND gaining);
    virtual void OnSetFocus(HWND losing);
    virtual void OnPrivate3FD(LPARAM lParam, WPARAM wParam);
    virtual void OnPimItemDeletedLocal(LPARAM lParam, WPARAM wParam);
    virtual void OnContextMenu(HWND window, int screenX, int screenY, int clientX, int clientY,
                               BOOL keyboard);

    // Registers the class on first use and creates the window bound to this
    // object; false when the object has a window already or creation fails.
    // A null instance means the executable's module.
    bool CreateWnd(const wchar_t* className, const wchar_t* windowName, DWORD style, DWORD exStyle,
                   int x, int y, int width, int height, HWND parent, UINT id, HINSTANCE instance,
                   LPARAM userValue, HBRUSH classBrush);
    void FitToParent(bool force);
    BOOL SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags);
    UINT_PTR SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure);

    // The menu is a resource id, or with SHCMBF_HMENU in the flags a menu handle.
    HWND CreateMenuBar(HINSTANCE resources, UINT_PTR menu, BOOL keepSipButton, DWORD flags);
    void DestroyMenuBar();
    // Posts the key override for key1 and for each other non-zero key to the
    // soft-key bar; 0 when there is no bar.
    int OverrideSoftKeys(UINT key1, UINT key2, UINT key3, UINT key4, UINT key5, WORD mask,
                         WORD bits);
    // The shell's verdict on a pen held at (x, y): the context-menu gesture or
    // 0 for a tap; always 0 without a touch screen.
    DWORD RecognizeTapAndHold(int x, int y, DWORD flags);
    // 1 left, 2 right, 3 up, 4 down for a quick stroke across the window since
    // the last pen-down; 0 otherwise.
    int GetFlickDirection(int x, int y) const;

    bool Attach(HWND window);
    bool Subclass(HWND window);
    // Puts back a subclassed window's procedure and unbinds the object.
    void Detach();

    HWND GetHwnd() const { return m_hwnd; }
    HWND GetMenuBar() const { return m_menuBar; }
    bool IsAttached() const { return m_attached != 0; }
    bool IsSubclassed() const { return m_previousProc != nullptr; }

protected:
    // Claims the message being handled; it then returns the result.
    void SetHandled(LRESULT result = 0)
    {
        m_handled = TRUE;
        m_result = result;
    }
    LRESULT CallDefaultProc(UINT message, WPARAM wParam, LPARAM lParam);
    void RestoreWindowProc(bool detach);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    HWND m_hwnd = nullptr;
    HWND m_menuBar = nullptr;
    WNDPROC m_previousProc = nullptr;
    SHACTIVATEINFO m_activateInfo = {};
    BOOL m_attached = FALSE;
    BOOL m_handled = FALSE;
    LRESULT m_result = 0;
    // Passed to OnDelayedAction when timer 500, which the derived class
    // starts itself, fires.
    LPARAM m_delayedActionArgument = 0;
    SHRGINFO m_gesture = {};
    int m_penDownX = 0;
    int m_penDownY = 0;
    DWORD m_penDownTime = 0;

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void DispatchPen(UINT message, WPARAM wParam, LPARAM lParam);
    void DispatchContextMenu(LPARAM lParam);
    void DispatchScroll(UINT message, WPARAM wParam, LPARAM lParam);
    void DispatchPaint();
};
