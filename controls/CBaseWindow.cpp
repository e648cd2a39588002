/*
 * Binds an object to a window handle and unbinds it again. For a class registered here, CreateWnd
 * passes the object through the creation parameter, and WindowProc stores it in the window's user
 * data during WM_CREATE; later messages find it there and go on to HandleMessage. A window whose
 * class has another procedure is subclassed instead, and its old procedure is kept for
 * CallDefaultProc until RestoreWindowProc puts it back. The remaining methods are helpers for the
 * bound window: size, timers, soft-key bar and pen gestures.
 */
#include "controls/CBaseWindow.h"

#include <aygshellext.h>
#include <devicecompat.h>

#include <initializer_list>

#include "controls/WindowCommon.h"
#include "core/DeviceTraits.h"
#include "core/GuardedCall.h"
#include "core/ProgramModule.h"

namespace {

// The class procedure as read back after the first registration; a window
// created from an existing class whose procedure differs is subclassed.
WNDPROC g_recordedProc = nullptr;

} // namespace

CBaseWindow::CBaseWindow()
{
    m_activateInfo.cbSize = sizeof(m_activateInfo);
}

CBaseWindow::~CBaseWindow()
{
    // The derived part of the object is gone by now, so an OnDestroy reached from here is the
    // empty one of this class. A derived class that needs its own OnDestroy must destroy the
    // window earlier.
    if (!m_hwnd)
        return;
    RestoreWindowProc(false);
    // Destroying passes WM_DESTROY through this object while it is still
    // bound, which unbinds it; an adopted window stays alive.
    if (!m_attached && IsWindow(m_hwnd))
        DestroyWindow(m_hwnd);
    Detach();
}

bool CBaseWindow::CreateWnd(const wchar_t* className, const wchar_t* windowName, DWORD style,
                            DWORD exStyle, int x, int y, int width, int height, HWND parent,
                            UINT id, HINSTANCE instance, LPARAM userValue, HBRUSH classBrush)
{
    if (m_hwnd)
        return false;
    HINSTANCE module = ProgramModule();
    WNDCLASSW existing = {};
    bool classExisted = GetClassInfoW(module, className, &existing) != FALSE;
    if (!classExisted) {
        WNDCLASSW wc = {};
        wc.style = CS_HREDRAW | CS_VREDRAW;
        wc.lpfnWndProc = WindowProc;
        wc.hInstance = module;
        wc.hbrBackground = classBrush;
        wc.lpszClassName = className;
        if (!RegisterClassW(&wc))
            return false;
        if (!g_recordedProc) {
            WNDCLASSW registered = {};
            if (GetClassInfoW(module, className, &registered))
                g_recordedProc = registered.lpfnWndProc;
        }
    }

    // These parameters live on the stack until CreateWindowExW returns, so OnCreate must copy what
    // it wants to keep and not store the pointer.
    WindowCreateParams params = {userValue, this};
    // The id is a child's; for a top-level window the desktop would read it
    // as a menu handle and refuse the window.
    HMENU menu = (style & WS_CHILD) ? reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)) : nullptr;
    HWND window = CreateWindowExW(exStyle, className, windowName, style, x, y, width, height,
                                  parent, menu, instance ? instance : module, &params);
    if (!window)
        return false;
    m_hwnd = window;
    // A window of such a class got its WM_CREATE in its own procedure, so OnCreate does not run
    // for it. Subclass also marks the window as attached, which makes the destructor leave it
    // alive.
    if (classExisted &&
        reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC)) != g_recordedProc)
        Subclass(window);
    return m_hwnd != nullptr;
}

LRESULT CALLBACK CBaseWindow::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_CREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        auto* params = create ? static_cast<WindowCreateParams*>(create->lpCreateParams) : nullptr;
        if (params && params->object) {
            CBaseWindow* self = params->object;
            // The handle and the user data are set before OnCreate, so the handler can already
            // create children and receive messages through this object.
            self->m_hwnd = window;
            SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
            GuardedCall(
                L"CBaseWindow::OnCreate", [&] { self->OnCreate(params); }, [] {});
            // The answer is 0 whatever OnCreate did: creation goes on, and a SetHandled made there
            // does not change the result.
            return 0;
        }
    }
    auto* self = reinterpret_cast<CBaseWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // The desktop sends non-client creation and sizing messages before the
    // object is bound and WM_NCDESTROY after it is gone: they need the
    // default procedure.
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    return self->HandleMessage(message, wParam, lParam);
}

// Records the handle without touching the window's procedure, so messages do not reach the object
// until Subclass is called. Attaching the same window again succeeds; another one is refused until
// Detach.
bool CBaseWindow::Attach(HWND window)
{
    if (!window || !IsWindow(window))
        return false;
    if (m_hwnd && m_hwnd != window)
        return false;
    m_hwnd = window;
    m_attached = TRUE;
    return true;
}

bool CBaseWindow::Subclass(HWND window)
{
    // A second subclassing is refused: it would save WindowProc as the previous procedure, and
    // CallDefaultProc would then call itself without end.
    if (!Attach(window) || m_previousProc)
        return false;
    m_previousProc = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(window, GWLP_WNDPROC));
    // The object is stored before the procedure is swapped, so the first message through
    // WindowProc already finds it.
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(WindowProc));
    return true;
}

void CBaseWindow::Detach()
{
    RestoreWindowProc(true);
}

// Without detach, the old procedure is put back but the handle and the user data stay, so the
// destructor can still destroy the window. With detach, the object also forgets the window and can
// be bound to another one.
void CBaseWindow::RestoreWindowProc(bool detach)
{
    bool exists = m_hwnd && IsWindow(m_hwnd);
    if (exists && m_previousProc)
        SetWindowLongPtrW(m_hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previousProc));
    m_previousProc = nullptr;
    if (!detach)
        return;
    // Messages still to come, such as WM_NCDESTROY, then find no object and take the default path
    // in WindowProc.
    if (exists)
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
    m_hwnd = nullptr;
    m_attached = FALSE;
}

LRESULT CBaseWindow::CallDefaultProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    if (m_previousProc)
        return CallWindowProcW(m_previousProc, m_hwnd, message, wParam, lParam);
    return DefWindowProcW(m_hwnd, message, wParam, lParam);
}

// Fills the parent's client area. A hidden window is moved only with force, and then without a
// repaint.
void CBaseWindow::FitToParent(bool force)
{
    if (!m_hwnd)
        return;
    bool visible = IsWindowVisible(m_hwnd) != FALSE;
    if (!visible && !force)
        return;
    RECT client = {};
    GetClientRect(GetParent(m_hwnd), &client);
    MoveWindow(m_hwnd, 0, 0, client.right - client.left, client.bottom - client.top, visible);
}

BOOL CBaseWindow::SetWindowPos(HWND insertAfter, int x, int y, int width, int height, UINT flags)
{
    if (!m_hwnd)
        return FALSE;
    return ::SetWindowPos(m_hwnd, insertAfter, x, y, width, height, flags);
}

UINT_PTR CBaseWindow::SetTimer(UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    return ::SetTimer(m_hwnd, id, elapse, procedure);
}

HWND CBaseWindow::CreateMenuBar(HINSTANCE resources, UINT_PTR menu, BOOL keepSipButton, DWORD flags)
{
    return ReplaceMenuBar(&m_menuBar, m_hwnd, resources, menu, keepSipButton, flags);
}

void CBaseWindow::DestroyMenuBar()
{
    // A bar that another window has taken over is that window's now.
    if (m_menuBar && GetSoftKeyBarParent(m_menuBar) == m_hwnd)
        DestroyWindow(m_menuBar);
    m_menuBar = nullptr;
}

int CBaseWindow::OverrideSoftKeys(UINT key1, UINT key2, UINT key3, UINT key4, UINT key5, WORD mask,
                                  WORD bits)
{
    // A window that made no bar of its own falls back on the one the shell finds for it.
    HWND bar = m_menuBar ? m_menuBar : SHFindMenuBar(m_hwnd);
    if (!bar)
        return 0;
    LPARAM override = MAKELPARAM(mask, bits);
    PostMessageW(bar, SHCMBM_OVERRIDEKEY, key1, override);
    for (UINT key : {key2, key3, key4, key5})
        if (key)
            PostMessageW(bar, SHCMBM_OVERRIDEKEY, key, override);
    return 1;
}

DWORD CBaseWindow::RecognizeTapAndHold(int x, int y, DWORD flags)
{
    if (!GetDeviceTraits().touchScreen)
        return 0;
    // The request is cleared and filled anew for each call, so nothing of an earlier gesture
    // remains in it.
    m_gesture = {};
    m_gesture.cbSize = sizeof(m_gesture);
    m_gesture.hwndClient = m_hwnd;
    m_gesture.ptDown = {x, y};
    m_gesture.dwFlags = flags;
    return SHRecognizeGesture(&m_gesture);
}

// Compares the point with the last pen-down, which DispatchPen records. A stroke must start in one
// outer quarter of the window and end in the opposite one. In a client area 240 wide, width is 241
// and quarterWidth 60: from x = 30 to x = 200 gives 2, since 200 > 181. The horizontal test comes
// first, so a stroke from corner to corner counts as left or right.
int CBaseWindow::GetFlickDirection(int x, int y) const
{
    constexpr DWORD kFlickMilliseconds = 700;
    // The unsigned subtraction stays right when the tick count wraps round to 0.
    if (!GetDeviceTraits().touchScreen || GetTickCount() - m_penDownTime > kFlickMilliseconds)
        return 0;
    RECT client = {};
    GetClientRect(m_hwnd, &client);
    int width = client.right - client.left + 1;
    int height = client.bottom - client.top + 1;
    int quarterWidth = width / 4;
    int quarterHeight = height / 4;
    // A start at exactly 0, which is also the value before the first pen-down, does not count on
    // this axis.
    if (m_penDownX > 0) {
        if (m_penDownX < quarterWidth && x > width - quarterWidth)
            return 2;
        if (m_penDownX > width - quarterWidth && x < quarterWidth)
            return 1;
    }
    if (m_penDownY > 0) {
        if (m_penDownY < quarterHeight && y > height - quarterHeight)
            return 4;
        if (m_penDownY > height - quarterHeight && y < quarterHeight)
            return 3;
    }
    return 0;
}
