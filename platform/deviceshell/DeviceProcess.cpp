/*
 * Turns the device's way of starting a program into a CreateProcessW call on the host. A request
 * is first split into program and argument text, the program is then resolved to a host file, and
 * the host command line is rebuilt as the quoted file followed by the arguments. Both public ways
 * in end in the long StartDeviceProgram, which alone deals with the environment, the records a
 * caller may omit and repeated tries. Failures are reported through FALSE and the thread's last
 * error.
 */
#include "platform/deviceshell/DeviceShell.h"

#include "platform/devicefiles/DeviceFolder.h"
#include "platform/devicefiles/DeviceSettings.h"

#include <cwchar>

namespace tarvel::deviceshell {

namespace {

// The device's programs in "\windows" that the build provides as stand-ins.
constexpr const wchar_t* kBuiltInPrograms[] = {L"wceload.exe", L"iexplore.exe"};

std::wstring BuiltInProgram(const std::wstring& devicePath)
{
    const std::wstring folder = L"\\windows\\";
    if (devicePath.size() <= folder.size() ||
        !devfiles::EqualsNoCase(devicePath.substr(0, folder.size()), folder))
        return {};
    std::wstring name = devicePath.substr(folder.size());
    for (const wchar_t* program : kBuiltInPrograms) {
        if (devfiles::EqualsNoCase(name, program)) {
            std::wstring path = devfiles::ExecutableFolder() + L"\\" + program;
            return devfiles::IsExistingFile(path) ? path : std::wstring();
        }
    }
    return {};
}

constexpr DWORD kStartTriesMs = 5000;
constexpr DWORD kStartAgainMs = 50;

// Lists the errors that another try cannot cure, such as a missing file or one that is not a
// program for this machine. Any error not named here counts as passing, so it can hold the caller
// for up to kStartTriesMs.
bool IsPassingStartFailure(DWORD error)
{
    switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_ACCESS_DENIED:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_INVALID_PARAMETER:
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
        return false;
    default:
        return true;
    }
}

// The colon counts as a separator too, so "c:a.exe" is not taken for a bare name.
bool HasNoFolder(const std::wstring& path)
{
    return !path.empty() && path.find_first_of(L"\\/:") == std::wstring::npos;
}

// The environment of this process with TARVEL_DEVICE naming the device
// folder, so that a device program started from anywhere finds the device.
std::wstring EnvironmentWithDeviceFolder()
{
    const std::wstring variable = std::wstring(devfiles::kDeviceFolderVariable) + L"=";
    std::wstring block;
    LPWCH strings = GetEnvironmentStringsW();
    if (strings) {
        // The block is a run of null-terminated strings that ends with an empty one, hence the
        // step of length plus one.
        for (const wchar_t* entry = strings; *entry; entry += wcslen(entry) + 1) {
            std::wstring text = entry;
            // An inherited value is left out, whatever its case, so that the one added at the end
            // is the only one.
            if (text.size() >= variable.size() &&
                devfiles::EqualsNoCase(text.substr(0, variable.size()), variable))
                continue;
            block += text;
            block += L'\0';
        }
        FreeEnvironmentStringsW(strings);
    }
    block += variable + devfiles::DeviceFolder();
    block += L'\0';
    // The second null ends the block; without it CreateProcessW would read on past the last
    // string.
    block += L'\0';
    return block;
}

// Splits "program arguments" (the program quoted or not) as the device reads
// a command line without a program name.
void SplitCommandLine(const std::wstring& commandLine, std::wstring& program,
                      std::wstring& arguments)
{
    size_t start = commandLine.find_first_not_of(L" \t");
    if (start == std::wstring::npos) {
        program.clear();
        arguments.clear();
        return;
    }
    size_t end;
    // For "a b.exe" in quotes followed by a blank and x, the closing quote is at index 8, the
    // program is a b.exe, end is 9 and the arguments are x. Without a closing quote the rest of
    // the text is the program.
    if (commandLine[start] == L'"') {
        size_t close = commandLine.find(L'"', start + 1);
        program = commandLine.substr(start + 1, close == std::wstring::npos ? std::wstring::npos
                                                                            : close - start - 1);
        end = close == std::wstring::npos ? commandLine.size() : close + 1;
    } else {
        end = commandLine.find_first_of(L" \t", start);
        if (end == std::wstring::npos)
            end = commandLine.size();
        program = commandLine.substr(start, end - start);
    }
    size_t rest = commandLine.find_first_not_of(L" \t", end);
    // This must stay the last use of commandLine: DeviceCreateProcessW passes one string as both
    // commandLine and arguments, so the assignment overwrites the input.
    arguments = rest == std::wstring::npos ? L"" : commandLine.substr(rest);
}

} // namespace

bool IsDevicePath(const std::wstring& path)
{
    // A second backslash would make it a network path of the host, which must not be mapped. A
    // lone "\" is the root of the device.
    return path.size() >= 1 && path[0] == L'\\' && (path.size() == 1 || path[1] != L'\\');
}

std::wstring MapDevicePath(const std::wstring& path)
{
    if (!IsDevicePath(path))
        return path;
    return devfiles::DeviceFolder() + path;
}

std::wstring FindDeviceProgram(const std::wstring& path)
{
    // Only a bare name gets the "\windows" prefix. A path with a drive, or a relative one with a
    // folder, skips the mapping and has to exist on the host as written.
    std::wstring devicePath = HasNoFolder(path) ? L"\\windows\\" + path : path;
    if (!IsDevicePath(devicePath))
        return devfiles::IsExistingFile(path) ? path : std::wstring();
    std::wstring mapped = MapDevicePath(devicePath);
    if (devfiles::IsExistingFile(mapped))
        return mapped;
    return BuiltInProgram(devicePath);
}

// Starts a program of the device with the device's argument text. The
// records the device leaves out (start-up information, process
// information) are supplied here; process handles the caller did not ask
// for are closed.
BOOL StartDeviceProgram(const std::wstring& program, const std::wstring& arguments,
                        LPSECURITY_ATTRIBUTES processAttributes,
                        LPSECURITY_ATTRIBUTES threadAttributes, BOOL inheritHandles,
                        DWORD creationFlags, LPVOID environment, LPCWSTR currentDirectory,
                        LPSTARTUPINFOW startupInfo, LPPROCESS_INFORMATION processInformation)
{
    std::wstring host = FindDeviceProgram(program);
    if (host.empty()) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    std::wstring commandLine = L"\"" + host + L"\"";
    if (!arguments.empty())
        commandLine += L" " + arguments;
    std::wstring environmentBlock;
    // A caller's own environment is passed on unchanged. The block made here is wide text, which
    // CreateProcessW accepts only with the flag, and environmentBlock has to outlive the loop
    // below because environment points into it.
    if (!environment) {
        environmentBlock = EnvironmentWithDeviceFolder();
        environment = environmentBlock.data();
        creationFlags |= CREATE_UNICODE_ENVIRONMENT;
    }
    STARTUPINFOW defaultStartup{};
    defaultStartup.cb = sizeof defaultStartup;
    PROCESS_INFORMATION ownInformation{};
    // The device starts its program or says why not; the host machine, when
    // busy, now and then fails a start that goes through a moment later.
    // A start that cannot succeed is not tried again.
    BOOL started = FALSE;
    for (const DWORD begin = GetTickCount();;) {
        // CreateProcessW may write into the command line, so it gets the string's own buffer and
        // not a constant.
        started = CreateProcessW(host.c_str(), commandLine.data(), processAttributes,
                                 threadAttributes, inheritHandles, creationFlags, environment,
                                 currentDirectory, startupInfo ? startupInfo : &defaultStartup,
                                 processInformation ? processInformation : &ownInformation);
        // The time is checked after a failed try, so at least one is made. The unsigned difference
        // stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 is 0x200, or 512 ms.
        if (started || !IsPassingStartFailure(GetLastError()) ||
            GetTickCount() - begin >= kStartTriesMs)
            break;
        Sleep(kStartAgainMs);
    }
    if (started && !processInformation) {
        CloseHandle(ownInformation.hThread);
        CloseHandle(ownInformation.hProcess);
    }
    return started;
}

BOOL StartDeviceProgram(const std::wstring& program, const std::wstring& arguments,
                        PROCESS_INFORMATION* process)
{
    return StartDeviceProgram(program, arguments, nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                              nullptr, process);
}

} // namespace tarvel::deviceshell

BOOL WINAPI DeviceCreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                                 LPSECURITY_ATTRIBUTES lpProcessAttributes,
                                 LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                                 DWORD dwCreationFlags, LPVOID lpEnvironment,
                                 LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                                 LPPROCESS_INFORMATION lpProcessInformation)
{
    std::wstring program;
    std::wstring arguments = lpCommandLine ? lpCommandLine : L"";
    // With an application name the whole command line is argument text. Without one, its first
    // token names the program and only the remainder is passed on.
    if (lpApplicationName && *lpApplicationName)
        program = lpApplicationName;
    else
        tarvel::deviceshell::SplitCommandLine(arguments, program, arguments);
    if (program.empty()) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    return tarvel::deviceshell::StartDeviceProgram(
        program, arguments, lpProcessAttributes, lpThreadAttributes, bInheritHandles,
        dwCreationFlags, lpEnvironment, lpCurrentDirectory, lpStartupInfo, lpProcessInformation);
}
