// Times the Agenda of the real program on the large generated device: from
// the start of Tarvel.exe to the first painted Agenda, and one page step (the
// Right key) to the next painted page. "Painted" is read off the screen: the
// list's background colour over the view, then a change of its pixels.
//
//   agenda_bench [--device <folder>]   (default: a fresh generated device)

#include "bench/support/BenchSupport.h"
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace bench;

// List.Bkgd of the default scheme, which writes its colours as RRGGBB.
constexpr COLORREF kListBackground = RGB(0xFF, 0xFC, 0xEA);

std::wstring ExeFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring text = path;
    return text.substr(0, text.find_last_of(L'\\'));
}

struct Found {
    DWORD pid;
    const wchar_t* className;
    HWND window;
};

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

HWND FindAgenda(DWORD pid)
{
    Found found{pid, L"Tvl:Agenda", nullptr};
    EnumWindows(FindTop, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// A column of the view's pixels, read off the screen.
std::vector<COLORREF> Column(HWND view)
{
    std::vector<COLORREF> pixels;
    RECT rect{};
    if (!GetWindowRect(view, &rect))
        return pixels;
    HDC screen = GetDC(nullptr);
    const int x = rect.left + (rect.right - rect.left) / 3;
    for (int y = rect.top; y < rect.bottom; y += 2)
        pixels.push_back(GetPixel(screen, x, y));
    ReleaseDC(nullptr, screen);
    return pixels;
}

bool ShowsList(HWND view)
{
    for (COLORREF c : Column(view))
        if (c == kListBackground)
            return true;
    return false;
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
    HANDLE file = CreateFileW((folder + L"\\tarvel.dat").c_str(), GENERIC_WRITE, 0, nullptr,
                              CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    WriteFile(file, options, sizeof options - 1, &written, nullptr);
    CloseHandle(file);
    return true;
}

int Bench(const std::wstring& device)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder =
        std::wstring(temp) + L"tarvel-agenda-bench-" + std::to_wstring(GetCurrentProcessId());
    if (!CopyProgram(folder)) {
        std::fprintf(stderr, "agenda_bench: cannot copy the program\n");
        return 2;
    }
    SetEnvironmentVariableW(L"TARVEL_DEVICE", device.c_str());
    std::wstring path = ExeFolder() + L";";
    wchar_t oldPath[32767] = {};
    GetEnvironmentVariableW(L"PATH", oldPath, 32767);
    SetEnvironmentVariableW(L"PATH", (path + oldPath).c_str());

    std::wstring exe = folder + L"\\Tarvel.exe";
    std::wstring cmd = L"\"" + exe + L"\" goto agenda";
    std::vector<wchar_t> line(cmd.begin(), cmd.end());
    line.push_back(0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    const auto start = Clock::now();
    if (!CreateProcessW(exe.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        folder.c_str(), &si, &pi)) {
        std::fprintf(stderr, "agenda_bench: cannot start the program\n");
        return 2;
    }
    HWND view = nullptr;
    double firstPaint = -1;
    while (MsSince(start) < 60000) {
        if (!view)
            view = FindAgenda(pi.dwProcessId);
        if (view && ShowsList(view)) {
            firstPaint = MsSince(start);
            break;
        }
        Sleep(5);
    }
    int result = 0;
    if (firstPaint < 0) {
        std::fprintf(stderr, "agenda_bench: no painted Agenda within a minute\n");
        result = 1;
    } else {
        Row("start to the first painted Agenda", firstPaint, "ms", "< 1000 ms", firstPaint < 1000);
        // Let the start-up loads of the other caches settle first.
        Sleep(3000);
        std::vector<double> steps;
        for (int i = 0; i < 5; ++i) {
            std::vector<COLORREF> before = Column(view);
            const auto stepStart = Clock::now();
            PostMessageW(view, WM_KEYDOWN, VK_RIGHT, 0);
            PostMessageW(view, WM_KEYUP, VK_RIGHT, 0xC0000001);
            while (MsSince(stepStart) < 10000 && Column(view) == before)
                Sleep(1);
            steps.push_back(MsSince(stepStart));
            Sleep(500);
        }
        double step = Median(steps);
        Row("one page step (median of 5)", step, "ms", "< 100 ms", step < 100);
    }
    PostMessageW(GetAncestor(view ? view : nullptr, GA_ROOT), WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 20000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return result;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    return RunOnDevice(argc, argv, "agenda_bench", Bench);
}
