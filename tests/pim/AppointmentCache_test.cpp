#include "tests/pim/PimTestFixture.h"

#include "pim/AppointmentCache.h"
#include "pim/AppointmentItem.h"
#include "pim/PimItemCache.h"
#include "pim/TaskItem.h"

#include <algorithm>

using namespace tarvel::test;

namespace {
constexpr UINT kLoaded = 0x8003;
}

class AppointmentCacheTest : public PimTest {
protected:
    MessageWindow main;
    AppointmentCache* Cache() { return connection.GetAppointmentCache(); }
    bool Load(double first, double last)
    {
        if (RequestAppointmentRange(Cache(), first, last, main.Get(), kLoaded, 0) == 1)
            return WaitForMessage(main.Get(), kLoaded, nullptr, 100);
        return WaitForMessage(main.Get(), kLoaded, nullptr);
    }
    int Entries(CEOID oid, bool live = true)
    {
        int n = 0;
        for (PimItem* i = Cache()->GetLoadedAppointments()->GetHead(); i; i = i->next)
            if (i->GetOid() == oid && (!live || !i->IsDeleted()))
                ++n;
        return n;
    }
};

TEST_F(AppointmentCacheTest, LoadsARangeWithOccurrencesAndAnswersLoadedRangesAtOnce)
{
    CEOID single = SaveAppointment(L"One", Day(2030, 3, 5, 9), Day(2030, 3, 5, 10));
    CEOID weekly = SaveWeekly(L"Weekly", Day(2030, 3, 4, 9), Day(2030, 3, 4, 10));
    SaveAppointment(L"Outside", Day(2030, 6, 5, 9), Day(2030, 6, 5, 10));
    ASSERT_TRUE(Load(Day(2030, 3, 1), Day(2030, 3, 31)));
    EXPECT_EQ(Entries(single), 1);
    EXPECT_EQ(Entries(weekly), 4);
    EXPECT_EQ(Cache()->GetLoadedAppointments()->CountLive(), 5);
    // Fully loaded: posted from the caller at once.
    EXPECT_EQ(
        RequestAppointmentRange(Cache(), Day(2030, 3, 2), Day(2030, 3, 9), main.Get(), kLoaded, 0),
        1);
    AppointmentItem* found = Cache()->FindOccurrence(weekly, Day(2030, 3, 18), false);
    ASSERT_TRUE(found);
    EXPECT_DOUBLE_EQ(found->start, Day(2030, 3, 18, 9));
}

TEST_F(AppointmentCacheTest, ReloadedRangeNeverDoublesASeries)
{
    CEOID weekly = SaveWeekly(L"Weekly", Day(2030, 3, 4, 9), Day(2030, 3, 4, 10));
    ASSERT_TRUE(Load(Day(2030, 3, 1), Day(2030, 3, 31)));
    // Push the range out of the ring, then ask for it again.
    for (int i = 0; i < 32; ++i)
        Cache()->GetLoadedAppointments()->AddRange(60000 + i, 60000 + i);
    ASSERT_TRUE(Load(Day(2030, 3, 1), Day(2030, 3, 31)));
    EXPECT_EQ(Entries(weekly), 4);
}

TEST_F(AppointmentCacheTest, NotificationsUpdateTheCacheInPlace)
{
    ASSERT_TRUE(Load(Day(2030, 3, 1), Day(2030, 3, 31)));
    CEOID loadedDay = SaveAppointment(L"In", Day(2030, 3, 5, 9), Day(2030, 3, 5, 10));
    CEOID otherDay = SaveAppointment(L"Out", Day(2030, 5, 5, 9), Day(2030, 5, 5, 10));
    OnAppointmentNotification(Cache(), loadedDay, PIM_ITEM_CREATED_REMOTE);
    OnAppointmentNotification(Cache(), otherDay, PIM_ITEM_CREATED_REMOTE);
    EXPECT_EQ(Entries(loadedDay), 1);
    EXPECT_EQ(Entries(otherDay), 0);

    CEOID weekly = SaveWeekly(L"Weekly", Day(2030, 3, 4, 9), Day(2030, 3, 4, 10));
    OnAppointmentNotification(Cache(), weekly, PIM_ITEM_CREATED_LOCAL);
    EXPECT_EQ(Entries(weekly), 4);
    OnAppointmentNotification(Cache(), weekly, PIM_ITEM_CHANGED_LOCAL);
    EXPECT_EQ(Entries(weekly), 4);
    EXPECT_EQ(Entries(weekly, false), 8);
    OnAppointmentNotification(Cache(), weekly, PIM_ITEM_DELETED_LOCAL);
    EXPECT_EQ(Entries(weekly), 0);
    EXPECT_EQ(Entries(weekly, false), 8);

    // A series that ended before the window loads nothing.
    CEOID old = SaveWeekly(L"Old", Day(2029, 1, 1, 9), Day(2029, 1, 1, 10), 3);
    OnAppointmentNotification(Cache(), old, PIM_ITEM_CHANGED_REMOTE);
    EXPECT_EQ(Entries(old), 0);
}

namespace {

// A cache whose loader appends items until it is told to stop.
class SlowCache : public PimItemCache {
public:
    PimItem* CreateItem(bool append) override
    {
        auto* item = new TaskItem();
        if (append)
            Append(item);
        return item;
    }
    static DWORD WINAPI Loader(void* p)
    {
        auto* cache = static_cast<SlowCache*>(p);
        cache->Lock();
        cache->SetRunning(true);
        while (cache->ShouldContinue()) {
            cache->CreateItem(true);
            Sleep(1);
        }
        cache->SetLoaded();
        cache->SetRunning(false);
        cache->Unlock();
        return 0;
    }
};

} // namespace

TEST(PimItemCacheRules, StopWaitsForTheLoaderBeforeTheListGoes)
{
    for (int round = 0; round < 5; ++round) {
        auto* cache = new SlowCache();
        cache->BeginLoad(nullptr, 0, true);
        ASSERT_TRUE(cache->StartLoaderThread(SlowCache::Loader, cache));
        Sleep(20);
        cache->BeginLoad(nullptr, 0, true); // stops, joins and empties
        EXPECT_FALSE(cache->IsRunning());
        EXPECT_EQ(cache->Count(), 0);
        ASSERT_TRUE(cache->StartLoaderThread(SlowCache::Loader, cache));
        Sleep(10);
        delete cache; // joins the running loader first
    }
    SlowCache idle;
    DWORD begin = GetTickCount();
    idle.StopLoader(true);
    EXPECT_LT(GetTickCount() - begin, 50u);
}

TEST(PimItemCacheRules, FindSkipsMarkedItemsAndOidZero)
{
    SlowCache cache;
    PimItem* zero = cache.CreateItem(true);
    PimItem* marked = cache.CreateItem(true);
    PimItem* live = cache.CreateItem(true);
    marked->SetOid(5);
    live->SetOid(5);
    marked->SetDeleted(true);
    EXPECT_EQ(cache.FindByOid(0), nullptr);
    EXPECT_EQ(cache.FindByOid(5), live);
    EXPECT_EQ(cache.CountLive(), 2);
    EXPECT_TRUE(cache.Unlink(zero));
    EXPECT_EQ(cache.GetHead(), marked);
    delete zero;
    EXPECT_EQ(cache.Count(), 2);
}

TEST_F(AppointmentCacheTest, LoadedOrEmptyRangesArePostedAtOnceWithoutTheQueue)
{
    ASSERT_TRUE(Load(Day(2030, 3, 1), Day(2030, 3, 31)));
    RangeRequestQueue* queue = Cache()->GetRequestQueue();
    RangeRequest before[kRequestSlots];
    for (int i = 0; i < kRequestSlots; ++i)
        before[i] = queue->GetSlot(i);
    struct Case {
        double first, last;
    } cases[] = {
        {Day(2030, 3, 2, 15), Day(2030, 3, 9, 8)}, // every day loaded
        {Day(2031, 1, 10), Day(2031, 1, 5)},       // first after last: nothing to load
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequestAppointmentRange(Cache(), c.first, c.last, main.Get(), kLoaded, 0), 1);
        MSG msg{};
        ASSERT_TRUE(WaitForMessage(main.Get(), kLoaded, &msg, 1000));
        EXPECT_EQ(static_cast<int>(msg.wParam), static_cast<int>(c.first));
        EXPECT_EQ(static_cast<int>(msg.lParam), static_cast<int>(c.last));
        for (int i = 0; i < kRequestSlots; ++i) {
            RangeRequest now = queue->GetSlot(i);
            EXPECT_EQ(now.id, before[i].id);
            EXPECT_EQ(now.state, before[i].state);
        }
    }
}

TEST_F(AppointmentCacheTest, EveryWindowThatAsksForARangeStillLoadingIsTold)
{
    SaveAppointment(L"One", Day(2030, 3, 5, 9), Day(2030, 3, 5, 10));
    // The second asks while the first's request is queued or loading, and
    // joins it; each must hear of the range, whichever way the loader runs.
    MessageWindow second;
    const double first = Day(2030, 3, 1), last = Day(2030, 3, 31);
    const int mainAnswered = RequestAppointmentRange(Cache(), first, last, main.Get(), kLoaded, 0);
    const int secondAnswered =
        RequestAppointmentRange(Cache(), first, last, second.Get(), kLoaded, 0);
    EXPECT_EQ(mainAnswered, 0);
    for (HWND window : {main.Get(), second.Get()}) {
        MSG msg{};
        ASSERT_TRUE(WaitForMessage(window, kLoaded, &msg))
            << (window == main.Get() ? "first" : "second");
        if (window == second.Get() && secondAnswered == 1)
            continue; // the range was loaded by then and answered at once
        EXPECT_EQ(static_cast<int>(msg.wParam), static_cast<int>(first));
        EXPECT_EQ(static_cast<int>(msg.lParam), static_cast<int>(last));
    }
}

TEST_F(AppointmentCacheTest, DayBoundariesInLoadsAndNotifications)
{
    // Day 10 and day 11 of March are loaded one after the other. A range
    // holds what touches it: an end at its first midnight counts, a start
    // at the midnight after it does not.
    CEOID late = SaveAppointment(L"Late", Day(2030, 3, 9, 22), Day(2030, 3, 10));
    CEOID trip = SaveAppointment(L"Trip", Day(2030, 3, 8, 12), Day(2030, 3, 14, 12));
    CEOID inside = SaveAppointment(L"Inside", Day(2030, 3, 10, 10), Day(2030, 3, 10, 11));
    CEOID allDay = 0;
    {
        ComPtr<IAppointment> a(connection.CreateAppointment());
        a->put_Subject(Bstr(L"Holiday"));
        a->put_AllDayEvent(VARIANT_TRUE);
        a->put_Start(Day(2030, 3, 11));
        a->put_End(Day(2030, 3, 12));
        ASSERT_EQ(a->Save(), S_OK);
        a->get_Oid(&allDay);
    }
    ASSERT_TRUE(Load(Day(2030, 3, 10), Day(2030, 3, 10)));
    EXPECT_EQ(Entries(late), 1);
    EXPECT_EQ(Entries(trip), 1);
    EXPECT_EQ(Entries(inside), 1);
    EXPECT_EQ(Entries(allDay), 0);
    ASSERT_TRUE(Load(Day(2030, 3, 11), Day(2030, 3, 11)));
    EXPECT_EQ(Entries(allDay), 1);
    EXPECT_EQ(Entries(trip), 1); // met again on the second day, kept once
    EXPECT_EQ(Entries(late), 1);
    AppointmentItem* holiday = Cache()->FindOccurrence(allDay, 0, false);
    ASSERT_TRUE(holiday);
    EXPECT_TRUE(holiday->HasFlag(kItemAllDay));

    struct Case {
        const wchar_t* subject;
        double start, end;
        int entries;
    } created[] = {
        {L"Eve", Day(2030, 3, 9, 23), Day(2030, 3, 10), 1},
        {L"Span", Day(2030, 3, 1), Day(2030, 3, 20), 1}, // only a middle day loaded
        {L"Next", Day(2030, 3, 12), Day(2030, 3, 12, 1), 0},
        {L"Before", Day(2030, 3, 9), Day(2030, 3, 9, 23, 59), 0},
    };
    for (const Case& c : created) {
        CEOID oid = SaveAppointment(c.subject, c.start, c.end);
        OnAppointmentNotification(Cache(), oid, PIM_ITEM_CREATED_LOCAL);
        EXPECT_EQ(Entries(oid), c.entries) << std::string(c.subject, c.subject + wcslen(c.subject));
    }
}

TEST_F(AppointmentCacheTest, FindOccurrenceAroundMidnight)
{
    LoadedAppointments* store = Cache()->GetLoadedAppointments();
    auto add = [&](CEOID oid, bool recurring, double start, double end) {
        auto* a = new AppointmentItem();
        a->SetOid(oid);
        a->SetFlags(kItemRecurring, recurring);
        a->start = start;
        a->end = end;
        store->Append(a);
        return a;
    };
    AppointmentItem* toMidnight = add(7, true, Day(2030, 3, 9, 23), Day(2030, 3, 10));
    AppointmentItem* morning = add(7, true, Day(2030, 3, 10, 10), Day(2030, 3, 10, 11));
    AppointmentItem* overnight = add(7, true, Day(2030, 3, 11, 23), Day(2030, 3, 12, 1));
    AppointmentItem* single = add(8, false, Day(2030, 3, 1, 9), Day(2030, 3, 1, 10));
    struct Case {
        CEOID oid;
        double date;
        bool second;
        AppointmentItem* found;
    } cases[] = {
        {7, Day(2030, 3, 10), false, morning},
        {7, Day(2030, 3, 10), true, morning}, // the midnight one counts as the first
        {7, Day(2030, 3, 9), false, toMidnight},
        {7, Day(2030, 3, 11), false, overnight},
        {7, Day(2030, 3, 11), true, nullptr}, // one match only
        {7, Day(2030, 3, 12), false, overnight},
        {7, Day(2030, 3, 13), false, nullptr},
        {7, 0, false, toMidnight},
        {8, Day(2030, 5, 5), false, single}, // one-off: the date is not asked
        {9, Day(2030, 3, 10), false, nullptr},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Cache()->FindOccurrence(c.oid, c.date, c.second), c.found)
            << c.oid << " " << c.date << " " << c.second;
    toMidnight->SetDeleted(true);
    EXPECT_EQ(Cache()->FindOccurrence(7, 0, false), morning);
}

// The UI thread and the loader both ask for the property list while an option
// change rebuilds it: every list a reader holds stays whole.
TEST_F(AppointmentCacheTest, APropertyListHeldByOneThreadOutlivesARebuildOnAnother)
{
    struct Shared {
        AppointmentCache* cache;
        volatile LONG stop;
        volatile LONG torn;
    } shared{Cache(), 0, 0};
    auto reader = [](void* p) -> DWORD {
        auto* s = static_cast<Shared*>(p);
        const AppointmentPropTags first = s->cache->PropTags(false);
        while (!s->stop) {
            const AppointmentPropTags held = s->cache->PropTags(false);
            // Both flag sets begin with the same fixed properties.
            bool whole = (held.count == 7 || held.count == 13) &&
                         std::equal(held.tags, held.tags + 7, first.tags);
            if (!whole)
                InterlockedIncrement(&s->torn);
        }
        return 0;
    };
    HANDLE thread = CreateThread(nullptr, 0, reader, &shared, 0, nullptr);
    ASSERT_TRUE(thread);
    for (int i = 0; i < 20000; ++i) {
        Cache()->SetLoadFlags(i % 2 ? 0xFF : 0x00);
        Cache()->PropTags(true);
    }
    InterlockedExchange(&shared.stop, 1);
    WaitForSingleObject(thread, INFINITE);
    CloseHandle(thread);
    EXPECT_EQ(0, static_cast<LONG>(shared.torn));
    Cache()->SetLoadFlags(0xFF);
    EXPECT_EQ(13, Cache()->PropTags(false).count);
}

// The devices that ask their store with quoted dates get the days asked for,
// whatever the length of the dates' texts.
TEST_F(AppointmentCacheTest, QuotedDatesOfTwoDigitMonthsAndDaysLoadTheirRange)
{
    CEOID inside = SaveAppointment(L"In", Day(2030, 12, 15, 9), Day(2030, 12, 15, 10));
    SetLoaderOemText(L"X02HT");
    MSG msg{};
    EXPECT_EQ(0, RequestAppointmentRange(Cache(), Day(2030, 12, 10), Day(2030, 12, 20), main.Get(),
                                         kLoaded, 0));
    EXPECT_TRUE(WaitForMessage(main.Get(), kLoaded, &msg));
    SetLoaderOemText(nullptr);
    EXPECT_EQ(static_cast<int>(Day(2030, 12, 10)), static_cast<int>(msg.wParam));
    EXPECT_EQ(1, Entries(inside));
}

// A restriction that cannot be made still answers the caller, with no days,
// so that the chain of cache loads goes on.
TEST_F(AppointmentCacheTest, ARefusedRestrictionPostsTheLoadedMessageWithNoDays)
{
    // The day after the last one asked for is past any quoted date.
    SetLoaderOemText(L"X02HT");
    MSG msg{};
    EXPECT_EQ(0, RequestAppointmentRange(Cache(), Day(9999, 12, 30), Day(9999, 12, 31), main.Get(),
                                         kLoaded, 0));
    EXPECT_TRUE(WaitForMessage(main.Get(), kLoaded, &msg));
    EXPECT_EQ(0, static_cast<int>(msg.wParam));
    EXPECT_EQ(0, static_cast<int>(msg.lParam));
    SetLoaderOemText(nullptr);
    // The range was given back: the loader goes on serving requests.
    ASSERT_TRUE(Load(Day(2030, 3, 1), Day(2030, 3, 31)));
}
