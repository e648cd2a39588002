#include <shellext.h>

#include <shlobj.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace {

// One extension that added entries: its ids are first .. first + count - 1.
struct LoadedExtension {
    IContextMenu* menu;
    UINT first;
    UINT count;
};

struct ExtensionSet {
    std::vector<LoadedExtension> extensions;
};

std::mutex g_lock;
// Handles given out and not yet freed; anything else is refused.
std::set<ExtensionSet*> g_sets;

// Creates, initialises and asks one extension for its entries. Returns the
// ids it used (0 when it added nothing or failed; it is then released).
UINT LoadExtension(HKEY classKey, const wchar_t* clsidText, IDataObject* data, HMENU menu,
                   UINT first, UINT last, IContextMenu** loaded)
{
    *loaded = nullptr;
    CLSID clsid;
    if (FAILED(CLSIDFromString(clsidText, &clsid)))
        return 0;
    IContextMenu* contextMenu = nullptr;
    // The interface ids come from the interfaces themselves: the import
    // library's copies share one object with ids that the PIM store defines
    // too, and a program linking both would hold them twice.
    if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, __uuidof(IContextMenu),
                                reinterpret_cast<void**>(&contextMenu))))
        return 0;
    bool ready = false;
    IShellExtInit* init = nullptr;
    HKEY extensionKey = nullptr;
    if (RegOpenKeyExW(classKey, clsidText, 0, KEY_READ, &extensionKey) == ERROR_SUCCESS &&
        SUCCEEDED(
            contextMenu->QueryInterface(__uuidof(IShellExtInit), reinterpret_cast<void**>(&init)))) {
        ready = SUCCEEDED(init->Initialize(nullptr, data, extensionKey));
        init->Release();
    }
    if (extensionKey)
        RegCloseKey(extensionKey);
    UINT used = 0;
    if (ready) {
        HRESULT result =
            contextMenu->QueryContextMenu(menu, GetMenuItemCount(menu), first, last, CMF_NORMAL);
        // The success code is the number of ids taken; an extension that
        // claims more than it was given is held to its range.
        if (SUCCEEDED(result))
            used = std::min<UINT>(HRESULT_CODE(result), last - first + 1);
    }
    if (used == 0) {
        contextMenu->Release();
        return 0;
    }
    *loaded = contextMenu;
    return used;
}

ExtensionSet* TakeSet(HANDLE handle)
{
    auto found = g_sets.find(static_cast<ExtensionSet*>(handle));
    return found == g_sets.end() ? nullptr : *found;
}

} // namespace

BOOL WINAPI SHLoadContextMenuExtensions(IUnknown* punkOwner, LPCWSTR pszContext, LPCWSTR pszClass,
                                        HMENU hmenu, UINT idCmdFirst, UINT idCmdLast,
                                        HANDLE* phCMExtensions)
{
    if (phCMExtensions)
        *phCMExtensions = nullptr;
    if (!pszContext || !pszClass || !hmenu || !phCMExtensions || idCmdFirst > idCmdLast) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::wstring path =
        std::wstring(SHELLEXT_CONTEXTMENUS_KEY) + L"\\" + pszContext + L"\\" + pszClass;
    HKEY classKey = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, KEY_READ, &classKey);
    if (status != ERROR_SUCCESS) {
        SetLastError(status);
        return FALSE;
    }
    IDataObject* data = nullptr;
    if (punkOwner)
        punkOwner->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&data));

    auto set = new ExtensionSet;
    UINT next = idCmdFirst;
    wchar_t name[64];
    for (DWORD index = 0; next <= idCmdLast; ++index) {
        DWORD length = static_cast<DWORD>(std::size(name));
        status = RegEnumKeyExW(classKey, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS)
            break;
        IContextMenu* menu = nullptr;
        UINT used = LoadExtension(classKey, name, data, hmenu, next, idCmdLast, &menu);
        if (used == 0)
            continue;
        set->extensions.push_back({menu, next, used});
        // The last id may be the largest there is; the loop ends rather than wrap.
        if (idCmdLast - next < used)
            break;
        next += used;
    }
    if (data)
        data->Release();
    RegCloseKey(classKey);
    if (set->extensions.empty()) {
        delete set;
        SetLastError(ERROR_NOT_FOUND);
        return FALSE;
    }
    std::lock_guard<std::mutex> lock(g_lock);
    g_sets.insert(set);
    *phCMExtensions = set;
    return TRUE;
}

BOOL WINAPI SHInvokeContextMenuCommand(HWND hwndOwner, UINT idCmd, HANDLE hCMExtensions)
{
    IContextMenu* menu = nullptr;
    UINT offset = 0;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        ExtensionSet* set = TakeSet(hCMExtensions);
        if (!set)
            return FALSE;
        for (const LoadedExtension& extension : set->extensions) {
            if (idCmd >= extension.first && idCmd - extension.first < extension.count) {
                menu = extension.menu;
                offset = idCmd - extension.first;
                menu->AddRef();
                break;
            }
        }
    }
    if (!menu)
        return FALSE;
    // Run outside the lock: the extension may show a window or load and free
    // extensions of its own.
    CMINVOKECOMMANDINFO info{};
    info.cbSize = sizeof info;
    info.hwnd = hwndOwner;
    info.lpVerb = MAKEINTRESOURCEA(offset);
    info.nShow = SW_SHOWNORMAL;
    HRESULT result = menu->InvokeCommand(&info);
    menu->Release();
    return SUCCEEDED(result);
}

BOOL WINAPI SHFreeContextMenuExtensions(HANDLE hCMExtensions)
{
    ExtensionSet* set = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        set = TakeSet(hCMExtensions);
        if (!set)
            return FALSE;
        g_sets.erase(set);
    }
    for (LoadedExtension& extension : set->extensions)
        extension.menu->Release();
    delete set;
    return TRUE;
}
