/*
 * Tests the task cache against a real store: loading on the calling thread or a worker, applying
 * notifications, filtering, and choosing how the store is read. Tests save tasks through the
 * object model, load them with StartTaskLoad and then look at the cache's list. Notifications are
 * handed to OnTaskNotification directly, so a test decides when the cache hears of a change. The
 * choice of reading method is shared by the whole process, which makes the order of the tests
 * matter.
 */
#include "pim/TaskCache.h"

#include "core/DateTime.h"
#include "pim/ItemPtrArray.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskItem.h"
#include "tests/pim/PimTestFixture.h"

#include <string>

namespace tarvel::test {
namespace {

constexpr double kNone = kNoDate;

class TaskCacheTest : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        SetPimEnvironment(nullptr, nullptr);
    }
    // Saves a task and returns its oid. With inkBytes at 0 the ink body is not set at all, which
    // gives a task without notes.
    CEOID SaveTask(const wchar_t* subject, double start, double due, int inkBytes = 0)
    {
        ComPtr<ITask> t(connection.CreateTask());
        t->put_Subject(Bstr(subject));
        t->put_StartDate(start);
        t->put_DueDate(due);
        if (inkBytes) {
            // The byte-length allocation permits odd sizes such as 15, which a count of wide
            // characters could not express. The caller still owns the string after the put, so it
            // is freed here.
            BSTR ink = SysAllocStringByteLen(std::string(inkBytes, 'i').c_str(), inkBytes);
            t->put_BodyInk(ink);
            SysFreeString(ink);
        }
        EXPECT_EQ(t->Save(), S_OK);
        CEOID oid = 0;
        t->get_Oid(&oid);
        return oid;
    }
    // Compares case-sensitively and returns the first match or nullptr. The task is still linked
    // in the cache, so callers must not delete it while it is there.
    TaskItem* Find(TaskCache& cache, const wchar_t* subject)
    {
        for (PimItem* i = cache.GetHead(); i; i = i->next)
            if (wcscmp(static_cast<TaskItem*>(i)->GetSubject(), subject) == 0)
                return static_cast<TaskItem*>(i);
        return nullptr;
    }
};

TEST(TaskLoaderPauses, EveryEighth)
{
    // The interval is the count divided by eight, rounded down: 16 gives 2, and 7 gives 0.
    EXPECT_EQ(TaskCache::PauseInterval(16), 2);
    EXPECT_EQ(TaskCache::PauseInterval(7), 0);
    EXPECT_EQ(TaskCache::PauseInterval(800), 100);
}

TEST_F(TaskCacheTest, NotesCountFromMoreThanThirtyBytes)
{
    // A property record and 14 bytes is the device's 30; one more has notes.
    SaveTask(L"thirty", kNone, kNone, 14);
    SaveTask(L"thirtyone", kNone, kNone, 15);
    SaveTask(L"plain", kNone, kNone);
    TaskCache cache(&connection);
    ASSERT_TRUE(TaskCache::ReadsFromDatabase());
    EXPECT_EQ(StartTaskLoad(&cache, false, nullptr, 0), 3);
    EXPECT_FALSE(Find(cache, L"thirty")->HasNotes());
    EXPECT_TRUE(Find(cache, L"thirtyone")->HasNotes());
    EXPECT_FALSE(Find(cache, L"plain")->HasNotes());
    EXPECT_TRUE(Find(cache, L"plain")->AreNotesKnown());
}

TEST_F(TaskCacheTest, DeletedTasksLeaveTheListButStayUsable)
{
    const CEOID oid = SaveTask(L"gone", kNone, kNone);
    TaskCache cache(&connection);
    StartTaskLoad(&cache, false, nullptr, 0);
    TaskItem* held = Find(cache, L"gone");
    ASSERT_NE(held, nullptr);
    // The store still holds the task and just the notification is made up. That is why the created
    // notification below can read the same oid again.
    OnTaskNotification(&cache, oid, PIM_ITEM_DELETED_LOCAL);
    EXPECT_EQ(cache.GetHead(), nullptr);
    EXPECT_STREQ(held->GetSubject(), L"gone");
    OnTaskNotification(&cache, oid, PIM_ITEM_CREATED_LOCAL);
    ASSERT_NE(cache.GetHead(), nullptr);
    EXPECT_NE(cache.GetHead(), held);
    // An unlinked task belongs to whoever holds it. It is freed after the comparison above, since
    // freeing it earlier could let the new task take the same address.
    delete held;

    // A change reloads in place.
    ComPtr<IDispatch> d;
    ASSERT_EQ(connection.GetItemFromOid(oid, d.Out()), S_OK);
    ComPtr<ITask> t = d.As<ITask>(IID_ITask);
    t->put_Subject(Bstr(L"renamed"));
    ASSERT_EQ(t->Save(), S_OK);
    PimItem* before = cache.GetHead();
    OnTaskNotification(&cache, oid, PIM_ITEM_CHANGED_REMOTE);
    EXPECT_EQ(cache.GetHead(), before);
    EXPECT_STREQ(static_cast<TaskItem*>(before)->GetSubject(), L"renamed");
}

TEST_F(TaskCacheTest, FilteredTasksByDaysAheadUndatedAndCompletion)
{
    const double today = DateToday();
    SaveTask(L"later", today + 10, today + 12);
    SaveTask(L"soon", kNone, today + 3);
    SaveTask(L"undated", kNone, kNone);
    {
        ComPtr<ITask> t(connection.CreateTask());
        t->put_Subject(Bstr(L"done"));
        t->put_DueDate(today + 1);
        t->put_Complete(VARIANT_TRUE);
        ASSERT_EQ(t->Save(), S_OK);
    }
    TaskCache cache(&connection);
    ItemPtrArray array;
    array.Reserve(6);
    EXPECT_EQ(GetFilteredTasks(&cache, &array, true, nullptr, 0, 7, true), 0);  // not loaded
    StartTaskLoad(&cache, false, nullptr, 0);
    // Zero days lifts the limit. With 7 days, "soon" (3 days ahead) counts and "later" (12 days)
    // does not. Undated adds one and completed adds "done", giving 3, and with 0 days "later"
    // makes it 4.
    const struct {
        bool completed, undated;
        int days;
        int count;
    } cases[] = {{false, false, 7, 1}, {false, true, 7, 2}, {true, true, 7, 3},
                 {true, true, 0, 4},   {false, false, 0, 2}};
    for (const auto& c : cases) {
        array.Clear();
        EXPECT_EQ(GetFilteredTasks(&cache, &array, c.completed, nullptr, 0, c.days, c.undated),
                  c.count);
        // A null array asks for the count alone, which must equal the count of the filling call.
        EXPECT_EQ(GetFilteredTasks(&cache, nullptr, c.completed, nullptr, 0, c.days, c.undated),
                  c.count);
    }
}

TEST_F(TaskCacheTest, ThreadedLoadPostsItsCount)
{
    SaveTask(L"a", kNone, kNone);
    SaveTask(L"b", kNone, kNone);
    TaskCache cache(&connection);
    MessageWindow window;
    // A threaded start returns 0 at once; the real count comes later in the message's lParam.
    EXPECT_EQ(StartTaskLoad(&cache, true, window.Get(), 0x8005), 0);
    MSG msg{};
    ASSERT_TRUE(WaitForMessage(window.Get(), 0x8005, &msg));
    EXPECT_EQ(msg.lParam, 2);

    // A store that cannot be opened still ends the load with its message:
    // the next cache's load waits for it.
    TaskCache unreachable(&connection);
    auto start = [&](HWND target, UINT message) {
        StartTaskLoad(&unreachable, true, target, message);
    };
    EXPECT_EQ(LoadFromMissingDevice(start, window.Get(), 0x8005), 0);
}

// Last in this program: once found, the marker keeps the process on the
// object model.
TEST_F(TaskCacheTest, ZMarkerFileSwitchesToTheObjectModel)
{
    SaveTask(L"one", kNone, kNone);
    wchar_t marker[MAX_PATH + 16];
    TaskCache::GetMarkerPath(marker, MAX_PATH + 16);
    ASSERT_TRUE(WriteBytes(marker, "x"));
    {
        TaskCache cache(&connection);
        EXPECT_FALSE(TaskCache::ReadsFromDatabase());
        EXPECT_EQ(StartTaskLoad(&cache, false, nullptr, 0), 1);
        EXPECT_STREQ(static_cast<TaskItem*>(cache.GetHead())->GetSubject(), L"one");
    }
    DeleteFileW(marker);
    // The file is gone by now, yet a new cache still uses the object model, because the finding is
    // kept for the life of the process.
    TaskCache later(&connection);
    EXPECT_FALSE(TaskCache::ReadsFromDatabase());
}

}  // namespace
}  // namespace tarvel::test
