/*
 * Checks that saving and deleting items keeps two category databases right: one record per
 * category name, and one record for each pairing of an item with a category. Records reads a
 * database straight from the mounted volume, past the item interfaces, and IdOf and CategoriesOf
 * pick out of it what the test compares. Each call reads afresh, so it sees the effect of the save
 * or delete before it.
 */
#include "tests/platform/pimstore/PoomFixture.h"

#include "windbase.h"

#include <algorithm>
#include <map>

using namespace tarvel::test;

namespace {

constexpr CEPROPID kCategoryId = 0x00010066;
constexpr CEPROPID kCategoryName = 0x0002001F;
constexpr CEPROPID kAssocItem = 0x00010013;
constexpr CEPROPID kAssocCategory = 0x00020003;

// Every record of a database as {tag: number or text} maps.
std::vector<std::map<CEPROPID, std::wstring>> Records(const wchar_t* database)
{
    std::vector<std::map<CEPROPID, std::wstring>> out;
    CEGUID guid{};
    // A volume that does not mount gives the same empty list as a database without records. The
    // test therefore first asserts that the ids it looks up are not empty.
    if (!CeMountDBVolEx(&guid, L"pim.vol", nullptr, OPEN_EXISTING))
        return out;
    CEOID oid = 0;
    HANDLE h = CeOpenDatabaseInSession(nullptr, &guid, &oid, database, nullptr, 0, nullptr);
    // The database is opened with flags 0, so reading a record does not move on to the next one;
    // the seek by 1 does. It gives 0 past the last record, which ends the loop.
    for (CEOID r = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr); r;
         r = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 0, nullptr)) {
        BYTE buffer[2048] = {};
        BYTE* p = buffer;
        DWORD size = sizeof buffer;
        WORD n = 0;
        if (!CeReadRecordPropsEx(h, 0, &n, nullptr, &p, &size, nullptr))
            continue;
        std::map<CEPROPID, std::wstring> record;
        auto* v = reinterpret_cast<CEPROPVAL*>(buffer);
        // The property array lies at the start of the buffer, and its text pointers lead into that
        // same buffer, so texts are copied out before it goes. Numbers become decimal text, which
        // lets an id match between the databases although the two tags carry different types.
        for (WORD i = 0; i < n; ++i)
            record[v[i].propid] = TypeFromPropID(v[i].propid) == CEVT_LPWSTR
                                      ? v[i].val.lpwstr
                                      : std::to_wstring(v[i].val.ulVal);
        out.push_back(record);
    }
    CeCloseHandle(h);
    CeUnmountDBVol(&guid);
    return out;
}

std::wstring IdOf(const std::wstring& name)
{
    for (auto& r : Records(L"CategoryMainDB"))
        if (r[kCategoryName] == name)
            return r[kCategoryId];
    return L"";
}

std::vector<std::wstring> CategoriesOf(CEOID oid)
{
    std::vector<std::wstring> ids;
    for (auto& r : Records(L"CategoryAssocDB"))
        if (r[kAssocItem] == std::to_wstring(oid))
            ids.push_back(r[kAssocCategory]);
    // Ids are sorted as text, where "10" comes before "9". Expected lists have to go through
    // Sorted to be in the same order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

std::vector<std::wstring> Sorted(std::vector<std::wstring> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

} // namespace

TEST_F(PoomTest, SavesKeepTheCategoryDatabasesInStep)
{
    auto task = Create<ITask>(olTaskItem, IID_ITask);
    task->put_Subject(Bstr(L"File taxes"));
    task->put_Categories(Bstr(L"Work, Home"));
    ASSERT_EQ(task->Save(), S_OK);
    CEOID taskOid = 0;
    task->get_Oid(&taskOid);
    const std::wstring work = IdOf(L"Work"), home = IdOf(L"Home");
    ASSERT_FALSE(work.empty());
    ASSERT_FALSE(home.empty());
    EXPECT_NE(work, home);
    EXPECT_EQ(CategoriesOf(taskOid), Sorted({work, home}));

    // A contact in a category the store knows adds no second record of it.
    auto contact = Create<IContact>(olContactItem, IID_IContact);
    contact->put_FileAs(Bstr(L"Baker, Bob"));
    contact->put_Categories(Bstr(L"home"));
    ASSERT_EQ(contact->Save(), S_OK);
    CEOID contactOid = 0;
    contact->get_Oid(&contactOid);
    // The contact says "home" and the store knows "Home": the names match without regard to case,
    // so there are still two records.
    EXPECT_EQ(Records(L"CategoryMainDB").size(), 2u);
    EXPECT_EQ(CategoriesOf(contactOid), std::vector<std::wstring>{home});

    task->put_Categories(Bstr(L"Home,Travel"));
    ASSERT_EQ(task->Save(), S_OK);
    // A save replaces the item's pairings: Work is gone, Home stays and Travel is added.
    EXPECT_EQ(CategoriesOf(taskOid), Sorted({home, IdOf(L"Travel")}));

    ASSERT_EQ(task->Delete(), S_OK);
    EXPECT_TRUE(CategoriesOf(taskOid).empty());
    EXPECT_EQ(CategoriesOf(contactOid), std::vector<std::wstring>{home});
    EXPECT_EQ(Records(L"CategoryMainDB").size(), 3u); // names stay known

    // The folder tells the store's category names.
    auto folder = Query<IItem>(Folder(olFolderTasks).Get(), IID_IItem);
    CEPROPID tags[] = {PIMPR_FOLDER_CATEGORIES, PIMPR_FOLDERNOTIFICATIONS};
    ULONG size = 0;
    // The first call passes no buffer and learns the size; the second fills a buffer of at least
    // that size.
    ASSERT_EQ(folder->GetProps(tags, 0, 2, nullptr, &size, nullptr),
              HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    std::vector<BYTE> buffer(size + 32);
    CEPROPVAL* values = reinterpret_cast<CEPROPVAL*>(buffer.data());
    ASSERT_EQ(folder->GetProps(tags, 0, 2, &values, &size, nullptr), S_OK);
    EXPECT_STREQ(values[0].val.lpwstr, L"Work, Home, Travel");
    EXPECT_EQ(values[1].val.ulVal, 0u);
}
