/*
 * Runs a private copy of the program as a separate process and judges its views from outside, by
 * window class and by the pixels on the screen. Start makes the copy, sets up the environment and
 * launches it; FindView then searches the process's windows, and Stop closes the process before
 * deleting the copy. Column, Picture and ShowsList read what is really displayed, so a window
 * covering the view would be read in its place. SwitchToMonthAndBack joins these parts: it posts a
 * switch, then polls until the new picture has settled.
 */
#include "bench/support/ProgramRun.h"

#include "bench/support/BenchSupport.h"

#include <cstdio>

#include "Views/base/ViewIds.h"
#include "core/AppMessages.h"

namespace bench {

namespace {

// List.Bkgd of the default scheme, which writes its colours as RRGGBB.
constexpr COLORREF kListBackground = RGB(0xFF, 0xFC, 0xEA);

// Passed through the LPARAM of the window enumerations: pid and className say what to look for,
// and window stays null until FindChild has a match.
struct Found {
    DWORD pid;
    const wchar_t* className;
    HWND window;
};

// Returning FALSE ends the enumeration at the first visible match. EnumChildWindows also descends
// into children of children, so the view may sit at any depth.
BOOL CALLBACK FindChild(HWND window, LPARAM param)
{
    auto* found = reinterpret_cast<Found*>(param);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (wcscmp(name, found->className) == 0 && IsWindowVisible(window)) {
        found->window = window;
        return FALSE;
    }
    return TRUE;
}

// Tests the descendants of the process's top-level windows, not those windows themselves, and
// stops the outer enumeration as soon as FindChild has filled in the window.
BOOL CALLBACK FindTop(HWND window, LPARAM param)
{
    auto* found = reinterpret_cast<Found*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid != found->pid)
        return TRUE;
    EnumChildWindows(window, FindChild, param);
    return found->window == nullptr;
}

bool CopyProgram(const std::wstring& folder)
{
    CreateDirectoryW(folder.c_str(), nullptr);
    for (const wchar_t* name : {L"Tarvel.exe", L"Tarvel.exe.0409.mui"})
        if (!CopyFileW((ExeFolder() + L"\\" + name).c_str(), (folder + L"\\" + name).c_str(),
                       FALSE))
            return false;
    // Options as after a first start, so that no question waits for an answer,
    // and no splash: its delay is the user's choice, not the program's work.
    const char options[] = "\xFF\xFE"
                           "A\0p\0p\0.\0A\0s\0D\0e\0f\0C\0a\0l\0e\0n\0d\0a\0r\0=\0"
                           "0\0\r\0\n\0"
                           "A\0p\0p\0.\0S\0p\0l\0a\0s\0h\0D\0e\0l\0a\0y\0=\0"
                           "0\0\r\0\n\0";
    // The text above is UTF-16 written byte by byte: the mark FF FE, then each character's low
    // byte and a zero. The literals are split before each digit 0 because "\00" would be read as
    // one octal escape and lose the digit.
    HANDLE file = CreateFileW((folder + L"\\tarvel.dat").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    // The size less one leaves out the terminator the compiler adds; the zero before it belongs to
    // the last line feed.
    WriteFile(file, options, sizeof options - 1, &written, nullptr);
    CloseHandle(file);
    return true;
}

// RemoveDirectoryW removes an empty folder only, so every file the program leaves there has to be
// named in this list.
void RemoveCopy(const std::wstring& folder)
{
    for (const wchar_t* name : {L"Tarvel.exe", L"Tarvel.exe.0409.mui", L"tarvel.dat", L"Corv.log"})
        DeleteFileW((folder + L"\\" + name).c_str());
    RemoveDirectoryW(folder.c_str());
}

} // namespace

ProgramRun::~ProgramRun()
{
    Stop();
}

// The members hold a single run, so call Stop before starting again. The process id and the
// counter give each start a folder of its own, even with two benchmarks running at once. After a
// failed copy m_folder stays set, so that Stop still clears away what was copied.
bool ProgramRun::Start(const std::wstring& device, const std::wstring& arguments)
{
    static int runs = 0;
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    m_folder = std::wstring(temp) + L"tarvel-bench-program-" +
               std::to_wstring(GetCurrentProcessId()) + L"-" + std::to_wstring(++runs);
    if (!CopyProgram(m_folder)) {
        std::fprintf(stderr, "cannot copy the program\n");
        return false;
    }
    // Set in this process because CreateProcessW below gets no environment block, and the child
    // then inherits this one.
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    // The program finds pimstore.dll beside the benchmark.
    static bool pathSet = false;
    // Done once per process; otherwise each start would put the same folder in front of PATH
    // again.
    if (!pathSet) {
        std::vector<wchar_t> oldPath(32767);
        GetEnvironmentVariableW(L"PATH", oldPath.data(), 32767);
        SetEnvironmentVariableW(L"PATH", (ExeFolder() + L";" + oldPath.data()).c_str());
        pathSet = true;
    }
    const std::wstring exe = m_folder + L"\\Tarvel.exe";
    // Not const, as CreateProcessW may write into the command line it is given.
    std::wstring line = L"\"" + exe + L"\" " + arguments;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // Taken before the launch, so MsSinceStart includes the creation of the process.
    QueryPerformanceCounter(&m_started);
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        m_folder.c_str(), &si, &m_process)) {
        std::fprintf(stderr, "cannot start the program\n");
        m_process = {};
        return false;
    }
    return true;
}

// Posts WM_CLOSE instead of sending it, so a program that hangs cannot block the benchmark. The
// process has to end before RemoveCopy, since a running executable cannot be deleted. Clearing
// m_process and m_folder makes a second call, such as the destructor's, do nothing.
void ProgramRun::Stop()
{
    if (m_process.hProcess) {
        Found found{m_process.dwProcessId, L"", nullptr};
        EnumWindows(
            [](HWND window, LPARAM param) -> BOOL {
                auto* f = reinterpret_cast<Found*>(param);
                DWORD pid = 0;
                GetWindowThreadProcessId(window, &pid);
                if (pid == f->pid && IsWindowVisible(window))
                    PostMessageW(window, WM_CLOSE, 0, 0);
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&found));
        if (WaitForSingleObject(m_process.hProcess, 20000) != WAIT_OBJECT_0)
            TerminateProcess(m_process.hProcess, 1);
        CloseHandle(m_process.hProcess);
        CloseHandle(m_process.hThread);
        m_process = {};
    }
    if (!m_folder.empty()) {
        RemoveCopy(m_folder);
        m_folder.clear();
    }
}

HWND ProgramRun::FindView(const wchar_t* className) const
{
    Found found{m_process.dwProcessId, className, nullptr};
    EnumWindows(FindTop, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

double ProgramRun::MsSinceStart() const
{
    LARGE_INTEGER now{}, frequency{};
    QueryPerformanceCounter(&now);
    QueryPerformanceFrequency(&frequency);
    // With 10,000,000 ticks a second, a difference of 25,000 ticks gives 2.5 ms.
    return static_cast<double>(now.QuadPart - m_started.QuadPart) * 1000.0 /
           static_cast<double>(frequency.QuadPart);
}

SIZE_T ProgramRun::PrivateBytes() const
{
    return m_process.hProcess ? PrivateBytesOf(m_process.hProcess) : 0;
}

namespace {

// A part of the screen copied off it in one piece: under Wine each GetPixel
// on the screen is a round trip to the display, which a probe would add to
// the time it measures. Every second pixel of every second row is kept.
std::vector<COLORREF> ScreenPixels(const RECT& area)
{
    std::vector<COLORREF> pixels;
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0)
        return pixels;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height puts the top row first, so y counts downwards as on the screen. At 32 bits
    // a pixel the rows have no padding, which rows[y * width + x] relies on.
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory && bitmap && bits) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        if (BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY)) {
            // GDI may still hold the copy in its batch; it must be carried out before the bits are
            // read directly.
            GdiFlush();
            const auto* rows = static_cast<const DWORD*>(bits);
            for (int y = 0; y < height; y += 2)
                for (int x = 0; x < width; x += 2) {
                    const DWORD p = rows[y * width + x];
                    // The bitmap keeps red in the high byte and COLORREF in the low one:
                    // 0x00FFFCEA becomes 0x00EAFCFF, which equals kListBackground.
                    pixels.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
                }
        }
        // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back
        // first.
        SelectObject(memory, old);
    }
    if (bitmap)
        DeleteObject(bitmap);
    if (memory)
        DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

} // namespace

std::vector<COLORREF> Column(HWND window)
{
    RECT rect{};
    if (!GetWindowRect(window, &rect))
        return {};
    // For a window from 30 to 270 this is x = 110.
    const int x = rect.left + (rect.right - rect.left) / 3;
    return ScreenPixels(RECT{x, rect.top, x + 1, rect.bottom});
}

std::vector<COLORREF> Picture(HWND window)
{
    RECT rect{};
    if (!GetWindowRect(window, &rect))
        return {};
    return ScreenPixels(rect);
}

bool ShowsList(HWND view)
{
    for (COLORREF c : Column(view))
        if (c == kListBackground)
            return true;
    return false;
}

namespace {

// Whether the view shows something else than it did before: a view that has
// just come up has painted over what the last one showed.
struct PaintedOver {
    std::vector<COLORREF> before;
    bool operator()(HWND view) const { return Picture(view) != before; }
};

} // namespace

bool SwitchToMonthAndBack(ProgramRun& program, std::vector<double>& switches)
{
    // The view is a child window, while the switch message goes to the main window above it. The
    // Agenda must be showing when this is called.
    HWND main = GetAncestor(program.FindView(L"Tvl:Agenda"), GA_ROOT);
    for (int i = 0; i < 6; ++i) {
        // Rounds 0, 2 and 4 go to the Month, 1, 3 and 5 back, so a full run ends on the Agenda
        // where it began.
        const bool toMonth = i % 2 == 0;
        const wchar_t* from = toMonth ? L"Tvl:Agenda" : L"Tvl:Month";
        // Taken before the message is posted; later it might already show the new view, and the
        // comparison would then never see a change.
        const PaintedOver painted{Picture(program.FindView(from))};
        PostMessageW(main, WM_SWITCH_VIEW, toMonth ? kViewMonth : kViewAgenda, 0);
        // The Agenda must also show its list background, so a changed picture without the list
        // does not start the settling.
        const double ms =
            toMonth
                ? program.WaitForSettledView(L"Tvl:Month", painted, kSettledMs, 10000)
                : program.WaitForSettledView(
                      L"Tvl:Agenda", [&](HWND view) { return painted(view) && ShowsList(view); },
                      kSettledMs, 10000);
        if (ms < 0) {
            std::fprintf(stderr, "the %ls view was not seen painted\n",
                         toMonth ? L"Month" : L"Agenda");
            return false;
        }
        switches.push_back(ms);
    }
    return true;
}

} // namespace bench
