/*
 * Opens one database on a mounted volume and keeps the handle, object id and volume GUID together
 * so that they are released together. Both public open methods pass through OpenCore, which first
 * closes whatever the object held, and a failed mount or open leaves it closed. The free functions
 * turn a kind into a name on the PIM volume and place the record pointer at the start. The sort
 * helpers at the end read only the information passed to them and need no open database.
 */
#include "pim/CCedbDatabase.h"

#include <cwchar>

namespace {

// Indexed by PimDbKind, so the order must follow the enum: kind 6, for example, gives clog.db.
const wchar_t* const kDatabaseNames[] = {
    L"Appointments Database", L"Tasks Database",   L"Contacts Database",
    L"\\SimEntries",          L"CategoryMainDB",   L"CategoryAssocDB",
    L"clog.db",               L"PIMNamedPropVals", L"PIMNamedPropTags",
    L"PIMNamedPropValsIndexed", L"speed.db"};

// OPEN_EXISTING with the top bit: mount only a volume that is there.
constexpr DWORD kMountExisting = 0x80000003;

} // namespace

const wchar_t* GetPimVolumeName()
{
    return L"pim.vol";
}

const wchar_t* GetPimDatabaseName(int kind)
{
    if (kind < 0 || kind > kDbSpeedDial)
        return L"";
    return kDatabaseNames[kind];
}

CCedbDatabase::CCedbDatabase() = default;

CCedbDatabase::CCedbDatabase(int kind, bool autoIncrement, CEPROPID sortProperty,
                             DWORD sortFlags, HWND notifyWindow, DWORD notifyParam)
{
    // A constructor can't return the handle, so the caller has to ask IsOpen whether this worked.
    OpenPimDatabase(this, kind, autoIncrement, sortProperty, sortFlags, notifyWindow,
                    notifyParam);
}

CCedbDatabase::~CCedbDatabase()
{
    Close();
}

// Forgets the handle and the volume without releasing them, so it may run only after Close has
// released them or when the mount failed. m_info is left as it was.
void CCedbDatabase::ResetObject()
{
    m_handle = INVALID_HANDLE_VALUE;
    m_oid = 0;
    m_notifyWindow = nullptr;
    m_notifyParam = 0;
    m_volume = CEGUID{};
    m_volumeName[0] = 0;
    m_databaseName[0] = 0;
}

bool CCedbDatabase::IsVolumeMounted() const
{
    // A zeroed GUID is the mark for no volume. ResetObject puts it back, which keeps a second
    // Close from unmounting again.
    static const CEGUID zero{};
    return memcmp(&m_volume, &zero, sizeof zero) != 0;
}

bool CCedbDatabase::IsOpen() const
{
    return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr && m_oid != 0;
}

void CCedbDatabase::Close()
{
    // The handle goes first, while the volume it was opened on is still mounted.
    if (IsOpen())
        CeCloseHandle(m_handle);
    if (IsVolumeMounted())
        CeUnmountDBVol(&m_volume);
    ResetObject();
}

HANDLE CCedbDatabase::OpenCore(const wchar_t* volume, const wchar_t* name, CEOID oid,
                               bool autoIncrement, const SORTORDERSPECEX* sortOrder,
                               HWND notifyWindow, DWORD notifyParam)
{
    Close();
    if (!volume || !volume[0] || ((!name || !name[0]) && !oid))
        return INVALID_HANDLE_VALUE;
    wcsncpy_s(m_volumeName, 256, volume, _TRUNCATE);
    if (!CeMountDBVolEx(&m_volume, m_volumeName, nullptr, kMountExisting)) {
        ResetObject();
        return INVALID_HANDLE_VALUE;
    }
    // An object id takes precedence over a name. With id 0 the open call looks up the name and
    // stores the id it found in m_oid, which IsOpen requires to be nonzero.
    if (oid)
        m_oid = oid;
    else
        wcsncpy_s(m_databaseName, 256, name, _TRUNCATE);
    m_notifyWindow = notifyWindow;
    m_notifyParam = notifyParam;
    CENOTIFYREQUEST request{20, notifyWindow, CEDB_EXNOTIFICATION, nullptr, notifyParam};
    HANDLE h = CeOpenDatabaseInSession(nullptr, &m_volume, &m_oid,
                                       m_oid ? nullptr : m_databaseName,
                                       const_cast<SORTORDERSPECEX*>(sortOrder),
                                       autoIncrement ? CEDB_AUTOINCREMENT : 0,
                                       notifyWindow ? &request : nullptr);
    if (h == INVALID_HANDLE_VALUE || !h) {
        // m_handle is still invalid here, so Close skips it and undoes only the mount.
        Close();
        return INVALID_HANDLE_VALUE;
    }
    m_handle = h;
    CEOIDINFOEX info{};
    info.wVersion = 2;
    // If this lookup fails the database stays open and m_info keeps what it held before.
    if (CeOidGetInfoEx2(&m_volume, m_oid, &info))
        m_info = info.infDatabase;
    return h;
}

HANDLE CCedbDatabase::Open(const wchar_t* volume, const wchar_t* name, CEOID oid,
                           bool autoIncrement, CEPROPID sortProperty, DWORD sortFlags,
                           HWND notifyWindow, DWORD notifyParam)
{
    SORTORDERSPECEX sort{};
    // Property 0 asks for no sort order: OpenCore then gets a null pointer, not an empty
    // description.
    if (sortProperty) {
        sort.wVersion = 2;
        sort.wNumProps = 1;
        sort.rgPropID[0] = sortProperty;
        sort.rgdwFlags[0] = sortFlags;
    }
    return OpenCore(volume, name, oid, autoIncrement, sortProperty ? &sort : nullptr,
                    notifyWindow, notifyParam);
}

HANDLE CCedbDatabase::OpenWithSortOrder(const wchar_t* volume, const wchar_t* name, CEOID oid,
                                        bool autoIncrement, const SORTORDERSPECEX* sortOrder,
                                        HWND notifyWindow, DWORD notifyParam)
{
    return OpenCore(volume, name, oid, autoIncrement, sortOrder, notifyWindow, notifyParam);
}

bool CCedbDatabase::GetInfo(CEDBASEINFOEX* out, bool refresh)
{
    if (!IsOpen())
        return false;
    if (refresh) {
        CEOIDINFOEX info{};
        info.wVersion = 2;
        if (CeOidGetInfoEx2(&m_volume, m_oid, &info))
            m_info = info.infDatabase;
    }
    // Tested only after the refresh, since GetInfoPtr passes null to update m_info and ignores the
    // result.
    if (!out)
        return false;
    *out = m_info;
    return true;
}

const CEDBASEINFOEX* CCedbDatabase::GetInfoPtr(bool refresh)
{
    GetInfo(nullptr, refresh);
    return &m_info;
}

CEOID CCedbDatabase::SeekFirst()
{
    if (!IsOpen())
        return 0;
    DWORD index = 0;
    return CeSeekDatabaseEx(m_handle, CEDB_SEEK_BEGINNING, 0, 0, &index);
}

CEOID CCedbDatabase::SeekNext()
{
    if (!IsOpen())
        return 0;
    DWORD index = 0;
    // Moves one record on from the position kept with the handle. With autoIncrement, reading a
    // record moves that position too: after record 1 is read it stands at 2, and SeekNext would go
    // on to 3.
    return CeSeekDatabaseEx(m_handle, CEDB_SEEK_CURRENT, 1, 0, &index);
}

HANDLE OpenPimDatabase(CCedbDatabase* database, int kind, bool autoIncrement,
                       CEPROPID sortProperty, DWORD sortFlags, HWND notifyWindow,
                       DWORD notifyParam)
{
    const wchar_t* name = GetPimDatabaseName(kind);
    if (!database || !name[0])
        return INVALID_HANDLE_VALUE;
    HANDLE h = database->Open(GetPimVolumeName(), name, 0, autoIncrement, sortProperty,
                              sortFlags, notifyWindow, notifyParam);
    if (h != INVALID_HANDLE_VALUE)
        database->SeekFirst();
    return h;
}

HANDLE OpenPimDatabaseWithSortOrder(CCedbDatabase* database, int kind, bool autoIncrement,
                                    const SORTORDERSPECEX* sortOrder, HWND notifyWindow,
                                    DWORD notifyParam)
{
    const wchar_t* name = GetPimDatabaseName(kind);
    if (!database || !name[0])
        return INVALID_HANDLE_VALUE;
    HANDLE h = database->OpenWithSortOrder(GetPimVolumeName(), name, 0, autoIncrement,
                                           sortOrder, notifyWindow, notifyParam);
    if (h != INVALID_HANDLE_VALUE)
        database->SeekFirst();
    return h;
}

DWORD GetSortOrderFlags(const CEDBASEINFOEX* info, CEPROPID property)
{
    if (!info)
        return 0;
    for (const SORTORDERSPECEX& sort : info->rgSortSpecs) {
        if (sort.wNumProps == 0)
            continue;
        for (int k = 0; k < CEDB_MAXSORTPROP; ++k)
            if (sort.rgPropID[k] == property)
                return sort.rgdwFlags[k];
    }
    // An ascending sort also has the flag value 0, so this result doesn't show whether the
    // property was found.
    return 0;
}

const SORTORDERSPECEX* FindSortOrder(const CEDBASEINFOEX* info, CEPROPID property)
{
    if (!info)
        return nullptr;
    // An order led by the property wins over one that holds it further down. With the orders (A,
    // B) and (B), asking for B gives the second, while GetSortOrderFlags takes B's flags from the
    // first. The result points into info and lasts no longer than it.
    for (const SORTORDERSPECEX& sort : info->rgSortSpecs)
        if (sort.wNumProps != 0 && sort.rgPropID[0] == property)
            return &sort;
    for (const SORTORDERSPECEX& sort : info->rgSortSpecs) {
        if (sort.wNumProps == 0)
            continue;
        for (int k = 0; k < CEDB_MAXSORTPROP; ++k)
            if (sort.rgPropID[k] == property)
                return &sort;
    }
    return nullptr;
}
