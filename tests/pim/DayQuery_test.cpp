/*
 * Checks which appointments, tasks and contact events a day query returns, first for a bare
 * appointment and then against a real store. Tests save items through the connection, load the
 * matching cache and only then query, because the queries read from the caches. The helpers turn
 * results into comma-joined subjects, so one comparison covers both selection and order. Dates are
 * relative to a today whose clock is set to noon, which leaves room for past and coming
 * appointments on the same day.
 */
#include "pim/DayQuery.h"

#include "core/CommaList.h"
#include "core/DateTime.h"
#include "pim/AppointmentCache.h"
#include "pim/AppointmentItem.h"
#include "pim/ContactCache.h"
#include "pim/ContactItem.h"
#include "pim/PimEnvironment.h"
#include "pim/TaskCache.h"
#include "pim/TaskItem.h"
#include "settings/COptions.h"
#include "tests/pim/PimTestFixture.h"

#include <cmath>

#include <deviceprofile.h>

namespace tarvel::test {
namespace {

// The message by which the appointment cache tells a window that a requested range has been
// loaded.
constexpr UINT kLoaded = 0x8003;

TEST(AppointmentDays, AnAppointmentBelongsToTheDaysItTouches)
{
    const int d = 39510;
    AppointmentItem a;
    // The end is exclusive: 22:00 to midnight stays on its own day, while an end at 00:30 touches
    // the next one too. An appointment without length at midnight belongs to the day that begins
    // there.
    const struct {
        double start, end;
        int day;
        bool on;
    } cases[] = {
        {d + 22 / 24.0, d + 1.0, d, true},
        {d + 22 / 24.0, d + 1.0, d + 1, false},
        {d + 22 / 24.0, d + 1 + 0.5 / 24, d + 1, true},
        {d + 22 / 24.0, d + 1 + 0.5 / 24, d, true},
        {double(d), double(d), d, true},
        {double(d), double(d), d - 1, false},
        {d + 0.5, d + 3.5, d + 2, true},
        {d + 0.5, d + 3.5, d + 4, false},
    };
    for (const auto& c : cases) {
        a.start = c.start;
        a.end = c.end;
        EXPECT_EQ(a.OccursOnDay(c.day), c.on) << c.start << " " << c.end << " " << c.day;
    }
}

// The options are a member because the environment keeps pointing at them during the test;
// TearDown clears that pointer before they are destroyed.
class DayQueryTest : public PimTest {
protected:
    void SetUp() override
    {
        // The program's clock stands at midday of the store's today, so that
        // "an hour ago" is today too.
        SYSTEMTIME now{};
        GetLocalTime(&now);
        wchar_t profile[64];
        swprintf(profile, 64, L"Device.Clock=%04u-%02u-%02u 12:00\n", now.wYear, now.wMonth,
                 now.wDay);
        ASSERT_TRUE(LoadDeviceProfileFromText(profile));
        PimTest::SetUp();
        options.Contacts.ShowSimContacts.SetValue(1);
        options.Cal.ShowEvents.SetValue(1);
        SetPimEnvironment(&options, nullptr);
        // Read once the profile is in force, so the whole part is today and the fraction about
        // 0.5, for noon.
        today = static_cast<int>(std::floor(DateNow()));
    }
    void TearDown() override
    {
        SetPimEnvironment(nullptr, nullptr);
        PimTest::TearDown();
        LoadDeviceProfileFromText(L"");
    }

    // Pass kNoDate for a start or due date that the task should not have.
    CEOID SaveTask(const wchar_t* subject, double start, double due, bool complete = false,
                   const wchar_t* categories = nullptr)
    {
        ComPtr<ITask> t(connection.CreateTask());
        t->put_Subject(Bstr(subject));
        t->put_StartDate(start);
        t->put_DueDate(due);
        if (categories)
            t->put_Categories(Bstr(categories));
        if (complete)
            t->put_Complete(VARIANT_TRUE);
        // EXPECT and not ASSERT, since GoogleTest allows ASSERT only in functions that return
        // void.
        EXPECT_EQ(t->Save(), S_OK);
        CEOID oid = 0;
        t->get_Oid(&oid);
        return oid;
    }
    CEOID SaveCategorised(const wchar_t* subject, double start, double end,
                          const wchar_t* categories)
    {
        ComPtr<IAppointment> a(connection.CreateAppointment());
        a->put_Subject(Bstr(subject));
        a->put_Start(start);
        a->put_End(end);
        if (categories)
            a->put_Categories(Bstr(categories));
        EXPECT_EQ(a->Save(), S_OK);
        CEOID oid = 0;
        a->get_Oid(&oid);
        return oid;
    }
    // The range must cover every day a test asks about with results.
    void LoadAppointments(double first, double last)
    {
        MessageWindow window;
        connection.GetAppointmentCache()->SetLoadFlags(0x10 | 0x01);
        // A result of 1 means the range is ready at once; otherwise the helper waits for the
        // message, so the queries that follow find the cache filled.
        if (RequestAppointmentRange(connection.GetAppointmentCache(), first, last, window.Get(),
                                    kLoaded, 0) != 1) {
            ASSERT_TRUE(WaitForMessage(window.Get(), kLoaded, nullptr));
        }
    }
    TaskCache* Tasks()
    {
        auto* cache = static_cast<TaskCache*>(connection.GetTaskCache());
        // Started without a window to notify; the tasks are there when the call returns, as the
        // IsLoaded check in the task test confirms.
        StartTaskLoad(cache, false, nullptr, 0);
        return cache;
    }
    // Appointments come first, then tasks; contacts are left out.
    std::wstring Subjects(const DayItems& items)
    {
        std::wstring out;
        for (int i = 0; i < items.GetAppointmentCount(); ++i)
            out += std::wstring(out.empty() ? L"" : L",") + items.GetAppointment(i)->GetSubject();
        for (int i = 0; i < items.GetTaskCount(); ++i)
            out += std::wstring(out.empty() ? L"" : L",") +
                   static_cast<TaskItem*>(items.GetTask(i))->GetSubject();
        return out;
    }
    std::wstring TaskSubjects(TaskCache* cache, int day, bool completed, bool undated,
                              bool overdue, bool span, int taskDays)
    {
        ItemPtrArray array;
        array.Reserve(4);
        const int n = GetTasksForDay(cache, day, &array, completed, undated, overdue, span,
                                     nullptr, 0, taskDays);
        // Without an array the function only counts, and it must reach the same number as when it
        // collects.
        EXPECT_EQ(n, GetTasksForDay(cache, day, nullptr, completed, undated, overdue, span,
                                    nullptr, 0, taskDays));
        std::wstring out;
        for (int i = 0; i < array.GetCount(); ++i)
            out += std::wstring(out.empty() ? L"" : L",") +
                   static_cast<TaskItem*>(array.GetAt(i))->GetSubject();
        return out;
    }

    COptions options;
    int today = 0;
};

TEST_F(DayQueryTest, KindsZeroClearsAndSetsTheDay)
{
    DayItems items;
    items.SetViewMark(1);
    // All zero, so no kind of item is asked for. The query still sets both days and resets the
    // view mark.
    DayQuery query{};
    EXPECT_EQ(connection.QueryDay(today, &items, &query), 0);
    EXPECT_EQ(items.GetQueryDay(), today);
    EXPECT_EQ(items.GetItemsDay(), today);
    EXPECT_EQ(items.GetViewMark(), 0u);
    // With true as argument an empty day counts as 1, not 0.
    EXPECT_EQ(items.GetTotalCount(true), 1);
    EXPECT_EQ(connection.QueryDay(today, nullptr, &query), 0);
    EXPECT_EQ(connection.QueryDay(today, &items, nullptr), 0);
}

TEST_F(DayQueryTest, PastAppointmentsOfTodayAndCategoryFilters)
{
    const double now = DateNow();
    ASSERT_NEAR(now - today, 0.5, 0.01);
    // At noon this ran from 10:00 to 11:00 and is over, while "later" runs from 13:00 to 14:00.
    // "allday" ends at midnight and so is not past yet.
    SaveCategorised(L"ended", now - 2 / 24.0, now - 1 / 24.0, L"Work");
    SaveCategorised(L"allday", today, today + 1, nullptr);
    SaveCategorised(L"later", now + 1 / 24.0, now + 2 / 24.0, L"Home");
    SaveCategorised(L"tomorrow", today + 1 + 0.5, today + 1 + 0.6, L"Work");
    LoadAppointments(today - 1, today + 2);

    AppointmentCache* cache = connection.GetAppointmentCache();
    DayItems items;
    // The first flag lets in appointments of today that have ended: 2 without "ended", 3 with it.
    EXPECT_EQ(GetAppointmentsForDay(cache, today, &items, false, false, nullptr, 0), 2);
    EXPECT_EQ(GetAppointmentsForDay(cache, today, &items, true, false, nullptr, 0), 3);
    EXPECT_EQ(GetAppointmentsForDay(cache, today, nullptr, false, false, nullptr, 0), 2);
    EXPECT_EQ(GetAppointmentsForDay(cache, today + 5, &items, true, false, nullptr, 0), 0);

    CommaList128 work;
    work.Add(L"Work", false);
    CommaList128 none;
    // An empty category list does not restrict anything. An appointment without categories passes
    // the "not in" filter but not the "in" filter.
    const struct {
        int mode;
        const CommaList* list;
        const wchar_t* subjects;
    } filters[] = {{kFilterNone, nullptr, L"allday,ended,later"},
                   {kFilterNoCategories, nullptr, L"allday"},
                   {kFilterInCategories, &work, L"ended"},
                   {kFilterInCategories, &none, L"allday,ended,later"},
                   {kFilterNotInCategories, &work, L"allday,later"}};
    for (const auto& f : filters) {
        DayQuery query{};
        query.kinds = DayQuery::kKindAppointments;
        query.pastAppointments = 1;
        query.filterMode = f.mode;
        query.categories = f.list;
        // The same items object is used again, so each query has to replace the previous result.
        connection.QueryDay(today, &items, &query);
        EXPECT_EQ(Subjects(items), f.subjects) << f.mode;
    }

    // Busy slots and conflicts come with the query when asked.
    DayQuery query{};
    query.kinds = DayQuery::kKindAppointments;
    query.pastAppointments = 1;
    query.busySlots = 1;
    query.conflicts = 1;
    connection.QueryDay(today + 1, &items, &query);
    EXPECT_EQ(Subjects(items), L"tomorrow");
    // "tomorrow" starts exactly at noon, which already counts as afternoon.
    EXPECT_TRUE(items.HasBusyTimeAfterNoon());

    CommaList128 collected;
    int uncategorised = 0;
    connection.QueryDay(today, &items, &query);
    // Work and Home make two; "allday" has no category and is counted separately.
    EXPECT_EQ(items.CollectCategories(&collected, true, DayQuery::kKindAppointments,
                                      &uncategorised),
              2);
    EXPECT_EQ(uncategorised, 1);
}

TEST_F(DayQueryTest, TaskRulesOfADay)
{
    const double none = kNoDate;
    // The due dates lie on different sides of today, so each rule can be tried alone by turning on
    // one flag.
    SaveTask(L"overdue", none, today - 1);
    SaveTask(L"undated", none, none);
    SaveTask(L"done", none, today + 10, true);
    SaveTask(L"span", today + 1, today + 5);
    SaveTask(L"soon", none, today + 2);
    TaskCache* cache = Tasks();
    ASSERT_TRUE(cache->IsLoaded());

    // An overdue task moves to today when asked for. On the day before, it shows because that is
    // its due day, and undated tasks show only today, not there.
    EXPECT_EQ(TaskSubjects(cache, today, false, false, true, false, 0), L"overdue");
    EXPECT_EQ(TaskSubjects(cache, today, false, true, false, false, 0), L"undated");
    EXPECT_EQ(TaskSubjects(cache, today - 1, false, true, true, false, 0), L"overdue");
    // A task completed today shows today, although it is due in ten days. With completed tasks off
    // it does not show on its due day either.
    EXPECT_EQ(TaskSubjects(cache, today, true, false, false, false, 0), L"done");
    EXPECT_EQ(TaskSubjects(cache, today, false, false, false, false, 0), L"");
    EXPECT_EQ(TaskSubjects(cache, today + 10, false, false, false, false, 0), L"");
    // Day 3 lies between start and due date, so the task shows there only with the span flag; on
    // the due day it shows without.
    EXPECT_EQ(TaskSubjects(cache, today + 3, false, false, false, false, 0), L"");
    EXPECT_EQ(TaskSubjects(cache, today + 3, false, false, false, true, 0), L"span");
    EXPECT_EQ(TaskSubjects(cache, today + 5, false, false, false, false, 0), L"span");
    // The last number is how many days to look at, counting the day itself. Three reach today + 2
    // and find "soon"; two reach today + 1, where only "span" starts; one leaves today alone.
    EXPECT_EQ(TaskSubjects(cache, today, false, false, false, false, 3), L"span,soon");
    EXPECT_EQ(TaskSubjects(cache, today, false, false, false, false, 2), L"span");
    EXPECT_EQ(TaskSubjects(cache, today, false, false, false, false, 1), L"");

    DayItems items;
    DayQuery query{};
    query.kinds = DayQuery::kKindTasks;
    // "span" and "soon" lie ahead and are left out, since the query asks for no further days.
    query.overdueTasks = query.undatedTasks = query.completedTasks = 1;
    query.key1 = kTaskKeySubject;
    query.order1 = 1;
    EXPECT_EQ(connection.QueryDay(today, &items, &query), 3);
    EXPECT_EQ(Subjects(items), L"done,overdue,undated");
}

TEST_F(DayQueryTest, ContactEventsJoinTheDay)
{
    ComPtr<IContact> contact(connection.CreateContact());
    ComPtr<IItem> item = contact.As<IItem>(IID_IItem);
    SYSTEMTIME st{};
    VariantTimeToSystemTime(today, &st);
    // The same month and day in an earlier year, so a match shows that the event returns every
    // year.
    st.wYear = 1990;
    // 1990 was no leap year, and SystemTimeToFileTime rejects a date that does not exist.
    if (st.wMonth == 2 && st.wDay == 29)
        st.wDay = 28;
    CEPROPVAL v{};
    v.propid = 0x00F00040;
    SystemTimeToFileTime(&st, &v.val.filetime);
    // The date is set through the item's general property interface and must be there before Save,
    // as the cache is loaded from the store afterwards.
    ASSERT_EQ(item->SetProps(0, 1, &v), S_OK);
    ASSERT_EQ(contact->Save(), S_OK);
    StartContactLoad(static_cast<ContactCache*>(connection.GetContactCache()), false, nullptr, 0);

    DayItems items;
    DayQuery query{};
    query.kinds = DayQuery::kKindContacts;
    EXPECT_EQ(connection.QueryDay(today, &items, &query), 1);
    EXPECT_EQ(items.GetContactCount(), 1);
    // The result also shows that the contact found for today is not carried over to the next day.
    EXPECT_EQ(connection.QueryDay(today + 1, &items, &query), 0);
}

}  // namespace
}  // namespace tarvel::test
