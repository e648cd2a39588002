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
