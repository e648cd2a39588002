/*
 * Checks how a store of loaded day ranges shortens a request, where a day stops counting as
 * loaded, and which range a full ring gives up first.
 */
#include <gtest/gtest.h>

#include "pim/LoadedAppointments.h"

TEST(LoadedAppointmentsRules, TrimmingRingAndDayBoundaries)
{
    LoadedAppointments store;
    struct Case {
        int loadedFirst, loadedLast;
        double wantFirst, wantLast;
    } cases[] = {{100, 104, 105, 110}, {106, 110, 100, 105}, {103, 103, 100, 110}};
    for (const Case& c : cases) {
        store.Clear();
        store.AddRange(c.loadedFirst, c.loadedLast);
        double f = 0, l = 0;
        ASSERT_TRUE(store.TrimRange(100, 110, &f, &l));
        EXPECT_EQ(f, c.wantFirst);
        EXPECT_EQ(l, c.wantLast);
    }
    store.Clear();
    store.AddRange(100, 110);
    double f, l;
    EXPECT_FALSE(store.TrimRange(101, 105, &f, &l));
    EXPECT_TRUE(store.IsDateLoaded(110 + 1439.0 / 1440));
    EXPECT_FALSE(store.IsDateLoaded(111));
    // Days 100 to 110 hold entry 0, so 1001 to 1031 fill entries 1 to 31 and 1032 wraps onto entry
    // 0.
    for (int i = 1; i < 33; ++i)
        store.AddRange(1000 + i, 1000 + i);
    EXPECT_EQ(store.GetRingEntry(0).firstDay, 1032);
    EXPECT_FALSE(store.IsDateLoaded(105));
}
