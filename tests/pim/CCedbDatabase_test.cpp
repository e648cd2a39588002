/*
 * Exercises a wrapper around CEDB databases: looking up names and sort orders, opening by name,
 * oid or order, walking the records and loading one into a task object. Contacts and tasks are
 * saved through the POOM connection and read back through the raw database handle, so the two
 * views of a record are compared. Reading depends on position: an open or a seek makes a record
 * current, and RecordProps reads that one. One database object is reopened several times, which
 * also pins down what a failed open or a close leaves behind.
 */
#include "tests/pim/PimTestFixture.h"

#include "pim/CCedbDatabase.h"
#include "pim/TaskItem.h"

#include <string>
#include <vector>

using namespace tarvel::test;

namespace {

// The properties of the record at the database's position, in the order asked.
class RecordProps {
public:
    // The read happens once, here, so the object is a snapshot: a later seek on the handle does
    // not change it. The body uses m_tags because the parameter has already been moved from.
    RecordProps(HANDLE database, std::vector<CEPROPID> tags) : m_tags(std::move(tags))
    {
        WORD count = static_cast<WORD>(m_tags.size());
        DWORD size = 0;
        // With CEDB_ALLOWREALLOC and a null buffer of size 0, the call allocates the memory itself
        // on the heap passed in, so the destructor must free it on that same heap.
        m_ok = CeReadRecordPropsEx(database, CEDB_ALLOWREALLOC, &count, m_tags.data(), &m_buffer,
                                   &size, GetProcessHeap()) != 0;
    }
    ~RecordProps()
    {
        if (m_buffer)
            HeapFree(GetProcessHeap(), 0, m_buffer);
    }
    // A copy would hold the same buffer pointer and free it a second time.
    RecordProps(const RecordProps&) = delete;
    RecordProps& operator=(const RecordProps&) = delete;

    bool Ok() const { return m_ok; }
    // Strings among the values point into the same buffer, so they are valid only while this
    // object lives.
    const CEPROPVAL* Values() const { return reinterpret_cast<const CEPROPVAL*>(m_buffer); }
    int Count() const { return static_cast<int>(m_tags.size()); }
    // Neither Ok() nor the range of the index is checked here; the caller does that first.
    bool Missing(int i) const { return (Values()[i].wFlags & CEDB_PROPNOTFOUND) != 0; }
    // Only for string properties, since it reads the lpwstr member of the value. The result is a
    // copy and may outlive the buffer.
    std::wstring Text(int i) const { return Missing(i) ? L"(none)" : Values()[i].val.lpwstr; }

private:
    std::vector<CEPROPID> m_tags;
    BYTE* m_buffer = nullptr;
    bool m_ok = false;
};

class CedbTest : public PimTest {
protected:
    // Returns void because a failed ASSERT leaves the function it stands in; it ends this helper,
    // not the calling test. A null company leaves the property unwritten rather than empty.
    void SaveContact(const wchar_t* fileAs, const wchar_t* company)
    {
        ComPtr<IContact> c(connection.CreateContact());
        ASSERT_TRUE(c);
        c->put_FileAs(Bstr(fileAs));
        if (company) {
            auto props = c.As<IItem>(IID_IItem);
            ASSERT_TRUE(props);
            CEPROPVAL value{};
            value.propid = PIMPR_COMPANY_NAME;
            value.val.lpwstr = const_cast<wchar_t*>(company);
            ASSERT_EQ(props->SetProps(0, 1, &value), S_OK);
        }
        ASSERT_EQ(c->Save(), S_OK);
    }

    // The file-as names and companies of the records in the order the
    // database hands them out from its current position on.
    std::vector<std::wstring> ReadAll(CCedbDatabase& db)
    {
        std::vector<std::wstring> rows;
        // Starting with SeekFirst gives the full list even after earlier seeks; an oid of 0 ends
        // the walk.
        for (CEOID record = db.SeekFirst(); record; record = db.SeekNext()) {
            RecordProps props(db.GetHandle(), {PIMPR_FILEAS, PIMPR_COMPANY_NAME});
            EXPECT_TRUE(props.Ok());
            if (props.Ok())
                rows.push_back(props.Text(0) + L"/" + props.Text(1));
        }
        return rows;
    }
};

// Gives each key the same flags. An empty list yields an order with a key count of 0; the number
// of keys is not checked against the array size.
SORTORDERSPECEX Keys(std::initializer_list<CEPROPID> props, DWORD flags)
{
    SORTORDERSPECEX s{};
    s.wVersion = 2;
    for (CEPROPID p : props) {
        s.rgPropID[s.wNumProps] = p;
        // The count moves on only here, so both arrays are filled at the same index: two keys land
        // in 0 and 1 and leave a count of 2.
        s.rgdwFlags[s.wNumProps++] = flags;
    }
    return s;
}

} // namespace

TEST(CedbNames, KindsOutsideTheTableOpenNothing)
{
    EXPECT_STREQ(GetPimVolumeName(), L"pim.vol");
    EXPECT_STREQ(GetPimDatabaseName(kDbAppointments), L"Appointments Database");
    EXPECT_STREQ(GetPimDatabaseName(kDbSimEntries), L"\\SimEntries");
    EXPECT_STREQ(GetPimDatabaseName(kDbSpeedDial), L"speed.db");
    for (int kind : {-1, 11}) {
        EXPECT_STREQ(GetPimDatabaseName(kind), L"");
        CCedbDatabase db;
        EXPECT_EQ(OpenPimDatabase(&db, kind, false, 0, 0, nullptr, 0), INVALID_HANDLE_VALUE);
        EXPECT_FALSE(db.IsOpen());
        EXPECT_EQ(db.GetOid(), 0u);
    }
}

TEST(CedbNames, SortOrderLookupsPreferAFirstKeyAndSearchAllSixteen)
{
    constexpr CEPROPID kWanted = PIMPR_FILEAS;
    CEDBASEINFOEX info{};
    info.wNumSortOrder = 1; // the count is not trusted
    info.rgSortSpecs[0] = Keys({}, 0);
    info.rgSortSpecs[0].rgPropID[0] = kWanted; // an empty order is no order
    info.rgSortSpecs[1] = Keys({PIMPR_LAST_NAME, kWanted}, CEDB_SORT_DESCENDING);
    info.rgSortSpecs[5] = Keys({kWanted}, CEDB_SORT_CASEINSENSITIVE);

    EXPECT_EQ(FindSortOrder(&info, kWanted), &info.rgSortSpecs[5]);
    // The two lookups can answer from different orders: FindSortOrder passes over slot 1, where
    // the key comes second, for slot 5, where it leads, while the flags returned are those of slot
    // 1.
    EXPECT_EQ(GetSortOrderFlags(&info, kWanted), static_cast<DWORD>(CEDB_SORT_DESCENDING));
    EXPECT_EQ(FindSortOrder(&info, PIMPR_LAST_NAME), &info.rgSortSpecs[1]);
    EXPECT_EQ(FindSortOrder(&info, PIMPR_COMPANY_NAME), nullptr);
    EXPECT_EQ(GetSortOrderFlags(&info, PIMPR_COMPANY_NAME), 0u);
    EXPECT_EQ(FindSortOrder(nullptr, kWanted), nullptr);
}

TEST_F(CedbTest, OpensBySortOrderAndReadsRecordsInThatOrder)
{
    // Saved out of order, so the expected list cannot come from insertion order.
    SaveContact(L"charlie", nullptr);
    SaveContact(L"Alpha", L"Acme");
    SaveContact(L"bravo", nullptr);

    CCedbDatabase db(kDbContacts, false, 0, 0, nullptr, 0);
    ASSERT_TRUE(db.IsOpen());
    const CEDBASEINFOEX* info = db.GetInfoPtr(false);
    EXPECT_EQ(info->dwNumRecords, 3u);
    // The flags are taken from the database because an open succeeds only with an order it keeps.
    const DWORD flags = GetSortOrderFlags(info, PIMPR_FILEAS);
    ASSERT_NE(flags, 0u);
    // A record without a company hands the property back as not found.
    const std::vector<std::wstring> sorted = {L"Alpha/Acme", L"bravo/(none)", L"charlie/(none)"};

    ASSERT_NE(OpenPimDatabase(&db, kDbContacts, false, PIMPR_FILEAS, flags, nullptr, 0),
              INVALID_HANDLE_VALUE);
    {
        RecordProps first(db.GetHandle(), {PIMPR_FILEAS});
        ASSERT_TRUE(first.Ok());
        EXPECT_EQ(first.Text(0), L"Alpha"); // the opener positions on the first record
    }
    EXPECT_EQ(ReadAll(db), sorted);
    EXPECT_EQ(db.SeekNext(), 0u); // past the end stays at the end

    // The database's own order found by its key opens the same way.
    CEDBASEINFOEX copy{};
    ASSERT_TRUE(db.GetInfo(&copy, true));
    // The result points into copy, not into db, so reopening db cannot change the order while it
    // is being used.
    const SORTORDERSPECEX* own = FindSortOrder(&copy, PIMPR_FILEAS);
    ASSERT_TRUE(own);
    ASSERT_NE(OpenPimDatabaseWithSortOrder(&db, kDbContacts, false, own, nullptr, 0),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(ReadAll(db), sorted);

    // An order the database does not keep fails and leaves the object reset.
    SORTORDERSPECEX unknown = Keys({PIMPR_COMPANY_NAME}, 0);
    EXPECT_EQ(OpenPimDatabaseWithSortOrder(&db, kDbContacts, false, &unknown, nullptr, 0),
              INVALID_HANDLE_VALUE);
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.SeekFirst(), 0u);
    EXPECT_FALSE(db.GetInfo(&copy, false));
    EXPECT_EQ(db.GetInfoPtr(false)->dwNumRecords, 3u); // the info outlives the close
}

TEST_F(CedbTest, OpenArgumentsByNameOrOidAndClosing)
{
    CCedbDatabase never;
    never.Close();
    EXPECT_FALSE(never.IsOpen());
    EXPECT_EQ(never.GetInfoPtr(true)->dwNumRecords, 0u);

    CCedbDatabase db;
    // Empty volume, empty name, null name with oid 0 and unknown name all fail alike.
    EXPECT_EQ(db.Open(L"", L"Tasks Database", 0, false, 0, 0, nullptr, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(db.Open(L"pim.vol", L"", 0, false, 0, 0, nullptr, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(db.Open(L"pim.vol", nullptr, 0, false, 0, 0, nullptr, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(db.Open(L"pim.vol", L"No Such Database", 0, false, 0, 0, nullptr, 0),
              INVALID_HANDLE_VALUE);
    EXPECT_FALSE(db.IsOpen());

    ASSERT_NE(db.Open(L"pim.vol", L"Tasks Database", 0, false, 0, 0, nullptr, 0),
              INVALID_HANDLE_VALUE);
    const CEOID tasks = db.GetOid();
    EXPECT_NE(tasks, 0u);
    EXPECT_EQ(db.SeekFirst(), 0u); // an empty database has no first record

    // The same object reopens another database, then the first one by its oid.
    ASSERT_NE(OpenPimDatabase(&db, kDbCategoryMain, false, 0, 0, nullptr, 0), INVALID_HANDLE_VALUE);
    // Shows that the object really moved to another database, so the oid check after the next open
    // means something.
    EXPECT_NE(db.GetOid(), tasks);
    ASSERT_NE(db.Open(L"pim.vol", nullptr, tasks, false, 0, 0, nullptr, 0), INVALID_HANDLE_VALUE);
    EXPECT_EQ(db.GetOid(), tasks);
    db.Close();
    EXPECT_FALSE(db.IsOpen());
    EXPECT_EQ(db.GetHandle(), INVALID_HANDLE_VALUE);
}

TEST_F(CedbTest, TaskRecordsReadAsThePoomTask)
{
    ComPtr<ITask> t(connection.CreateTask());
    ASSERT_TRUE(t);
    t->put_Subject(Bstr(L"Plan"));
    t->put_Importance(olImportanceHigh);
    ASSERT_EQ(t->Save(), S_OK);
    CEOID poomOid = 0;
    t->get_Oid(&poomOid);

    CCedbDatabase db(kDbTasks, false, 0, 0, nullptr, 0);
    ASSERT_TRUE(db.IsOpen());
    // No seek is needed: the open stands on the only task. Indexes follow this list, so 3 is the
    // categories.
    RecordProps record(db.GetHandle(), {PIMPR_OID, PIMPR_SUBJECT, PIMPR_IMPORTANCE,
                                        PIMPR_CATEGORIES, PIMPR_DUE_DATE, PIMPR_COMPLETE});
    ASSERT_TRUE(record.Ok());
    EXPECT_TRUE(record.Missing(3)); // no categories

    TaskItem fromRecord;
    fromRecord.LoadFromDbRecord(record.Values(), record.Count());
    EXPECT_EQ(fromRecord.GetOid(), poomOid);
    EXPECT_STREQ(fromRecord.GetSubject(), L"Plan");
    EXPECT_EQ(fromRecord.importance, olImportanceHigh);
    EXPECT_EQ(fromRecord.Categories().GetCount(), 0);
    EXPECT_TRUE(fromRecord.HasNoDueDate());
    EXPECT_FALSE(fromRecord.IsComplete());
}
