// The device's database API over the store: mounted volumes and open
// database handles are this module's own tokens, so that nothing here is
// ever mistaken for (or closed as) a kernel handle.

#include "platform/pimstore/store/Categories.h"
#include "platform/pimstore/store/DeviceFolder.h"
#include "platform/pimstore/store/PropBuffer.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/SortOrder.h"
#include "platform/pimstore/store/StoreErrors.h"
#include "platform/pimstore/store/Volume.h"

#include "pimstore.h"
#include "windbase.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

using namespace tarvel::pimstore;

namespace {

// Stored in Data1 of each volume GUID handed out by a mount, with the mount id in Data2. A GUID
// without this tag is refused before its id is looked up.
constexpr DWORD kGuidTag = 0x70696D76; // "pimv"

// One mounted volume under its id. refs counts the mounts of the same volume that have not been
// unmounted yet; at 0 the entry leaves g_mounts.
struct Mount {
    std::shared_ptr<Volume> volume;
    int refs = 0;
};

// State behind one open database handle. It shares ownership of the volume, so an unmount does not
// take the volume away from handles that are still open.
struct Cursor {
    // Guards the position fields during seeks and reads. It is taken after CursorOf has released
    // g_lock, and before the volume is read.
    std::mutex lock;
    std::shared_ptr<Volume> volume;
    // Index into VolumeData::dbs, not the database's oid.
    int db = -1;
    std::optional<SortSpec> sort;
    bool autoIncrement = false;
    // The order the position refers to, and the record there.
    std::shared_ptr<const std::vector<CEOID>> order;
    // The database stamp for which order was built; a different stamp makes SyncOrder build it
    // again.
    uint64_t orderStamp = 0;
    size_t index = 0;
    // The oid at order[index], or 0 when the position is past the last record or the database is
    // empty.
    CEOID current = 0;
};

// Guards both maps and both counters below. The lookups hold it only long enough to copy a
// shared_ptr, so store work on a database does not block other handles here.
std::mutex g_lock;
std::map<DWORD, Mount> g_mounts;
std::map<uintptr_t, std::shared_ptr<Cursor>> g_cursors;
DWORD g_nextMount = 1;
uintptr_t g_nextHandle = 0x44420000;

// Accepts the one volume name with or without a single leading backslash and in any letter case:
// "\PIM.VOL" and "pim.vol" both match, while a longer path does not.
bool SameVolumeName(LPCWSTR name)
{
    if (!name)
        return false;
    if (*name == L'\\')
        ++name;
    return CompareStringOrdinal(name, -1, L"pim.vol", -1, TRUE) == CSTR_EQUAL;
}

// Returns null for a null GUID, a foreign tag or an id no longer mounted. The returned reference
// keeps the volume alive even if another thread unmounts it meanwhile.
std::shared_ptr<Volume> VolumeOf(const CEGUID* guid)
{
    if (!guid || guid->Data1 != kGuidTag)
        return nullptr;
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_mounts.find(guid->Data2);
    return it == g_mounts.end() ? nullptr : it->second.volume;
}

// Hands out shared ownership, so a CeCloseHandle on another thread only removes the map entry; the
// cursor lives until the call using it is done.
std::shared_ptr<Cursor> CursorOf(HANDLE handle)
{
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_cursors.find(reinterpret_cast<uintptr_t>(handle));
    return it == g_cursors.end() ? nullptr : it->second;
}

// T comes from the result argument. Inside the lambdas callers therefore write CEOID(0), since a
// plain 0 would give int and clash with the CEOID returned on other paths.
template <class T> T Fail(DWORD error, T result)
{
    SetLastError(error);
    return result;
}

// Brings the cursor's order up to date with the database, keeping it on
// the record it was on (or where that record was, when it is gone).
void SyncOrder(Cursor& c, const Database& db)
{
    if (c.order && c.orderStamp == db.stamp)
        return;
    auto order = OrderedOids(db, c.sort ? &*c.sort : nullptr);
    // Fallback position when the old record is gone. On record 30 in {10, 20, 30, 40}, deleting 30
    // leaves index 2, which is now 40; deleting 10 instead makes the search below find 30 at index
    // 1. The clamp to size() covers an order that became shorter than the index.
    size_t index = std::min(c.index, order->size());
    if (c.current) {
        for (size_t i = 0; i < order->size(); ++i)
            if ((*order)[i] == c.current) {
                index = i;
                break;
            }
    }
    c.order = std::move(order);
    c.orderStamp = db.stamp;
    c.index = index;
    c.current = index < c.order->size() ? (*c.order)[index] : 0;
}

} // namespace

extern "C" {

// Mounting the same volume again yields the same GUID and one more reference, so each successful
// mount needs its own unmount.
BOOL WINAPI CeMountDBVolEx(PCEGUID pGuid, LPCWSTR lpszVol, LPVOID, DWORD)
{
    if (!pGuid || !lpszVol)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (!SameVolumeName(lpszVol))
        return Fail(ERROR_FILE_NOT_FOUND, FALSE);
    StoreError error;
    auto volume = Volume::Open(DeviceFolder(), error);
    if (!volume) {
        RecordStoreError(error.message);
        return Fail(error.code ? error.code : ERROR_FILE_CORRUPT, FALSE);
    }
    std::lock_guard<std::mutex> lock(g_lock);
    // Volumes are compared by pointer: when Open returns an object that is already mounted, its
    // existing id is reused instead of giving it a second one.
    for (auto& [id, mount] : g_mounts) {
        if (mount.volume == volume) {
            ++mount.refs;
            *pGuid = CEGUID{kGuidTag, id, 0, 0};
            return TRUE;
        }
    }
    DWORD id = g_nextMount++;
    g_mounts[id] = Mount{volume, 1};
    *pGuid = CEGUID{kGuidTag, id, 0, 0};
    return TRUE;
}

// After two mounts the first unmount lowers refs from 2 to 1 and the GUID stays valid; the second
// erases the entry, and a third fails because the id is no longer found.
BOOL WINAPI CeUnmountDBVol(PCEGUID pGuid)
{
    if (!pGuid || pGuid->Data1 != kGuidTag)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::lock_guard<std::mutex> lock(g_lock);
    auto it = g_mounts.find(pGuid->Data2);
    if (it == g_mounts.end())
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    if (--it->second.refs == 0)
        g_mounts.erase(it);
    return TRUE;
}

// Opens by *poid when it is nonzero, otherwise by name, and writes the database's oid back to
// *poid on success. With neither an oid nor a name it fails with ERROR_FILE_NOT_FOUND.
HANDLE WINAPI CeOpenDatabaseInSession(HANDLE, PCEGUID pGuid, PCEOID poid, LPCWSTR lpszName,
                                      SORTORDERSPECEX* pSort, DWORD dwFlags, CENOTIFYREQUEST*)
{
    auto volume = VolumeOf(pGuid);
    if (!volume || !poid)
        return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    std::optional<SortSpec> sort;
    if (pSort) {
        SortSpec spec;
        if (!SpecFromCe(*pSort, spec))
            return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
        sort = spec;
    }
    DWORD error = ERROR_SUCCESS;
    int db = volume->Read([&](const VolumeData& data) {
        int index =
            *poid ? data.FindDatabaseByOid(*poid) : (lpszName ? data.FindDatabase(lpszName) : -1);
        if (index < 0) {
            error = ERROR_FILE_NOT_FOUND;
            return -1;
        }
        if (sort) {
            // Only a sort order the database keeps can be asked for.
            bool known = false;
            // Only the keys are compared, so other fields of the requested sort order play no part
            // in the match.
            for (const SortSpec& s : data.dbs[index].sorts)
                if (s.keys == sort->keys)
                    known = true;
            if (!known) {
                error = ERROR_INVALID_PARAMETER;
                return -1;
            }
        }
        *poid = data.dbs[index].oid;
        return index;
    });
    if (db < 0)
        return Fail(error, INVALID_HANDLE_VALUE);

    auto cursor = std::make_shared<Cursor>();
    cursor->volume = volume;
    cursor->db = db;
    cursor->sort = sort;
    cursor->autoIncrement = (dwFlags & CEDB_AUTOINCREMENT) != 0;
    // Builds the first order now, which puts the new cursor on the first record, or at the end of
    // an empty database.
    volume->Read([&](const VolumeData& data) { SyncOrder(*cursor, data.dbs[db]); });
    std::lock_guard<std::mutex> lock(g_lock);
    // Handle values only count upwards, so a closed handle's value is not given to the next cursor
    // and a stale one fails the lookup.
    uintptr_t handle = g_nextHandle;
    g_nextHandle += 4;
    g_cursors[handle] = cursor;
    return reinterpret_cast<HANDLE>(handle);
}

BOOL WINAPI CeCloseHandle(HANDLE hDatabase)
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_cursors.erase(reinterpret_cast<uintptr_t>(hDatabase)) == 0)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    return TRUE;
}

// Tries the oid as a database first and then as a record; for a record only the object type is
// reported. An oid that is neither fails and leaves *pInfo untouched.
BOOL WINAPI CeOidGetInfoEx2(PCEGUID pGuid, CEOID oid, CEOIDINFOEX* pInfo)
{
    auto volume = VolumeOf(pGuid);
    if (!volume || !pInfo)
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    return volume->Read([&](const VolumeData& data) {
        int db = data.FindDatabaseByOid(oid);
        if (db >= 0) {
            const Database& d = data.dbs[db];
            std::memset(pInfo, 0, sizeof(*pInfo));
            pInfo->wVersion = 2;
            pInfo->wObjType = OBJTYPE_DATABASE;
            CEDBASEINFOEX& info = pInfo->infDatabase;
            info.wVersion = 2;
            // Capped at CEDB_MAXSORTORDER, the room in rgSortSpecs; the loop below relies on this
            // count.
            info.wNumSortOrder =
                static_cast<WORD>(std::min<size_t>(d.sorts.size(), CEDB_MAXSORTORDER));
            lstrcpynW(info.szDbaseName, d.name.c_str(), CEDB_MAXDBASENAMELEN);
            info.dwDbaseType = d.type;
            info.dwNumRecords = d.count;
            DWORD size = 0;
            // The reported size is the sum of the segments' byte lengths.
            for (const auto& [key, seg] : d.segments)
                size += static_cast<DWORD>(seg->Bytes().size());
            info.dwSize = size;
            info.ftLastModified = d.modified;
            for (WORD i = 0; i < info.wNumSortOrder; ++i)
                SpecToCe(d.sorts[i], info.rgSortSpecs[i]);
            return TRUE;
        }
        if (data.FindDatabaseOfRecord(oid) >= 0) {
            std::memset(pInfo, 0, sizeof(*pInfo));
            pInfo->wVersion = 2;
            pInfo->wObjType = OBJTYPE_RECORD;
            return TRUE;
        }
        return Fail(ERROR_INVALID_PARAMETER, FALSE);
    });
}

// Moves the position and returns the oid there. A target outside the order fails with ERROR_SEEK
// and does not move the cursor; *lpdwIndex is written only on success.
CEOID WINAPI CeSeekDatabaseEx(HANDLE hDatabase, DWORD dwSeekType, DWORD dwValue, WORD,
                              LPDWORD lpdwIndex)
{
    auto cursor = CursorOf(hDatabase);
    if (!cursor)
        return Fail(ERROR_INVALID_HANDLE, CEOID(0));
    std::lock_guard<std::mutex> lock(cursor->lock);
    return cursor->volume->Read([&](const VolumeData& data) {
        Cursor& c = *cursor;
        SyncOrder(c, data.dbs[c.db]);
        const auto& order = *c.order;
        int64_t target;
        switch (dwSeekType) {
        case CEDB_SEEK_BEGINNING:
            target = static_cast<int64_t>(dwValue);
            break;
        case CEDB_SEEK_CURRENT:
            // The offset is signed: from index 3, a dwValue of 0xFFFFFFFF means -1 and gives index
            // 2.
            target = static_cast<int64_t>(c.index) + static_cast<LONG>(dwValue);
            break;
        case CEDB_SEEK_END:
            // Counts back from the last record: with 5 records, 0 gives index 4 and 1 gives index
            // 3.
            target = static_cast<int64_t>(order.size()) - 1 - static_cast<LONG>(dwValue);
            break;
        case CEDB_SEEK_CEOID:
            // Stays -1 when the oid is not in the order, which the range check below turns into
            // ERROR_SEEK.
            target = -1;
            for (size_t i = 0; i < order.size(); ++i)
                if (order[i] == dwValue)
                    target = static_cast<int64_t>(i);
            break;
        default:
            return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
        }
        if (target < 0 || target >= static_cast<int64_t>(order.size()))
            return Fail(ERROR_SEEK, CEOID(0));
        c.index = static_cast<size_t>(target);
        c.current = order[c.index];
        if (lpdwIndex)
            *lpdwIndex = static_cast<DWORD>(c.index);
        return c.current;
    });
}

// Reads the record at the position. With rgPropID it returns the listed properties, and *lpcPropID
// is their count on entry; without it, all stored properties are returned and *lpcPropID receives
// their number.
CEOID WINAPI CeReadRecordPropsEx(HANDLE hDatabase, DWORD dwFlags, LPWORD lpcPropID,
                                 CEPROPID* rgPropID, LPBYTE* lplpBuffer, LPDWORD lpcbBuffer,
                                 HANDLE hHeap)
{
    auto cursor = CursorOf(hDatabase);
    if (!cursor)
        return Fail(ERROR_INVALID_HANDLE, CEOID(0));
    if (!lpcPropID || !lplpBuffer || !lpcbBuffer)
        return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
    std::lock_guard<std::mutex> lock(cursor->lock);
    CEOID read = cursor->volume->Read([&](const VolumeData& data) {
        Cursor& c = *cursor;
        SyncOrder(c, data.dbs[c.db]);
        RecordRef record = data.dbs[c.db].Find(c.current);
        if (!record)
            return Fail(ERROR_NO_MORE_ITEMS, CEOID(0));
        std::vector<OutValue> values;
        CEOID recordId = record.Oid();
        if (rgPropID) {
            values = SelectValues(record.Props(), rgPropID, *lpcPropID);
            // Every record answers its own id, as the device's databases do.
            for (OutValue& v : values)
                if (v.tag == PIMPR_OID && !v.found) {
                    v.found = true;
                    // Points at the local recordId, so the values must be packed before this
                    // lambda returns.
                    v.data = reinterpret_cast<const char*>(&recordId);
                    v.size = 4;
                }
        } else {
            values = AllValues(record.Props());
        }
        HRESULT hr = PackValues(values, dwFlags, lplpBuffer, lpcbBuffer, hHeap);
        if (hr == HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER))
            return Fail(ERROR_INSUFFICIENT_BUFFER, CEOID(0));
        if (FAILED(hr))
            return Fail(hr == E_OUTOFMEMORY ? ERROR_NOT_ENOUGH_MEMORY : ERROR_INVALID_PARAMETER,
                        CEOID(0));
        if (!rgPropID)
            *lpcPropID = static_cast<WORD>(values.size());
        return recordId;
    });
    // Advances only after a successful read, so a caller told that its buffer is too small can
    // retry and get the same record. Past the last record current becomes 0, and the next read
    // reports ERROR_NO_MORE_ITEMS unless a change to the database has put a record at that
    // position.
    if (read && cursor->autoIncrement)
        cursor->volume->Read([&](const VolumeData&) {
            Cursor& c = *cursor;
            if (c.index + 1 < c.order->size())
                c.current = (*c.order)[++c.index];
            else {
                c.index = c.order->size();
                c.current = 0;
            }
        });
    return read;
}

// Creates a record when oidRecord is 0, otherwise merges the values into the existing one:
// properties that are not named keep their value, and those flagged CEDB_PROPDELETE are removed.
// Returns the record's oid, or 0 on failure.
CEOID WINAPI CeWriteRecordProps(HANDLE hDatabase, CEOID oidRecord, WORD cPropID,
                                CEPROPVAL* rgPropVal)
{
    auto cursor = CursorOf(hDatabase);
    if (!cursor)
        return Fail(ERROR_INVALID_HANDLE, CEOID(0));
    if (cPropID && !rgPropVal)
        return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
    // All values are encoded before the transaction starts, so one that cannot be encoded fails
    // the call without opening a write. The pointers refer to the caller's array.
    std::vector<std::pair<const CEPROPVAL*, std::string>> values;
    for (WORD i = 0; i < cPropID; ++i) {
        std::string bytes;
        if (!(rgPropVal[i].wFlags & CEDB_PROPDELETE) && !EncodeValue(rgPropVal[i], bytes))
            return Fail(ERROR_INVALID_PARAMETER, CEOID(0));
        values.emplace_back(&rgPropVal[i], std::move(bytes));
    }
    int db = cursor->db;
    CEOID written = 0;
    DWORD error = ERROR_SUCCESS;
    HRESULT hr = cursor->volume->Write([&](Transaction& t) -> HRESULT {
        std::string props;
        bool created = oidRecord == 0;
        if (!created) {
            RecordRef existing = t.Db(db).Find(oidRecord);
            if (!existing) {
                error = ERROR_INVALID_PARAMETER;
                return E_INVALIDARG;
            }
            props.assign(existing.Props());
        }
        for (const auto& [value, bytes] : values) {
            // The record id is the record's own; it is not a stored property.
            if (value->propid == PIMPR_OID)
                continue;
            if (value->wFlags & CEDB_PROPDELETE)
                RemoveProp(props, value->propid);
            else
                SetProp(props, value->propid, bytes.data(), static_cast<uint32_t>(bytes.size()));
        }
        // A category added by a program gets its id from the store.
        if (db == kCategoryMainDb && !HasProp(props, kCategoryIdProp))
            SetU32(props, kCategoryIdProp, t.NewCategoryId());
        written = created ? t.NewOid() : oidRecord;
        t.Put(db, written, props);
        // Changes are noted only for databases that belong to a folder. The noted oid carries the
        // kind bits, so contact record 0x12 is reported as 0x80000012, while the caller gets the
        // plain record id.
        if (int folder = FolderOfDatabase(db))
            t.Note(created ? ChangeKind::Created : ChangeKind::Changed,
                   written | KindBitsOfDatabase(db), folder);
        return S_OK;
    });
    if (FAILED(hr))
        return Fail(error != ERROR_SUCCESS ? error : HRESULT_CODE(hr), CEOID(0));
    return written;
}

// Removes the record and, for a database with a folder, its category links and a deletion note in
// the same transaction. An oid not in this database fails with ERROR_INVALID_PARAMETER.
BOOL WINAPI CeDeleteRecord(HANDLE hDatabase, CEOID oidRecord)
{
    auto cursor = CursorOf(hDatabase);
    if (!cursor)
        return Fail(ERROR_INVALID_HANDLE, FALSE);
    int db = cursor->db;
    HRESULT hr = cursor->volume->Write([&](Transaction& t) -> HRESULT {
        if (!t.Remove(db, oidRecord))
            return HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER);
        if (int folder = FolderOfDatabase(db)) {
            CEOID oid = oidRecord | KindBitsOfDatabase(db);
            RemoveItemCategories(t, oid);
            t.Note(ChangeKind::Deleted, oid, folder);
        }
        return S_OK;
    });
    if (FAILED(hr))
        return Fail(HRESULT_CODE(hr), FALSE);
    return TRUE;
}

} // extern "C"
