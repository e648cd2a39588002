#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/Volume.h"

#include <gtest/gtest.h>

using namespace tarvel::pimstore;

namespace {

std::string Link(CEOID item, uint32_t category)
{
    std::string props;
    SetU32(props, kAssocItemProp, item);
    SetU32(props, kAssocCategoryProp, category);
    return props;
}

// What a walk of every link record finds for the item.
std::vector<CEOID> Walk(const Database& links, CEOID item)
{
    std::vector<CEOID> records;
    links.ForEach([&](const RecordRef& r) {
        if (GetU32(r.Props(), kAssocItemProp) == item)
            records.push_back(r.Oid());
    });
    return records;
}

} // namespace

TEST(CategoryLinks, TheLookUpByItemAgreesWithAWalkThroughEveryChange)
{
    VolumeData data = VolumeData::CreateDefault();
    const Database& links = data.dbs[kCategoryAssocDb];
    const CEOID items[] = {0x40000020, 0x40000021, 0x80000022};
    auto agree = [&](const char* when) {
        for (CEOID item : items)
            EXPECT_EQ(links.LinksOfItem(item), Walk(links, item)) << when << " " << item;
    };
    CEOID moved = 0;
    {
        Transaction t(data);
        for (uint32_t category = 1; category <= 3; ++category)
            t.Put(kCategoryAssocDb, t.NewOid(), Link(items[0], category));
        moved = t.NewOid();
        t.Put(kCategoryAssocDb, moved, Link(items[1], 1));
    }
    agree("made");
    {
        Transaction t(data);
        t.Put(kCategoryAssocDb, moved, Link(items[2], 1)); // the record now links another item
        t.Remove(kCategoryAssocDb, 12);
        t.Put(kCategoryAssocDb, t.NewOid(), Link(items[1], 2));
    }
    agree("changed");
    EXPECT_EQ(links.LinksOfItem(items[2]), std::vector<CEOID>{moved});
    {
        Transaction t(data);
        t.Remove(kCategoryAssocDb, moved);
        t.Put(kCategoryAssocDb, t.NewOid(), Link(items[0], 4));
        t.Rollback();
    }
    agree("rolled back");
    EXPECT_EQ(links.LinksOfItem(items[2]), std::vector<CEOID>{moved});
}
