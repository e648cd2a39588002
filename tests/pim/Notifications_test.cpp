/*
 * Checks how a connection turns item notifications into queue entries and wake messages. The tests
 * feed notifications in directly, or save an item, and then look at the queue and at what was
 * posted to a target window. Queue and wake are separate: ignored notifications never enter the
 * queue, held ones fill it but wake the window only on release, and entries can be queued with no
 * target set.
 */
#include "tests/pim/PimTestFixture.h"

#include "pim/AppointmentCache.h"
#include "pim/AppointmentItem.h"

#include <string>
#include <vector>

using namespace tarvel::test;

namespace {

// Lives outside the tests because the learner is a plain function with no state of its own; a test
// that reads it has to clear it first.
std::vector<std::wstring> g_learned;
void Learn(CategoryTable*, const wchar_t* name)
{
    g_learned.push_back(name);
}

constexpr UINT kWake = 0x8001;

} // namespace

class NotificationTest : public PimTest {
protected:
    MessageWindow target;
};

TEST_F(NotificationTest, IgnoreCounterDropsWholeNotificationsAndCanBeTakenBack)
{
    connection.SetNotificationTarget(target.Get(), kWake, nullptr);
    connection.IgnoreNextNotification();
    connection.IgnoreNextNotification();
    // An ignored notification still returns true, so only the queue size tells it from one that
    // was kept.
    EXPECT_TRUE(connection.OnItemNotification(PIM_ITEM_CHANGED_REMOTE, 0x40000001, 102));
    EXPECT_TRUE(connection.OnItemNotification(PIM_ITEM_CHANGED_REMOTE, 0x40000002, 102));
    EXPECT_EQ(connection.GetNotificationQueueSize(), 0);
    EXPECT_TRUE(connection.OnItemNotification(PIM_ITEM_CHANGED_REMOTE, 0x40000003, 102));
    EXPECT_EQ(connection.GetNotificationQueueSize(), 1);

    // A caller that raised the counter and then saved nothing lowers it again.
    connection.IgnoreNextNotification();
    connection.CancelIgnoreNotification();
    // One cancel too many stops at zero. A count below zero would swallow the effect of a later
    // IgnoreNextNotification.
    connection.CancelIgnoreNotification();
    EXPECT_EQ(connection.GetIgnoreCount(), 0);
    connection.OnItemNotification(PIM_ITEM_CHANGED_REMOTE, 0x40000004, 102);
    EXPECT_EQ(connection.GetNotificationQueueSize(), 2);
}

TEST_F(NotificationTest, QueueCountsByFolderAndRefusesOtherMessages)
{
    EXPECT_FALSE(connection.QueueNotification(0x8103, 1, 9));
    EXPECT_FALSE(connection.OnItemNotification(0x8104, 1, 9));
    connection.QueueNotification(PIM_ITEM_CREATED_LOCAL, 1, 9);
    connection.QueueNotification(PIM_ITEM_CHANGED_LOCAL, 2, 9);
    connection.QueueNotification(PIM_ITEM_DELETED_LOCAL, 3, 13);
    // Folder 0 stands for every folder, so it gives the whole queue: two entries of folder 9 and
    // one of 13. The two refused messages left nothing behind.
    EXPECT_EQ(connection.CountQueuedNotifications(0), connection.GetNotificationQueueSize());
    EXPECT_EQ(connection.CountQueuedNotifications(9), 2);
    EXPECT_EQ(connection.CountQueuedNotifications(13), 1);
    EXPECT_EQ(connection.CountQueuedNotifications(10), 0);
    PimNotification record{7, 7, 7};
    // With three entries the valid indexes are 0 to 2. A failed read leaves the caller's record as
    // it was, which the sevens show.
    EXPECT_FALSE(connection.GetQueuedNotification(-1, &record));
    EXPECT_FALSE(connection.GetQueuedNotification(3, &record));
    EXPECT_EQ(record.oid, 7u);
    ASSERT_TRUE(connection.GetQueuedNotification(2, &record));
    EXPECT_EQ(record.message, static_cast<UINT>(PIM_ITEM_DELETED_LOCAL));
    EXPECT_EQ(record.folder, 13);
    connection.ClearNotificationQueue();
    EXPECT_EQ(connection.GetNotificationQueueSize(), 0);
}

TEST_F(NotificationTest, HeldQueueWakesTheMainWindowOnceOnRelease)
{
    connection.SetNotificationTarget(target.Get(), kWake, nullptr);
    // A release with nothing held and nothing queued must not wake the window.
    connection.ReleaseNotifications();
    EXPECT_FALSE(WaitForMessage(target.Get(), kWake, nullptr, 100));
    connection.HoldNotifications();
    for (int i = 0; i < 10; ++i)
        connection.OnItemNotification(PIM_ITEM_CHANGED_REMOTE, 0x40000000 + i, 102);
    EXPECT_EQ(connection.GetNotificationQueueSize(), 10);
    EXPECT_FALSE(WaitForMessage(target.Get(), kWake, nullptr, 100));
    connection.ReleaseNotifications();
    EXPECT_TRUE(WaitForMessage(target.Get(), kWake, nullptr, kStateWaitMs));
    // Ten held entries give one wake, so the receiver has to drain the whole queue each time and
    // not take one entry per message.
    EXPECT_FALSE(WaitForMessage(target.Get(), kWake, nullptr, 100));
}

TEST_F(NotificationTest, NewItemsTeachTheirFirstSixCategories)
{
    g_learned.clear();
    PimConnection::SetCategoryLearner(Learn);
    // Learn ignores its table argument, so the address of the list can stand in for a table.
    auto* table = reinterpret_cast<CategoryTable*>(&g_learned);
    connection.SetNotificationTarget(target.Get(), kWake, table);
    ComPtr<ITask> task(connection.CreateTask());
    task->put_Subject(Bstr(L"Sorted"));
    task->put_Categories(Bstr(L"A, B, C, D, E, F, G, H"));
    ASSERT_EQ(task->Save(), S_OK);
    CEOID oid = 0;
    task->get_Oid(&oid);
    // A change teaches nothing even though the task has categories; only the creation below does.
    // Both are queued, which makes the final size 2.
    connection.OnItemNotification(PIM_ITEM_CHANGED_REMOTE, oid, kFolderTasks);
    EXPECT_TRUE(g_learned.empty());
    connection.OnItemNotification(PIM_ITEM_CREATED_REMOTE, oid, kFolderTasks);
    EXPECT_EQ(g_learned, (std::vector<std::wstring>{L"A", L"B", L"C", L"D", L"E", L"F"}));
    EXPECT_EQ(connection.GetNotificationQueueSize(), 2);
    // The learner is static and outlives this test's connection, so leaving it set would let later
    // tests call Learn.
    PimConnection::SetCategoryLearner(nullptr);
}

TEST_F(NotificationTest, OneNotificationWindowPerProcess)
{
    MessageWindow parentHolder;
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                  nullptr, nullptr, nullptr);
    PimConnection first, second;
    ASSERT_TRUE(first.Logon(parent, true, GetModuleHandleW(nullptr), 0, nullptr));
    ASSERT_TRUE(first.GetNotificationWindow());
    wchar_t title[64];
    GetWindowTextW(first.GetNotificationWindow(), title, 64);
    const SYSTEMTIME& t = first.GetLogonTime();
    wchar_t expected[64];
    // The title begins with the logon time as year, day, month, in that order: March 4, 2030 gives
    // 2030.04.03. Only this prefix is compared, so whatever follows it is free to change.
    swprintf(expected, 64, L"%d.%02d.%02d", t.wYear, t.wDay, t.wMonth);
    EXPECT_EQ(std::wstring(title).substr(0, wcslen(expected)), expected);

    // While first owns the window, a second logon that asks for one is refused and must leave
    // first's window alive. The same connection can still log on without a window.
    EXPECT_FALSE(second.Logon(parent, true, GetModuleHandleW(nullptr), 0, nullptr));
    EXPECT_TRUE(IsWindow(first.GetNotificationWindow()));
    EXPECT_TRUE(second.Logon(nullptr, false, nullptr, 0, nullptr));

    // A change through this process reaches the window as a local message.
    first.SetNotificationTarget(target.Get(), kWake, nullptr);
    EXPECT_TRUE(first.SetAllFolderNotifications(PIMFOLDERNOTIFICATION_ALL));
    EXPECT_EQ(first.GetFolderMask(kFolderTasks), 3u);
    ComPtr<ITask> task(second.CreateTask());
    task->put_Subject(Bstr(L"Ping"));
    ASSERT_EQ(task->Save(), S_OK);
    // The task is saved through second, yet the wake and the queue entry arrive at first, which
    // owns the window.
    EXPECT_TRUE(WaitForMessage(target.Get(), kWake, nullptr, kStateWaitMs));
    PimNotification record{};
    ASSERT_TRUE(first.GetQueuedNotification(0, &record));
    EXPECT_TRUE(IsPimCreateMessage(record.message));
    EXPECT_EQ(record.folder, kFolderTasks);

    first.Logoff();
    EXPECT_EQ(first.GetFolderMask(kFolderTasks), 0u);
    second.Logoff();
    DestroyWindow(parent);
}
