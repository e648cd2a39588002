/*
 * Exercises the CEDB calls as a client would: mount a volume, open a database by name or id, seek
 * to a record, then read or write its properties. OpenDb ties the mount and the handle to a scope,
 * and its helpers work on the handle's current record. A seek sets that position and a read leaves
 * it alone, so most checks seek first. Each test sets up a DeviceScope before anything that uses
 * the store, so handles and mounts are released while it still exists. The tests also cover sort
 * orders, buffer sizes and ownership, ids assigned by the store, and refusal of corrupt files.
 */
#include "tests/platform/pimstore/DeviceScope.h"

#include "pimstore.h"
#include "windbase.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using tarvel::test::DeviceScope;
using tarvel::test::ReadBytes;
using tarvel::test::WriteBytes;

namespace {

constexpr CEPROPID kName = 0x0002001F;
constexpr CEPROPID kCategoryId = 0x00010066;

// Only the pointer is stored, so the text must outlive the value; the callers pass literals or
// null. Zeroing the struct leaves wFlags at 0, and a caller who wants a deletion sets the flag
// afterwards.
CEPROPVAL Text(CEPROPID tag, const wchar_t* text)
{
    CEPROPVAL v{};
    v.propid = tag;
    v.val.lpwstr = const_cast<LPWSTR>(text);
    return v;
}

CEPROPVAL Number(CEPROPID tag, ULONG value)
{
    CEPROPVAL v{};
    v.propid = tag;
    v.val.ulVal = value;
    return v;
}

// One mounted "pim.vol" with one database open, closed and unmounted at the end.
class OpenDb {
public:
    // A failed mount or open is not reported here: handle stays INVALID_HANDLE_VALUE, and the test
    // finds out through IsOpen. With oid at 0 the database is chosen by name, and the call fills
    // in its id.
    explicit OpenDb(const wchar_t* name, SORTORDERSPECEX* sort = nullptr)
    {
        mounted = CeMountDBVolEx(&guid, L"pim.vol", nullptr, OPEN_EXISTING | 0x80000000) != FALSE;
        if (mounted)
            handle = CeOpenDatabaseInSession(nullptr, &guid, &oid, name, sort, 0, nullptr);
    }
    // The handle is closed before its volume is unmounted. Mounts are counted, so the unmount runs
    // only if this object's own mount succeeded.
    ~OpenDb()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CeCloseHandle(handle);
        if (mounted)
            CeUnmountDBVol(&guid);
    }
    bool IsOpen() const { return handle != INVALID_HANDLE_VALUE; }

    // Record id 0 asks for a new record, and the result is its id, or 0 if the write failed. The
    // vector is taken by value because the call wants a non-const array.
    CEOID Add(std::vector<CEPROPVAL> values)
    {
        return CeWriteRecordProps(handle, 0, static_cast<WORD>(values.size()), values.data());
    }
    // Reads the property from the record the handle stands on, without moving it. A property the
    // record lacks gives an empty string.
    std::wstring ReadText(CEPROPID tag)
    {
        BYTE* buffer = nullptr;
        DWORD size = 0;
        WORD count = 1;
        std::wstring text;
        // A null buffer of size 0 with CEDB_ALLOWREALLOC lets the call allocate from the process
        // heap, so the buffer has to go back to that same heap.
        if (CeReadRecordPropsEx(handle, CEDB_ALLOWREALLOC, &count, &tag, &buffer, &size,
                                GetProcessHeap())) {
            auto* v = reinterpret_cast<CEPROPVAL*>(buffer);
            // A missing property still gets an entry in the result, marked by this flag, so its
            // string pointer must not be followed.
            if (!(v->wFlags & CEDB_PROPNOTFOUND))
                text = v->val.lpwstr;
        }
        if (buffer)
            HeapFree(GetProcessHeap(), 0, buffer);
        return text;
    }
    // Visits the records in the order of the open handle. The first seek returns 0 on an empty
    // database and a step past the last record returns 0 as well, which ends the loop.
    std::vector<std::wstring> AllTexts(CEPROPID tag)
    {
        std::vector<std::wstring> texts;
        for (CEOID r = CeSeekDatabaseEx(handle, CEDB_SEEK_BEGINNING, 0, 0, nullptr); r;
             r = CeSeekDatabaseEx(handle, CEDB_SEEK_CURRENT, 1, 0, nullptr))
            texts.push_back(ReadText(tag));
        return texts;
    }

    CEGUID guid{};
    CEOID oid = 0;
    bool mounted = false;
    HANDLE handle = INVALID_HANDLE_VALUE;
};

SORTORDERSPECEX OneKey(CEPROPID prop, DWORD flags)
{
    SORTORDERSPECEX s{};
    s.wVersion = 2;
    s.wNumProps = 1;
    s.rgPropID[0] = prop;
    s.rgdwFlags[0] = flags;
    return s;
}

} // namespace

TEST(Cedb, MountsAreCountedAndDatabasesOpenByNameOrOid)
{
    DeviceScope device;
    CEGUID a{}, b{};
    ASSERT_TRUE(CeMountDBVolEx(&a, L"pim.vol", nullptr, OPEN_EXISTING | 0x80000000));
    // The same file spelled with a leading backslash must count as a second mount of one volume,
    // not as another volume, hence the equal guids.
    ASSERT_TRUE(CeMountDBVolEx(&b, L"\\pim.vol", nullptr, OPEN_EXISTING | 0x80000000));
    EXPECT_EQ(std::memcmp(&a, &b, sizeof a), 0);
    EXPECT_FALSE(CeMountDBVolEx(&b, L"other.vol", nullptr, OPEN_EXISTING));

    for (const wchar_t* name :
         {L"Appointments Database", L"Tasks Database", L"Contacts Database", L"\\SimEntries",
          L"CategoryMainDB", L"CategoryAssocDB", L"clog.db", L"PIMNamedPropVals",
          L"PIMNamedPropTags", L"PIMNamedPropValsIndexed", L"speed.db"}) {
        CEOID oid = 0;
        HANDLE h = CeOpenDatabaseInSession(nullptr, &a, &oid, name, nullptr, 0, nullptr);
        ASSERT_NE(h, INVALID_HANDLE_VALUE) << std::wstring(name).size();
        EXPECT_NE(oid, 0u);
        EXPECT_EQ(CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr),
                  0u); // a new store is empty
        // A null name with a known id opens the same database by id.
        CEOID again = oid;
        HANDLE byOid = CeOpenDatabaseInSession(nullptr, &a, &again, nullptr, nullptr, 0, nullptr);
        EXPECT_NE(byOid, INVALID_HANDLE_VALUE);
        EXPECT_TRUE(CeCloseHandle(byOid));
        EXPECT_TRUE(CeCloseHandle(h));
        EXPECT_FALSE(CeCloseHandle(h));
    }
    CEOID oid = 0;
    EXPECT_EQ(CeOpenDatabaseInSession(nullptr, &a, &oid, L"No Such Database", nullptr, 0, nullptr),
              INVALID_HANDLE_VALUE);
    // The error is read straight after the failing call, before another call can replace it.
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // Two successful mounts need two unmounts; the third has nothing left to release. The failed
    // mount of other.vol must not have added to the count.
    EXPECT_TRUE(CeUnmountDBVol(&a));
    EXPECT_TRUE(CeUnmountDBVol(&b));
    EXPECT_FALSE(CeUnmountDBVol(&b));
    // Cleared so that the open goes by name again, and fails only because the volume is no longer
    // mounted.
    oid = 0;
    EXPECT_EQ(CeOpenDatabaseInSession(nullptr, &a, &oid, L"Tasks Database", nullptr, 0, nullptr),
              INVALID_HANDLE_VALUE);
}

TEST(Cedb, ASortOrderOpensOnlyWhereTheDatabaseHasItAndOrdersTheRecords)
{
    DeviceScope device;
    {
        OpenDb db(L"Contacts Database");
        ASSERT_TRUE(db.IsOpen());
        for (const wchar_t* name : {L"miller, ann", L"Baker, Bob", L"Adams, Zoe", L"carter, Al"})
            ASSERT_NE(db.Add({Text(PIMPR_FILEAS, name)}), 0u);
        db.Add({Text(PIMPR_FIRST_NAME, L"No file-as")});
        // Without a sort order the records come in the order they were written, and the one
        // without a file-as name reads as an empty string.
        EXPECT_EQ(db.AllTexts(PIMPR_FILEAS),
                  (std::vector<std::wstring>{L"miller, ann", L"Baker, Bob", L"Adams, Zoe",
                                             L"carter, Al", L""}));

        CEOIDINFOEX info{};
        info.wVersion = 2;
        ASSERT_TRUE(CeOidGetInfoEx2(&db.guid, db.oid, &info));
        EXPECT_EQ(info.infDatabase.dwNumRecords, 5u);
        ASSERT_GE(info.infDatabase.wNumSortOrder, 1);
        EXPECT_EQ(info.infDatabase.rgSortSpecs[0].rgPropID[0], static_cast<CEPROPID>(PIMPR_FILEAS));
        EXPECT_EQ(info.infDatabase.rgSortSpecs[0].rgdwFlags[0],
                  static_cast<DWORD>(CEDB_SORT_CASEINSENSITIVE));
    }
    // The first OpenDb has closed and unmounted by now, so the sorted read also shows that the
    // records survive a new mount. The record lacking the key comes last.
    SORTORDERSPECEX byFileAs = OneKey(PIMPR_FILEAS, CEDB_SORT_CASEINSENSITIVE);
    OpenDb sorted(L"Contacts Database", &byFileAs);
    ASSERT_TRUE(sorted.IsOpen());
    EXPECT_EQ(sorted.AllTexts(PIMPR_FILEAS),
              (std::vector<std::wstring>{L"Adams, Zoe", L"Baker, Bob", L"carter, Al",
                                         L"miller, ann", L""}));

    struct Case {
        CEPROPID prop;
        DWORD flags;
    };
    // Each case differs from the order the database declares: the right property without the case
    // flag, the right property descending, and a property with no sort order.
    for (Case c : {Case{PIMPR_FILEAS, 0}, Case{PIMPR_FILEAS, CEDB_SORT_DESCENDING},
                   Case{PIMPR_COMPANY_NAME, 0}}) {
        SORTORDERSPECEX s = OneKey(c.prop, c.flags);
        OpenDb refused(L"Contacts Database", &s);
        EXPECT_FALSE(refused.IsOpen()) << c.prop << " " << c.flags;
    }
}

TEST(Cedb, SeeksWalkTheRecordsAndReadingKeepsThePosition)
{
    DeviceScope device;
    OpenDb db(L"Tasks Database");
    CEOID first = db.Add({Text(PIMPR_SUBJECT, L"one")});
    CEOID second = db.Add({Text(PIMPR_SUBJECT, L"two")});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(CeSeekDatabaseEx(db.handle, CEDB_SEEK_BEGINNING, 0, 0, nullptr), first);
    EXPECT_EQ(db.ReadText(PIMPR_SUBJECT), L"one");
    EXPECT_EQ(db.ReadText(PIMPR_SUBJECT), L"one");
    EXPECT_EQ(CeSeekDatabaseEx(db.handle, CEDB_SEEK_CURRENT, 1, 0, nullptr), second);
    // Stepping beyond the last record gives 0. The seek by id that follows shows the handle can
    // still be positioned after that.
    EXPECT_EQ(CeSeekDatabaseEx(db.handle, CEDB_SEEK_CURRENT, 1, 0, nullptr), 0u);
    EXPECT_EQ(CeSeekDatabaseEx(db.handle, CEDB_SEEK_CEOID, first, 0, nullptr), first);
    // Starts at a value no seek here can produce, so the check proves the call wrote it. Positions
    // count from 0, which puts the last of two records at 1.
    DWORD index = 99;
    EXPECT_EQ(CeSeekDatabaseEx(db.handle, CEDB_SEEK_END, 0, 0, &index), second);
    EXPECT_EQ(index, 1u);

    ASSERT_TRUE(CeDeleteRecord(db.handle, second));
    EXPECT_FALSE(CeDeleteRecord(db.handle, second));
    EXPECT_EQ(CeSeekDatabaseEx(db.handle, CEDB_SEEK_BEGINNING, 0, 0, nullptr), first);
    EXPECT_EQ(CeSeekDatabaseEx(db.handle, CEDB_SEEK_CURRENT, 1, 0, nullptr), 0u);
}

TEST(Cedb, RecordReadsFollowTheBufferContract)
{
    DeviceScope device;
    OpenDb db(L"Contacts Database");
    FILETIME birthday{0x12345678, 0x01C00000};
    CEPROPVAL date{};
    date.propid = PIMPR_BIRTHDAY;
    date.val.filetime = birthday;
    CEOID record = db.Add({Text(PIMPR_FILEAS, L"Doe, Jane"), Number(PIMPR_CONTACT_TYPE, 1), date,
                           Text(PIMPR_EMAIL1_ADDRESS, L"jane@example.com")});
    ASSERT_NE(record, 0u);
    ASSERT_EQ(CeSeekDatabaseEx(db.handle, CEDB_SEEK_BEGINNING, 0, 0, nullptr), record);

    CEPROPID tags[] = {PIMPR_EMAIL1_ADDRESS,
                       PIMPR_MOBILE_TELEPHONE_NUMBER,
                       PIMPR_OID,
                       PIMPR_BIRTHDAY,
                       PIMPR_CONTACT_TYPE,
                       PIMPR_FILEAS};
    const WORD count = 6;
    // One CEPROPVAL for each tag asked, found or not, plus the strings with their terminators: 17
    // and 10 wide characters, or 34 + 20 = 54 bytes. Numbers and the date fit inside the CEPROPVAL
    // and add nothing.
    const DWORD needed =
        count * sizeof(CEPROPVAL) + sizeof(L"jane@example.com") + sizeof(L"Doe, Jane");

    // A fixed buffer that is too small: no record, and the size needed.
    std::vector<BYTE> small(needed - 1, 0xCD);
    BYTE* buffer = small.data();
    DWORD size = static_cast<DWORD>(small.size());
    WORD n = count;
    EXPECT_EQ(CeReadRecordPropsEx(db.handle, 0, &n, tags, &buffer, &size, nullptr), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, needed);

    // A fixed buffer that fits, then one the call allocates on the heap: the
    // same records in the order asked.
    std::vector<BYTE> fits(20480, 0);
    BYTE* fixed = fits.data();
    size = static_cast<DWORD>(fits.size());
    ASSERT_EQ(CeReadRecordPropsEx(db.handle, 0, &n, tags, &fixed, &size, nullptr), record);
    // On success the size comes back as the bytes used, not the 20480 offered.
    EXPECT_EQ(size, needed);
    BYTE* allocated = nullptr;
    DWORD allocatedSize = 0;
    ASSERT_EQ(CeReadRecordPropsEx(db.handle, CEDB_ALLOWREALLOC, &n, tags, &allocated,
                                  &allocatedSize, GetProcessHeap()),
              record);
    for (BYTE* b : {fixed, allocated}) {
        auto* v = reinterpret_cast<CEPROPVAL*>(b);
        for (WORD i = 0; i < count; ++i)
            EXPECT_EQ(v[i].propid, tags[i]);
        EXPECT_STREQ(v[0].val.lpwstr, L"jane@example.com");
        // The contact has no mobile number, yet its slot stays, so results can be matched to tags
        // by index.
        EXPECT_EQ(v[1].wFlags, CEDB_PROPNOTFOUND);
        EXPECT_EQ(v[2].val.ulVal, record); // the record id answers for itself
        EXPECT_EQ(v[3].val.filetime.dwLowDateTime, birthday.dwLowDateTime);
        EXPECT_EQ(v[4].val.ulVal, 1u);
        EXPECT_STREQ(v[5].val.lpwstr, L"Doe, Jane");
        // The text must lie in the same block, after the array and within the reported size.
        // Freeing the block therefore frees the strings too, and they must not be used afterwards.
        EXPECT_GT(reinterpret_cast<BYTE*>(v[5].val.lpwstr), b + count * sizeof(CEPROPVAL) - 1);
        EXPECT_LT(reinterpret_cast<BYTE*>(v[5].val.lpwstr), b + needed);
    }
    HeapFree(GetProcessHeap(), 0, allocated);

    // All properties when no tags are given.
    WORD all = 0;
    BYTE* every = nullptr;
    DWORD everySize = 0;
    ASSERT_EQ(CeReadRecordPropsEx(db.handle, CEDB_ALLOWREALLOC, &all, nullptr, &every, &everySize,
                                  nullptr),
              record);
    EXPECT_EQ(all, 4);
    // No heap was passed to this read, so the buffer is released with LocalFree instead of
    // HeapFree.
    LocalFree(every);
}

TEST(Cedb, WritesUpdateAndDeleteProperties)
{
    DeviceScope device;
    OpenDb db(L"Tasks Database");
    CEOID record = db.Add({Text(PIMPR_SUBJECT, L"Call Bob"), Number(PIMPR_IMPORTANCE, 1)});
    // One call both updates and deletes. The deletion is chosen by the flag set on the next line,
    // so the entry needs only the property id and no text.
    CEPROPVAL change[] = {Number(PIMPR_IMPORTANCE, 2), Text(PIMPR_SUBJECT, nullptr)};
    change[1].wFlags = CEDB_PROPDELETE;
    ASSERT_EQ(CeWriteRecordProps(db.handle, record, 2, change), record);
    // ReadText works on the handle's current record, so the handle is placed on the changed one
    // first.
    CeSeekDatabaseEx(db.handle, CEDB_SEEK_CEOID, record, 0, nullptr);
    EXPECT_EQ(db.ReadText(PIMPR_SUBJECT), L"");
    CEPROPVAL bad = Number(0x00990077, 1); // a type the store does not hold
    EXPECT_EQ(CeWriteRecordProps(db.handle, record, 1, &bad), 0u);
    // An id that names no record must fail, not create a record; only id 0 does that.
    EXPECT_EQ(CeWriteRecordProps(db.handle, 0x3FFFFF00, 1, change), 0u); // no such record
}

TEST(Cedb, ACategoryWrittenWithoutAnIdGetsOneFromTheStore)
{
    DeviceScope device;
    OpenDb db(L"CategoryMainDB");
    CEOID work = db.Add({Text(kName, L"Work"), Number(0x00030003, 1)});
    CEOID home = db.Add({Text(kName, L"Home"), Number(0x00030003, 1)});
    ASSERT_TRUE(work && home);
    std::vector<ULONG> ids;
    for (CEOID r = CeSeekDatabaseEx(db.handle, CEDB_SEEK_BEGINNING, 0, 0, nullptr); r;
         r = CeSeekDatabaseEx(db.handle, CEDB_SEEK_CURRENT, 1, 0, nullptr)) {
        BYTE buffer[2048] = {};
        BYTE* p = buffer;
        DWORD size = sizeof buffer;
        CEPROPID tag = kCategoryId;
        WORD n = 1;
        ASSERT_TRUE(CeReadRecordPropsEx(db.handle, 0, &n, &tag, &p, &size, nullptr));
        auto* v = reinterpret_cast<CEPROPVAL*>(buffer);
        // Flags of 0 mean the property is present, although neither Add supplied it.
        ASSERT_EQ(v->wFlags, 0);
        ids.push_back(v->val.ulVal);
    }
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], 0u);
    EXPECT_NE(ids[0], ids[1]);
}

TEST(Cedb, ADamagedOrForeignStoreIsRefusedAndLeftUntouched)
{
    for (const char* content : {"This is not a store.", "TVPIMVOL\x01\0\0\0garbage"}) {
        DeviceScope device;
        const std::string bytes(content, std::strlen(content) + 4);
        ASSERT_TRUE(WriteBytes(device.StoreFile(), bytes));
        CEGUID guid{};
        EXPECT_FALSE(CeMountDBVolEx(&guid, L"pim.vol", nullptr, OPEN_EXISTING | 0x80000000));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_CORRUPT));
        // The refused mount must leave the file byte for byte as it was, with no repair and no new
        // store written over it.
        EXPECT_EQ(ReadBytes(device.StoreFile()), bytes);
    }
}

TEST(Cedb, ChangesReachOtherHandlesOfTheStore)
{
    DeviceScope device;
    // Both objects are open before the write, each with its own mount and handle. The reader must
    // find the record without being reopened, and the count in its database information must
    // include it.
    OpenDb reader(L"Tasks Database");
    OpenDb writer(L"Tasks Database");
    CEOID record = writer.Add({Text(PIMPR_SUBJECT, L"fresh")});
    EXPECT_EQ(CeSeekDatabaseEx(reader.handle, CEDB_SEEK_BEGINNING, 0, 0, nullptr), record);
    EXPECT_EQ(reader.ReadText(PIMPR_SUBJECT), L"fresh");
    CEOIDINFOEX info{};
    ASSERT_TRUE(CeOidGetInfoEx2(&reader.guid, reader.oid, &info));
    EXPECT_EQ(info.infDatabase.dwNumRecords, 1u);
}
