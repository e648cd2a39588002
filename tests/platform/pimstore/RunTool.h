#pragma once

#include "tests/support/TestSupport.h"

#include <windows.h>

#include <string>

namespace tarvel::test {

// Runs the device tool on the test's device folder; its standard output.
inline std::string RunTool(const std::wstring& arguments)
{
    SECURITY_ATTRIBUTES sa{sizeof(sa), nullptr, TRUE};
    HANDLE read = nullptr, write = nullptr;
    if (!CreatePipe(&read, &write, &sa, 0))
        return {};
    SetHandleInformation(read, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = write;
    si.hStdError = write;
    PROCESS_INFORMATION pi{};
    std::wstring command = L"\"" + ExeDir() + L"\\tarveldev.exe\" " + arguments;
    // Under Wine a start now and then fails while many programs start at
    // once; it goes through once the machine has caught up.
    bool started = false;
    DWORD error = 0;
    for (const DWORD begin = GetTickCount(); !started && GetTickCount() - begin < kStateWaitMs;) {
        started = CreateProcessW(nullptr, command.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW,
                                 nullptr, nullptr, &si, &pi);
        if (!started) {
            error = GetLastError();
            Sleep(200);
        }
    }
    CloseHandle(write);
    std::string out;
    if (!started) {
        out = "tarveldev did not start (error " + std::to_string(error) + ")\n";
    } else {
        char buffer[4096];
        DWORD n = 0;
        while (ReadFile(read, buffer, sizeof buffer, &n, nullptr) && n)
            out.append(buffer, n);
        WaitForSingleObject(pi.hProcess, tarvel::test::kStateWaitMs);
        CloseHandle(pi.hProcess);
        CloseHandle(pi.hThread);
    }
    CloseHandle(read);
    return out;
}

} // namespace tarvel::test
