/*
 * Gives the shell tests a scoped device profile, a window that keeps a log of its input, and
 * helpers that post input and pump messages. Posted input does nothing until Pump or a modal loop
 * dispatches it; the window's procedure then logs it and runs the test's callback, and the test
 * reads the log with Received.
 */
#include "tests/platform/aygshell/ShellTestSupport.h"

#include <devicecompat.h>
#include <deviceprofile.h>

#include <gtest/gtest.h>

namespace tarvel::test {

ProfileScope::ProfileScope(const wchar_t* profile)
{
    EXPECT_TRUE(LoadDeviceProfileFromText(profile));
}

ProfileScope::~ProfileScope()
{
    // Goes back to the default device and not to the profile before, so an outer scope's profile
    // would not return after a nested one.
    LoadDeviceProfileFromText(L"");
}

RecordingWindow::RecordingWindow(HWND parent)
{
    // The class is registered once per process, at the first window, and later windows reuse the
    // atom.
    static ATOM atom = [] {
        WNDCLASSW wc{};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = L"Tarvel.RecordingWindow";
        return RegisterClassW(&wc);
    }();
    DWORD style = parent ? WS_CHILD | WS_VISIBLE : WS_VISIBLE;
    int at = parent ? 0 : CW_USEDEFAULT;
    m_hwnd = CreateWindowExW(0, MAKEINTATOM(atom), L"", style, at, at, parent ? 50 : at,
                             parent ? 50 : at, parent, nullptr, GetModuleHandleW(nullptr), this);
    EXPECT_NE(nullptr, m_hwnd);
}

RecordingWindow::~RecordingWindow()
{
    if (IsWindow(m_hwnd)) {
        // Detaches the object first, so that messages sent during destruction no longer reach it.
        // The window may already be gone, because tests destroy some themselves or with their
        // parent.
        SetWindowLongPtrW(m_hwnd, GWLP_USERDATA, 0);
        DestroyWindow(m_hwnd);
    }
}

std::vector<MSG> RecordingWindow::Received(UINT message) const
{
    std::vector<MSG> found;
    for (const MSG& msg : m_messages)
        if (msg.message == message)
            found.push_back(msg);
    return found;
}

LRESULT CALLBACK RecordingWindow::Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    // The object's pointer arrives with this message. Anything earlier finds no object and gets
    // default handling only.
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(
            hwnd, GWLP_USERDATA,
            reinterpret_cast<LONG_PTR>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams));
    auto* self = reinterpret_cast<RecordingWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (self) {
        MSG record{hwnd, msg, wParam, lParam, 0, {}};
        switch (msg) {
        case WM_COMMAND:
        case WM_HOTKEY:
        case WM_KEYDOWN:
        case WM_KEYUP:
        case WM_CHAR:
        case WM_CONTEXTMENU:
        case WM_LBUTTONDOWN:
        case WM_LBUTTONUP:
        case WM_MOUSEMOVE:
        case WM_MENUSELECT:
            self->m_messages.push_back(record);
            if (self->onRecord)
                self->onRecord(record);
            break;
        case WM_INITMENUPOPUP:
            self->m_messages.push_back(record);
            // Runs before the menu is shown, so keys posted here wait in the queue for the menu's
            // own loop.
            if (self->onInitMenuPopup)
                self->onInitMenuPopup(reinterpret_cast<HMENU>(wParam));
            break;
        }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void Pump(DWORD quietMs)
{
    ULONGLONG quietUntil = GetTickCount64() + quietMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
            // Each message restarts the quiet period: with 50 ms, one handled at 30 ms moves the
            // end to 80 ms.
            quietUntil = GetTickCount64() + quietMs;
        }
        ULONGLONG now = GetTickCount64();
        // Checked before the subtraction below, which would wrap around once the time has passed.
        if (now >= quietUntil)
            return;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(quietUntil - now),
                                  QS_ALLINPUT);
    }
}

void ParkPointerAwayFrom(HWND hwnd)
{
    RECT window{};
    GetWindowRect(hwnd, &window);
    const int left = GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int top = GetSystemMetrics(SM_YVIRTUALSCREEN);
    // The last pixel inside the screen, hence the - 1.
    const int right = left + GetSystemMetrics(SM_CXVIRTUALSCREEN) - 1;
    const int bottom = top + GetSystemMetrics(SM_CYVIRTUALSCREEN) - 1;
    // Takes the side with the wider gap. On a screen from 0 to 1919, a window from 100 to 340
    // leaves 100 on the left and 1579 on the right, so x is 1919.
    const int x = (window.left - left > right - window.right) ? left : right;
    const int y = (window.top - top > bottom - window.bottom) ? top : bottom;
    SetCursorPos(x, y);
    POINT at{};
    // Reads the real position back, because the system may not have put the pointer where it was
    // asked to.
    GetCursorPos(&at);
    EXPECT_FALSE(PtInRect(&window, at)) << "no place on the screen is clear of the window";
}

void PostKey(HWND hwnd, UINT vk, bool extended)
{
    LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
    // Repeat count 1, the scan code from bit 16, and bit 24 for an extended key.
    LPARAM flags = 1 | scan | (extended ? 1 << 24 : 0);
    PostMessageW(hwnd, WM_KEYDOWN, vk, flags);
    // A release has the previous-state and transition bits, 30 and 31, set as well.
    PostMessageW(hwnd, WM_KEYUP, vk, flags | (1 << 30) | (1u << 31));
}

HMENU MakeSoftKeyMenu(UINT leftId, const wchar_t* left, HMENU rightPopup, const wchar_t* right)
{
    HMENU menu = CreateMenu();
    AppendMenuW(menu, MF_STRING, leftId, left);
    // The pop-up now belongs to the menu and is destroyed along with it.
    AppendMenuW(menu, MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(rightPopup), right);
    return menu;
}

} // namespace tarvel::test
