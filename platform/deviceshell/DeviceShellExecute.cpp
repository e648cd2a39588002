/*
 * Sorts what it is asked to open by its beginning or ending and either starts a device program or
 * puts a message into the outbox. Open and its helpers report plain Win32 error codes; only
 * DeviceShellExecuteExW translates them into the structure's hInstApp and the last error. It also
 * owns the handles of a started process until it closes them or gives the process handle to the
 * caller.
 */
#include "platform/deviceshell/DeviceShell.h"

#include "platform/cemapi/Outbox.h"
#include "platform/devicefiles/DeviceFolder.h"
#include "platform/devicefiles/DeviceSettings.h"
#include "platform/devicefiles/RecordFile.h"
#include "platform/deviceshell/MailtoUrl.h"

namespace {

using tarvel::devfiles::EqualsNoCase;

constexpr wchar_t kBrowser[] = L"\\windows\\iexplore.exe";

bool StartsWithNoCase(const std::wstring& text, const std::wstring& prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

bool EndsWithNoCase(const std::wstring& text, const std::wstring& suffix)
{
    return text.size() >= suffix.size() &&
           EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// Callers of the shell may look at hInstApp alone, where values up to 32 mean failure. Errors
// without a counterpart here, such as ERROR_INVALID_PARAMETER from a bad mailto address, come out
// as access denied.
HINSTANCE ShellErrorCode(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
        return reinterpret_cast<HINSTANCE>(SE_ERR_FNF);
    case ERROR_PATH_NOT_FOUND:
        return reinterpret_cast<HINSTANCE>(SE_ERR_PNF);
    case ERROR_NO_ASSOCIATION:
        return reinterpret_cast<HINSTANCE>(SE_ERR_NOASSOC);
    case ERROR_NOT_ENOUGH_MEMORY:
        return reinterpret_cast<HINSTANCE>(SE_ERR_OOM);
    default:
        return reinterpret_cast<HINSTANCE>(SE_ERR_ACCESSDENIED);
    }
}

DWORD ComposeFromMailto(const std::wstring& url)
{
    tarvel::cemapi::OutboxMessage message;
    message.time = tarvel::devfiles::UtcNow();
    if (!tarvel::deviceshell::ParseMailtoUrl(url, message))
        return ERROR_INVALID_PARAMETER;
    HRESULT result = tarvel::cemapi::AddToOutbox(message);
    if (SUCCEEDED(result))
        return ERROR_SUCCESS;
    // A wrapped Win32 error is unpacked, so 0x80070005 gives 5, ERROR_ACCESS_DENIED. Other
    // failures have no Win32 code to show and count as a failed write.
    return HRESULT_FACILITY(result) == FACILITY_WIN32 ? HRESULT_CODE(result) : ERROR_WRITE_FAULT;
}

// Opens the file or address; the started process, if any, goes to `process`.
DWORD Open(const std::wstring& file, const std::wstring& parameters, PROCESS_INFORMATION& process)
{
    using tarvel::deviceshell::StartDeviceProgram;
    if (StartsWithNoCase(file, L"http://") || StartsWithNoCase(file, L"https://"))
        return StartDeviceProgram(kBrowser, file, &process) ? ERROR_SUCCESS : GetLastError();
    if (StartsWithNoCase(file, L"mailto:"))
        return ComposeFromMailto(file);
    if (EndsWithNoCase(file, L".exe"))
        return StartDeviceProgram(file, parameters, &process) ? ERROR_SUCCESS : GetLastError();
    if (EndsWithNoCase(file, L".htm") || EndsWithNoCase(file, L".html")) {
        // The check needs the host path, but the browser below is given the device path as it
        // came.
        if (!tarvel::devfiles::IsExistingFile(tarvel::deviceshell::MapDevicePath(file)))
            return ERROR_FILE_NOT_FOUND;
        return StartDeviceProgram(kBrowser, file, &process) ? ERROR_SUCCESS : GetLastError();
    }
    return ERROR_NO_ASSOCIATION;
}

} // namespace

BOOL WINAPI DeviceShellExecuteExW(SHELLEXECUTEINFOW* pExecInfo)
{
    if (!pExecInfo || pExecInfo->cbSize != sizeof(SHELLEXECUTEINFOW)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // Cleared first, so that after a failure or a mailto address, where no process is started, the
    // caller finds no stale handle.
    pExecInfo->hProcess = nullptr;
    DWORD error = ERROR_SUCCESS;
    // Zeroed handles mark that nothing was started; the clean-up below relies on it.
    PROCESS_INFORMATION process{};
    if (!pExecInfo->lpFile || !*pExecInfo->lpFile)
        error = ERROR_FILE_NOT_FOUND;
    else if (pExecInfo->lpVerb && *pExecInfo->lpVerb && !EqualsNoCase(pExecInfo->lpVerb, L"open"))
        error = ERROR_NO_ASSOCIATION;
    else
        error = Open(pExecInfo->lpFile, pExecInfo->lpParameters ? pExecInfo->lpParameters : L"",
                     process);

    if (process.hThread)
        CloseHandle(process.hThread);
    if (process.hProcess) {
        // With this flag the caller takes over the process handle and must close it.
        if (pExecInfo->fMask & SEE_MASK_NOCLOSEPROCESS)
            pExecInfo->hProcess = process.hProcess;
        else
            CloseHandle(process.hProcess);
    }
    if (error != ERROR_SUCCESS) {
        pExecInfo->hInstApp = ShellErrorCode(error);
        // Set after the handles are closed, so that CloseHandle cannot replace the code the caller
        // reads.
        SetLastError(error);
        return FALSE;
    }
    // Success is any value above 32.
    pExecInfo->hInstApp = reinterpret_cast<HINSTANCE>(static_cast<INT_PTR>(42));
    return TRUE;
}
