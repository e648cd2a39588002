/*
 * Runs a copy of the program in its own process and drives it through window messages, reading the
 * results back from its windows, its files and the pixels on the screen. The harness object holds
 * the process handle and the main window that Start fills in, and a failed launch, start or stop
 * leaves its reason in m_error. The free functions below need just a window handle: they send
 * input, ask the program what it is still doing, and compare screen readings. Nearly all waiting
 * is polling through WaitFor, so a predicate may run many times and has to leave its state fit for
 * the next try.
 */
#include "tests/support/TarvelHarness.h"

#include <gtest/gtest.h>
#include <wincodec.h>

#include <algorithm>
#include <vector>

#include "app/ViewStateQuery.h"

namespace tarvel::test {

namespace {

constexpr wchar_t kMainClass[] = L"Corv.Tarvel";
constexpr wchar_t kDeviceVariable[] = L"TARVEL_DEVICE";
// A limit for a hung device tool, not a speed check.

struct FindData {
    DWORD pid;
    const wchar_t* windowClass;
    // Stays null when the enumeration ends without a match, which is how the callers tell that
    // there is none.
    HWND found;
};

// The process id is compared as well as the class, because several test programs may have a
// Tarvel.exe running at the same time. Returning FALSE ends EnumWindows at the first match.
BOOL CALLBACK FindTopLevel(HWND hwnd, LPARAM lParam)
{
    auto* data = reinterpret_cast<FindData*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[64];
    if (pid == data->pid && GetClassNameW(hwnd, cls, 64) && wcscmp(cls, data->windowClass) == 0) {
        data->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

bool SavePng(HBITMAP bitmap, const std::wstring& path)
{
    bool ok = false;
    // On a thread that already uses the other apartment model this fails, yet COM is usable there,
    // so the result does not stop the work. It only decides whether CoUninitialize is owed at the
    // end.
    HRESULT init = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    IWICImagingFactory* factory = nullptr;
    IWICBitmap* wicBitmap = nullptr;
    IWICStream* stream = nullptr;
    IWICBitmapEncoder* encoder = nullptr;
    IWICBitmapFrameEncode* frame = nullptr;
    // The chain stops at the first step that fails. The pointers after it are then still null,
    // which the releases below rely on.
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_PPV_ARGS(&factory))) &&
        SUCCEEDED(
            factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, &wicBitmap)) &&
        SUCCEEDED(factory->CreateStream(&stream)) &&
        SUCCEEDED(stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
        SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder)) &&
        SUCCEEDED(encoder->Initialize(stream, WICBitmapEncoderNoCache)) &&
        SUCCEEDED(encoder->CreateNewFrame(&frame, nullptr)) &&
        SUCCEEDED(frame->Initialize(nullptr))) {
        UINT w = 0, h = 0;
        wicBitmap->GetSize(&w, &h);
        // SetPixelFormat writes back the format the encoder really chose, so it needs a variable
        // and not the constant.
        WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
        // The frame has to be committed before its encoder; without both commits the PNG is not
        // complete.
        ok = SUCCEEDED(frame->SetSize(w, h)) && SUCCEEDED(frame->SetPixelFormat(&format)) &&
             SUCCEEDED(frame->WriteSource(wicBitmap, nullptr)) && SUCCEEDED(frame->Commit()) &&
             SUCCEEDED(encoder->Commit());
    }
    if (frame)
        frame->Release();
    if (encoder)
        encoder->Release();
    if (stream)
        stream->Release();
    if (wicBitmap)
        wicBitmap->Release();
    if (factory)
        factory->Release();
    // The interfaces are released before this, as COM may unload their library here. S_FALSE (COM
    // was already set up on this thread) counts as success and must be balanced too.
    if (SUCCEEDED(init))
        CoUninitialize();
    return ok;
}

bool CopyBeside(const std::wstring& from, const std::wstring& toDir, const wchar_t* name)
{
    return CopyFileW((from + L"\\" + name).c_str(), (toDir + L"\\" + name).c_str(), FALSE) != FALSE;
}

} // namespace

// A missing Tarvel.exe does not throw: it is noted in m_error, and the launch later fails. The
// result of copying the language module is not looked at.
TarvelHarness::TarvelHarness()
{
    m_appDir = m_root / L"app";
    m_deviceDir = m_root / L"device";
    CreateDirectoryW(m_appDir.c_str(), nullptr);
    CreateDirectoryW(m_deviceDir.c_str(), nullptr);
    std::wstring bin = ExeDir();
    if (!CopyBeside(bin, m_appDir, L"Tarvel.exe"))
        m_error = L"Tarvel.exe is not beside the test program";
    CopyBeside(bin, m_appDir, L"Tarvel.exe.0409.mui");
}

TarvelHarness::~TarvelHarness()
{
    // The members, m_root among them, are destroyed after this body, so the process is given up to
    // 5 seconds to be gone before its folders' owner is.
    if (IsRunning()) {
        TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, 5000);
    }
    if (m_process.hProcess)
        CloseHandle(m_process.hProcess);
    if (m_process.hThread)
        CloseHandle(m_process.hThread);
}

// The device's own libraries (the PIM store's server, the phone) are system
// libraries to the program, as they are in the device's Windows folder: they
// are found on the search path, not in the program's folder.
void PutDeviceLibrariesOnThePath()
{
    // The static's initializer runs once in the test process, so PATH grows by one entry however
    // many programs are launched. The programs see it because they inherit this environment.
    static const bool done = [] {
        wchar_t path[32767] = {};
        GetEnvironmentVariableW(L"PATH", path, 32767);
        std::wstring value = ExeDir() + L";" + path;
        return SetEnvironmentVariableW(L"PATH", value.c_str()) != FALSE;
    }();
    (void)done;
}

// The handles put into pi belong to the caller: the destructor closes those of m_process, and
// RunSecond closes its own.
bool TarvelHarness::LaunchProcess(const std::wstring& args, PROCESS_INFORMATION& pi)
{
    PutDeviceLibrariesOnThePath();
    // Set again before each launch, since the variable belongs to the whole test process and
    // another harness may have pointed it at its own folder.
    SetEnvironmentVariableW(kDeviceVariable, m_deviceDir.c_str());
    std::wstring exe = AppFile(L"Tarvel.exe");
    std::wstring cmd = L"\"" + exe + L"\"";
    if (!args.empty())
        cmd += L" " + args;
    // CreateProcessW may write into the command line it is given, so it gets a modifiable,
    // null-terminated copy. The quotes around the path keep a folder name with spaces in one
    // piece.
    std::vector<wchar_t> buffer(cmd.begin(), cmd.end());
    buffer.push_back(0);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    // Under Wine a start now and then fails while many test programs start
    // at once; it goes through once the machine has caught up.
    DWORD error = 0;
    const bool started = WaitFor(
        [&] {
            if (CreateProcessW(exe.c_str(), buffer.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               m_appDir.c_str(), &si, &pi))
                return true;
            // Read at once, before another call can replace it; the message below reports the code
            // of the last try.
            error = GetLastError();
            return false;
        },
        kStateWaitMs, 200);
    if (!started)
        m_error = L"CreateProcess failed for " + exe + L" (error " + std::to_wstring(error) + L")";
    return started;
}

HWND TarvelHarness::FindProcessWindow(DWORD pid, const wchar_t* windowClass) const
{
    FindData data{pid, windowClass, nullptr};
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&data));
    return data.found;
}

bool TarvelHarness::RunDeviceTool(const std::wstring& command, const std::wstring& args,
                                  std::string* output) const
{
    // The qualified name is needed: inside the class, the plain name finds this method and hides
    // the free function. The output is handed over on failure too, so that a test can print it.
    const ToolRun run = tarvel::test::RunDeviceTool(command + L" \"" + m_deviceDir + L"\" " + args);
    if (output)
        *output = run.output;
    return run.ended && run.exitCode == 0;
}

bool TarvelHarness::Launch(const std::wstring& args)
{
    return LaunchProcess(args, m_process);
}

// Also gives -1 when nothing was started. The process handle stays open, so the exit code can be
// asked for again.
int TarvelHarness::WaitForExit(DWORD timeoutMs)
{
    if (!m_process.hProcess || WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0)
        return -1;
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return static_cast<int>(code);
}

HWND TarvelHarness::WaitForWindow(const wchar_t* windowClass, DWORD timeoutMs) const
{
    HWND found = nullptr;
    WaitFor(
        [&] {
            found = FindProcessWindow(m_process.dwProcessId, windowClass);
            // The wait also ends when the process does, so a program that dies at the start gives
            // null at once and not after the whole time limit.
            return found != nullptr || !IsRunning();
        },
        timeoutMs);
    return found;
}

HWND TarvelHarness::WaitForShownDialog(DWORD timeoutMs) const
{
    struct Search {
        DWORD pid;
        HWND found;
    } search{m_process.dwProcessId, nullptr};
    // A lambda without captures converts to the plain function pointer EnumWindows takes, which is
    // why the search travels through lParam. "#32770" is the system's window class for dialogs,
    // message boxes included.
    auto findShown = [](HWND hwnd, LPARAM lParam) -> BOOL {
        auto* search = reinterpret_cast<Search*>(lParam);
        DWORD pid = 0;
        GetWindowThreadProcessId(hwnd, &pid);
        wchar_t cls[64];
        if (pid == search->pid && IsWindowVisible(hwnd) && GetClassNameW(hwnd, cls, 64) &&
            wcscmp(cls, L"#32770") == 0) {
            search->found = hwnd;
            return FALSE;
        }
        return TRUE;
    };
    WaitFor(
        [&] {
            EnumWindows(findShown, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr || !IsRunning();
        },
        timeoutMs);
    return search.found;
}

namespace {

struct BoxSearch {
    DWORD pid;
    // Points at the caller's string, which outlives the search because EnumWindows returns only
    // when it is done.
    const std::wstring* caption;
    HWND found;
};

BOOL CALLBACK FindBox(HWND hwnd, LPARAM lParam)
{
    auto* search = reinterpret_cast<BoxSearch*>(lParam);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    wchar_t cls[64];
    // Visibility is not checked, so a box can be found before it is shown. The caption must match
    // exactly, and WindowText cuts it to 511 characters.
    if (pid == search->pid && GetClassNameW(hwnd, cls, 64) && wcscmp(cls, L"#32770") == 0 &&
        TarvelHarness::WindowText(hwnd) == *search->caption) {
        search->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND TarvelHarness::WaitForMessageBox(const std::wstring& caption, DWORD timeoutMs) const
{
    BoxSearch search{m_process.dwProcessId, &caption, nullptr};
    WaitFor(
        [&] {
            EnumWindows(FindBox, reinterpret_cast<LPARAM>(&search));
            return search.found != nullptr || !IsRunning();
        },
        timeoutMs);
    return search.found;
}

std::wstring TarvelHarness::MessageBoxText(HWND box)
{
    // The box may be found before its texts are set.
    std::wstring text;
    WaitFor(
        [&] {
            text = WindowText(GetDlgItem(box, 0xFFFF));
            return !text.empty();
        },
        5000);
    return text;
}

// Posted, so the call returns before the box has acted on it; wait for its effect. The low word
// holds the button and the high word BN_CLICKED, which is 0, so IDYES (6) gives a wParam of 6.
void TarvelHarness::Answer(HWND box, int buttonId)
{
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED), 0);
}

std::wstring TarvelHarness::WindowText(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

bool TarvelHarness::Start(const std::wstring& args, DWORD timeoutMs)
{
    if (!LaunchProcess(args, m_process))
        return false;
    DWORD pid = m_process.dwProcessId;
    // The wait succeeds when the window appears or when the process ends, so the two failures are
    // told apart below: a false ok is a time-out, a null window after a true ok is an early end.
    // After a time-out the program keeps running until Stop or the destructor.
    bool ok = WaitFor(
        [&] {
            m_mainWindow = FindProcessWindow(pid, kMainClass);
            return m_mainWindow != nullptr || !IsRunning();
        },
        timeoutMs);
    if (!ok) {
        m_error = L"the main window did not appear in time";
        return false;
    }
    if (!m_mainWindow) {
        m_error = L"Tarvel.exe ended before its main window appeared";
        return false;
    }
    return true;
}

// Uses a process record of its own, so m_process and m_mainWindow still mean the first program
// afterwards.
int TarvelHarness::RunSecond(const std::wstring& args, DWORD timeoutMs)
{
    PROCESS_INFORMATION pi{};
    if (!LaunchProcess(args, pi))
        return -1;
    int result = -1;
    if (WaitForSingleObject(pi.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        DWORD code = 0;
        GetExitCodeProcess(pi.hProcess, &code);
        result = static_cast<int>(code);
    } else {
        m_error = L"the second Tarvel.exe did not end in time";
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
    }
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return result;
}

bool TarvelHarness::IsRunning() const
{
    // A wait of zero length only looks at the handle. Unlike a test of the exit code for
    // STILL_ACTIVE (259), it is not misled by a program that ends with that number.
    return m_process.hProcess && WaitForSingleObject(m_process.hProcess, 0) == WAIT_TIMEOUT;
}

// Without a main window, as after Launch, no close is posted and the program has the time limit to
// end by itself. For a program that has already ended, its exit code comes back at once.
int TarvelHarness::Stop(DWORD timeoutMs)
{
    if (!m_process.hProcess)
        return -1;
    if (IsRunning() && m_mainWindow)
        PostMessageW(m_mainWindow, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(m_process.hProcess, timeoutMs) != WAIT_OBJECT_0) {
        m_error = L"Tarvel.exe did not end in time and was killed";
        TerminateProcess(m_process.hProcess, 1);
        WaitForSingleObject(m_process.hProcess, 5000);
        return -1;
    }
    DWORD code = 0;
    GetExitCodeProcess(m_process.hProcess, &code);
    return static_cast<int>(code);
}

std::string TarvelHarness::ReadLog() const
{
    return ReadBytes(AppFile(L"Corv.log"));
}

namespace {

// The relative path is empty or ends in a backslash, so names can be appended directly. A folder
// "sub" holding a.txt gives the keys "sub\" and "sub\a.txt". A folder that cannot be listed adds
// nothing more.
void SnapshotFolder(const std::wstring& root, const std::wstring& relative,
                    std::map<std::wstring, std::string>& files)
{
    WIN32_FIND_DATAW fd;
    HANDLE find = FindFirstFileW((root + L"\\" + relative + L"*").c_str(), &fd);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        std::wstring name = fd.cFileName;
        // Without this the walk would enter the same folder again and again.
        if (name == L"." || name == L"..")
            continue;
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // The entry of its own makes an empty folder show up in the snapshot.
            files[relative + name + L"\\"] = "";
            SnapshotFolder(root, relative + name + L"\\", files);
        } else {
            files[relative + name] = ReadBytes(root + L"\\" + relative + name);
        }
    } while (FindNextFileW(find, &fd));
    FindClose(find);
}

} // namespace

std::map<std::wstring, std::string> TarvelHarness::Snapshot() const
{
    std::map<std::wstring, std::string> files;
    SnapshotFolder(m_appDir, L"", files);
    return files;
}

// Gives an empty string when the picture could not be written.
std::wstring TarvelHarness::Screenshot(const std::wstring& name) const
{
    std::wstring dir = ExeDir() + L"\\..\\test-output";
    CreateDirectoryW(dir.c_str(), nullptr);
    std::wstring path = dir + L"\\" + name + L".png";

    HDC screen = GetDC(nullptr);
    int w = GetSystemMetrics(SM_CXSCREEN);
    int h = GetSystemMetrics(SM_CYSCREEN);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bitmap);
    BitBlt(mem, 0, 0, w, h, screen, 0, 0, SRCCOPY);
    // The bitmap must be out of the device context before it is read for the PNG and deleted: GDI
    // does not delete a selected bitmap.
    SelectObject(mem, old);
    bool ok = SavePng(bitmap, path);
    DeleteObject(bitmap);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok ? path : std::wstring();
}

// Characters above 0xFF lose their upper byte: U+20AC comes out as the byte 0xAC.
std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

std::string OptionsFileBytes(const std::wstring& lines)
{
    std::string bytes = "\xFF\xFE";
    // The low byte goes first, as the mark promises: "A" gives 41 00 and U+20AC gives AC 20. Line
    // ends are written as given, none are added.
    for (wchar_t c : lines) {
        bytes += static_cast<char>(c & 0xFF);
        bytes += static_cast<char>(c >> 8);
    }
    return bytes;
}

// Takes the first match from the top of the z-order without looking at its class, so no other
// window owned by the main one should be shown at the time.
HWND FindSoftKeyBar(HWND mainWindow)
{
    struct Search {
        HWND owner;
        HWND found;
    } search{mainWindow, nullptr};
    EnumWindows(
        [](HWND window, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (GetWindow(window, GW_OWNER) == s->owner && IsWindowVisible(window)) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindShownView(HWND mainWindow)
{
    for (HWND child = GetWindow(mainWindow, GW_CHILD); child;
         child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (wcsncmp(name, L"Tvl:", 4) == 0 && IsWindowVisible(child))
            return child;
    }
    return nullptr;
}

namespace {

// List.HighlightBkgd and List.HeaderHighlight of the default scheme (written
// as RRGGBB): the selected row's fill.
constexpr COLORREF kSelectedFill = RGB(0xFF, 0xCC, 0xA3);

} // namespace

// Reads the screen and not the window, so the view must be uncovered. With a marked header at 40
// to 59 and its selected row at 80 to 99, top is 40, bottom 99 and rowTop 80; with the row alone,
// top and rowTop are both 80.
Band SelectedBand(HWND view)
{
    RECT client{};
    GetClientRect(view, &client);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    HDC screen = GetDC(nullptr);
    Band band;
    // Two columns, so that a word of the row's text over one leaves the other.
    for (int x : {4L, client.right / 2}) {
        for (int y = 0; y < client.bottom; ++y) {
            if (GetPixel(screen, origin.x + x, origin.y + y) != kSelectedFill)
                continue;
            // -1 means nothing found yet. The second column can only widen what the first one
            // found.
            if (band.top < 0 || y < band.top)
                band.top = y;
            if (y > band.bottom)
                band.bottom = y;
        }
    }
    // The right edge holds no text or icon: its runs are whole rows.
    bool inRun = false;
    for (int y = 0; y < client.bottom; ++y) {
        bool marked = GetPixel(screen, origin.x + client.right - 3, origin.y + y) == kSelectedFill;
        // Each new run overwrites the one above it, so the lowest is left at the end.
        if (marked && !inRun)
            band.rowTop = y;
        inRun = marked;
    }
    ReleaseDC(nullptr, screen);
    return band;
}

// Waits for the painter to show a selection that differs from the one given,
// or for the program to have finished every key and frame with the old one
// still shown.
Band WaitForOtherBand(HWND view, const Band& old)
{
    Band now;
    // Idle answers in a row; a busy one starts the count again.
    int idleAnswers = 0;
    WaitFor(
        [&] {
            now = SelectedBand(view);
            // A reading without a selection is not taken as a change, as it may be a frame only
            // half drawn.
            if (now.top >= 0 && !(now == old))
                return true;
            idleAnswers = IsIdleNow(view) ? idleAnswers + 1 : 0;
            // Read once more, because the last frame may have arrived between the first reading
            // and the idle answer. If it did, the wait goes on and the next round sees the new
            // band.
            return idleAnswers >= 2 && (now = SelectedBand(view)) == old;
        },
        10000);
    // A frame can reach the screen in parts: the band is read once it holds.
    return now == old ? now : SettledBand(view);
}

Band SettledBand(HWND view)
{
    Band last = SelectedBand(view);
    WaitFor(
        [&] {
            // The pause separates the two readings compared; with WaitFor's own step, later ones
            // are about 200 ms apart. With no row selected this runs the full 10 seconds and
            // returns the last reading.
            Sleep(150);
            Band now = SelectedBand(view);
            bool settled = now.top >= 0 && now == last;
            last = now;
            return settled;
        },
        10000);
    return last;
}

namespace {

// A fingerprint of the view's pixels, every fourth one each way.
unsigned long long ViewFingerprint(HWND view)
{
    RECT client{};
    GetClientRect(view, &client);
    POINT origin{0, 0};
    ClientToScreen(view, &origin);
    HDC screen = GetDC(nullptr);
    // Multiplying after each pixel makes the order count, so the same colours in other places give
    // another value. A view of 240 by 320 takes 60 times 80 readings, and a change that falls
    // between them goes unseen.
    unsigned long long hash = 1469598103934665603ull;
    for (int y = 0; y < client.bottom; y += 4)
        for (int x = 0; x < client.right; x += 4)
            hash = (hash ^ GetPixel(screen, origin.x + x, origin.y + y)) * 1099511628211ull;
    ReleaseDC(nullptr, screen);
    return hash;
}

} // namespace

bool WaitForStillView(HWND view, DWORD stillMs, DWORD timeoutMs)
{
    unsigned long long last = ViewFingerprint(view);
    DWORD since = GetTickCount();
    return WaitFor(
        [&] {
            unsigned long long now = ViewFingerprint(view);
            if (now != last) {
                last = now;
                // A change starts the still time afresh: with 800 ms wanted and a change seen at
                // 500 ms, the wait ends at about 1300 ms at the earliest. The time limit therefore
                // has to be longer than stillMs.
                since = GetTickCount();
            }
            return GetTickCount() - since >= stillMs;
        },
        timeoutMs, 100);
}

namespace {

// The program's main window, from any window of it (a view, a list, a
// dialog or menu it owns); null when the process has none.
HWND MainWindowOf(HWND window)
{
    DWORD pid = 0;
    if (!window || !GetWindowThreadProcessId(window, &pid))
        return nullptr;
    // Searching by process and not by parent lets a dialog or popup lead to the main window as
    // well.
    FindData data{pid, kMainClass, nullptr};
    EnumWindows(FindTopLevel, reinterpret_cast<LPARAM>(&data));
    return data.found;
}

// All of these bits must be set together. The 0 that AskViewState returns for no answer has none
// of them, so silence does not pass for idle. Data readiness is left out, as WaitForIdleView adds
// it on request.
constexpr unsigned kIdle = kViewStateAnswered | kViewStateLoaderIdle | kViewStatePainterIdle |
                           kViewStateQueueEmpty | kViewStateCachesIdle;

} // namespace

unsigned AskViewState(HWND window)
{
    // Windows gives the same number to each process that registers the same name, so the program
    // recognises the question.
    static const UINT question = RegisterWindowMessageW(kViewStateMessageName);
    HWND main = MainWindowOf(window);
    DWORD_PTR answer = 0;
    // The UI thread has to take the message itself, so a busy one may hold this call for up to 5
    // seconds. WaitFor looks at the clock only between calls, so a wait built on this can overrun
    // its limit by that much.
    if (!main || !SendMessageTimeoutW(main, question, 0, 0, SMTO_ABORTIFHUNG, 5000, &answer))
        return 0;
    return static_cast<unsigned>(answer);
}

bool IsIdleNow(HWND window)
{
    return (AskViewState(window) & kIdle) == kIdle;
}

bool WaitForIdleView(HWND window, bool dataReady, DWORD timeoutMs)
{
    const unsigned wanted = kIdle | (dataReady ? kViewStateDataReady : 0u);
    // Twice in a row: the second answer comes after the UI thread looked at
    // its queue again, which under Wine is when a painted frame reaches the
    // screen.
    int inRow = 0;
    return WaitFor(
        [&] {
            // The answers idle, busy, idle, idle count 1, 0, 1, 2, and the wait ends at the last.
            inRow = (AskViewState(window) & wanted) == wanted ? inRow + 1 : 0;
            return inRow >= 2;
        },
        timeoutMs);
}

bool WaitForFinishedView(HWND window, DWORD timeoutMs)
{
    // A verb's dialog has no main window to ask: its pixels alone tell.
    if (!MainWindowOf(window))
        return WaitForStillView(window, 800, timeoutMs);
    // Each half gets the full time limit, so the call may take twice as long. A shorter still time
    // than above is enough here, because the program has already said it is idle.
    return WaitForIdleView(window, false, timeoutMs) && WaitForStillView(window, 200, timeoutMs);
}

void Key(HWND view, UINT key)
{
    PostMessageW(view, WM_KEYDOWN, key, 1);
    // The flags of a real release: a repeat count of 1, with bit 30 (the key was down) and bit 31
    // (it is going up) set.
    PostMessageW(view, WM_KEYUP, key, 0xC0000001);
}

void PressKey(HWND view, UINT key)
{
    // Sent messages overtake posted ones, so a key from Key that is still queued may be handled
    // after this one. They also bypass the message loop, so no WM_CHAR follows. A time-out is not
    // reported.
    DWORD_PTR result = 0;
    SendMessageTimeoutW(view, WM_KEYDOWN, key, 1, SMTO_ABORTIFHUNG, 10000, &result);
    SendMessageTimeoutW(view, WM_KEYUP, key, 0xC0000001, SMTO_ABORTIFHUNG, 10000, &result);
}

// Takes client coordinates of the view and returns before the tap is handled.
void Tap(HWND view, int x, int y)
{
    PostMessageW(view, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    PostMessageW(view, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The number of item rows the Down key walks through before the selection
// stops moving.
Band MoveToTop(HWND view)
{
    // Forty presses reach the first row from anywhere among the first 41; PressKey returns once a
    // press is handled, so no pause is needed between them.
    for (int i = 0; i < 40; ++i)
        PressKey(view, VK_UP);
    return SettledBand(view);
}

int CountRows(HWND view)
{
    Band band = MoveToTop(view);
    int rows = 1;
    // With three rows, the first two presses move the band and raise the count to 3, and the third
    // leaves it in place and ends the loop. The count stops at 40, so longer lists give 40 too.
    for (; rows < 40; ++rows) {
        PressKey(view, VK_DOWN);
        // At the last row this ends after two idle answers and not after the full wait. The end is
        // judged by the band's place on the screen, so the rows have to fit without scrolling.
        Band next = WaitForOtherBand(view, band);
        if (next == band || next.top < 0)
            break;
        band = next;
    }
    return rows;
}

} // namespace tarvel::test
