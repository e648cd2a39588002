#pragma once

// Context-menu extensions of the emulated device's shell. Other programs add
// entries to a program's menus for a context and a class of menu: each
// extension is an in-process COM class implementing IContextMenu and
// IShellExtInit, registered by its CLSID as a sub-key of
//   HKLM\Software\Microsoft\Shell\Extensions\ContextMenus\<context>\<class>
// (values of that sub-key belong to the extension; it gets the key in
// IShellExtInit::Initialize together with the owner's data object). A device
// has none registered unless something installed them.

#include <windows.h>
#include <unknwn.h>

// The registry key (under HKEY_LOCAL_MACHINE) holding the contexts.
#define SHELLEXT_CONTEXTMENUS_KEY L"Software\\Microsoft\\Shell\\Extensions\\ContextMenus"

#ifdef __cplusplus
extern "C" {
#endif

// Loads the extensions registered for the context and class, lets each add
// its entries to hmenu with command ids from idCmdFirst to idCmdLast, and
// hands back a handle for invoking and freeing them. punkOwner's IDataObject
// is what the extensions read the selection from. FALSE (and a null handle)
// when no extension added anything.
BOOL WINAPI SHLoadContextMenuExtensions(IUnknown* punkOwner, LPCWSTR pszContext, LPCWSTR pszClass,
                                        HMENU hmenu, UINT idCmdFirst, UINT idCmdLast,
                                        HANDLE* phCMExtensions);

// Runs the command of the extension that added the entry idCmd.
BOOL WINAPI SHInvokeContextMenuCommand(HWND hwndOwner, UINT idCmd, HANDLE hCMExtensions);

BOOL WINAPI SHFreeContextMenuExtensions(HANDLE hCMExtensions);

#ifdef __cplusplus
}
#endif

// What the PIM programs' data object answers to GetData (TYMED_HGLOBAL): the
// items a menu was built for, as oids of the PIM store.
typedef struct {
    DWORD cItems;
    const GUID* pguidFormat; // GUID_PimItemOids
    DWORD oid;               // the first (and in menus the only) item
} PIMITEMDATA;

#ifdef __cplusplus
// {18103FDF-CAEC-42EB-90E7-1C76D6E60D24}
inline constexpr GUID GUID_PimItemOids = {
    0x18103fdf, 0xcaec, 0x42eb, {0x90, 0xe7, 0x1c, 0x76, 0xd6, 0xe6, 0x0d, 0x24}};
#endif
