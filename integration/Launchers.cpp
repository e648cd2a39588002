/*
 * Hands a path to the shell or a call record to the phone library, turning down null input, or an
 * empty path, before either is involved.
 */
#include <devicecompat.h>

#include "integration/Launchers.h"

bool ShellOpen(const wchar_t* path)
{
    if (!path || !*path)
        return false;
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS;
    info.lpVerb = L"Open";
    info.lpFile = path;
    info.nShow = 0;
    if (!ShellExecuteExW(&info))
        return false;
    // Nobody waits for what the shell started.
    if (info.hProcess)
        CloseHandle(info.hProcess);
    return true;
}

bool MakePhoneCall(PHONEMAKECALLINFO* callInfo)
{
    if (!callInfo)
        return false;
    HMODULE phone = LoadLibraryW(L"phone.dll");
    if (!phone)
        return false;
    auto makeCall = reinterpret_cast<PFN_PhoneMakeCall>(
        reinterpret_cast<void*>(GetProcAddress(phone, "PhoneMakeCall")));
    bool placed = makeCall && makeCall(callInfo) == 0;
    // makeCall points into the library, so it is released only after the call has returned.
    FreeLibrary(phone);
    return placed;
}
