#pragma once

// How the emulated device starts programs and opens documents and addresses.
// Paths of the device have no drive ("\windows\iexplore.exe"): a path that
// starts with one backslash names a file under the device folder, and the
// device's own programs in "\windows" (the installer "wceload.exe" and the
// browser "iexplore.exe") are the stand-ins built beside the program unless
// the device folder holds a program of that name. Nothing is ever handed to
// the host's desktop.
//
// These functions have the platform's signatures; the compat header routes
// the program's CreateProcessW, ShellExecuteExW and SHGetSpecialFolderPathW
// here.

#include <windows.h>
#include <shellapi.h>

#include <string>

// Starts a program as the device does: a device path is mapped (see above),
// and lpCommandLine is the program's argument text, as on the device (on the
// desktop side it is put after the quoted program path). The program gets
// the device folder in TARVEL_DEVICE. A program that does not exist fails
// with ERROR_FILE_NOT_FOUND. A path with a drive is started as given.
BOOL WINAPI DeviceCreateProcessW(LPCWSTR lpApplicationName, LPWSTR lpCommandLine,
                                 LPSECURITY_ATTRIBUTES lpProcessAttributes,
                                 LPSECURITY_ATTRIBUTES lpThreadAttributes, BOOL bInheritHandles,
                                 DWORD dwCreationFlags, LPVOID lpEnvironment,
                                 LPCWSTR lpCurrentDirectory, LPSTARTUPINFOW lpStartupInfo,
                                 LPPROCESS_INFORMATION lpProcessInformation);

// The "open" verb of the device's shell:
//   "http://…", "https://…"  start the browser "\windows\iexplore.exe" with the address;
//   "mailto:…"               compose a message with its fields (to, cc, bcc,
//                            subject, body; percent-encoded) into the outbox;
//   a program (".exe")       start it with lpParameters, as DeviceCreateProcessW;
//   a page (".htm", ".html") open it in the browser.
// Anything else fails with ERROR_NO_ASSOCIATION (hInstApp SE_ERR_NOASSOC).
BOOL WINAPI DeviceShellExecuteExW(SHELLEXECUTEINFOW* pExecInfo);

// The device's special folders, as device paths ("\Program Files"). With
// fCreate the folder is created under the device folder. Unknown CSIDL: FALSE.
BOOL WINAPI DeviceSHGetSpecialFolderPathW(HWND hwnd, LPWSTR pszPath, int csidl, BOOL fCreate);

namespace tarvel::deviceshell {

// True for a device path: one leading backslash and no drive.
bool IsDevicePath(const std::wstring& path);
// The host path of a device path ("\My Documents\a.txt" -> "<device>\My Documents\a.txt");
// other paths are returned unchanged.
std::wstring MapDevicePath(const std::wstring& path);
// The host path of a program to start, with the "\windows" stand-ins; a bare
// name is looked for in "\windows". Empty when there is no such program.
std::wstring FindDeviceProgram(const std::wstring& path);

// Starts a program as DeviceCreateProcessW does. With `process` the caller
// gets the process information and closes its handles; without, they are closed here.
BOOL StartDeviceProgram(const std::wstring& program, const std::wstring& arguments,
                        PROCESS_INFORMATION* process);

} // namespace tarvel::deviceshell
