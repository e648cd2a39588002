/*
 * Checks which windows hear of a change to an item, and with which message. A test logs on one
 * session for each window and sets a mask on a folder through that session, then changes items and
 * compares the messages collected from the window's queue. Changes made in this process must
 * arrive as local messages and those made by a separate tool process as remote ones. The windows
 * are declared before their sessions, so the sessions are released while the windows still exist.
 */
#include "tests/platform/pimstore/PoomFixture.h"
#include "tests/platform/pimstore/RunTool.h"

#include <vector>

using namespace tarvel::test;

namespace {

// The defaulted comparison lets whole vectors be compared, which checks number, order and contents
// of the messages at once.
struct Message {
    UINT message;
    WPARAM oid;
    LPARAM folder;
    bool operator==(const Message&) const = default;
};

// A window of the test's thread that only collects item messages.
class Receiver {
public:
    Receiver()
    {
        // A window class can be registered only once in a process, so the static runs this for the
        // first Receiver and later ones reuse the class.
        static ATOM atom = [] {
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = L"PimStoreTestReceiver";
            return RegisterClassW(&wc);
        }();
        (void)atom;
        hwnd = CreateWindowExW(0, L"PimStoreTestReceiver", L"", WS_OVERLAPPED, 0, 0, 10, 10,
                               nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~Receiver() { DestroyWindow(hwnd); }
    Receiver(const Receiver&) = delete;
    Receiver& operator=(const Receiver&) = delete;

    std::vector<Message> Take()
    {
        std::vector<Message> out;
        MSG msg;
        // Does not wait: it removes what is already queued for this window in the range 0x8100 to
        // 0x8107, both ends included. A second call therefore returns only what came in between.
        while (PeekMessageW(&msg, hwnd, 0x8100, 0x8107, PM_REMOVE))
            out.push_back({msg.message, msg.wParam, msg.lParam});
        return out;
    }

    HWND hwnd = nullptr;
};

// The mask counts for the session whose folder object is used, so two sessions can set different
// ones on the same folder. It takes effect without a Save. A failed ASSERT leaves only this
// helper, not the calling test.
void SetMask(IPOutlookApp2* app, int folder, DWORD mask)
{
    IFolder* f = nullptr;
    ASSERT_EQ(app->GetDefaultFolder(folder, &f), S_OK);
    ComPtr<IFolder> owned(f);
    auto item = Query<IItem>(f, IID_IItem);
    CEPROPVAL v{};
    v.propid = PIMPR_FOLDERNOTIFICATIONS;
    v.val.ulVal = mask;
    ASSERT_EQ(item->SetProps(0, 1, &v), S_OK);
}

} // namespace

TEST_F(PoomTest, EachCommittedChangeSendsOneMessageToTheWindowsThatAsk)
{
    Receiver all, contactsOnly, remoteOnly, unmasked;
    auto logon = [&](Receiver& r) {
        auto session = CreateApp();
        EXPECT_EQ(session->Logon(r.hwnd), S_OK);
        return session;
    };
    // The items below are changed through the fixture's app, not through these sessions. Local
    // thus means the same process, not the same session.
    auto a = logon(all), c = logon(contactsOnly), remote = logon(remoteOnly),
         quiet = logon(unmasked);
    for (int folder : {olFolderCalendar, olFolderContacts, olFolderTasks}) {
        SetMask(a.Get(), folder, PIMFOLDERNOTIFICATION_ALL);
        SetMask(remote.Get(), folder, PIMFOLDERNOTIFICATION_REMOTE);
    }
    // This session has a mask on contacts alone, so the three appointment messages must pass it
    // by. The quiet session sets no mask and must hear nothing.
    SetMask(c.Get(), olFolderContacts, PIMFOLDERNOTIFICATION_LOCAL);

    auto appointment = NewAppointment(L"Review", OleDate(2008, 2, 1, 10), OleDate(2008, 2, 1, 11));
    ASSERT_EQ(appointment->Save(), S_OK);
    CEOID appointmentOid = 0;
    appointment->get_Oid(&appointmentOid);
    appointment->put_Location(Bstr(L"Room 4"));
    ASSERT_EQ(appointment->Save(), S_OK);
    ASSERT_EQ(appointment->Delete(), S_OK);
    EXPECT_TRUE(FAILED(appointment->Save())); // gone: nothing committed, nothing sent

    auto contact = Create<IContact>(olContactItem, IID_IContact);
    contact->put_FileAs(Bstr(L"Carter, Al"));
    contact->put_Categories(Bstr(L"Friends")); // the category records send nothing
    ASSERT_EQ(contact->Save(), S_OK);
    CEOID contactOid = 0;
    contact->get_Oid(&contactOid);

    const std::vector<Message> expected = {
        {PIM_ITEM_CREATED_LOCAL, appointmentOid, olFolderCalendar},
        {PIM_ITEM_CHANGED_LOCAL, appointmentOid, olFolderCalendar},
        {PIM_ITEM_DELETED_LOCAL, appointmentOid, olFolderCalendar},
        {PIM_ITEM_CREATED_LOCAL, contactOid, olFolderContacts},
    };
    EXPECT_EQ(all.Take(), expected);
    // Only the last of the four expected messages, the new contact.
    EXPECT_EQ(contactsOnly.Take(), (std::vector<Message>{expected[3]}));
    EXPECT_TRUE(remoteOnly.Take().empty());
    EXPECT_TRUE(unmasked.Take().empty());

    // After logoff the window hears nothing more.
    a->Logoff();
    contact->put_Body(Bstr(L"met at the fair"));
    ASSERT_EQ(contact->Save(), S_OK);
    EXPECT_TRUE(all.Take().empty());
    EXPECT_EQ(contactsOnly.Take(),
              (std::vector<Message>{{PIM_ITEM_CHANGED_LOCAL, contactOid, olFolderContacts}}));
}

namespace {

// Messages posted from another process arrive after a moment.
std::vector<Message> Await(Receiver& r, size_t count)
{
    std::vector<Message> got;
    for (int i = 0; i < 100 && got.size() < count; ++i) {
        for (const Message& m : r.Take())
            got.push_back(m);
        if (got.size() < count)
            Sleep(20);
    }
    Sleep(50);
    for (const Message& m : r.Take())
        got.push_back(m);
    return got;
}

} // namespace

TEST_F(PoomTest, AChangeByAnotherProcessArrivesAsARemoteMessage)
{
    Receiver both, remoteOnly, localOnly;
    std::vector<ComPtr<IPOutlookApp2>> sessions;
    const DWORD masks[] = {PIMFOLDERNOTIFICATION_ALL, PIMFOLDERNOTIFICATION_REMOTE,
                           PIMFOLDERNOTIFICATION_LOCAL};
    Receiver* receivers[] = {&both, &remoteOnly, &localOnly};
    for (int i = 0; i < 3; ++i) {
        auto session = CreateApp();
        ASSERT_EQ(session->Logon(receivers[i]->hwnd), S_OK);
        SetMask(session.Get(), olFolderTasks, masks[i]);
        sessions.push_back(session);
    }

    std::string out =
        RunTool(L"add \"" + device.Folder() + L"\" task subject=\"From outside\" importance=2");
    // The tool's output starts with the new id in hexadecimal. If it holds no number the result is
    // 0, and the check of the kind bits stops the test and shows the output.
    CEOID oid = strtoul(out.c_str(), nullptr, 16);
    ASSERT_EQ(oid & 0xC0000000, 0xC0000000u) << out;
    const std::vector<Message> created = {{PIM_ITEM_CREATED_REMOTE, oid, olFolderTasks}};
    EXPECT_EQ(Await(both, 1), created);
    EXPECT_EQ(Await(remoteOnly, 1), created);
    // No wait is needed here, because the two Await calls above have already given a stray message
    // time to arrive.
    EXPECT_TRUE(localOnly.Take().empty());

    // The running program sees the other process's record at once.
    auto task = Open<ITask>(oid, IID_ITask);
    ASSERT_TRUE(task);
    Bstr subject;
    task->get_Subject(subject.Out());
    EXPECT_EQ(subject.Text(), L"From outside");

    // The id goes back to the tool as eight hexadecimal digits, kind bits included.
    wchar_t hex[16];
    swprintf(hex, 16, L"%08lX", static_cast<unsigned long>(oid));
    RunTool(L"delete \"" + device.Folder() + L"\" " + hex);
    EXPECT_EQ(Await(both, 1),
              (std::vector<Message>{{PIM_ITEM_DELETED_REMOTE, oid, olFolderTasks}}));
    // The deletion, too, must be visible here without a new logon.
    EXPECT_FALSE(Open<ITask>(oid, IID_ITask));
}
