/*
 * Fills an item's menu with registered add-ins and shell menu extensions, and later runs the
 * chosen one. CPimAddIns works out the item kind, passes the menu to the set for that kind and
 * remembers item and kind, so RunCommand depends on the AppendItemMenu call before it. The set
 * gathers its entries in a temporary popup, merges that into the caller's menu and keeps the ids
 * and extension handles until its next build. InvokeCommand matches an id against the add-ins
 * first, then against the extension ranges.
 */
#include "integration/CPimAddIns.h"

#include "integration/RegistryText.h"

#include <shellext.h>

#include <cstdio>
#include <cwchar>
#include <iterator>

namespace {

// The item kinds of the menus the sets serve.
enum MenuItemKind : int {
    // Not the numbers of AddInKind: an appointment is 1 here while its set is 0 there, so one
    // can't be passed for the other.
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

struct ExtensionMenu {
    const wchar_t* context;
    const wchar_t* menuClass;
};

// The shell's menus whose extensions each kind's item menus take, in order.
const ExtensionMenu kCalendarMenus[] = {{L"Calendar", L"Main_Menu"},
                                        {L"Calendar", L"Main_ContextMenu"}};
const ExtensionMenu kTasksMenus[] = {{L"Tasks", L"Main_Menu"}, {L"Tasks", L"Main_ContextMenu"}};
const ExtensionMenu kContactsMenus[] = {
    {L"AppView", L"MSContacts"}, {L"Contacts", L"Main_Menu"}, {L"Contacts", L"Main_ContextMenu"}};

constexpr UINT kExtensionIds = 100;
constexpr int kMaxMenuItems = 256;
constexpr int kMenuTextChars = 256;

bool MenuHasText(HMENU menu, const wchar_t* text)
{
    int count = CountMenuItems(menu);
    for (int i = 0; i < count; ++i) {
        wchar_t existing[kMenuTextChars + 1] = {};
        if (GetMenuStringW(menu, i, existing, kMenuTextChars, MF_BYPOSITION) > 0 &&
            _wcsicmp(existing, text) == 0)
            return true;
    }
    return false;
}

} // namespace

CPimAddInSet::~CPimAddInSet()
{
    if (m_initialised)
        CoUninitialize();
    FreeMenuExtensions();
    m_dataObject.Reset();
}

void CPimAddInSet::FreeMenuExtensions()
{
    for (ExtensionRange& range : m_ranges) {
        if (range.handle)
            SHFreeContextMenuExtensions(range.handle);
        // The cleared handle keeps a later call from freeing it twice and InvokeCommand from using
        // it.
        range = {};
    }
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
    // S_FALSE, for a thread that already has COM, counts as success too, since it also needs its
    // own CoUninitialize.
    m_initialised = SUCCEEDED(CoInitializeEx(nullptr, COINIT_MULTITHREADED));
    LoadAddIns();
}

bool CPimAddInSet::LoadAddIns()
{
    if (m_addInsLoaded)
        return m_addInCount > 0;
    // Set before any read, so a kind without a registry key isn't looked up again for every menu.
    m_addInsLoaded = TRUE;
    const wchar_t* context = ContextName(m_kind);
    if (!context)
        return false;
    wchar_t keyPath[MAX_PATH];
    _snwprintf(keyPath, MAX_PATH, L"SOFTWARE\\Microsoft\\PimApps\\PimExtensions\\%s\\AddIns",
               context);
    // _snwprintf leaves the buffer without a terminator when the text fills it.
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
        // RegEnumKeyExW overwrites the length with that of the name it read, so the full size is
        // put back for each key.
        DWORD nameLength = MAX_PATH;
        if (RegEnumKeyExW(key, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        HKEY sub = nullptr;
        if (RegOpenKeyExW(key, name, 0, KEY_READ, &sub) != ERROR_SUCCESS)
            continue;
        // A candidate is read straight into the next free slot. Unless it passes all the tests the
        // count stays, and the next key overwrites the slot.
        AddIn& addIn = m_addIns[m_addInCount];
        if (ReadRegText(sub, L"DLL", addIn.dllPath, MAX_PATH) &&
            ReadRegText(sub, L"Menu", addIn.menuText, MAX_PATH)) {
            // Only an add-in whose library loads is offered.
            if (HMODULE module = LoadLibraryW(addIn.dllPath)) {
                // The load is just a test; InvokeCommand loads the library again when the command
                // runs.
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

// With baseId 20000 and two add-ins, these get 20000 and 20001, the first extension menu that
// loads gets 20002 to 20101 and the second 20102 to 20201. A menu that doesn't load uses up no
// ids.
int CPimAddInSet::BuildMenu(HMENU menu, DWORD oid, UINT baseId)
{
    m_reserved = 0;
    HMENU popup = CreatePopupMenu();
    if (!popup)
        return 0;
    LoadAddIns();
    m_firstId = 0;
    m_lastId = 0;
    for (int i = 0; i < m_addInCount; ++i) {
        AddIn& addIn = m_addIns[i];
        // 0 marks an add-in that isn't in this menu; InvokeCommand refuses id 0, so such an add-in
        // can't be matched.
        addIn.commandId = 0;
        if (!addIn.menuText[0] || !AppendMenuW(popup, MF_STRING, baseId + i, addIn.menuText))
            continue;
        addIn.commandId = baseId + i;
        // Stays 0 when no add-in is shown. The lower bound in InvokeCommand then lets every
        // extension id through, and the ranges decide.
        if (m_firstId == 0)
            m_firstId = baseId;
    }
    // The last menu's handles have to go before m_ranges is filled again. The new ones outlive
    // this call, because InvokeCommand needs them.
    FreeMenuExtensions();
    // The extensions start after every add-in's id, shown or not: an add-in
    // left out for an empty text keeps its id from being handed out twice.
    UINT next = baseId + m_addInCount;
    m_lastId = next;
    // Set before the loads, so an extension that asks the data object while it is being loaded
    // gets this item.
    m_dataObject.SetOid(oid);
    const ExtensionMenu* menus = nullptr;
    int menuCount = 0;
    switch (m_kind) {
    case kAddInCalendar:
        menus = kCalendarMenus;
        menuCount = static_cast<int>(std::size(kCalendarMenus));
        break;
    case kAddInTasks:
        menus = kTasksMenus;
        menuCount = static_cast<int>(std::size(kTasksMenus));
        break;
    case kAddInContacts:
        menus = kContactsMenus;
        menuCount = static_cast<int>(std::size(kContactsMenus));
        break;
    default:
        break;
    }
    int used = 0;
    for (int i = 0; i < menuCount && used < kMaxRanges; ++i) {
        HANDLE handle = nullptr;
        if (!SHLoadContextMenuExtensions(&m_dataObject, menus[i].context, menus[i].menuClass, popup,
                                         next, next + kExtensionIds - 1, &handle) ||
            !handle)
            continue;
        m_ranges[used++] = {next, next + kExtensionIds - 1, handle};
        m_lastId = next + kExtensionIds - 1;
        next += kExtensionIds;
    }
    // The merge copies texts and ids, so nothing in the caller's menu depends on the popup once it
    // is destroyed.
    int merged = MergeMenuItems(menu, popup, true);
    DestroyMenu(popup);
    return merged;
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
        // The result tells whether the export was found and called, not what the command returned.
        bool ran = command != nullptr;
        if (command) {
            DWORD oids[1] = {oid};
            command(window, m_kind, 1, oids, nullptr);
        }
        FreeLibrary(module);
        return ran;
    }
    for (const ExtensionRange& range : m_ranges) {
        if (range.handle && id >= range.firstId && id <= range.lastId) {
            // The set's extensions share one data object, so it is pointed at the item again
            // before one of them runs.
            m_dataObject.SetOid(oid);
            return SHInvokeContextMenuCommand(window, id, range.handle) != FALSE;
        }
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

int CPimAddIns::AppendItemMenu(HMENU menu, DWORD oid, UINT baseId, int kind)
{
    LoadAll();
    if (!menu || !m_loaded)
        return 0;
    m_lastOid = oid;
    // The top two bits give the kind: 0x80000005 is a contact, 0x40000005 an appointment,
    // 0xC0000005 a task and 0x00000005 none of them. A nonzero oid overrides the kind passed in.
    if (oid != 0) {
        bool contactBit = (oid & 0x80000000u) != 0;
        bool appointmentBit = (oid & 0x40000000u) != 0;
        kind = contactBit && appointmentBit ? kMenuTask
               : contactBit                 ? kMenuContact
               : appointmentBit             ? kMenuAppointment
                                            : 0;
    }
    m_lastKind = kind;
    switch (kind) {
    case kMenuAppointment:
        return m_calendarSet.BuildMenu(menu, oid, baseId);
    case kMenuContact:
        return m_contactsSet.BuildMenu(menu, oid, baseId);
    case kMenuTask:
        return m_tasksSet.BuildMenu(menu, oid, baseId);
    default:
        // An oid of no kind names no item a menu can serve.
        m_lastKind = 0;
        return 0;
    }
}

bool CPimAddIns::RunCommand(HWND window, UINT id)
{
    // With an oid of 0 a menu can still be built from the given kind, but there is no item to run
    // a command on.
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

int MergeMenuItems(HMENU dest, HMENU src, bool separatorFirst)
{
    int count = CountMenuItems(src);
    // Taken before the loop, since the items appended there would make an empty dest look filled.
    bool destHadItems = CountMenuItems(dest) > 0;
    int added = 0;
    for (int i = 0; i < count; ++i) {
        wchar_t text[kMenuTextChars + 1] = {};
        // Built anew for each item, because GetMenuItemInfoW writes its results, cch among them,
        // into the same structure.
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_STATE | MIIM_ID | MIIM_FTYPE | MIIM_STRING;
        item.dwTypeData = text;
        item.cch = kMenuTextChars;
        if (!GetMenuItemInfoW(src, i, TRUE, &item))
            continue;
        // Items without text, such as separators, skip the test. dest grows as the loop runs, so a
        // text that src holds twice is added once.
        if (text[0] && MenuHasText(dest, text))
            continue;
        if (i == 0 && separatorFirst && destHadItems)
            AppendMenuW(dest, MF_SEPARATOR, 0, nullptr);
        // Of the state, just the grayed and checked bits carry over; they have the same values as
        // the MF_ flags that AppendMenuW takes.
        if (AppendMenuW(dest, item.fType | (item.fState & (MFS_GRAYED | MFS_CHECKED)), item.wID,
                        text))
            ++added;
    }
    return added;
}

int CountMenuItems(HMENU menu)
{
    if (!menu)
        return 0;
    int count = 0;
    MENUITEMINFOW item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_ID;
    // Asks for positions 0, 1, 2 and so on until one fails; the cap bounds the loop.
    while (count < kMaxMenuItems && GetMenuItemInfoW(menu, count, TRUE, &item))
        ++count;
    return count;
}

namespace {
CPimAddIns* g_pimAddIns = nullptr;
} // namespace

void SetPimAddIns(CPimAddIns* addIns)
{
    // Stores the pointer without taking ownership: the object has to outlive its use through
    // GetPimAddIns, or null be set first.
    g_pimAddIns = addIns;
}

CPimAddIns* GetPimAddIns()
{
    return g_pimAddIns;
}
