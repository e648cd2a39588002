/*
 * Builds registry paths under HKEY_LOCAL_MACHINE from the caller's names and writes, deletes or
 * lists the entries there. The public functions check names and choose the path; the local helpers
 * make the registry calls and reduce status codes to a bool. Registering creates missing keys and
 * overwrites the values it sets, and removing something absent counts as success.
 */
#include "platform/shellext/ExtensionRegistry.h"

#include <pimext.h>
#include <shellext.h>

#include <cwchar>

namespace tarvel::shellext {

namespace {

// The whole text (with its terminator) as a REG_SZ value.
bool SetText(HKEY key, const wchar_t* name, const std::wstring& value)
{
    return RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t))) ==
           ERROR_SUCCESS;
}

// Each string is followed by a terminator and one more closes the list: "Open" and "Send" become
// 11 characters, 22 bytes. An empty string would read as the end of the list.
bool SetMultiText(HKEY key, const wchar_t* name, const std::vector<std::wstring>& values)
{
    std::wstring block;
    for (const std::wstring& value : values) {
        block += value;
        block += L'\0';
    }
    block += L'\0';
    return RegSetValueExW(key, name, 0, REG_MULTI_SZ, reinterpret_cast<const BYTE*>(block.data()),
                          static_cast<DWORD>(block.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
}

// Leaves `value` untouched on failure, which lets callers preset a default. REG_EXPAND_SZ text is
// returned with its variables unexpanded.
bool GetText(HKEY key, const wchar_t* name, std::wstring& value)
{
    DWORD type = 0, bytes = 0;
    if (RegQueryValueExW(key, name, nullptr, &type, nullptr, &bytes) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_EXPAND_SZ))
        return false;
    std::wstring buffer(bytes / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<BYTE*>(buffer.data()),
                         &bytes) != ERROR_SUCCESS)
        return false;
    buffer.resize(bytes / sizeof(wchar_t));
    // Stored text may carry no terminator, one or several, so all trailing ones are dropped.
    while (!buffer.empty() && buffer.back() == L'\0')
        buffer.pop_back();
    value = buffer;
    return true;
}

bool CreateKey(const std::wstring& path, HKEY& key)
{
    return RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, 0, KEY_READ | KEY_WRITE,
                           nullptr, &key, nullptr) == ERROR_SUCCESS;
}

bool DeleteTree(const std::wstring& path)
{
    LSTATUS status = RegDeleteTreeW(HKEY_LOCAL_MACHINE, path.c_str());
    // Covers a tree delete that empties the key but leaves it in place. If the key has already
    // gone, this call reports ERROR_FILE_NOT_FOUND, which is accepted below.
    if (status == ERROR_SUCCESS)
        status = RegDeleteKeyW(HKEY_LOCAL_MACHINE, path.c_str());
    return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

std::vector<std::wstring> SubKeys(HKEY key)
{
    std::vector<std::wstring> names;
    wchar_t name[261];
    for (DWORD index = 0;; ++index) {
        // Reset on each pass, because the call overwrites it with the length of the name it found.
        DWORD length = static_cast<DWORD>(std::size(name));
        LSTATUS status =
            RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr);
        // The index still advances, so a name too long for the buffer is skipped instead of being
        // asked for again.
        if (status == ERROR_MORE_DATA)
            continue;
        if (status != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

// The last part of the path is the class id in braces, the form that SHLoadContextMenuExtensions
// parses back from the sub-key's name.
std::wstring ExtensionKey(const std::wstring& context, const std::wstring& menuClass,
                          const GUID& clsid)
{
    return std::wstring(SHELLEXT_CONTEXTMENUS_KEY) + L"\\" + context + L"\\" + menuClass + L"\\" +
           GuidText(clsid);
}

} // namespace

std::wstring GuidText(const GUID& guid)
{
    // The text takes 38 characters and a terminator.
    wchar_t text[40];
    swprintf(text, 40, L"{%08lX-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}",
             static_cast<unsigned long>(guid.Data1), guid.Data2, guid.Data3, guid.Data4[0],
             guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4], guid.Data4[5],
             guid.Data4[6], guid.Data4[7]);
    return text;
}

bool RegisterInprocServer(const GUID& clsid, const std::wstring& dllPath)
{
    HKEY key = nullptr;
    if (!CreateKey(L"Software\\Classes\\CLSID\\" + GuidText(clsid) + L"\\InprocServer32", key))
        return false;
    // The null name sets the key's default value, where COM looks for the DLL path. "Both" lets
    // objects be created directly in either kind of apartment.
    bool ok = SetText(key, nullptr, dllPath) && SetText(key, L"ThreadingModel", L"Both");
    RegCloseKey(key);
    return ok;
}

bool UnregisterInprocServer(const GUID& clsid)
{
    // Deletes the whole class key, including InprocServer32 and anything else stored below it.
    return DeleteTree(L"Software\\Classes\\CLSID\\" + GuidText(clsid));
}

bool RegisterContextMenuExtension(const std::wstring& context, const std::wstring& menuClass,
                                  const GUID& clsid, const std::vector<std::wstring>& items)
{
    HKEY key = nullptr;
    if (context.empty() || menuClass.empty() ||
        !CreateKey(ExtensionKey(context, menuClass, clsid), key))
        return false;
    // With no items nothing is written, so an "Items" value from an earlier registration stays.
    bool ok = items.empty() || SetMultiText(key, L"Items", items);
    RegCloseKey(key);
    return ok;
}

bool UnregisterContextMenuExtension(const std::wstring& context, const std::wstring& menuClass,
                                    const GUID& clsid)
{
    return DeleteTree(ExtensionKey(context, menuClass, clsid));
}

bool RemoveContextMenuContext(const std::wstring& context)
{
    // An empty context is refused because the path would then name the parent key that holds every
    // context.
    return !context.empty() &&
           DeleteTree(std::wstring(SHELLEXT_CONTEXTMENUS_KEY) + L"\\" + context);
}

bool RegisterPimAddIn(const PimAddIn& addIn, const std::wstring& baseKey)
{
    if (addIn.context.empty() || addIn.name.empty())
        return false;
    HKEY key = nullptr;
    if (!CreateKey(baseKey + L"\\" + addIn.context + L"\\AddIns\\" + addIn.name, key))
        return false;
    // A failure here returns false but leaves the created key behind, possibly with only "DLL"
    // set.
    bool ok = SetText(key, L"DLL", addIn.dll) && SetText(key, L"Menu", addIn.menu);
    RegCloseKey(key);
    return ok;
}

bool UnregisterPimAddIn(const std::wstring& context, const std::wstring& name,
                        const std::wstring& baseKey)
{
    // Without a name the path would end at "AddIns" and the delete would cover all add-ins of the
    // context.
    if (context.empty() || name.empty())
        return false;
    return DeleteTree(baseKey + L"\\" + context + L"\\AddIns\\" + name);
}

bool ListPimAddIns(std::vector<PimAddIn>& addIns, const std::wstring& baseKey)
{
    addIns.clear();
    HKEY base = nullptr;
    LSTATUS status = RegOpenKeyExW(HKEY_LOCAL_MACHINE, baseKey.c_str(), 0, KEY_READ, &base);
    // A base key that was never created means no add-ins: success with an empty list.
    if (status == ERROR_FILE_NOT_FOUND)
        return true;
    if (status != ERROR_SUCCESS)
        return false;
    for (const std::wstring& context : SubKeys(base)) {
        HKEY list = nullptr;
        // A context without an "AddIns" key is passed over, and the listing goes on with the next.
        if (RegOpenKeyExW(base, (context + L"\\AddIns").c_str(), 0, KEY_READ, &list) !=
            ERROR_SUCCESS)
            continue;
        for (const std::wstring& name : SubKeys(list)) {
            HKEY entry = nullptr;
            if (RegOpenKeyExW(list, name.c_str(), 0, KEY_READ, &entry) != ERROR_SUCCESS)
                continue;
            PimAddIn addIn{context, name, L"", L""};
            // The results are not checked: an add-in lacking "DLL" or "Menu" is still listed, with
            // that field empty.
            GetText(entry, L"DLL", addIn.dll);
            GetText(entry, L"Menu", addIn.menu);
            RegCloseKey(entry);
            addIns.push_back(std::move(addIn));
        }
        RegCloseKey(list);
    }
    RegCloseKey(base);
    return true;
}

} // namespace tarvel::shellext
