#include <gtest/gtest.h>

#include <devicecompat.h>
#include <devicehooks.h>

#include <memory>
#include <vector>

#include "Views/base/ViewIds.h"
#include "core/AppMessages.h"
#include "app/CApplication.h"
#include "app/MainWindow.h"
#include "core/CImageCache.h"
#include "core/DateTime.h"
#include "tests/support/TestSupport.h"

using namespace tarvel::test;

namespace {

// An application with its views registered and a stand-in main window; the
// messages of the main window are handed to it directly.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        // An options file that exists keeps the post-start step from writing
        // shortcut files beside the test program.
        std::wstring options = m_dir / L"tarvel.dat";
        ASSERT_TRUE(WriteBytes(options, "\xFF\xFE"));
        m_app = std::make_unique<CApplication>();
        m_app->AddViews();
        m_app->GetOptions().SetFilePath(options.c_str());
        m_app->GetOptions().DefineOptions(nullptr, nullptr, nullptr, OptionsEnvironment{});
        m_window = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                   nullptr, nullptr);
        m_app->SetMainWindow(m_window);
        m_app->GetViewManager().SetMainWindow(m_window);
    }
    void TearDown() override
    {
        m_app.reset();
        DestroyWindow(m_window);
    }

    LRESULT Send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return OnMainMessage(m_app.get(), message, wParam, lParam);
    }
    int CurrentView() { return m_app->GetViewManager().GetCurrentViewId(); }
    // Takes the posted messages of one kind off the queue and counts them.
    int TakePosted(UINT message)
    {
        int count = 0;
        MSG msg;
        while (PeekMessageW(&msg, m_window, message, message, PM_REMOVE))
            ++count;
        return count;
    }

    TempDir m_dir;
    std::unique_ptr<CApplication> m_app;
    HWND m_window = nullptr;
};

TEST_F(MainWindowTest, StepsWrapAroundTheViewOrderBothWays)
{
    m_app->GetViewManager().SwitchToView(kViewToday, false);
    // -1 arrives as an unsigned word and must still mean "previous".
    Send(WM_STEP_VIEW, static_cast<WPARAM>(-1));
    EXPECT_EQ(kViewSearch, CurrentView());
    Send(WM_STEP_VIEW, 1);
    EXPECT_EQ(kViewToday, CurrentView());
    Send(WM_STEP_VIEW, 1);
    EXPECT_EQ(kViewAgenda, CurrentView());
}

TEST_F(MainWindowTest, SwitchingViewsMovesTheDateOnlyToAnotherDay)
{
    CViewManager& views = m_app->GetViewManager();
    Send(WM_SWITCH_VIEW, kViewMonth, 39500);
    EXPECT_EQ(kViewMonth, CurrentView());
    EXPECT_EQ(39500.0, views.GetCurrentDate());
    Send(WM_SWITCH_VIEW, kViewWeek, 0);
    EXPECT_EQ(kViewWeek, CurrentView());
    EXPECT_EQ(39500.0, views.GetCurrentDate());
    Send(WM_SWITCH_VIEW, kViewTasks, 39501);
    EXPECT_EQ(39501.0, views.GetCurrentDate());
    // An id that is no view leaves the current one.
    Send(WM_SWITCH_VIEW, kViewNotes, 0);
    EXPECT_EQ(kViewTasks, CurrentView());
}

TEST_F(MainWindowTest, ThePostStartStepRunsOnce)
{
    EXPECT_FALSE(m_app->IsPostStartDone());
    SetWindowTextW(m_window, L"Tarvel 2.1.8274");
    Send(WM_KEYUP, VK_DOWN);
    EXPECT_TRUE(m_app->IsPostStartDone());
    wchar_t title[64];
    GetWindowTextW(m_window, title, 64);
    EXPECT_STREQ(L"Tarvel", title);
    EXPECT_EQ(1, TakePosted(WM_SWITCH_VIEW));

    // Neither a later key nor the splash timer runs it again.
    Send(WM_KEYUP, VK_DOWN);
    Send(WM_TIMER, kTimerPostStart);
    EXPECT_EQ(0, TakePosted(WM_SWITCH_VIEW));
}

TEST_F(MainWindowTest, ReloadsReachTheCurrentViewsWindow)
{
    // Before any view is current nothing may fall into the thread's queue.
    Send(WM_RELOAD_COLORS, 1);
    MSG msg;
    EXPECT_FALSE(PeekMessageW(&msg, nullptr, WM_RELOAD_COLORS, WM_RELOAD_COLORS, PM_REMOVE));

    // Switching makes the view's window, which then gets the reloads.
    m_app->GetViewManager().SwitchToView(kViewAgenda, false);
    HWND view = m_app->GetViewManager().GetCurrentView()->GetHwnd();
    ASSERT_NE(nullptr, view);
    Send(WM_RELOAD_OPTIONS);
    Send(WM_RELOAD_COLORS, 1);
    int reached = 0;
    while (PeekMessageW(&msg, nullptr, WM_RELOAD_COLORS, WM_RELOAD_COLORS, PM_REMOVE)) {
        EXPECT_EQ(view, msg.hwnd);
        ++reached;
    }
    EXPECT_EQ(2, reached);
}

// The device tells of a new time and of ActiveSync through its state keys.
class StateChangeTest : public MainWindowTest {
protected:
    void TearDown() override
    {
        PinDeviceClock(nullptr);
        RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kSyncKey, kSyncValue);
        MainWindowTest::TearDown();
    }
    static void SetSynchronizing(DWORD on)
    {
        ASSERT_EQ(ERROR_SUCCESS, RegSetKeyValueW(HKEY_LOCAL_MACHINE, kSyncKey, kSyncValue,
                                                 REG_DWORD, &on, sizeof on));
    }
    static constexpr const wchar_t* kSyncKey = L"System\\State\\ActiveSync";
    static constexpr const wchar_t* kSyncValue = L"Synchronizing";
};

TEST_F(StateChangeTest, ANewDayMovesTheViewsToItAndAnotherTimeOfTheSameDayDoesNot)
{
    CViewManager& views = m_app->GetViewManager();
    Send(WM_SWITCH_VIEW, kViewMonth, 39500);
    SYSTEMTIME later{2031, 5, 0, 6, 9, 30, 0, 0};
    PinDeviceClock(&later);
    Send(WM_STATE_CHANGED, 0, kStateDateTime);
    EXPECT_EQ(static_cast<double>(DateFromParts(5, 6, 2031)), views.GetCurrentDate());

    Send(WM_SWITCH_VIEW, kViewMonth, 39500);
    later.wHour = 17;
    PinDeviceClock(&later);
    Send(WM_STATE_CHANGED, 0, kStateDateTime);
    EXPECT_EQ(39500.0, views.GetCurrentDate());
}

TEST_F(StateChangeTest, ActiveSyncHoldsItemChangesUntilItEnds)
{
    PimConnection& pim = m_app->GetPimConnection();
    pim.SetNotificationTarget(m_window, WM_PIM_NOTIFY, nullptr);
    SetSynchronizing(1);
    Send(WM_STATE_CHANGED, 0, kStateActiveSync);
    ASSERT_TRUE(pim.OnItemNotification(0x8100, 41, 99));
    EXPECT_EQ(0, TakePosted(WM_PIM_NOTIFY));

    // A state that cannot be read changes nothing: still held.
    RegDeleteKeyValueW(HKEY_LOCAL_MACHINE, kSyncKey, kSyncValue);
    Send(WM_STATE_CHANGED, 0, kStateActiveSync);
    ASSERT_TRUE(pim.OnItemNotification(0x8102, 42, 99));
    EXPECT_EQ(0, TakePosted(WM_PIM_NOTIFY));

    SetSynchronizing(0);
    Send(WM_STATE_CHANGED, 0, kStateActiveSync);
    EXPECT_EQ(1, TakePosted(WM_PIM_NOTIFY));
    EXPECT_EQ(2, pim.GetNotificationQueueSize());
    ASSERT_TRUE(pim.OnItemNotification(0x8100, 43, 99));
    EXPECT_EQ(1, TakePosted(WM_PIM_NOTIFY));
    pim.ClearNotificationQueue();
}

// Low memory frees every icon and picture; the next use loads them again.
TEST_F(MainWindowTest, LowMemoryFreesThePictureCache)
{
    const std::wstring exe = ExeDir() + L"\\Tarvel.exe";
    HMODULE module = LoadLibraryExW(exe.c_str(), nullptr,
                                    LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    ASSERT_NE(nullptr, module);
    CImageCache& images = m_app->GetImages();
    images.SetModule(module);
    int size = 0;
    HICON icon = images.GetIcon(CImageCache::kIconNote, 16, &size);
    ASSERT_NE(nullptr, icon);
    ICONINFO info{};
    Send(WM_HIBERNATE);
    EXPECT_FALSE(GetIconInfo(icon, &info)) << "the cached icon was destroyed";
    HICON again = images.GetIcon(CImageCache::kIconNote, 16, &size);
    ASSERT_NE(nullptr, again);
    ASSERT_TRUE(GetIconInfo(again, &info));
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    images.FreeAll();
    FreeLibrary(module);
}

}  // namespace

namespace {

// A view that records the item changes it is told about.
class ListeningView : public CViewBase {
public:
    ListeningView()
    {
        m_viewId = 99;
        m_interestMask = kViewDataTasks;
    }
    void OnDataChanged(int folder, int oid, int message) override
    {
        changes.push_back({folder, oid, message});
    }
    struct Change {
        int folder, oid, message;
    };
    std::vector<Change> changes;
};

TEST_F(MainWindowTest, QueuedItemChangesReachTheViewsAndLeaveTheQueue)
{
    ListeningView view;
    m_app->GetViewManager().AddView(&view);
    PimConnection& pim = m_app->GetPimConnection();
    ASSERT_TRUE(pim.QueueNotification(0x8100, 41, 13));
    ASSERT_TRUE(pim.QueueNotification(0x8102, 42, 9));
    Send(WM_PIM_NOTIFY);
    EXPECT_EQ(0, pim.GetNotificationQueueSize());
    ASSERT_EQ(1u, view.changes.size());
    EXPECT_EQ(41, view.changes[0].oid);
    EXPECT_EQ(0x8100, view.changes[0].message);
}

TEST_F(MainWindowTest, LoadedMessagesOnlyAddTheirFlags)
{
    Send(WM_TASKS_LOADED);
    EXPECT_EQ(static_cast<DWORD>(kTasksLoaded), m_app->GetCacheLoadFlags());
    Send(WM_APPTS_LOADED, 39500, 39510);
    Send(WM_APPTS_LOADED, 39520, 39530);
    EXPECT_EQ(static_cast<DWORD>(kTasksLoaded | kAppointmentsLoaded), m_app->GetCacheLoadFlags());
}

}  // namespace

#include "pim/PimEnvironment.h"

namespace {

// The main window's loaded messages on a logged-on connection to an empty
// store of a fresh device folder.
class CacheChainTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        SetEnvironmentVariableW(L"TARVEL_DEVICE", m_device.Path().c_str());
        MainWindowTest::SetUp();
        SetPimEnvironment(&m_app->GetOptions(), &m_app->GetCategories());
        ASSERT_TRUE(m_app->GetPimConnection().Logon(m_window, false, nullptr, 0, nullptr));
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        SetPimEnvironment(nullptr, nullptr);
        SetEnvironmentVariableW(L"TARVEL_DEVICE", nullptr);
    }

    // Hands the loaded messages posted to the window on to the main window's
    // handler until all three caches are loaded; their order.
    std::vector<UINT> RunChain()
    {
        std::vector<UINT> order;
        DWORD start = GetTickCount();
        const DWORD all = kAppointmentsLoaded | kContactsLoaded | kTasksLoaded;
        while ((m_app->GetCacheLoadFlags() & all) != all && GetTickCount() - start < kStateWaitMs) {
            MSG msg;
            if (PeekMessageW(&msg, m_window, WM_APPTS_LOADED, WM_TASKS_LOADED, PM_REMOVE)) {
                order.push_back(msg.message);
                Send(msg.message, msg.wParam, msg.lParam);
            } else {
                Sleep(10);
            }
        }
        return order;
    }

    TempDir m_device;
};

TEST_F(CacheChainTest, FromTheContactsTheAppointmentsThenTheTasks)
{
    ASSERT_EQ(1, m_app->StartContactCacheLoad());
    EXPECT_EQ(0, m_app->StartContactCacheLoad());  // already under way
    EXPECT_EQ((std::vector<UINT>{WM_CONTACTS_LOADED, WM_APPTS_LOADED, WM_TASKS_LOADED}),
              RunChain());
    EXPECT_EQ(static_cast<DWORD>(0x7007), m_app->GetCacheLoadFlags());
    EXPECT_EQ(0, m_app->StartAppointmentCacheLoad());
}

TEST_F(CacheChainTest, FromTheTasksTheAppointmentsThenTheContacts)
{
    ASSERT_EQ(1, m_app->StartTaskCacheLoad());
    EXPECT_EQ((std::vector<UINT>{WM_TASKS_LOADED, WM_APPTS_LOADED, WM_CONTACTS_LOADED}),
              RunChain());
}

}  // namespace
