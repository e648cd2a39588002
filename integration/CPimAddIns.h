#pragma once

#include <windows.h>

#include "integration/CAddInDataObject.h"

// The kinds of the add-in sets, as the add-ins are told them.
enum AddInKind : int {
    kAddInCalendar = 0,
    kAddInTasks = 1,
    kAddInContacts = 2,
    kAddInNotLoaded = 255,
};

// The add-ins and menu extensions of one item kind.
class CPimAddInSet {
public:
    static constexpr int kMaxAddIns = 6;
    static constexpr int kMaxRanges = 3;

    CPimAddInSet() = default;
    ~CPimAddInSet();
    CPimAddInSet(const CPimAddInSet&) = delete;
    CPimAddInSet& operator=(const CPimAddInSet&) = delete;

    // Once per set: initialises COM for the set and reads its add-ins.
    void Init(int kind);
    // Reads the registered add-ins of the set's kind, once; false when the
    // kind has none registered.
    bool LoadAddIns();
    // Adds the set's add-ins (baseId + their index) and the shell's menu
    // extensions (blocks of 100 ids after the add-ins) for the item to the
    // menu, after a separator; the number of items added.
    int BuildMenu(HMENU menu, DWORD oid, UINT baseId);
    // Runs the command of the last built menu on the item; false when the id
    // is not one of that menu's.
    bool InvokeCommand(HWND window, UINT id, DWORD oid);
    // Frees the context-menu extensions of the last menu.
    void FreeMenuExtensions();

    int GetKind() const { return m_kind; }
    bool IsInitialised() const { return m_initialised != 0; }
    int GetAddInCount() const { return m_addInCount; }
    const wchar_t* GetAddInMenuText(int index) const;
    CAddInDataObject& DataObject() { return m_dataObject; }

private:
    struct ExtensionRange {
        UINT firstId;
        UINT lastId;
        HANDLE handle;
    };
    struct AddIn {
        UINT commandId;
        wchar_t menuText[MAX_PATH];
        wchar_t dllPath[MAX_PATH];
    };

    DWORD m_reserved = 0;
    int m_kind = kAddInNotLoaded;
    BOOL m_initialised = FALSE;
    UINT m_firstId = 0;
    UINT m_lastId = 0;
    BOOL m_addInsLoaded = FALSE;
    int m_addInCount = 0;
    ExtensionRange m_ranges[kMaxRanges] = {};
    AddIn m_addIns[kMaxAddIns] = {};
    CAddInDataObject m_dataObject;
};

// Appends the items of src to dest, leaving out those whose text dest
// already has (case ignored); with separatorFirst a separator goes before the
// first one when dest was not empty. The number of items appended.
int MergeMenuItems(HMENU dest, HMENU src, bool separatorFirst);
// The number of items of the menu, at most 256.
int CountMenuItems(HMENU menu);

// The add-in host of the application: one set per item kind.
class CPimAddIns {
public:
    CPimAddIns() = default;
    // The Calendar, Tasks and Contacts sets are released in that order.
    ~CPimAddIns() = default;
    CPimAddIns(const CPimAddIns&) = delete;
    CPimAddIns& operator=(const CPimAddIns&) = delete;

    // Once per process: initialises the three sets.
    void LoadAll();
    // Adds the add-in and extension entries of the item's kind to an item
    // menu and remembers the item: the kind comes from the oid's top bits, or
    // is given (1 appointment, 2 contact, 3 task) when the oid is 0. The
    // number of items added.
    int AppendItemMenu(HMENU menu, DWORD oid, UINT baseId, int kind);
    // Runs an add-in or extension command (20000 to 34999) on the item whose
    // menu was built last; false when it ran nothing.
    bool RunCommand(HWND window, UINT id);

    CPimAddInSet& Contacts() { return m_contactsSet; }
    CPimAddInSet& Tasks() { return m_tasksSet; }
    CPimAddInSet& Calendar() { return m_calendarSet; }

private:
    // Members are destroyed in reverse: calendar first, contacts last.
    CPimAddInSet m_contactsSet;
    CPimAddInSet m_tasksSet;
    CPimAddInSet m_calendarSet;
    BOOL m_loaded = FALSE;
    DWORD m_lastOid = 0;
    int m_lastKind = 0;
};

// The application's add-in host, which the views' item menus fill from; null
// until the application (or a test) sets it.
void SetPimAddIns(CPimAddIns* addIns);
CPimAddIns* GetPimAddIns();
