/*
 * Drives the calendar list with window messages and checks what reaches its surroundings. Each
 * test puts in-memory items into an entry list, lays them out and usually paints them, then taps
 * at points taken from the painted rectangles. A tap on a row ends in the details opener, which is
 * replaced by a recorder; a tap on a task's box ends in the owner view, which saves the new state
 * to the store. The last two tests add a loader thread that holds the view's lock while the list
 * is asked to paint or to handle a tap.
 */
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <thread>
#include <vector>

#include "core/AppMessages.h"
#include "core/CMemoryDC.h"
#include "core/DateTime.h"
#include "core/DrawHelpers.h"
#include "core/GdiHolders.h"
#include "core/DeviceTraits.h"
#include "pim/AppointmentItem.h"
#include "pim/DayQuery.h"
#include "pim/ListEntry.h"
#include "pim/PimCom.h"
#include "pim/PimConnection.h"
#include "pim/TaskItem.h"
#include "tests/platform/DeviceFolderScope.h"
#include "tests/Views/ViewTestSupport.h"
#include "Views/list/CMobileCalendarList.h"
#include "Views/base/CViewBase.h"

using tarvel::test::kStateWaitMs;

namespace {

struct DetailsCall {
    HWND parent;
    CEOID oid;
    int kind;
    double date;
    int editFlag;
    double occurrence;
};
// RecordDetails has no context argument, so its calls are collected in a global. SetUp empties it,
// and a test that taps more than once clears it between cases.
std::vector<DetailsCall> g_details;

bool RecordDetails(HWND parent, CEOID oid, int kind, double date, int editFlag, double occurrence)
{
    g_details.push_back({parent, oid, kind, date, editFlag, occurrence});
    return true;
}

// The owner view: it records the keys handed to it and stores a ticked
// task's state as the views do.
class OwnerView : public CViewBase {
public:
    std::vector<UINT> keysDown;
    std::vector<std::pair<WPARAM, LPARAM>> toggles;

    // The base class is not called, so a key is recorded and has no further effect in the view.
    void OnKeyDown(UINT key, LPARAM) override { keysDown.push_back(key); }

protected:
    void OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // wParam carries the task's id. The state is saved before the handler returns, so a test
        // can read the store as soon as its tap has been pumped.
        if (message == WM_LIST_TASK_TOGGLED) {
            toggles.emplace_back(wParam, lParam);
            SaveToggledTask(wParam, lParam);
            return;
        }
        CViewBase::OnMessage(message, wParam, lParam);
    }
};

void Pump()
{
    MSG msg;
    // The null window takes in every window of this thread. PeekMessageW also delivers messages
    // sent from other threads, which the loader in the last test depends on. The loop ends when
    // the queue is empty and does not wait for more.
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

class CalendarListTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_traits = GetDeviceTraits();
        DeviceTraits traits = m_traits;
        // No hold tracking: the posted taps are not the shell's pen.
        traits.touchScreen = false;
        SetDeviceTraits(traits);
        ASSERT_TRUE(m_device.WriteProfile(""));
        ASSERT_TRUE(m_connection.Logon(nullptr, false, nullptr, 0, nullptr));
        g_details.clear();
        CMobileCalendarList::SetDetailsOpener(RecordDetails);

        // The owner's window has to exist first, because the list is created as its child.
        ASSERT_TRUE(m_view.CreateWnd(L"TvlTestOwnerView", L"", WS_POPUP | WS_VISIBLE, 0, 0, 0, 240,
                                     320, nullptr, 0, nullptr, 0, nullptr));
        m_list.SetOwner(&m_view);
        // The 10 by 10 size is provisional; the tests enlarge the control to 240 by 320 once it
        // has entries.
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE, 0, 0, 0, 10, 10, m_view.GetHwnd(),
                                  CMobileCalendarList::kControlId, 0));
        m_settings.fonts[ListSettings::kFontText] = m_settings.fonts[ListSettings::kFontDetail] =
            m_settings.fonts[ListSettings::kFontHeader] =
                static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        m_settings.maximumLines = 6;
        m_settings.dueLine = 1;
        wcscpy_s(m_settings.dateFormat, L"ddd d MMM");
    }
    void TearDown() override
    {
        CMobileCalendarList::SetDetailsOpener(nullptr);
        // The order matters here. The worker stops while the view and its window still exist, and
        // the list lets go of the entries before they are cleared.
        m_view.GetWorker().Stop();
        m_list.GetList().SetEntries(nullptr, nullptr);
        DestroyWindow(m_list.GetHwnd());
        DestroyWindow(m_view.GetHwnd());
        // The entries point to items owned by m_tasks and m_appointments, which are destroyed
        // before m_entries because they are declared after it. Clearing here leaves no pointers to
        // freed items.
        m_entries.Clear();
        m_connection.Logoff();
        SetDeviceTraits(m_traits);
    }

    // Saves a real task and returns the id read back after the save. Task() then builds the list's
    // own copy with that id, so the two can be given different states.
    CEOID StoreTask(const wchar_t* subject, bool complete)
    {
        ComPtr<ITask> task(m_connection.CreateTask());
        task->put_Subject(Bstr(subject));
        task->put_Complete(complete ? VARIANT_TRUE : VARIANT_FALSE);
        EXPECT_EQ(S_OK, task->Save());
        CEOID oid = 0;
        task->get_Oid(&oid);
        return oid;
    }
    // Reads the state from the store again, not from the list's item. An item that cannot be
    // fetched also counts as not complete.
    bool StoredComplete(CEOID oid)
    {
        ComPtr<IDispatch> item;
        if (FAILED(m_connection.GetItemFromOid(oid, item.Out())) || !item)
            return false;
        ComPtr<ITask> task = item.As<ITask>(IID_ITask);
        VARIANT_BOOL complete = VARIANT_FALSE;
        task->get_Complete(&complete);
        return complete != VARIANT_FALSE;
    }
    TaskItem* Task(const wchar_t* subject, CEOID oid, bool complete)
    {
        auto item = std::make_unique<TaskItem>();
        item->SetSubject(subject);
        item->SetOid(oid);
        item->SetFlags(kItemComplete, complete);
        // The vector owns the item through a unique_ptr, so the raw pointer given to the entry
        // list stays valid when the vector grows. Nothing is written to the store here.
        m_tasks.push_back(std::move(item));
        m_entries.AppendItem(kEntryTask, m_tasks.back().get(), m_day);
        return m_tasks.back().get();
    }
    AppointmentItem* Appointment(const wchar_t* subject, CEOID oid)
    {
        auto item = std::make_unique<AppointmentItem>();
        item->SetSubject(subject);
        item->SetOid(oid);
        // Dates count in days, so 0.5 is noon and 0.6 is 14:24.
        item->start = m_day + 0.5;
        item->end = m_day + 0.6;
        m_appointments.push_back(std::move(item));
        m_entries.AppendItem(kEntryAppointment, m_appointments.back().get(), m_day);
        return m_appointments.back().get();
    }

    // Lays the entries out over the whole control and paints them once, so
    // that the rows have their rectangles.
    void Show()
    {
        m_list.GetList().SetEntries(&m_entries, &m_settings);
        SetWindowPos(m_list.GetHwnd(), nullptr, 0, 0, 240, 320, SWP_NOZORDER);
        RECT whole = {0, 0, 239, 319};
        m_list.GetList().LayoutEntries(kRestoreSelection, 0, 0, &whole);
        WindowDC window(m_list.GetHwnd());
        CMemoryDC dc(window.Get());
        RECT rect = {0, 0, 240, 320};
        m_list.GetList().PaintEntries(dc, &rect);
    }
    // Valid only once the row has been painted, since painting is what fills the rectangles. The
    // index follows the order of appending, and headers count too.
    POINT RowCentre(int index)
    {
        const RECT& row = m_entries.GetAt(index)->hitRects[kHitVisibleRow];
        return {(row.left + row.right) / 2, (row.top + row.bottom) / 2};
    }
    POINT BoxCentre(int index)
    {
        const RECT& box = m_entries.GetAt(index)->hitRects[kHitCompletionBox];
        return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
    }
    void Tap(POINT down, POINT up)
    {
        // Both messages are queued before either is handled, so the pen-up is already waiting when
        // the pen-down is processed. Separate points let a test lift the pen over another entry.
        PostMessageW(m_list.GetHwnd(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(down.x, down.y));
        PostMessageW(m_list.GetHwnd(), WM_LBUTTONUP, 0, MAKELPARAM(up.x, up.y));
        Pump();
    }

    tarvel::test::EnglishTexts m_texts;
    tarvel::test::DeviceFolderScope m_device;
    PimConnection m_connection;
    DeviceTraits m_traits;
    OwnerView m_view;
    CMobileCalendarList m_list;
    ListSettings m_settings;
    EntryList m_entries;
    // Read once for each test, so the entries and the expected dates agree even if midnight passes
    // during the run.
    double m_day = DateToday();
    std::vector<std::unique_ptr<TaskItem>> m_tasks;
    std::vector<std::unique_ptr<AppointmentItem>> m_appointments;
};

TEST_F(CalendarListTest, TapOnAnItemOpensItsDetails)
{
    Appointment(L"Dentist", 0x11);
    Task(L"Taxes", 0x22, false);
    Show();
    struct Case {
        int index;
        CEOID oid;
        int kind;
    };
    // The kind passed to the opener is 1 for an appointment and 3 for a task. The ids need not
    // exist in the store, because the recorder only notes them.
    const Case cases[] = {{0, 0x11, 1}, {1, 0x22, 3}};
    for (const Case& c : cases) {
        g_details.clear();
        POINT at = RowCentre(c.index);
        at.x = 200; // clear of the task's box
        Tap(at, at);
        ASSERT_EQ(1u, g_details.size()) << c.index;
        EXPECT_EQ(m_view.GetHwnd(), g_details[0].parent);
        EXPECT_EQ(c.oid, g_details[0].oid);
        EXPECT_EQ(c.kind, g_details[0].kind);
        EXPECT_EQ(m_day, g_details[0].date);
        EXPECT_EQ(1, g_details[0].editFlag);
        EXPECT_EQ(kNoDate, g_details[0].occurrence);
    }
    EXPECT_TRUE(m_view.toggles.empty());
}

TEST_F(CalendarListTest, TaskBoxStoresTheStateShown)
{
    struct Case {
        const char* what;
        bool stored;
        bool shown;
        bool expected;
    };
    // The result is the opposite of the state shown, whatever the store holds. With a task done in
    // the store but shown open, flipping the stored value would reopen it, while the user saw it
    // being ticked off.
    const Case cases[] = {
        {"open task ticked off", false, false, true},
        {"done task opened again", true, true, false},
        // The store changed behind the list: it still ends as the user saw.
        {"stale list, done in the store", true, false, true},
        {"stale list, open in the store", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_view.toggles.clear();
        g_details.clear();
        // The list must drop its pointer to the entries before they are cleared for the next case.
        m_list.GetList().SetEntries(nullptr, nullptr);
        m_entries.Clear();
        CEOID oid = StoreTask(L"Report", c.stored);
        TaskItem* task = Task(L"Report", oid, c.shown);
        Show();
        POINT box = BoxCentre(0);
        // The box lies within the left 40 pixels, which is why a tap at x = 200 in the details
        // test misses it.
        ASSERT_LT(box.x, 40);
        Tap(box, box);
        ASSERT_EQ(1u, m_view.toggles.size());
        EXPECT_EQ(oid, m_view.toggles[0].first);
        EXPECT_EQ(c.expected, task->IsComplete());
        // The completion date must change together with the flag: set when the task is done,
        // kNoDate when it is open.
        EXPECT_EQ(c.expected, task->completed != kNoDate);
        EXPECT_EQ(c.expected, StoredComplete(oid));
        EXPECT_TRUE(g_details.empty());
    }
}

TEST_F(CalendarListTest, PenUpOnAnotherEntryDoesNothing)
{
    DayItems day;
    m_entries.AppendHeader(kHeaderDate, &day.Header(), m_day);
    Appointment(L"Dentist", 0x11);
    TaskItem* task = Task(L"Taxes", 0x22, false);
    Show();
    // The header takes index 0, so the appointment is row 1 and the task row 2.
    POINT first = RowCentre(1);
    POINT box = BoxCentre(2);
    Tap(first, box);
    Tap(box, first);
    Tap(RowCentre(0), RowCentre(0)); // the date header
    EXPECT_TRUE(g_details.empty());
    EXPECT_TRUE(m_view.toggles.empty());
    EXPECT_FALSE(task->IsComplete());
    // A tap that follows still works: nothing was left pressed.
    Tap(first, first);
    EXPECT_EQ(1u, g_details.size());
}

TEST_F(CalendarListTest, KeysGoToTheOwnerAndPaintWaitsForTheLock)
{
    Appointment(L"Dentist", 0x11);
    m_list.GetList().SetEntries(&m_entries, &m_settings);
    SetWindowPos(m_list.GetHwnd(), nullptr, 0, 0, 240, 320, SWP_NOZORDER);
    SendMessageW(m_list.GetHwnd(), WM_KEYDOWN, VK_DOWN, 0);
    ASSERT_EQ(1u, m_view.keysDown.size());
    EXPECT_EQ(static_cast<UINT>(VK_DOWN), m_view.keysDown[0]);

    ASSERT_TRUE(m_view.GetWorker().Start(&m_view));
    ListEntry* entry = m_entries.GetAt(0);
    // The emptied rectangle serves as a probe: it stays empty until a paint really draws the row.
    SetRectEmpty(&entry->hitRects[kHitVisibleRow]);
    {
        // Another thread holds the lock, as the loader does during a load.
        HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        std::thread loader([&] {
            ViewLock::Loader lock(m_view.GetViewLock());
            SetEvent(held);
            WaitForSingleObject(release, kStateWaitMs);
        });
        // Without this wait the paint could run before the loader has taken the lock, and the
        // check would prove nothing.
        WaitForSingleObject(held, kStateWaitMs);
        InvalidateRect(m_list.GetHwnd(), nullptr, FALSE);
        // UpdateWindow runs WM_PAINT before it returns. With the lock taken, the handler has to
        // come back without drawing instead of waiting for the loader.
        UpdateWindow(m_list.GetHwnd());
        EXPECT_TRUE(IsRectEmpty(&entry->hitRects[kHitVisibleRow])) << "painted under the loader";
        // The release must come before the join, or the join would last until the loader's own
        // wait times out. The handles are closed after the join because the thread still uses
        // them.
        SetEvent(release);
        loader.join();
        CloseHandle(held);
        CloseHandle(release);
    }
    // The area is marked again because UpdateWindow sends no paint message when nothing is
    // invalid.
    InvalidateRect(m_list.GetHwnd(), nullptr, FALSE);
    UpdateWindow(m_list.GetHwnd());
    EXPECT_FALSE(IsRectEmpty(&entry->hitRects[kHitVisibleRow]));
}

} // namespace

TEST_F(CalendarListTest, ATapWaitsForALoaderThatShowsTheScrollBar)
{
    Appointment(L"Dentist", 0x11);
    Show();
    ASSERT_EQ(0, GetScrollPos(m_list.GetHwnd(), SB_VERT));
    // Adds 48 appointments to the first, enough to pass the page height and bring up the scroll
    // bar.
    for (CEOID oid = 0x100; oid < 0x130; ++oid)
        Appointment(L"Meeting", oid);

    // The loader lays the longer list out under the lock: the bar it shows
    // resizes the window, which takes the UI thread's answer while the tap
    // waits for the lock.
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The inner block releases the lock before done is signalled, so whoever sees the event can
    // take the lock at once.
    std::thread loader([&] {
        {
            ViewLock::Loader lock(m_view.GetViewLock());
            SetEvent(held);
            // Gives the main thread time to post its tap and reach the lock before the layout
            // resizes the window. If the waiting tap did not answer sent messages, each thread
            // would wait for the other.
            Sleep(200);
            m_list.GetList().SetEntries(&m_entries, &m_settings);
            m_list.GetList().LayoutEntries(kRestoreSelection, 0, 0, nullptr);
        }
        SetEvent(done);
    });
    WaitForSingleObject(held, kStateWaitMs);
    POINT first = {120, 10};
    Tap(first, first);
    // The test's own wait answers the loader too.
    while (MsgWaitForMultipleObjects(1, &done, FALSE, kStateWaitMs, QS_ALLINPUT) ==
           WAIT_OBJECT_0 + 1)
        Pump();
    // The loop above ends when done is signalled or when kStateWaitMs passes without input. It
    // must come before the join, which handles no messages and would leave a loader that is still
    // resizing the window without an answer.
    loader.join();
    CloseHandle(held);
    CloseHandle(done);
    EXPECT_TRUE(HasVScrollStyle(m_list.GetHwnd()));
    EXPECT_GT(m_list.GetList().GetTotalHeight(), m_list.GetList().GetPageHeight());
}
