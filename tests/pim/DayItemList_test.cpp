#include "pim/DayItemList.h"

#include "pim/AppointmentItem.h"
#include "pim/CategoryTable.h"
#include "pim/PimEnvironment.h"
#include "settings/COptions.h"
#include "tests/pim/PimTestFixture.h"

#include <memory>
#include <vector>

namespace tarvel::test {
namespace {

constexpr int kDay = 39510;  // 2008-03-03

class DayItemListTest : public PimTest {
protected:
    void SetUp() override
    {
        PimTest::SetUp();
        ASSERT_TRUE(list.Reserve(7));
        list.SetDay(kDay, kDay);
    }
    void TearDown() override
    {
        SetPimEnvironment(nullptr, nullptr);
        PimTest::TearDown();
    }

    AppointmentItem* Appt(int h1, int m1, int h2, int m2, int busy = 2, bool allDay = false,
                          const wchar_t* subject = L"s", const wchar_t* categories = nullptr)
    {
        auto a = std::make_unique<AppointmentItem>();
        a->start = kDay + (h1 * 60 + m1) / 1440.0;
        a->end = kDay + (h2 * 60 + m2) / 1440.0;
        a->busyStatus = busy;
        a->SetFlags(kItemAllDay, allDay);
        a->SetSubject(subject);
        a->SetOid(static_cast<CEOID>(0x40000000 + m_items.size() + 1));
        if (categories)
            a->Categories().Parse(categories);
        m_items.push_back(std::move(a));
        return m_items.back().get();
    }
    std::vector<int> SetSlots() const
    {
        std::vector<int> set;
        for (int i = 0; i < DayItemList::kSlots; ++i)
            if (list.GetSlot(i))
                set.push_back(i);
        return set;
    }

    std::vector<std::unique_ptr<AppointmentItem>> m_items;
    DayItemList list;
};

TEST_F(DayItemListTest, SlotsCoveredByTimedAppointments)
{
    const struct {
        int h1, m1, h2, m2;
        std::vector<int> slots;
    } cases[] = {
        {9, 10, 9, 20, {36, 37}},
        {9, 15, 9, 30, {37}},
        {10, 5, 10, 5, {40}},
        {10, 0, 10, 0, {39, 40}},
        {23, 45, 23, 59, {95}},
        {0, 0, 0, 15, {0}},
    };
    for (const auto& c : cases) {
        list.ClearBusySlots();
        list.SetDay(kDay, kDay);
        list.AddBusyTime(Appt(c.h1, c.m1, c.h2, c.m2));
        EXPECT_EQ(SetSlots(), c.slots) << c.h1 << ":" << c.m1;
    }
    // Parts on other days mark nothing here.
    list.SetDay(kDay, kDay);
    AppointmentItem* overnight = Appt(22, 0, 24 + 1, 0);
    list.AddBusyTime(overnight);
    EXPECT_EQ(SetSlots().front(), 88);
    EXPECT_EQ(SetSlots().back(), 95);
}

TEST_F(DayItemListTest, StrongerStatusWinsAndEqualKeepsTheFirstColour)
{
    COptions options;
    options.Cal.HrStatColorMode.SetValue(2);
    CategoryTable table;
    TempDir icons;
    table.Load(icons.Path().c_str(), &connection);
    SetPimEnvironment(&options, &table);
    table.Add(L"Red", false);
    table.Add(L"Blue", false);
    table.Add(L"Plain", false);
    table.SetColorByName(L"Red", 0xFF);
    table.SetColorByName(L"Blue", 0xFF0000);

    list.AddBusyTime(Appt(9, 0, 9, 15, 1, false, L"t", L"Red"));
    list.AddBusyTime(Appt(9, 0, 9, 15, 2, false, L"b", L"Blue"));
    list.AddBusyTime(Appt(9, 0, 9, 15, 2, false, L"b2", L"Red"));
    int status = -1, color = -2;
    ASSERT_TRUE(list.GetQuarterStatus(9, 10, &status, &color));
    EXPECT_EQ(status, 2);
    EXPECT_EQ(color, table.IndexOf(L"Blue"));

    // Colour chain: first without colour, second unknown, third present.
    list.SetDay(kDay, kDay);
    list.AddBusyTime(Appt(10, 0, 10, 15, 2, false, L"c", L"Plain, Unknown, Red"));
    EXPECT_EQ(list.GetColorSlot(40), 255);
    list.SetDay(kDay, kDay);
    list.AddBusyTime(Appt(10, 0, 10, 15, 2, false, L"c", L"Plain, Blue"));
    EXPECT_EQ(list.GetColorSlot(40), table.IndexOf(L"Blue"));
    list.SetDay(kDay, kDay);
    list.AddBusyTime(Appt(10, 0, 10, 15, 2, false, L"c", L"Plain"));
    EXPECT_EQ(list.GetColorSlot(40), table.IndexOf(L"Plain"));

    // Any other colour mode leaves every colour slot empty.
    options.Cal.HrStatColorMode.SetValue(0);
    list.SetDay(kDay, kDay);
    list.AddBusyTime(Appt(11, 0, 12, 0, 2, false, L"c", L"Red"));
    ASSERT_TRUE(list.GetHourStatus(11, &status, &color));
    EXPECT_EQ(color, -1);
    EXPECT_EQ(list.GetColorSlot(44), 255);
}

TEST_F(DayItemListTest, HalfHoursSplitAtThirtyAndAllDayCountsOnlyAsBusy)
{
    list.AddBusyTime(Appt(9, 0, 9, 30, 3));
    int status = -1;
    EXPECT_TRUE(list.GetHalfHourStatus(9, 29, &status, nullptr));
    EXPECT_EQ(status, 3);
    status = -1;
    EXPECT_FALSE(list.GetHalfHourStatus(9, 30, &status, nullptr));
    EXPECT_EQ(status, -1);
    EXPECT_FALSE(list.GetHourStatus(10, &status, nullptr));

    DayItemList allDay;
    allDay.SetDay(kDay, kDay);
    allDay.AddBusyTime(Appt(0, 0, 24, 0, 1, true));
    allDay.AddBusyTime(Appt(0, 0, 24, 0, 3, true));
    EXPECT_TRUE(allDay.HasBusyTime());
    EXPECT_FALSE(allDay.HasBusyTimeBeforeNoon());
    EXPECT_FALSE(allDay.HasBusyTimeAfterNoon());
    EXPECT_EQ(allDay.GetAllDayStatus(), 3);
}

TEST_F(DayItemListTest, ConflictsNeedARealOverlap)
{
    AppointmentItem* a = Appt(9, 0, 10, 0);
    AppointmentItem* inside = Appt(9, 30, 9, 45);
    AppointmentItem* touching = Appt(10, 0, 11, 0);
    AppointmentItem* allDay = Appt(0, 0, 24, 0, 2, true);
    for (AppointmentItem* x : {a, inside, touching, allDay})
        ASSERT_TRUE(list.Add(x, true));
    list.MarkConflicts();
    EXPECT_EQ(a->conflict, 1);
    EXPECT_EQ(inside->conflict, 1);
    EXPECT_EQ(touching->conflict, 0);
    EXPECT_EQ(allDay->conflict, 0);
}

TEST_F(DayItemListTest, SortsAllDayFirstThenByStartAndSubject)
{
    AppointmentItem* ten = Appt(10, 0, 11, 0, 2, false, L"x");
    AppointmentItem* nineB = Appt(9, 0, 10, 0, 2, false, L"beta");
    AppointmentItem* nineA = Appt(9, 0, 10, 0, 2, false, L"Alpha");
    AppointmentItem* allDay = Appt(0, 0, 24, 0, 2, true, L"z");
    for (AppointmentItem* x : {ten, nineB, nineA, allDay})
        list.Add(x, true);
    list.Sort();
    EXPECT_EQ(list.GetItem(0), allDay);
    EXPECT_EQ(list.GetItem(1), nineA);
    EXPECT_EQ(list.GetItem(2), nineB);
    EXPECT_EQ(list.GetItem(3), ten);
}

TEST_F(DayItemListTest, DuplicateCheckKeepsOtherOccurrences)
{
    AppointmentItem* one = Appt(9, 0, 10, 0);
    EXPECT_TRUE(list.Add(one, true));
    EXPECT_FALSE(list.Add(one, true));
    EXPECT_TRUE(list.Add(one, false));
    AppointmentItem* occurrence = Appt(11, 0, 12, 0);
    occurrence->SetFlags(kItemRecurring, true);
    AppointmentItem* sameStart = Appt(11, 0, 12, 0);
    sameStart->SetFlags(kItemRecurring, true);
    sameStart->SetOid(occurrence->GetOid());
    AppointmentItem* later = Appt(13, 0, 14, 0);
    later->SetFlags(kItemRecurring, true);
    later->SetOid(occurrence->GetOid());
    EXPECT_TRUE(list.Add(occurrence, true));
    EXPECT_FALSE(list.Add(sameStart, true));
    EXPECT_TRUE(list.Add(later, true));
    EXPECT_FALSE(list.Add(nullptr, true));
    DayItemList empty;
    EXPECT_FALSE(empty.Add(one, false));
}

}  // namespace
}  // namespace tarvel::test
