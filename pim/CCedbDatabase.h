/*
 * Describes an object that owns one volume mount and one open database on it, and gives both back
 * when it is destroyed. The same object can be opened again, each open ending the one before. Free
 * functions choose a PIM database by kind, and two helpers search the sort orders in its
 * information.
 */
#pragma once

#include <windows.h>

#include <windbase.h>

// The databases of the PIM volume by kind.
enum PimDbKind {
    // The values are indexes into the table of names, so they must run from 0 without gaps.
    // GetPimDatabaseName takes kDbSpeedDial as the upper bound, so it has to stay the last.
    kDbAppointments = 0,
    kDbTasks = 1,
    kDbContacts = 2,
    kDbSimEntries = 3,
    kDbCategoryMain = 4,
    kDbCategoryAssoc = 5,
    kDbCallLog = 6,
    kDbNamedPropVals = 7,
    kDbNamedPropTags = 8,
    kDbNamedPropValsIndexed = 9,
    kDbSpeedDial = 10,
};

// One mounted volume with one open database.
class CCedbDatabase {
public:
    CCedbDatabase();
    CCedbDatabase(int kind, bool autoIncrement, CEPROPID sortProperty, DWORD sortFlags,
                  HWND notifyWindow, DWORD notifyParam);
    ~CCedbDatabase();
    // Copying is barred because two objects would each close the same handle and unmount the same
    // volume.
    CCedbDatabase(const CCedbDatabase&) = delete;
    CCedbDatabase& operator=(const CCedbDatabase&) = delete;

    HANDLE Open(const wchar_t* volume, const wchar_t* name, CEOID oid, bool autoIncrement,
                CEPROPID sortProperty, DWORD sortFlags, HWND notifyWindow, DWORD notifyParam);
    HANDLE OpenWithSortOrder(const wchar_t* volume, const wchar_t* name, CEOID oid,
                             bool autoIncrement, const SORTORDERSPECEX* sortOrder,
                             HWND notifyWindow, DWORD notifyParam);
    void Close();
    bool IsOpen() const;
    bool GetInfo(CEDBASEINFOEX* out, bool refresh);
    const CEDBASEINFOEX* GetInfoPtr(bool refresh);
    CEOID SeekFirst();
    CEOID SeekNext();
    // The handle is lent: this object still closes it, and Close or another open ends its use.
    HANDLE GetHandle() const { return m_handle; }
    CEOID GetOid() const { return m_oid; }

private:
    HANDLE OpenCore(const wchar_t* volume, const wchar_t* name, CEOID oid, bool autoIncrement,
                    const SORTORDERSPECEX* sortOrder, HWND notifyWindow, DWORD notifyParam);
    void ResetObject();
    bool IsVolumeMounted() const;

    HANDLE m_handle = INVALID_HANDLE_VALUE;
    CEOID m_oid = 0;
    CEDBASEINFOEX m_info{};
    HWND m_notifyWindow = nullptr;
    DWORD m_notifyParam = 0;
    CEGUID m_volume{};
    wchar_t m_volumeName[256] = L"";
    wchar_t m_databaseName[256] = L"";
};

const wchar_t* GetPimVolumeName();
const wchar_t* GetPimDatabaseName(int kind);
// Failure is reported as INVALID_HANDLE_VALUE, so a test for null would miss it.
HANDLE OpenPimDatabase(CCedbDatabase* database, int kind, bool autoIncrement,
                       CEPROPID sortProperty, DWORD sortFlags, HWND notifyWindow,
                       DWORD notifyParam);
HANDLE OpenPimDatabaseWithSortOrder(CCedbDatabase* database, int kind, bool autoIncrement,
                                    const SORTORDERSPECEX* sortOrder, HWND notifyWindow,
                                    DWORD notifyParam);
DWORD GetSortOrderFlags(const CEDBASEINFOEX* info, CEPROPID property);
const SORTORDERSPECEX* FindSortOrder(const CEDBASEINFOEX* info, CEPROPID property);
