/*
 * Checks the object model against the record database beneath it, mostly by doing something
 * through one and looking at it through the other. Both sides reach the same volume, pim.vol, and
 * an item's id is its record id with two kind bits on top, so tests mask those bits off or add
 * them to cross over. Further tests cover property buffers, rejected input, collections, meeting
 * recipients, beaming and use from several threads. Out variables often start with a value the
 * call must not leave behind, so an untouched variable cannot pass for a result.
 */
#include "tests/platform/pimstore/PoomFixture.h"

#include "platform/pimstore/store/StoreFile.h"

#include "windbase.h"

#include <atomic>
#include <cstring>
#include <thread>

using namespace tarvel::test;

namespace {

// Reads a record's subject without the object model. The two bracketed texts tell a failed mount
// from a record that could not be opened, found or read, so a failing comparison shows how far the
// lookup came.
std::wstring SubjectInDatabase(const wchar_t* database, CEOID recid)
{
    CEGUID guid{};
    if (!CeMountDBVolEx(&guid, L"pim.vol", nullptr, OPEN_EXISTING))
        return L"<no volume>";
    CEOID dbOid = 0;
    HANDLE h = CeOpenDatabaseInSession(nullptr, &guid, &dbOid, database, nullptr, 0, nullptr);
    std::wstring subject = L"<no record>";
    // The seek by id also makes the record the current one, which is the one the read below takes.
    if (h != INVALID_HANDLE_VALUE &&
        CeSeekDatabaseEx(h, CEDB_SEEK_CEOID, recid, 0, nullptr) == recid) {
        BYTE buffer[4096] = {};
        BYTE* p = buffer;
        DWORD size = sizeof buffer;
        CEPROPID tags[] = {PIMPR_OID, PIMPR_SUBJECT};
        WORD n = 2;
        if (CeReadRecordPropsEx(h, 0, &n, tags, &p, &size, nullptr) == recid) {
            auto* v = reinterpret_cast<CEPROPVAL*>(buffer);
            // Values come back in the order of the tags, so the subject is at index 1. Its text
            // lies inside the local buffer and has to be copied before the buffer goes out of
            // scope.
            subject = v[1].wFlags & CEDB_PROPNOTFOUND ? L"" : v[1].val.lpwstr;
        }
    }
    if (h != INVALID_HANDLE_VALUE)
        CeCloseHandle(h);
    CeUnmountDBVol(&guid);
    return subject;
}

} // namespace

TEST_F(PoomTest, AnItemIsTheRecordTheDatabaseReadsAndItsOidCarriesTheKindBits)
{
    struct Case {
        int type;
        REFIID iid;
        CEOID bits;
        const wchar_t* database;
    };
    // The top two bits give the kind: 01 for appointments, 10 for contacts and 11 for tasks. A
    // task in record 5 therefore has the id 0xC0000005, and masking with 0x3FFFFFFF gives 5 again.
    const Case cases[] = {
        {olAppointmentItem, IID_IAppointment, 0x40000000, L"Appointments Database"},
        {olTaskItem, IID_ITask, 0xC0000000, L"Tasks Database"},
        {olContactItem, IID_IContact, 0x80000000, L"Contacts Database"},
    };
    for (const Case& c : cases) {
        // Going through IItem lets one loop body serve the three kinds, since SetProps takes the
        // subject by tag and needs no setter of a specific interface.
        auto item = Create<IItem>(c.type, IID_IItem);
        ASSERT_TRUE(item);
        CEOID oid = 1;
        item->get_Oid(&oid);
        EXPECT_EQ(oid, 0u); // not saved yet
        CEPROPVAL subject{};
        subject.propid = PIMPR_SUBJECT;
        subject.val.lpwstr = const_cast<LPWSTR>(L"Seen from both sides");
        ASSERT_EQ(item->SetProps(0, 1, &subject), S_OK);
        ASSERT_EQ(item->Save(), S_OK);
        item->get_Oid(&oid);
        EXPECT_EQ(oid & 0xC0000000, c.bits);
        EXPECT_NE(oid & 0x3FFFFFFF, 0u);
        EXPECT_EQ(SubjectInDatabase(c.database, oid & 0x3FFFFFFF), L"Seen from both sides");
        long type = 0;
        item->get_DefaultItemType(&type);
        EXPECT_EQ(type, c.type);
        // The id must also lead back to an object that offers the interface of its own kind.
        EXPECT_TRUE(Open<IUnknown>(oid, c.iid));
    }
}

// The last record ids below the kind bits are handed out; after them a new
// record is refused, through the object model and the database alike.
TEST_F(PoomTest, RecordIdsNeverRunIntoTheKindBits)
{
    // The store file is replaced while the application is logged off, so that the next logon
    // starts from the prepared id counter.
    app->Logoff();
    tarvel::pimstore::VolumeData data = tarvel::pimstore::VolumeData::CreateDefault();
    data.nextOid = 0x3FFFFFFE;
    tarvel::pimstore::StoreError error;
    ASSERT_TRUE(tarvel::pimstore::WriteStoreFile(device.StoreFile(), data, error));
    ASSERT_EQ(app->Logon(nullptr), S_OK);

    // With the counter at 0x3FFFFFFE two ids remain. Under the contact bits they are 0x80000000 +
    // 0x3FFFFFFE = 0xBFFFFFFE and then 0xBFFFFFFF. One more would be 0x40000000, which is already
    // the kind bit of an appointment.
    for (CEOID expected : {0xBFFFFFFEu, 0xBFFFFFFFu}) {
        auto contact = Create<IContact>(olContactItem, IID_IContact);
        contact->put_FileAs(Bstr(L"Last"));
        ASSERT_EQ(contact->Save(), S_OK);
        CEOID oid = 0;
        contact->get_Oid(&oid);
        EXPECT_EQ(oid, expected);
        EXPECT_TRUE(Open<IContact>(oid, IID_IContact));
    }
    // A task is used here although contacts took the last ids, which shows that the limit is
    // shared by the databases and not kept for each one.
    auto refused = Create<ITask>(olTaskItem, IID_ITask);
    EXPECT_EQ(refused->Save(), HRESULT_FROM_WIN32(ERROR_DATABASE_FULL));
    CEOID oid = 1;
    refused->get_Oid(&oid);
    EXPECT_EQ(oid, 0u);
    // Starts at -1 so that the zero below has to come from get_Count: the refused task must not
    // show up in the folder.
    int count = -1;
    Items(olFolderTasks)->get_Count(&count);
    EXPECT_EQ(count, 0);

    CEGUID guid{};
    ASSERT_TRUE(CeMountDBVolEx(&guid, L"pim.vol", nullptr, OPEN_EXISTING));
    CEOID dbOid = 0;
    HANDLE h =
        CeOpenDatabaseInSession(nullptr, &guid, &dbOid, L"Tasks Database", nullptr, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    CEPROPVAL subject{};
    subject.propid = PIMPR_SUBJECT;
    subject.val.lpwstr = const_cast<LPWSTR>(L"No room");
    // Cleared so that the error checked below can only come from the write.
    SetLastError(0);
    // A record id of 0 asks for a new record, and a return of 0 means that none was written.
    EXPECT_EQ(CeWriteRecordProps(h, 0, 1, &subject), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DATABASE_FULL));
    CeCloseHandle(h);
    CeUnmountDBVol(&guid);
}

TEST_F(PoomTest, ARecordWrittenThroughTheDatabaseOpensAsAnItem)
{
    CEGUID guid{};
    ASSERT_TRUE(CeMountDBVolEx(&guid, L"pim.vol", nullptr, OPEN_EXISTING));
    CEOID dbOid = 0;
    HANDLE h =
        CeOpenDatabaseInSession(nullptr, &guid, &dbOid, L"Contacts Database", nullptr, 0, nullptr);
    CEPROPVAL v{};
    v.propid = PIMPR_FILEAS;
    v.val.lpwstr = const_cast<LPWSTR>(L"Written, Raw");
    // The database returns the bare record id, without kind bits; they are added below before the
    // object model is asked for the item.
    CEOID recid = CeWriteRecordProps(h, 0, 1, &v);
    CeCloseHandle(h);
    CeUnmountDBVol(&guid);
    ASSERT_NE(recid, 0u);

    auto contact = Open<IContact>(recid | 0x80000000, IID_IContact);
    ASSERT_TRUE(contact);
    Bstr fileAs;
    contact->get_FileAs(fileAs.Out());
    EXPECT_EQ(fileAs.Text(), L"Written, Raw");
    EXPECT_FALSE(Open<IContact>(recid | 0x40000000, IID_IContact)); // not an appointment
    // Well-formed contact bits, but a record id that this test has not written.
    EXPECT_FALSE(Open<IContact>(0x80FFFFFF, IID_IContact));
    // A non-null start value shows that the failing call itself clears the pointer. The same trick
    // is used in the tests for bad input.
    IDispatch* none = reinterpret_cast<IDispatch*>(1);
    EXPECT_TRUE(FAILED(app->GetItemFromOid(recid, &none))); // no kind bits
    EXPECT_EQ(none, nullptr);
}

TEST_F(PoomTest, GetPropsFollowsTheBufferContract)
{
    auto a = NewAppointment(L"Dentist", OleDate(2008, 1, 16, 9), OleDate(2008, 1, 16, 10));
    a->put_Body(Bstr(L"Bring the forms"));
    a->put_Location(Bstr(L"Main St"));
    ASSERT_EQ(a->Save(), S_OK);
    CEOID oid = 0;
    a->get_Oid(&oid);
    auto item = Query<IItem>(a.Get(), IID_IItem);

    // The tags that exist and those that do not are mixed on purpose: entries 1 and 5 must come
    // back as not found without shifting their neighbours.
    const CEPROPID tags[] = {PIMPR_LOCATION, 0x00990013,    PIMPR_START,
                             PIMPR_OID,      PIMPR_SUBJECT, 0x0020000B};
    const WORD count = 6;
    // Tags that are not found still take up a CEPROPVAL, so all six count. The two texts add 8
    // wide characters each with their terminators, 16 + 16 = 32 bytes.
    const ULONG needed = count * sizeof(CEPROPVAL) + sizeof(L"Main St") + sizeof(L"Dentist");

    // The size query: no buffer, the insufficient-buffer result and the size.
    ULONG size = 0;
    EXPECT_EQ(item->GetProps(tags, 0, count, nullptr, &size, nullptr),
              HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, needed);
    EXPECT_EQ(static_cast<unsigned>(HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER)), 0x8007007Au);

    // A caller's buffer, and one allocated on the heap: records in the
    // order asked, unknown and mistyped tags flagged not found.
    std::vector<BYTE> fixed(20480, 0);
    CEPROPVAL* buffer = reinterpret_cast<CEPROPVAL*>(fixed.data());
    // The size goes in as the capacity, 20480, and comes out as the bytes used. That is why it is
    // set again after the size query.
    size = static_cast<ULONG>(fixed.size());
    ASSERT_EQ(item->GetProps(tags, 0, count, &buffer, &size, nullptr), S_OK);
    EXPECT_EQ(size, needed);
    // With CEDB_ALLOWREALLOC the call may start from a null buffer of size 0 and allocate from the
    // heap passed as the last argument. The caller owns the block and must free it on that same
    // heap.
    CEPROPVAL* allocated = nullptr;
    ULONG allocatedSize = 0;
    ASSERT_EQ(item->GetProps(tags, CEDB_ALLOWREALLOC, count, &allocated, &allocatedSize,
                             GetProcessHeap()),
              S_OK);
    for (CEPROPVAL* v : {buffer, allocated}) {
        for (WORD i = 0; i < count; ++i)
            EXPECT_EQ(v[i].propid, tags[i]);
        EXPECT_STREQ(v[0].val.lpwstr, L"Main St");
        EXPECT_EQ(v[1].wFlags, CEDB_PROPNOTFOUND);
        EXPECT_EQ(v[2].wFlags, 0);
        EXPECT_EQ(tarvel::pimstore::FileTimeToDate(v[2].val.filetime), OleDate(2008, 1, 16, 9));
        EXPECT_EQ(v[3].val.ulVal, oid);
        EXPECT_STREQ(v[4].val.lpwstr, L"Dentist");
        EXPECT_EQ(v[5].wFlags, CEDB_PROPNOTFOUND);
    }
    // The texts are counted in the size of the block, so this one call releases them together with
    // the records.
    HeapFree(GetProcessHeap(), 0, allocated);

    // The notes test: a record and a text of 5 characters or more.
    CEPROPID notes = PIMPR_BODY_TEXT;
    size = 0;
    EXPECT_EQ(item->GetProps(&notes, 0, 1, nullptr, &size, nullptr),
              HRESULT_FROM_WIN32(ERROR_INSUFFICIENT_BUFFER));
    // One record and 15 characters plus the terminator: sizeof(CEPROPVAL) + 32 bytes.
    EXPECT_EQ(size, sizeof(CEPROPVAL) + sizeof(L"Bring the forms"));
}

TEST_F(PoomTest, BadInputGivesAnErrorAndChangesNothing)
{
    CEOID oid = SaveAppointment(L"Keep me", OleDate(2008, 3, 1, 9), OleDate(2008, 3, 1, 10));
    // The temporary appointment pointer dies at the end of the line; the item survives because
    // QueryInterface gave it a reference of its own.
    auto item = Query<IItem>(Open<IAppointment>(oid, IID_IAppointment).Get(), IID_IItem);
    ASSERT_TRUE(item);

    CEPROPVAL wrongType{};
    wrongType.propid = 0x00200013; // the subject as a number
    wrongType.val.ulVal = 5;
    EXPECT_EQ(item->SetProps(0, 1, &wrongType), E_INVALIDARG);
    CEPROPVAL unknownType{};
    unknownType.propid = 0x00200077;
    EXPECT_EQ(item->SetProps(0, 1, &unknownType), E_INVALIDARG);
    CEPROPVAL derived{};
    derived.propid = PIMPR_IS_RECURRING;
    derived.val.boolVal = TRUE;
    EXPECT_EQ(item->SetProps(0, 1, &derived), E_INVALIDARG);
    // Saving after the three refusals would store anything they had left in the item, so the
    // subject is read back through a newly opened object.
    EXPECT_EQ(item->Save(), S_OK);
    auto again = Open<IAppointment>(oid, IID_IAppointment);
    Bstr subject;
    again->get_Subject(subject.Out());
    EXPECT_EQ(subject.Text(), L"Keep me");

    auto items = Items(olFolderCalendar);
    int count = 0;
    items->get_Count(&count);
    EXPECT_EQ(count, 1);
    // Positions count from 1, so with one item in the folder the refused ones are 0, -1 and 2.
    for (int index : {0, -1, count + 1}) {
        IDispatch* d = reinterpret_cast<IDispatch*>(1);
        EXPECT_TRUE(FAILED(items->Item(index, &d))) << index;
        EXPECT_EQ(d, nullptr);
    }
    // The filters fail in different ways: nothing at all, no comparison, an unknown property, a
    // missing value, two conditions joined by OR, text without quotes, a date that cannot be read
    // and a name without brackets.
    for (const wchar_t* bad :
         {L"", L"[Start]", L"[Nope] > 5", L"[Start] >= ", L"[Start] >= 5 OR [End] < 6",
          L"[Subject] = unquoted", L"[Start] >= \"not a date\"", L"Start >= 5"}) {
        IPOutlookItemCollection* r = reinterpret_cast<IPOutlookItemCollection*>(1);
        EXPECT_EQ(items->Restrict(Bstr(bad), &r), E_INVALIDARG) << std::wstring(bad).size();
        EXPECT_EQ(r, nullptr);
    }
    IFolder* none = reinterpret_cast<IFolder*>(1);
    EXPECT_TRUE(FAILED(app->GetDefaultFolder(101, &none)));
    EXPECT_EQ(none, nullptr);
}

TEST_F(PoomTest, AFoldersCollectionHoldsTheItemsOfWhenItWasMade)
{
    auto first = Create<ITask>(olTaskItem, IID_ITask);
    first->put_Subject(Bstr(L"first"));
    ASSERT_EQ(first->Save(), S_OK);
    // Holds one task from here on. The count below stays 1 despite the second save, and a
    // collection fetched afterwards has 2.
    auto items = Items(olFolderTasks);
    // Changes after the collection was made, before it is first read.
    auto second = Create<ITask>(olTaskItem, IID_ITask);
    second->put_Subject(Bstr(L"second"));
    ASSERT_EQ(second->Save(), S_OK);
    first->put_Subject(Bstr(L"renamed"));
    ASSERT_EQ(first->Save(), S_OK);

    int count = 0;
    items->get_Count(&count);
    EXPECT_EQ(count, 1);
    IDispatch* d = nullptr;
    ASSERT_EQ(items->Item(1, &d), S_OK);
    auto task = Query<ITask>(d, IID_ITask);
    // The query took a reference of its own, so the one returned by Item is given back here.
    d->Release();
    Bstr subject;
    task->get_Subject(subject.Out());
    EXPECT_EQ(subject.Text(), L"renamed"); // each Item reads the item as it is now
    Items(olFolderTasks)->get_Count(&count);
    EXPECT_EQ(count, 2);
}

TEST_F(PoomTest, CollectionsCountSortAndCopy)
{
    for (const wchar_t* s : {L"pear", L"Apple", L"fig"}) {
        auto t = Create<ITask>(olTaskItem, IID_ITask);
        t->put_Subject(Bstr(s));
        ASSERT_EQ(t->Save(), S_OK);
    }
    auto items = Items(olFolderTasks);
    int count = 0;
    items->get_Count(&count);
    ASSERT_EQ(count, 3);
    // Captures the collection by reference and fetches the items anew on each call, so it shows
    // the order that the latest Sort left.
    auto subjects = [&] {
        std::vector<std::wstring> out;
        for (int i = 1; i <= 3; ++i) {
            IDispatch* d = nullptr;
            EXPECT_EQ(items->Item(i, &d), S_OK);
            ComPtr<IDispatch> item(d);
            Bstr s;
            Query<ITask>(d, IID_ITask)->get_Subject(s.Out());
            out.push_back(s.Text());
        }
        return out;
    };
    // Before any sort the items come in the order they were saved.
    EXPECT_EQ(subjects(), (std::vector<std::wstring>{L"pear", L"Apple", L"fig"}));
    EXPECT_EQ(items->Sort(Bstr(L"[Subject]"), VARIANT_FALSE), S_OK);
    EXPECT_EQ(subjects(), (std::vector<std::wstring>{L"Apple", L"fig", L"pear"}));
    EXPECT_EQ(items->Sort(Bstr(L"[Subject]"), VARIANT_TRUE), S_OK);
    EXPECT_EQ(subjects(), (std::vector<std::wstring>{L"pear", L"fig", L"Apple"}));
    // An unknown property is refused with an error and not passed over as a sort without effect.
    EXPECT_EQ(items->Sort(Bstr(L"[Nothing]"), VARIANT_TRUE), E_INVALIDARG);

    IDispatch* d = nullptr;
    ASSERT_EQ(items->Item(1, &d), S_OK);
    auto original = Query<IItem>(d, IID_IItem);
    d->Release();
    IItem* copy = nullptr;
    ASSERT_EQ(original->Copy(&copy), S_OK);
    ComPtr<IItem> owned(copy);
    // The start values differ, so the comparison of the two ids cannot pass merely because neither
    // was filled in. The copy reports 0 until its own Save gives it a record.
    CEOID copyOid = 1, originalOid = 0;
    copy->get_Oid(&copyOid);
    original->get_Oid(&originalOid);
    EXPECT_EQ(copyOid, 0u);
    ASSERT_EQ(copy->Save(), S_OK);
    copy->get_Oid(&copyOid);
    EXPECT_NE(copyOid, originalOid);
    EXPECT_EQ(copyOid & 0xC0000000, 0xC0000000u);
}

TEST_F(PoomTest, RecipientsAreKeptWithTheMeetingAndSendingIsRecorded)
{
    auto meeting = NewAppointment(L"Review", OleDate(2008, 4, 2, 14), OleDate(2008, 4, 2, 15));
    IRecipients* r = nullptr;
    ASSERT_EQ(meeting->get_Recipients(&r), S_OK);
    ComPtr<IRecipients> recipients(r);
    for (const wchar_t* name : {L"Ann", L"Bob", L"Cy"}) {
        IRecipient* one = nullptr;
        ASSERT_EQ(recipients->Add(Bstr(name), &one), S_OK);
        one->put_Address(Bstr((std::wstring(name) + L"@example.com").c_str()));
        one->Release();
    }
    // The positions close up after a removal: Ann stays at 1 and Cy moves from 3 to 2, so position
    // 3 no longer exists.
    ASSERT_EQ(recipients->Remove(2), S_OK); // Bob
    EXPECT_EQ(recipients->Remove(3), E_INVALIDARG);
    // There is no Save before this. Sending must store the meeting itself, or the id read next
    // would not open it.
    ASSERT_EQ(meeting->Send(), S_OK);
    CEOID oid = 0;
    meeting->get_Oid(&oid);

    auto stored = Open<IAppointment>(oid, IID_IAppointment);
    long status = 0;
    stored->get_MeetingStatus(&status);
    EXPECT_EQ(status, olMeeting);
    // Reusing r loses nothing, since the first pointer is owned by recipients.
    ASSERT_EQ(stored->get_Recipients(&r), S_OK);
    ComPtr<IRecipients> saved(r);
    int count = 0;
    saved->get_Count(&count);
    ASSERT_EQ(count, 2);
    IRecipient* second = nullptr;
    ASSERT_EQ(saved->Item(2, &second), S_OK);
    ComPtr<IRecipient> cy(second);
    Bstr name, address;
    cy->get_Name(name.Out());
    cy->get_Address(address.Out());
    EXPECT_EQ(name.Text(), L"Cy");
    EXPECT_EQ(address.Text(), L"Cy@example.com");
    // Overwriting second is harmless because cy holds the recipient.
    EXPECT_TRUE(FAILED(saved->Item(3, &second)));

    ASSERT_EQ(stored->Cancel(), S_OK);
    ASSERT_EQ(stored->Delete(), S_OK);
    // Read after the meeting has been deleted, so the notices must outlast the item. The positions
    // found show that the request was written before the cancellation.
    std::string outbox = ReadBytes(device.Folder() + L"\\outbox.txt");
    size_t request = outbox.find("request\t"), cancel = outbox.find("cancel\t");
    ASSERT_NE(request, std::string::npos);
    ASSERT_NE(cancel, std::string::npos);
    EXPECT_LT(request, cancel);
    EXPECT_NE(outbox.find("Ann <Ann@example.com>"), std::string::npos);
}

TEST_F(PoomTest, BeamingQueuesTheItemButTheDeviceHasNoInfraredPort)
{
    auto infrared = Folder(olFolderInfrared);
    auto calendar = Folder(olFolderCalendar);
    ASSERT_TRUE(infrared && calendar);
    auto task = Create<IDispatch>(olTaskItem, IID_IDispatch);
    // The task has never been saved; queuing it works all the same. The same call on the calendar
    // folder, or with a null item, is refused below.
    EXPECT_EQ(infrared->AddItemToInfraredFolder(olTaskItem, task.Get()), S_OK);
    EXPECT_TRUE(FAILED(infrared->SendToInfrared()));
    EXPECT_EQ(calendar->AddItemToInfraredFolder(olTaskItem, task.Get()), E_INVALIDARG);
    EXPECT_EQ(infrared->AddItemToInfraredFolder(olTaskItem, nullptr), E_INVALIDARG);
}

TEST_F(PoomTest, LoaderThreadsAndTheUiThreadUseTheStoreAtOnce)
{
    // One thread saves tasks through the shared application object while
    // another walks the task database and a third restricts the calendar.
    SaveAppointment(L"Fixed", OleDate(2008, 1, 2, 9), OleDate(2008, 1, 2, 10));
    std::atomic<bool> writing{true};
    // The threads only count what goes wrong; the test thread checks the total once both have been
    // joined.
    std::atomic<int> failures{0};
    // A raw pointer is enough because app outlives both threads. It can be used in the writer
    // without marshalling because that thread joins the multithreaded apartment too.
    IPOutlookApp2* shared = app.Get();
    std::thread writer([&] {
        CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        for (int i = 0; i < 60; ++i) {
            IDispatch* d = nullptr;
            if (FAILED(shared->CreateItem(olTaskItem, &d)))
                ++failures;
            ComPtr<IDispatch> item(d);
            auto task = Query<ITask>(d, IID_ITask);
            task->put_Subject(Bstr(L"busy"));
            if (FAILED(task->Save()))
                ++failures;
        }
        writing = false;
        CoUninitialize();
    });
    std::thread reader([&] {
        size_t last = 0;
        // Each round mounts the volume and opens the database afresh, so mounting and unmounting
        // are also exercised while the writer saves.
        while (writing) {
            CEGUID guid{};
            if (!CeMountDBVolEx(&guid, L"pim.vol", nullptr, OPEN_EXISTING)) {
                ++failures;
                continue;
            }
            CEOID oid = 0;
            HANDLE h = CeOpenDatabaseInSession(nullptr, &guid, &oid, L"Tasks Database", nullptr, 0,
                                               nullptr);
            size_t n = 0;
            // The first seek goes to the first record and the later ones step forward by one; a
            // return of 0 ends the walk.
            for (CEOID r = CeSeekDatabaseEx(h, CEDB_SEEK_BEGINNING, 0, 0, nullptr); r;
                 r = CeSeekDatabaseEx(h, CEDB_SEEK_CURRENT, 1, 0, nullptr))
                ++n;
            // Tasks are added and never deleted here, so a later walk that finds fewer has seen
            // the store in a broken state.
            if (n < last)
                ++failures;
            last = n;
            CeCloseHandle(h);
            CeUnmountDBVol(&guid);
        }
    });
    auto calendar = Items(olFolderCalendar);
    calendar->put_IncludeRecurrences(VARIANT_TRUE);
    while (writing) {
        IPOutlookItemCollection* r = nullptr;
        // 39449 is 2 January 2008 as a day number. The appointment runs from 39449.375 to about
        // 39449.417, so it ends after the lower bound and starts before 39450, and each round must
        // find exactly one.
        if (FAILED(calendar->Restrict(Bstr(L"[End] >= 39449 AND [Start] < 39450"), &r)))
            ++failures;
        ComPtr<IPOutlookItemCollection> restricted(r);
        int count = 0;
        restricted->get_Count(&count);
        if (count != 1)
            ++failures;
    }
    writer.join();
    reader.join();
    EXPECT_EQ(failures, 0);
    int tasks = 0;
    Items(olFolderTasks)->get_Count(&tasks);
    // Checked after the join, so the 60 saves are finished and a lost one would show.
    EXPECT_EQ(tasks, 60);
}
