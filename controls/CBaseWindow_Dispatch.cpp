/*
 * Turns each message of a bound window into a handler call and decides what the window answers.
 * HandleMessage guards the call; Dispatch clears the claim, unpacks the parameters, calls the
 * handler and returns either the claimed result or that of the default procedure. Painting, pen,
 * scrolling and context menus have helpers that prepare coordinates or a drawing context first.
 * WM_DESTROY, WM_HIBERNATE and WM_EXITMENULOOP leave the switch early with their own order of
 * steps. A pen-down also stores the start point and time that GetFlickDirection reads later.
 */
#include "controls/CBaseWindow.h"

#include <devicecompat.h>

#include "controls/WindowCommon.h"

#include <atomic>

#include "core/GuardedCall.h"

namespace {

// Relaxed order is enough because the pointer stands alone: no other data is published with it.
// Null means no hook.
std::atomic<MenuPopupHook> g_menuPopupHook{nullptr};

// Popup windows count as top-level too, since the test looks at nothing but the child style.
bool IsTopLevel(HWND window)
{
    return (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) == 0;
}

} // namespace

void SetMenuPopupHook(MenuPopupHook hook)
{
    g_menuPopupHook.store(hook, std::memory_order_relaxed);
}

LRESULT CBaseWindow::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    // Both are copied before the call because a handler may unbind the object, which clears the
    // members. The fallback then still knows which window and procedure to use.
    HWND window = m_hwnd;
    WNDPROC previous = m_previousProc;
    // When a handler fails, the message gets what the window would have done
    // without this object.
    return GuardedCall(
        L"CBaseWindow::HandleMessage", [&] { return Dispatch(message, wParam, lParam); },
        [&] {
            if (previous)
                return CallWindowProcW(previous, window, message, wParam, lParam);
            return DefWindowProcW(window, message, wParam, lParam);
        });
}

LRESULT CBaseWindow::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    // The claim belongs to the object, not to one message. A message sent to this window from
    // inside a handler passes through here as well and resets it, so a handler should call
    // SetHandled after such calls. The claim is read once the handler has returned, so the handler
    // must not delete the object.
    m_handled = FALSE;
    m_result = 0;

    switch (message) {
    case WM_DESTROY: {
        // The handler runs while the window is still bound and can use m_hwnd. The handle and the
        // old procedure are then saved, because RestoreWindowProc clears both and the message must
        // still be passed on.
        OnDestroy();
        HWND window = m_hwnd;
        WNDPROC previous = m_previousProc;
        RestoreWindowProc(true);
        if (m_handled)
            return m_result;
        // A subclassed window's own procedure still needs its destroy message.
        if (previous)
            return CallWindowProcW(previous, window, message, wParam, lParam);
        return DefWindowProcW(window, message, wParam, lParam);
    }
    // No handler sees this message; it goes straight to the default procedure.
    case WM_HIBERNATE:
        return CallDefaultProc(message, wParam, lParam);
    case WM_EXITMENULOOP: {
        // The default procedure runs first, so OnExitMenuLoop sees the window after that work. Its
        // claim has no effect, as the result is already taken.
        LRESULT result = CallDefaultProc(message, wParam, lParam);
        OnExitMenuLoop(wParam);
        return result;
    }
    case WM_CLOSE:
        OnClose();
        break;
    case WM_ACTIVATE:
        // The shell call keeps its state in m_activateInfo, which WM_SETTINGCHANGE shares, and is
        // made whether or not the handler claims the message. Child windows are left out.
        if (IsTopLevel(m_hwnd))
            SHHandleWMActivate(m_hwnd, wParam, lParam, &m_activateInfo, 0);
        OnActivate(LOWORD(wParam), HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        break;
    case WM_PAINT:
        DispatchPaint();
        break;
    case WM_ERASEBKGND:
        OnEraseBkgnd(reinterpret_cast<HDC>(wParam));
        break;
    case WM_MEASUREITEM:
        OnMeasureItem(wParam, lParam);
        break;
    // A colour change shares the drawing slot but brings no DRAWITEMSTRUCT, so OnDrawItem must
    // check lParam before reading through it.
    case WM_DRAWITEM:
    case WM_SYSCOLORCHANGE:
        OnDrawItem(wParam, lParam);
        break;
    case WM_COMMAND:
        OnCommand(LOWORD(wParam), reinterpret_cast<HWND>(lParam), HIWORD(wParam));
        break;
    case WM_NOTIFY: {
        auto* header = reinterpret_cast<NMHDR*>(lParam);
        // A null header still reaches the handler, with zeros for the other values, so OnNotify
        // must test the pointer itself.
        OnNotify(header, header ? header->hwndFrom : nullptr, header ? header->idFrom : 0,
                 header ? header->code : 0);
        break;
    }
    case WM_TIMER:
        if (wParam == kDelayedActionTimer) {
            // Killed first: the delayed action runs once per SetTimer.
            KillTimer(m_hwnd, kDelayedActionTimer);
            OnDelayedAction(m_delayedActionArgument);
        } else {
            OnTimer(wParam);
        }
        break;
    case WM_SIZE:
        OnSize(static_cast<UINT>(wParam), static_cast<short>(LOWORD(lParam)),
               static_cast<short>(HIWORD(lParam)));
        break;
    case WM_MOVE: {
        POINT point = {LOWORD(lParam), HIWORD(lParam)};
        POINT screen = point;
        ClientToScreen(m_hwnd, &screen);
        OnMove(point.x, point.y, screen.x, screen.y);
        break;
    }
    case WM_WINDOWPOSCHANGED:
        OnWindowPosChanged(reinterpret_cast<WINDOWPOS*>(lParam), wParam);
        break;
    case WM_VSCROLL:
    case WM_HSCROLL:
        DispatchScroll(message, wParam, lParam);
        break;
    case WM_INITMENUPOPUP:
        // The hook runs before the handler, so whatever it does is finished when OnInitMenuPopup
        // prepares the menu.
        if (MenuPopupHook hook = g_menuPopupHook.load(std::memory_order_relaxed))
            hook();
        OnInitMenuPopup(reinterpret_cast<HMENU>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_ENTERMENULOOP:
        OnEnterMenuLoop(wParam);
        break;
    case WM_SETTINGCHANGE:
        if (IsTopLevel(m_hwnd))
            SHHandleWMSettingChange(m_hwnd, wParam, lParam, &m_activateInfo);
        OnSettingChange(wParam, lParam);
        break;
    case WM_GETDLGCODE:
        OnGetDlgCode(lParam, wParam);
        break;
    case WM_HOTKEY:
        OnHotKey(static_cast<int>(wParam), LOWORD(lParam), HIWORD(lParam));
        break;
    case WM_KEYDOWN:
        OnKeyDown(static_cast<UINT>(wParam), lParam);
        break;
    case WM_KEYUP:
        OnKeyUp(static_cast<UINT>(wParam), lParam);
        break;
    case WM_CHAR:
        OnChar(static_cast<wchar_t>(LOWORD(wParam)), lParam);
        break;
    case WM_HELP:
        OnHelp();
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MOUSEMOVE:
        DispatchPen(message, wParam, lParam);
        break;
    case WM_CAPTURECHANGED:
        OnCaptureChanged(lParam, wParam);
        break;
    case WM_KILLFOCUS:
        OnKillFocus(reinterpret_cast<HWND>(wParam));
        break;
    case WM_SETFOCUS:
        OnSetFocus(reinterpret_cast<HWND>(wParam));
        break;
    case kMessagePrivate3FD:
        OnPrivate3FD(lParam, wParam);
        break;
    case kMessagePimItemDeletedLocal:
        OnPimItemDeletedLocal(lParam, wParam);
        break;
    case WM_CONTEXTMENU:
        DispatchContextMenu(lParam);
        break;
    default:
        // A kind of 0 or more marks a colour request, whose brush the handler returns through
        // SetHandled. Any other message without a case above goes to OnMessage.
        if (const int kind = CtlColorKind(message); kind >= 0)
            OnCtlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam), kind);
        else
            OnMessage(message, wParam, lParam);
        break;
    }

    if (m_handled)
        return m_result;
    // An unclaimed message gets its normal treatment after the handler has seen it, so an override
    // that does nothing leaves the window's behaviour as it was.
    return CallDefaultProc(message, wParam, lParam);
}

void CBaseWindow::DispatchPaint()
{
    PAINTSTRUCT paint = {};
    HDC dc = BeginPaint(m_hwnd, &paint);
    CMemoryDC memory(dc);
    OnPaint(memory, paint);
    // Areas that OnPaint invalidated in this window are dropped here, so a handler cannot ask for
    // another paint that way. An unclaimed WM_PAINT still goes to the default procedure
    // afterwards, which then finds nothing left to paint.
    ValidateRect(m_hwnd, nullptr);
    // What the handler selected is put back before the context is given back.
    memory.Detach();
    EndPaint(m_hwnd, &paint);
}

void CBaseWindow::DispatchPen(UINT message, WPARAM wParam, LPARAM lParam)
{
    int x = LOWORD(lParam);
    int y = HIWORD(lParam);
    POINT screen = {x, y};
    ClientToScreen(m_hwnd, &screen);
    UINT keys = static_cast<UINT>(wParam);
    if (message == WM_LBUTTONDOWN) {
        // Stored before OnPenDown runs, so GetFlickDirection works from any later pen handler.
        // Moves and pen-up leave the start point alone.
        m_penDownX = x;
        m_penDownY = y;
        m_penDownTime = GetTickCount();
        OnPenDown(keys, x, y, screen.x, screen.y);
    } else if (message == WM_LBUTTONUP) {
        OnPenUp(keys, x, y, screen.x, screen.y);
    } else {
        OnPenMove(keys, x, y, screen.x, screen.y);
    }
}

void CBaseWindow::DispatchContextMenu(LPARAM lParam)
{
    // (-1, -1) is a request from the keyboard, which has no point.
    if (LOWORD(lParam) == 0xFFFF && HIWORD(lParam) == 0xFFFF) {
        // Both pairs of coordinates are -1 here, so the handler has to choose the menu's place
        // itself.
        OnContextMenu(m_hwnd, -1, -1, -1, -1, TRUE);
        return;
    }
    // The casts keep the sign of points left of or above the screen's origin: 0xFFF6 becomes -10,
    // not 65526.
    POINT screen = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    POINT client = screen;
    ScreenToClient(m_hwnd, &client);
    OnContextMenu(m_hwnd, screen.x, screen.y, client.x, client.y, FALSE);
}

// Gives the handler the scroll state along with the message. The state is that of the window's own
// bar, even when bar names a separate scroll-bar control; if the window has no such bar, the
// fields stay zero.
void CBaseWindow::DispatchScroll(UINT message, WPARAM wParam, LPARAM lParam)
{
    SCROLLINFO info = {};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL;
    bool vertical = message == WM_VSCROLL;
    GetScrollInfo(m_hwnd, vertical ? SB_VERT : SB_HORZ, &info);
    HWND bar = reinterpret_cast<HWND>(lParam);
    UINT code = LOWORD(wParam);
    // The message carries just 16 bits of position, so for ranges beyond 32767 a handler should
    // take nTrackPos from info, which is 32 bits wide.
    int position = static_cast<short>(HIWORD(wParam));
    if (vertical)
        OnVScroll(bar, code, position, info);
    else
        OnHScroll(bar, code, position, info);
}

// The slots do nothing unless a derived class handles them.
void CBaseWindow::OnCreate(WindowCreateParams*) {}
void CBaseWindow::OnActivate(UINT, BOOL, HWND) {}
void CBaseWindow::OnPaint(CMemoryDC&, PAINTSTRUCT&) {}
void CBaseWindow::OnEraseBkgnd(HDC) {}
void CBaseWindow::OnMeasureItem(WPARAM, LPARAM) {}
void CBaseWindow::OnDrawItem(WPARAM, LPARAM) {}
void CBaseWindow::OnCommand(UINT, HWND, UINT) {}
void CBaseWindow::OnNotify(NMHDR*, HWND, UINT_PTR, UINT) {}
void CBaseWindow::OnMessage(UINT, WPARAM, LPARAM) {}
void CBaseWindow::OnTimer(UINT_PTR) {}
void CBaseWindow::OnDelayedAction(LPARAM) {}
void CBaseWindow::OnSize(UINT, int, int) {}
void CBaseWindow::OnMove(int, int, int, int) {}
void CBaseWindow::OnWindowPosChanged(WINDOWPOS*, WPARAM) {}
void CBaseWindow::OnVScroll(HWND, UINT, int, SCROLLINFO&) {}
void CBaseWindow::OnHScroll(HWND, UINT, int, SCROLLINFO&) {}
void CBaseWindow::OnInitMenuPopup(HMENU, UINT, BOOL) {}
void CBaseWindow::OnEnterMenuLoop(WPARAM) {}
void CBaseWindow::OnExitMenuLoop(WPARAM) {}
void CBaseWindow::OnSettingChange(WPARAM, LPARAM) {}
void CBaseWindow::OnCtlColor(HDC, HWND, int) {}
void CBaseWindow::OnGetDlgCode(LPARAM, WPARAM) {}
void CBaseWindow::OnHotKey(int, UINT, UINT) {}
void CBaseWindow::OnKeyDown(UINT, LPARAM) {}
void CBaseWindow::OnKeyUp(UINT, LPARAM) {}
void CBaseWindow::OnChar(wchar_t, LPARAM) {}
void CBaseWindow::OnPenDown(UINT, int, int, int, int) {}
void CBaseWindow::OnPenUp(UINT, int, int, int, int) {}
void CBaseWindow::OnPenMove(UINT, int, int, int, int) {}
void CBaseWindow::OnCaptureChanged(LPARAM, WPARAM) {}
void CBaseWindow::OnKillFocus(HWND) {}
void CBaseWindow::OnSetFocus(HWND) {}
void CBaseWindow::OnPrivate3FD(LPARAM, WPARAM) {}
void CBaseWindow::OnPimItemDeletedLocal(LPARAM, WPARAM) {}
void CBaseWindow::OnContextMenu(HWND, int, int, int, int, BOOL) {}
