#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Installing and removing PIM add-ins and context-menu extensions in the
// registry of the emulated device (Wine's registry), for tests and the
// device tool.
namespace tarvel::shellext {

// The samples built beside the program.
// {22500051-48D0-40E0-AEE5-D93F3371CCFF}
inline constexpr GUID CLSID_SampleMenuExtension = {
    0x22500051, 0x48d0, 0x40e0, {0xae, 0xe5, 0xd9, 0x3f, 0x33, 0x71, 0xcc, 0xff}};
inline constexpr wchar_t kSampleMenuExtensionDll[] = L"SampleMenuExtension.dll";
inline constexpr wchar_t kSamplePimAddInDll[] = L"SamplePimAddIn.dll";
// An add-in DLL that loads but lacks "CePimCommand".
inline constexpr wchar_t kSampleAddInWithoutCommandDll[] = L"SampleAddInNoCommand.dll";

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
std::wstring GuidText(const GUID& guid);

// An in-process COM class under HKLM\Software\Classes\CLSID (where Wine looks).
bool RegisterInprocServer(const GUID& clsid, const std::wstring& dllPath);
bool UnregisterInprocServer(const GUID& clsid);

// A context-menu extension for a context and class of menu. `items` is kept
// as the extension's "Items" value (a multi-string) for extensions that read
// their entries from their key, as the sample does.
bool RegisterContextMenuExtension(const std::wstring& context, const std::wstring& menuClass,
                                  const GUID& clsid, const std::vector<std::wstring>& items = {});
bool UnregisterContextMenuExtension(const std::wstring& context, const std::wstring& menuClass,
                                    const GUID& clsid);
// Removes a context with every class and extension in it.
bool RemoveContextMenuContext(const std::wstring& context);

struct PimAddIn {
    std::wstring context; // "Calendar", "Tasks" or "Contacts"
    std::wstring name;    // the sub-key's name
    std::wstring dll;
    std::wstring menu;
};

// The add-ins live under HKLM\<baseKey>\<context>\AddIns; tests pass a base
// key of their own so that they never touch the device's add-ins.
bool RegisterPimAddIn(const PimAddIn& addIn, const std::wstring& baseKey);
bool UnregisterPimAddIn(const std::wstring& context, const std::wstring& name,
                        const std::wstring& baseKey);
// Every add-in of every context, in registry order.
bool ListPimAddIns(std::vector<PimAddIn>& addIns, const std::wstring& baseKey);

} // namespace tarvel::shellext
