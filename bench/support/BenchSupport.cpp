/*
 * Finds or makes the device folder a benchmark runs on, and does its timing, memory measuring and
 * printing. RunOnDevice and RunOnScaledDevices use a folder given on the command line if there is
 * one; otherwise GeneratedDevice runs the device tool found beside the benchmark. The generated
 * objects stay in scope during the benchmark call, so their folders are removed only after it has
 * returned. Times come from MsSince, are condensed by Median or Fastest, and are printed by Row.
 */
#include "bench/support/BenchSupport.h"

#include <algorithm>
#include <cstdio>
#include <cwchar>

namespace bench {

namespace {

bool RunToEnd(const std::wstring& command)
{
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write to its command line, so it gets a copy that can be changed.
    std::wstring line = command;
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi))
        return false;
    WaitForSingleObject(pi.hProcess, INFINITE);
    // Starts as a failure, so an exit code that cannot be read does not count as success.
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return code == 0;
}

} // namespace

void RemoveTree(const std::wstring& path)
{
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((path + L"\\*").c_str(), &data);
    if (find != INVALID_HANDLE_VALUE) {
        do {
            // These two entries name the folder itself and its parent; following them would
            // recurse without end or delete outside the tree.
            std::wstring name = data.cFileName;
            if (name == L"." || name == L"..")
                continue;
            std::wstring full = path + L"\\" + name;
            if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                RemoveTree(full);
            else
                DeleteFileW(full.c_str());
        } while (FindNextFileW(find, &data));
        // The search handle must be closed before the folder is removed, as an open one keeps the
        // folder in use.
        FindClose(find);
    }
    RemoveDirectoryW(path.c_str());
}

const wchar_t* DeviceArgument(int argc, wchar_t** argv)
{
    // Stops one short of the end so that a value always follows; a "--device" given as the last
    // argument is ignored.
    for (int i = 1; i + 1 < argc; ++i)
        if (wcscmp(argv[i], L"--device") == 0)
            return argv[i + 1];
    return nullptr;
}

bool RunForOutput(const std::wstring& command, std::string& output, DWORD& exitCode)
{
    SECURITY_ATTRIBUTES inherit{sizeof(inherit), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &inherit, 0))
        return false;
    // Only the write end is meant for the child, so the read end is taken out of inheritance.
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
    si.hStdOutput = write;
    si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    PROCESS_INFORMATION pi{};
    std::wstring line = command;
    const bool started =
        CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    // The child has its own copy of the write end by now. If this one stayed open, ReadFile would
    // never see the pipe end and the loop below would hang.
    CloseHandle(write);
    if (!started) {
        CloseHandle(read);
        return false;
    }
    char buffer[4096];
    DWORD got = 0;
    // The pipe is emptied before the wait: a child blocked on a full pipe would never exit.
    while (ReadFile(read, buffer, sizeof buffer, &got, nullptr) && got > 0)
        output.append(buffer, got);
    CloseHandle(read);
    WaitForSingleObject(pi.hProcess, INFINITE);
    exitCode = 1;
    GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return true;
}

std::wstring ExeFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring p(path, n);
    // Cut at the last backslash, so the result has no trailing one: C:\b\x.exe gives C:\b.
    return p.substr(0, p.find_last_of(L'\\'));
}

double StoreFileBytes(const std::wstring& device)
{
    WIN32_FILE_ATTRIBUTE_DATA file{};
    if (!GetFileAttributesExW((device + L"\\pim.vol").c_str(), GetFileExInfoStandard, &file))
        return -1;
    // The high half counts units of 2^32 bytes: a high part of 1 and a low part of 5 give
    // 4294967301.
    return static_cast<double>(file.nFileSizeHigh) * 4294967296.0 + file.nFileSizeLow;
}

double MsSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Takes its own copy, so sorting leaves the caller's order alone. With an even count it gives the
// upper of the two middle values, 3 for 1, 2, 3, 4, and with no values 0.
double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Fastest(const std::vector<double>& values)
{
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

SIZE_T PrivateBytes()
{
    return PrivateBytesOf(GetCurrentProcess());
}

SIZE_T PrivateBytesOf(HANDLE process)
{
    SIZE_T total = 0;
    MEMORY_BASIC_INFORMATION info{};
    // Goes from region to region until the query fails beyond the last one. Only committed private
    // regions count, which leaves out reserved space, mapped files and loaded images.
    for (char* at = nullptr; VirtualQueryEx(process, at, &info, sizeof(info)) == sizeof(info);
         at = static_cast<char*>(info.BaseAddress) + info.RegionSize) {
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
            total += info.RegionSize;
        // A region end below the current address means that the addition has wrapped round, and
        // the walk would start again.
        if (static_cast<char*>(info.BaseAddress) + info.RegionSize < at)
            break;
    }
    return total;
}

// The caller decides whether the aim is met; with an empty aim no verdict is printed.
void Row(const char* what, double value, const char* unit, const char* aim, bool met)
{
    std::printf("  %-52s %10.3f %-3s %-14s %s\n", what, value, unit, aim,
                *aim ? (met ? "ok" : "MISSED") : "");
}

bool WaitForMessage(HWND window, UINT message)
{
    const DWORD begin = GetTickCount();
    // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms.
    while (GetTickCount() - begin < 60000) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            // The awaited message is removed but not dispatched, so the window never handles it; a
            // caller that needs its effect must see to that.
            if (msg.hwnd == window && msg.message == message)
                return true;
            DispatchMessageW(&msg);
        }
        // Wakes after 20 ms at the latest, so the time limit is checked even when no message
        // comes.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return false;
}

GeneratedDevice::~GeneratedDevice()
{
    if (!m_folder.empty())
        RemoveTree(m_folder);
}

bool GeneratedDevice::Generate(const std::wstring& name, const std::wstring& sizes)
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    // Set before the tool runs, so the destructor also clears up after a failed generation. The
    // process id keeps runs at the same time apart.
    m_folder = std::wstring(temp) + L"tarvel-bench-" + name + L"-" +
               std::to_wstring(GetCurrentProcessId());
    std::wstring command = L"\"" + ExeFolder() + L"\\tarveldev.exe\" create \"" + m_folder + L"\"";
    // Empty sizes still add the switch, with nothing after it; only "none" leaves it out.
    if (sizes != L"none")
        command += L" --generate " + sizes;
    std::printf("generating the %ls device...\n", name.c_str());
    const auto start = Clock::now();
    if (!RunToEnd(command)) {
        std::fprintf(stderr, "the %ls device could not be generated\n", name.c_str());
        return false;
    }
    std::printf("  generated in %.1f s\n", MsSince(start) / 1000);
    return true;
}

int RunOnScaledDevices(int argc, wchar_t** argv, const char* programName,
                       int (*benchmark)(const std::vector<ScaledDevice>& devices))
{
    if (const wchar_t* given = DeviceArgument(argc, argv))
        return benchmark({ScaledDevice{"given", given}});
    // The device tool's large device is 20,000 appointments with 500
    // series, 5,000 contacts and 2,000 tasks.
    struct Scale {
        const char* column;
        const wchar_t* name;
        const wchar_t* sizes;
    };
    const Scale scales[] = {
        {"1/4", L"quarter", L"appointments=5000,series=125,contacts=1250,tasks=500"},
        {"1", L"large", L""},
        {"4", L"fourfold", L"appointments=80000,series=2000,contacts=20000,tasks=8000"},
    };
    // Declared outside the loop so that all three folders last until the benchmark returns.
    GeneratedDevice made[3];
    std::vector<ScaledDevice> devices;
    for (int i = 0; i < 3; ++i) {
        if (!made[i].Generate(scales[i].name, scales[i].sizes)) {
            std::fprintf(stderr, "%s: no device to run on\n", programName);
            return 2;
        }
        devices.push_back(ScaledDevice{scales[i].column, made[i].Folder()});
    }
    return benchmark(devices);
}

int RunOnDevice(int argc, wchar_t** argv, const char* programName,
                int (*benchmark)(const std::wstring& device))
{
    if (const wchar_t* given = DeviceArgument(argc, argv))
        return benchmark(given);
    GeneratedDevice large;
    if (!large.Generate(L"large", L"")) {
        std::fprintf(stderr, "%s: no device to run on\n", programName);
        return 2;
    }
    return benchmark(large.Folder());
}

} // namespace bench
