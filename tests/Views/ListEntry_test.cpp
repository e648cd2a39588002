/*
 * Covers three loosely related things: the linked list of entries, the category filter list, and a
 * plain view's base answers. The view tests go through FilteredView, a minimal subclass that has
 * no window. The last test pins the device clock through a profile text, then asks a view attached
 * to a manager for the start and end of a new item.
 */
#include <gtest/gtest.h>

#include <string>

#include "Views/base/CViewBase.h"
#include "app/CApplication.h"
#include "pim/ListEntry.h"

namespace {

TEST(EntryList, AppendsAtTheTailAndClearsEverything)
{
    EntryList list;
    EXPECT_EQ(nullptr, list.Head());
    // The list gets just the addresses of these two, so they stand in for real items of either
    // kind.
    int a = 0, b = 0;
    ListEntry* first = list.AppendItem(kEntryTask, &a, 39500.0);
    ListEntry* second = list.AppendItem(kEntryAppointment, &b, 39501.0);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, list.Head());
    EXPECT_EQ(second, list.Tail());
    EXPECT_EQ(second, first->next);
    EXPECT_EQ(first, second->prev);
    EXPECT_EQ(&b, second->item);
    EXPECT_EQ(39501.0, second->day);
    EXPECT_EQ(0, second->headerKind);

    // A kind outside 1 to 5 points to nothing.
    EXPECT_EQ(nullptr, list.AppendItem(6, &a, 39502.0)->item);

    list.Clear();
    EXPECT_EQ(nullptr, list.Head());
    EXPECT_EQ(nullptr, list.Tail());
}

TEST(JoinFilterList, JoinsIntoABufferTheListKeeps)
{
    CommaList512 list;
    EXPECT_STREQ(L"", JoinFilterList(list));
    list.Parse(L"Work, Home, Holiday");
    const wchar_t* text = JoinFilterList(list);
    EXPECT_STREQ(L"Work, Home, Holiday", text);
    // The pointer returned is the one the list holds, so the text belongs to the list and a caller
    // must not free it.
    EXPECT_EQ(text, list.GetFilterText());
    EXPECT_GE(LocalSize(list.GetFilterText()), 1024 * sizeof(wchar_t));

    // Long lists get a buffer as long as they need.
    std::wstring many = L"Category number 0";
    // Entries 0 to 399 and their separators make 8288 characters, far beyond the 1024 checked
    // above, so the buffer has to grow.
    for (int i = 1; i < 400; ++i)
        many += L", Category number " + std::to_wstring(i);
    list.Parse(many.c_str());
    std::wstring joined = JoinFilterList(list);
    EXPECT_EQ(400, list.GetCount());
    EXPECT_TRUE(many == joined) << joined.size();
}

class FilteredView : public CViewBase {
public:
    explicit FilteredView(const wchar_t* filter) { m_categoryFilter.Parse(filter); }
};

TEST(CViewBase, HandsOutACopyOfItsCategoryFilter)
{
    FilteredView view(L"Work, Home");
    CommaList512 list;
    // An old entry and a nonzero flag go in first, so the checks fail if the call appends to the
    // list or leaves the flag alone.
    list.Parse(L"Stale");
    int uncategorised = 7;
    view.GetCategoryFilter(&list, &uncategorised);
    ASSERT_EQ(2, list.GetCount());
    EXPECT_STREQ(L"Work", list.GetItem(0));
    EXPECT_STREQ(L"Home", list.GetItem(1));
    EXPECT_EQ(0, uncategorised);
}

TEST(CViewBase, BaseAnswersOfAViewWithoutItsOwnBehaviour)
{
    FilteredView view(L"");
    EXPECT_EQ(kNoDate, view.GetCurrentDate());
    EXPECT_EQ(kShowAllOptions, view.ShowOptions(nullptr));
    EXPECT_EQ(WholeDay(DateToday()), view.FirstDay());
    EXPECT_FALSE(view.SetActive(true, nullptr));  // no window yet
    EXPECT_FALSE(view.SetActive(false, nullptr));
}

}  // namespace

#include <deviceprofile.h>

namespace {

// The clock of each case is the device's, pinned by its profile.
class NewItemTimes : public testing::Test {
protected:
    // Runs even when a fatal assertion ends the test early, so the last pinned clock does not stay
    // loaded.
    void TearDown() override { LoadDeviceProfileFromText(L""); }
};

TEST_F(NewItemTimes, TwoHoursAheadTodayAtNoonOnAnyOtherDay)
{
    struct Case {
        const wchar_t* clock;
        double day;  // 0: the manager's current date, which is today
        int startHour;
    };
    const Case cases[] = {
        {L"Device.Clock=2008-02-22 21:40\n", 0, 22},
        {L"Device.Clock=2008-02-22 09:15\n", 0, 11},
        {L"Device.Clock=2008-02-22 09:15\n", 39501, 12},  // the day after
    };
    // The new item's length comes from this option: 45 minutes are 45/1440 = 0.03125 of a day.
    GetOptions()->App.DefApptReminder.SetValue(45);
    for (const Case& c : cases) {
        // Loaded before the view and the manager are built, so whatever they take from the clock
        // is already the pinned time.
        ASSERT_TRUE(LoadDeviceProfileFromText(c.clock));
        FilteredView view(L"");
        CViewManager manager;
        manager.AddView(&view);
        double start = 0, end = 0;
        ASSERT_TRUE(view.GetNewItemTimes(&start, &end, c.day == 0 ? kNoDate : c.day));
        double day = c.day == 0 ? 39500 : c.day;
        // The tolerance is in days: 1e-6 is under a tenth of a second. At 21:40 the start is hour
        // 22, not 23, so two hours ahead does not hold late in the evening.
        EXPECT_NEAR(day + c.startHour / 24.0, start, 1e-6) << c.startHour;
        EXPECT_NEAR(start + 45 / 1440.0, end, 1e-6);
    }
}

}  // namespace
