#include "TitleStrip.h"

#include "deviceapi.h"
#include "devicehooks.h"
#include "deviceprofile.h"

#include "platform/devicefiles/DeviceGuard.h"

#include <mutex>
#include <set>

namespace {

constexpr UINT kRefreshMessage = WM_USER + 1;
constexpr UINT kCloseMessage = WM_USER + 2;
constexpr UINT_PTR kClockTimer = 1;
constexpr UINT kTickMs = 100;
constexpr int kCaptionChars = 256;

// The strip is one for the whole program, while the windows it serves live
// on any of its threads. Recursive: making the strip runs the thread's own
// window hooks, which may come back here.
std::recursive_mutex g_lock;
HWND g_strip;
HWND g_source;
std::set<HWND> g_holders;

// Each thread's look at the ends of its windows and the moves of its focus,
// made once per thread. Not a look at every message sent (WM_SETTEXT,
// WM_NCDESTROY): under Wine a hook or subclass that sees each sent message
// adds several server round trips to every one of them, while the windows
// are made, destroyed and focused seldom. A caption changed meanwhile shows
// with the strip's next tick, as the device's shell learns of it after the
// program's call has returned.
thread_local HHOOK t_watchHook;

bool OnThisThread(HWND hwnd)
{
    return GetWindowThreadProcessId(hwnd, nullptr) == GetCurrentThreadId();
}

// Sent when the strip lives on this thread, so that the strip is right by the
// time the change returns; posted to another thread, which may be waiting on
// this one.
void Tell(HWND strip, UINT message)
{
    if (OnThisThread(strip))
        SendMessageW(strip, message, 0, 0);
    else
        PostMessageW(strip, message, 0, 0);
}

HFONT CaptionFont()
{
    static std::mutex lock;
    static HFONT font;
    static int fontDpi;
    std::lock_guard<std::mutex> guard(lock);
    const int dpi = GetDeviceProfile().dpi;
    if (!font || fontDpi != dpi) {
        LOGFONTW face{};
        face.lfHeight = -MulDiv(9, dpi, 72);
        face.lfWeight = FW_BOLD;
        face.lfCharSet = DEFAULT_CHARSET;
        face.lfQuality = CLEARTYPE_QUALITY;
        wcscpy(face.lfFaceName, L"Tahoma");
        // A font made for another resolution may still be selected into a
        // strip that is painting: it is left to the process's end.
        font = CreateFontIndirectW(&face);
        fontDpi = dpi;
    }
    return font;
}

// The clock as the device's shell shows it: hours and minutes in the
// device's language.
int ClockText(const SYSTEMTIME& now, wchar_t* text, int size)
{
    const LCID locale = MAKELCID(DeviceGetUserDefaultLangID(), SORT_DEFAULT);
    return GetTimeFormatW(locale, TIME_NOSECONDS, &now, nullptr, text, size);
}

// Never a message to the source: it may belong to a thread that is waiting
// on this one.
void ShowSourceCaption(HWND strip)
{
    HWND source;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        source = g_source;
    }
    wchar_t caption[kCaptionChars] = L"";
    if (source)
        InternalGetWindowText(source, caption, kCaptionChars);
    wchar_t shown[kCaptionChars] = L"";
    GetWindowTextW(strip, shown, kCaptionChars);
    if (lstrcmpW(caption, shown) != 0) {
        SetWindowTextW(strip, caption);
        InvalidateRect(strip, nullptr, FALSE);
    }
}

LONG_PTR MinuteOf(const SYSTEMTIME& now)
{
    return now.wDay * 24 * 60 + now.wHour * 60 + now.wMinute + 1;
}

} // namespace

int TitleStrip::Height()
{
    // The Smartphone's title bar is slimmer: its screen is a small one.
    return DeviceScale(GetDeviceProfile().IsSmartphone() ? 20 : 26);
}

RECT TitleStrip::WorkArea()
{
    RECT area = GetDeviceScreenRect();
    area.top += Height();
    return area;
}

HWND TitleStrip::Window()
{
    std::lock_guard<std::recursive_mutex> guard(g_lock);
    return g_strip;
}

void TitleStrip::Hold(HWND window)
{
    if (!IsWindow(window))
        return;
    WatchThread();
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        g_holders.insert(window);
        if (!g_source)
            g_source = window;
        if (!g_strip || !IsWindow(g_strip))
            g_strip = Create();
    }
    Refresh();
}

void TitleStrip::Follow(HWND window)
{
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        g_source = window;
    }
    Refresh();
}

void TitleStrip::WatchThread()
{
    if (!t_watchHook)
        t_watchHook = SetWindowsHookExW(WH_CBT, WatchHook, nullptr, GetCurrentThreadId());
}

void TitleStrip::Refresh()
{
    if (HWND strip = Window())
        Tell(strip, kRefreshMessage);
}

void TitleStrip::Release(HWND window)
{
    HWND close = nullptr;
    bool shown = false;
    {
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        if (g_source == window) {
            g_source = nullptr;
            shown = true;
        }
        if (g_holders.erase(window) && g_holders.empty()) {
            close = g_strip;
            g_strip = nullptr;
        }
    }
    if (close && IsWindow(close))
        Tell(close, kCloseMessage);
    else if (shown)
        Refresh();
}

HWND TitleStrip::Create()
{
    static std::once_flag once;
    std::call_once(once, [] {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = GuardedWindowProcBy<ReportDeviceFault, WindowProc, L"TitleStrip">;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        RegisterClassExW(&wc);
    });
    const RECT screen = GetDeviceScreenRect();
    HWND strip = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, kClassName, L"", WS_POPUP,
                                 screen.left, screen.top, screen.right - screen.left, Height(),
                                 nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (strip)
        ShowWindow(strip, SW_SHOWNOACTIVATE);
    return strip;
}

LRESULT CALLBACK TitleStrip::WatchHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_DESTROYWND)
        Release(reinterpret_cast<HWND>(wParam));
    else if (code == HCBT_SETFOCUS)
        Refresh();
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK TitleStrip::WindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_CREATE:
        SetTimer(hwnd, kClockTimer, kTickMs, nullptr);
        return 0;
    case kRefreshMessage:
        ShowSourceCaption(hwnd);
        return 0;
    case kCloseMessage:
        DestroyWindow(hwnd);
        return 0;
    case WM_TIMER: {
        ShowSourceCaption(hwnd);
        SYSTEMTIME now{};
        DeviceGetLocalTime(&now);
        if (GetWindowLongPtrW(hwnd, GWLP_USERDATA) != MinuteOf(now))
            InvalidateRect(hwnd, nullptr, FALSE);
        return 0;
    }
    case WM_MOUSEACTIVATE:
        return MA_NOACTIVATE;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        Paint(hwnd, dc);
        EndPaint(hwnd, &ps);
        return 0;
    }
    case WM_DESTROY: {
        KillTimer(hwnd, kClockTimer);
        std::lock_guard<std::recursive_mutex> guard(g_lock);
        if (g_strip == hwnd)
            g_strip = nullptr;
        break;
    }
    }
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

void TitleStrip::Paint(HWND hwnd, HDC dc)
{
    RECT client{};
    GetClientRect(hwnd, &client);
    FillRect(dc, &client, GetSysColorBrush(COLOR_ACTIVECAPTION));
    SYSTEMTIME now{};
    DeviceGetLocalTime(&now);
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, MinuteOf(now));
    wchar_t clock[32] = L"";
    ClockText(now, clock, 32);
    wchar_t caption[kCaptionChars] = L"";
    GetWindowTextW(hwnd, caption, kCaptionChars);

    HGDIOBJ oldFont = SelectObject(dc, CaptionFont());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_CAPTIONTEXT));
    const int margin = DeviceScale(6);
    RECT text = client;
    InflateRect(&text, -margin, 0);
    SIZE captionSize{}, clockSize{};
    GetTextExtentPoint32W(dc, caption, lstrlenW(caption), &captionSize);
    GetTextExtentPoint32W(dc, clock, lstrlenW(clock), &clockSize);
    // The caption comes first: where it and the clock do not fit side by
    // side, as a long date on a Smartphone's narrow screen, the clock gives
    // way.
    if (captionSize.cx + margin + clockSize.cx <= text.right - text.left)
        DrawTextW(dc, clock, -1, &text, DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_NOPREFIX);
    DrawTextW(dc, caption, -1, &text,
              DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    SelectObject(dc, oldFont);
}

RECT GetDeviceWorkArea()
{
    return TitleStrip::WorkArea();
}

void HoldDeviceTitleStrip(HWND window)
{
    TitleStrip::Hold(window);
}

HWND GetDeviceTitleStrip()
{
    return TitleStrip::Window();
}
