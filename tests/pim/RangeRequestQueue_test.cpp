#include <gtest/gtest.h>

#include "pim/RangeRequestQueue.h"

TEST(RangeRequestQueueRules, DedupeNinthRequestAndPriorities)
{
    RangeRequestQueue queue;
    int first = queue.Add(100, 110, 2);
    EXPECT_EQ(queue.Add(100, 110, 2), first);
    for (int i = 1; i < 8; ++i)
        queue.Add(200 + i * 10, 205 + i * 10, i == 5 ? 0 : 2);
    RangeRequest next{};
    ASSERT_TRUE(queue.TakeNext(&next));
    EXPECT_EQ(next.firstDay, 250);
    // The ninth takes the slot whose turn it is: the first request is lost.
    queue.Add(900, 901, 2);
    EXPECT_EQ(queue.GetSlot(0).firstDay, 900);
    EXPECT_EQ(queue.CancelOutside(900, 950), 7);
    next.state = kRequestDone;
    EXPECT_TRUE(queue.Update(next) == false); // its slot was cancelled
}

TEST(RangeRequestQueueRules, EveryRequesterOfARangeIsHandedOutOnceWhenItEnds)
{
    RangeRequestQueue queue;
    const HWND a = reinterpret_cast<HWND>(0x10);
    const HWND b = reinterpret_cast<HWND>(0x20);
    const int id = queue.Add(100, 110, 2, {a, 0x8003});
    RangeRequest taken{};
    ASSERT_TRUE(queue.TakeNext(&taken));
    taken.state = kRequestRunning;
    ASSERT_TRUE(queue.Update(taken));
    // Joins while it runs, once per window and message; no window, no place.
    EXPECT_EQ(queue.Add(100, 110, 2, {b, 0x8003}), id);
    EXPECT_EQ(queue.Add(100, 110, 2, {a, 0x8003}), id);
    EXPECT_EQ(queue.Add(100, 110, 2, {a, 0x8004}), id);
    EXPECT_EQ(queue.Add(100, 110, 2), id);
    // The loader's own copy, taken before the joins, must not drop them.
    ASSERT_TRUE(queue.Update(taken));
    RangeRequest ended{};
    ASSERT_TRUE(queue.Finish(id, kRequestDone, &ended));
    ASSERT_EQ(ended.targetCount, 3);
    EXPECT_EQ(ended.targets[0].window, a);
    EXPECT_EQ(ended.targets[1].window, b);
    EXPECT_EQ(ended.targets[2].message, 0x8004u);
    EXPECT_EQ(queue.GetSlot(0).state, kRequestDone);
    // Asked again once done, the range starts afresh with its new requester.
    const int again = queue.Add(100, 110, 2, {b, 0x8003});
    EXPECT_NE(again, id);
    EXPECT_EQ(queue.GetSlot(0).targetCount, 1);
    EXPECT_FALSE(queue.Finish(id, kRequestDone, &ended));
}
