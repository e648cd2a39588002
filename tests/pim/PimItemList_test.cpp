#include <gtest/gtest.h>

#include "pim/PimItemList.h"
#include "pim/TaskItem.h"

#include <vector>

namespace {

PimItem* NewItem(CEOID oid)
{
    auto* item = new TaskItem();
    item->SetOid(oid);
    return item;
}

// The oids from head to tail; a back link that does not mirror its forward
// link, or a tail that is not the last item, fails the test.
std::vector<CEOID> Order(const PimItemList& list)
{
    std::vector<CEOID> oids;
    PimItem* last = nullptr;
    for (PimItem* item = list.GetHead(); item; item = item->next) {
        EXPECT_EQ(item->prev, last) << "at oid " << item->GetOid();
        oids.push_back(item->GetOid());
        last = item;
    }
    EXPECT_EQ(list.GetTail(), last);
    return oids;
}

} // namespace

TEST(PimItemList, InsertAndUnlinkKeepBothLinksAtTheEndsAndInTheMiddle)
{
    PimItemList list;
    PimItem* two = NewItem(2);
    list.InsertBefore(nullptr, two); // into an empty list
    PimItem* four = NewItem(4);
    list.Append(four);
    list.InsertBefore(two, NewItem(1));
    list.InsertBefore(four, NewItem(3));
    list.InsertBefore(nullptr, NewItem(5)); // no position: at the end, not lost
    EXPECT_EQ(Order(list), (std::vector<CEOID>{1, 2, 3, 4, 5}));

    PimItem* head = list.GetHead();
    PimItem* tail = list.GetTail();
    for (PimItem* item : {head, tail, two}) {
        EXPECT_TRUE(list.Unlink(item));
        EXPECT_EQ(item->prev, nullptr);
        EXPECT_EQ(item->next, nullptr);
        delete item;
    }
    EXPECT_EQ(Order(list), (std::vector<CEOID>{3, 4}));
    EXPECT_FALSE(list.Unlink(nullptr));
    EXPECT_TRUE(list.Remove(four));
    EXPECT_EQ(Order(list), (std::vector<CEOID>{3}));
    list.Clear();
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.GetTail(), nullptr);
}

TEST(PimItemList, FindAndCountSkipItemsMarkedDeleted)
{
    PimItemList list;
    PimItem* old = NewItem(7);
    PimItem* fresh = NewItem(7);
    list.Append(old);
    list.Append(NewItem(8));
    list.Append(fresh);
    EXPECT_EQ(list.FindLive(7), old);
    old->SetDeleted(true);
    EXPECT_EQ(list.FindLive(7), fresh);
    EXPECT_EQ(list.FindLive(9), nullptr);
    EXPECT_EQ(list.Count(), 3);
    EXPECT_EQ(list.CountLive(), 2);
}
