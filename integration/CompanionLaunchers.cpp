/*
 * Passes a path to the shell or a call record to the phone library and reduces the answer to true
 * or false, keeping no process handle or library loaded afterwards.
 */
#include <devicecompat.h>

#include "integration/CompanionLaunchers.h"

#include <shellapi.h>

bool ShellOpen(const wchar_t* path)
{
    if (!path)
        return false;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"Open";
    info.lpFile = path;
    info.nShow = 0;
    if (!ShellExecuteExW(&info))
        return false;
    // The handle can be null even on success, when the shell started no new process.
    if (info.hProcess)
        CloseHandle(info.hProcess);
    return true;
}

bool MakePhoneCall(PHONEMAKECALLINFO* callInfo)
{
    HMODULE phone = LoadLibraryW(L"phone.dll");
    if (!phone)
        return false;
    bool placed = false;
    auto makeCall = reinterpret_cast<PFN_PhoneMakeCall>(
        reinterpret_cast<void*>(GetProcAddress(phone, "PhoneMakeCall")));
    if (makeCall)
        placed = makeCall(callInfo) == 0;
    FreeLibrary(phone);
    return placed;
}
