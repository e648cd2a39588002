/*
 * Supplies the control tests with a shared host window, adjustable device state, simulated input
 * and the executable's resources. HostProc appends WM_COMMAND messages to the host object that
 * g_current points to, which the constructor sets and the destructor clears. Host objects must
 * therefore not overlap in time: a second would take over the recording, and the first to end
 * would stop it.
 */
#include "tests/controls/ControlTestHost.h"

#include <aygshell.h>

#include "core/DeviceTraits.h"
#include "tests/support/TestSupport.h"

namespace tarvel::test {

namespace {

const wchar_t* const kHostClass = L"TvlControlTestHost";
ControlTestHost* g_current = nullptr;

HWND SharedHostWindow(WNDPROC proc)
{
    // Created on the first call and kept, so a procedure passed on later calls has no effect.
    static HWND window = nullptr;
    if (!window) {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
        wc.lpszClassName = kHostClass;
        RegisterClassW(&wc);
        window = CreateWindowExW(0, kHostClass, L"host", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 320, 320, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    return window;
}

} // namespace

ScopedSelectorDevice::ScopedSelectorDevice()
{
    SetSmartphone(false);
    SetInputPanelUp(false);
    BindSelectorSupport(SelectorSupport());
}

ScopedSelectorDevice::~ScopedSelectorDevice()
{
    // Puts in default-constructed values and not those found on entry, so nesting two of these
    // objects would lose the outer one's settings.
    BindSelectorSupport(SelectorSupport());
    SetDeviceTraits(DeviceTraits());
    SetInputPanelUp(false);
}

void ScopedSelectorDevice::SetInputPanelUp(bool up)
{
    SIPINFO info = {};
    info.cbSize = sizeof(info);
    // Reads the current record first, so that changing the SIPF_ON bit leaves the other flags and
    // the rectangles as they were.
    SHSipInfo(SPI_GETSIPINFO, 0, &info, 0);
    info.fdwFlags = up ? (info.fdwFlags | SIPF_ON) : (info.fdwFlags & ~SIPF_ON);
    SHSipInfo(SPI_SETSIPINFO, 0, &info, 0);
}

void ScopedSelectorDevice::SetSmartphone(bool smartphone)
{
    DeviceTraits traits = GetDeviceTraits();
    // A smartphone is modelled as a device without a touch screen; the other traits keep their
    // values.
    traits.touchScreen = !smartphone;
    SetDeviceTraits(traits);
}

ControlTestHost::ControlTestHost()
{
    m_window = SharedHostWindow(HostProc);
    // Set before the focus calls and the pump, so commands arriving during them are already
    // recorded here.
    g_current = this;
    SetForegroundWindow(m_window);
    SetFocus(m_window);
    Pump();
}

ControlTestHost::~ControlTestHost()
{
    for (HWND child : m_children)
        DestroyWindow(child);
    // Commands still queued for the host are delivered while g_current is valid; left waiting,
    // they would turn up in the next host's list.
    Pump();
    g_current = nullptr;
}

HWND ControlTestHost::CreateChild(const wchar_t* className, int x, int y, int width, int height,
                                  int id)
{
    HWND child = CreateWindowExW(0, className, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, x, y, width,
                                 height, m_window, reinterpret_cast<HMENU>(INT_PTR(id)),
                                 GetModuleHandleW(nullptr), nullptr);
    // A failed creation is returned as null and not remembered, and the focus stays where it was.
    if (child) {
        m_children.push_back(child);
        SetFocus(child);
    }
    Pump();
    return child;
}

HWND ControlTestHost::AddTabStop(int id)
{
    // Unlike CreateChild, this leaves the focus alone, so the control under test keeps it.
    HWND button = CreateWindowExW(0, L"BUTTON", L"next", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 0, 280,
                                  60, 20, m_window, reinterpret_cast<HMENU>(INT_PTR(id)),
                                  GetModuleHandleW(nullptr), nullptr);
    m_children.push_back(button);
    return button;
}

void ControlTestHost::Pump()
{
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

LRESULT CALLBACK ControlTestHost::HostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COMMAND && g_current)
        g_current->m_commands.push_back({wParam, lParam});
    return DefWindowProcW(window, message, wParam, lParam);
}

void SendKey(HWND window, UINT key)
{
    // An lParam of 1 is a repeat count of one; in 0xC0000001 the top two bits add that the key was
    // down and is being released. Sent keys skip TranslateMessage, so no WM_CHAR follows; SendChar
    // is for that.
    SendMessageW(window, WM_KEYDOWN, key, 1);
    SendMessageW(window, WM_KEYUP, key, 0xC0000001);
}

void SendChar(HWND window, wchar_t ch)
{
    SendMessageW(window, WM_CHAR, ch, 1);
}

void Tap(HWND window, int x, int y)
{
    SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

ExeResources::ExeResources()
{
    const std::wstring exe = ExeDir() + L"\\Tarvel.exe";
    // Loading as data runs none of the executable's code. If the load fails the handle stays null,
    // which Get returns and the destructor skips.
    m_module = LoadLibraryExW(exe.c_str(), nullptr,
                              LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
}

ExeResources::~ExeResources()
{
    if (m_module)
        FreeLibrary(m_module);
}

} // namespace tarvel::test
