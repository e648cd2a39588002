#include "integration/CPimAddIns.h"

#include "integration/RegistryText.h"

#include <cstdio>
#include <cwchar>

namespace {

// The item kinds of the menus the sets serve.
enum MenuItemKind : int {
    kMenuAppointment = 1,
    kMenuContact = 2,
    kMenuTask = 3,
};

const wchar_t* ContextName(int kind)
{
    switch (kind) {
    case kAddInCalendar:
        return L"Calendar";
    case kAddInTasks:
        return L"Tasks";
    case kAddInContacts:
        return L"Contacts";
    default:
        return nullptr;
    }
}

using CePimCommandFn = HRESULT(WINAPI*)(HWND, int, int, DWORD*, void*);

}  // namespace

CPimAddInSet::~CPimAddInSet()
{
    if (m_initialised)
        CoUninitialize();
    FreeMenuExtensions();
    m_dataObject.Reset();
}

void CPimAddInSet::FreeMenuExtensions()
{
    for (ExtensionRange& range : m_ranges)
        range = {};
}

const wchar_t* CPimAddInSet::GetAddInMenuText(int index) const
{
    return index >= 0 && index < m_addInCount ? m_addIns[index].menuText : L"";
}

void CPimAddInSet::Init(int kind)
{
    if (m_initialised)
        return;
    m_kind = kind;
    m_initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    LoadAddIns();
}

bool CPimAddInSet::LoadAddIns()
{
    if (m_addInsLoaded)
        return m_addInCount > 0;
    m_addInsLoaded = TRUE;
    const wchar_t* context = ContextName(m_kind);
    if (!context)
        return false;
    wchar_t keyPath[MAX_PATH];
    _snwprintf(keyPath, MAX_PATH, L"SOFTWARE\\Microsoft\\PimApps\\PimExtensions\\%s\\AddIns",
               context);
    keyPath[MAX_PATH - 1] = 0;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, keyPath, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    DWORD subKeys = 0;
    if (RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, nullptr,
                         nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS ||
        subKeys == 0) {
        RegCloseKey(key);
        return false;
    }
    wchar_t name[MAX_PATH];
    for (DWORD i = 0; m_addInCount < kMaxAddIns; ++i) {
        DWORD nameLength = MAX_PATH;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        HKEY sub = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS)
            continue;
        AddIn& addIn = m_addIns[m_addInCount];
        if (ReadRegText(sub, L"DLL", addIn.dllPath, MAX_PATH) && ReadRegText(sub, L"Menu", addIn.menuText, MAX_PATH)) {
            // Only an add-in whose library loads is offered.
            if (HMODULE module = LoadLibraryW(addIn.dllPath)) {
                FreeLibrary(module);
                addIn.commandId = 0;
                ++m_addInCount;
            }
        }
        RegCloseKey(sub);
    }
    RegCloseKey(key);
    return true;
}

bool CPimAddInSet::InvokeCommand(HWND window, UINT id, DWORD oid)
{
    if (id == 0 || oid == 0 || id < m_firstId || id > m_lastId)
        return false;
    for (int i = 0; i < m_addInCount; ++i) {
        if (m_addIns[i].commandId != id)
            continue;
        HMODULE module = LoadLibraryW(m_addIns[i].dllPath);
        if (!module)
            return false;
        // Through void*: the export's real type is only known by its name.
        auto command = reinterpret_cast<CePimCommandFn>(
            reinterpret_cast<void*>(GetProcAddress(module, "CePimCommand")));
        bool ran = command != nullptr;
        if (command) {
            DWORD oids[1] = {oid};
            command(window, m_kind, 1, oids, nullptr);
        }
        FreeLibrary(module);
        return ran;
    }
    return false;
}

void CPimAddIns::LoadAll()
{
    if (m_loaded)
        return;
    m_contactsSet.Init(kAddInContacts);
    m_tasksSet.Init(kAddInTasks);
    m_calendarSet.Init(kAddInCalendar);
    m_loaded = TRUE;
}

bool CPimAddIns::RunCommand(HWND window, UINT id)
{
    if (id == 0 || m_lastOid == 0)
        return false;
    switch (m_lastKind) {
    case kMenuAppointment:
        return m_calendarSet.InvokeCommand(window, id, m_lastOid);
    case kMenuContact:
        return m_contactsSet.InvokeCommand(window, id, m_lastOid);
    case kMenuTask:
        return m_tasksSet.InvokeCommand(window, id, m_lastOid);
    default:
        return false;
    }
}
