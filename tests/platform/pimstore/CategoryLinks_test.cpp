/*
 * Checks that asking a Database for the links of an item gives the same record ids, in the same
 * order, as reading every record of kCategoryAssocDb. The tests build link records through a
 * Transaction or a Volume, change them by rewriting, removing and adding, and compare LinksOfItem
 * with a plain walk after each stage. They also follow the look-up through rollback, copying, and
 * closing and reopening a volume. The last test damages the serialized links and expects them to
 * be refused while the records still load.
 */
#include "platform/pimstore/store/CategoryLinks.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/StoreFile.h"
#include "platform/pimstore/store/Volume.h"

#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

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
    // The ids come out in ForEach order, and comparing vectors is order-sensitive, so LinksOfItem
    // has to return its ids in that order too.
    links.ForEach([&](const RecordRef& r) {
        if (GetU32(r.Props(), kAssocItemProp) == item)
            records.push_back(r.Oid());
    });
    return records;
}

void ExpectAgreement(const Database& links, const std::vector<CEOID>& items, const char* when)
{
    for (CEOID item : items)
        EXPECT_EQ(links.LinksOfItem(item), Walk(links, item)) << when << " " << item;
}

// Items 0x40000000 + i, each with i % 4 links (none for every fourth).
VolumeData LinkedData(int itemCount, std::vector<CEOID>& items)
{
    VolumeData data = VolumeData::CreateDefault();
    Transaction t(data);
    for (int i = 0; i < itemCount; ++i) {
        items.push_back(0x40000000u + static_cast<CEOID>(i));
        // The loop starts at 1, so i % 4 == 0 writes nothing. Four items in a row give 0 + 1 + 2 +
        // 3 = 6 links, so 800 items make 1200.
        for (uint32_t category = 1; category <= static_cast<uint32_t>(i % 4); ++category)
            t.Put(kCategoryAssocDb, t.NewOid(), Link(items.back(), category));
    }
    return data;
}

} // namespace

TEST(CategoryLinks, TheLookUpByItemAgreesWithAWalkThroughEveryChange)
{
    VolumeData data = VolumeData::CreateDefault();
    // A reference into data, so each check below sees what the latest transaction left.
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
        // Putting under an id already in use replaces that record. The look-up must drop it from
        // items[1] as well as add it to items[2].
        t.Put(kCategoryAssocDb, moved, Link(items[2], 1)); // the record now links another item
        t.Remove(kCategoryAssocDb, 12);
        t.Put(kCategoryAssocDb, t.NewOid(), Link(items[1], 2));
    }
    agree("changed");
    EXPECT_EQ(links.LinksOfItem(items[2]), std::vector<CEOID>{moved});
    {
        Transaction t(data);
        // Both directions of undo are covered: the removed link must come back for items[2], and
        // the added one must vanish from items[0].
        t.Remove(kCategoryAssocDb, moved);
        t.Put(kCategoryAssocDb, t.NewOid(), Link(items[0], 4));
        t.Rollback();
    }
    agree("rolled back");
    EXPECT_EQ(links.LinksOfItem(items[2]), std::vector<CEOID>{moved});
}

TEST(CategoryLinks, TheLinksComeFromTheFileAndFollowTheJournal)
{
    tarvel::test::TempDir dir;
    StoreError error;
    std::vector<CEOID> items;
    std::vector<CEOID> firstLinks;
    {
        auto volume = Volume::Open(dir.Path(), error);
        ASSERT_TRUE(volume);
        // The first 300 items are written in bulk and the three later changes one by one, so
        // reopening has both stored links and journal entries to combine.
        volume->BeginBulk();
        ASSERT_EQ(volume->Write([&](Transaction& t) {
            for (int i = 0; i < 300; ++i) {
                items.push_back(0x40000000u + static_cast<CEOID>(i));
                // With i % 3 links each, items[2] has two, while items[0] and items[3] have none.
                for (uint32_t category = 1; category <= static_cast<uint32_t>(i % 3); ++category)
                    t.Put(kCategoryAssocDb, t.NewOid(), Link(items.back(), category));
            }
            return S_OK;
        }),
                  S_OK);
        ASSERT_EQ(volume->EndBulk(), S_OK);
        volume->Read([&](const VolumeData& data) {
            firstLinks = data.dbs[kCategoryAssocDb].LinksOfItem(items[2]);
        });
        ASSERT_EQ(firstLinks.size(), 2u);
        // Into the journal: a link moved to another item, one removed, one added.
        auto change = [&](const std::function<void(Transaction&)>& f) {
            ASSERT_EQ(volume->Write([&](Transaction& t) {
                f(t);
                return S_OK;
            }),
                      S_OK);
        };
        // items[3] gains its first link here. With the next change taking the other record,
        // items[2] ends with none, which the last check after reopening relies on.
        change([&](Transaction& t) { t.Put(kCategoryAssocDb, firstLinks[0], Link(items[3], 7)); });
        change([&](Transaction& t) { t.Remove(kCategoryAssocDb, firstLinks[1]); });
        change([&](Transaction& t) { t.Put(kCategoryAssocDb, t.NewOid(), Link(items[0], 5)); });
    }
    auto reopened = Volume::Open(dir.Path(), error);
    ASSERT_TRUE(reopened);
    reopened->Read([&](const VolumeData& data) {
        const Database& links = data.dbs[kCategoryAssocDb];
        // Holding a shared_ptr keeps this object alive, so the later pointer comparison cannot
        // match a new object placed at the same address.
        const std::shared_ptr<CategoryLinks> fromFile = links.links;
        // Checked before the first look-up, so that it shows the state opening left behind. Equal
        // stamps mean the links are current with the records.
        EXPECT_TRUE(fromFile && links.linksStamp == links.stamp)
            << "the links come from the file, brought up to date by the journal";
        ExpectAgreement(links, items, "after the journal");
        EXPECT_EQ(links.links, fromFile) << "nothing was made again from the records";
        EXPECT_TRUE(links.LinksOfItem(items[2]).empty());
    });
}

TEST(CategoryLinks, ManyChangesAndCopiesKeepTheLookUpInStep)
{
    std::vector<CEOID> items;
    VolumeData data = LinkedData(800, items);
    const Database& links = data.dbs[kCategoryAssocDb];
    ExpectAgreement(links, items, "made");
    const VolumeData before = data;
    std::vector<CEOID> records;
    // The ids are collected first, so the records are not changed while ForEach is walking them.
    links.ForEach([&](const RecordRef& r) { records.push_back(r.Oid()); });
    // More changes than the index keeps beside its base before it is made whole.
    Transaction t(data);
    // Of 1200 records, 400 are removed and 800 are pointed at other items. For example, i = 115
    // gives 805 % 800, so that record moves to items[5].
    for (size_t i = 0; i < records.size(); ++i) {
        if (i % 3 == 0)
            t.Remove(kCategoryAssocDb, records[i]);
        else
            t.Put(kCategoryAssocDb, records[i], Link(items[(i * 7) % items.size()], 9));
    }
    ASSERT_GT(records.size(), 1100u);
    ExpectAgreement(links, items, "changed");
    // The copy must still answer from its own records, untouched by changes made to data.
    ExpectAgreement(before.dbs[kCategoryAssocDb], items, "a copy made before the changes");
}

TEST(CategoryLinks, AFileSectionThatDoesNotFitTheRecordsIsRefused)
{
    std::vector<CEOID> items;
    const VolumeData data = LinkedData(40, items);
    const Database& db = data.dbs[kCategoryAssocDb];
    const std::string good = CategoryLinks::Build(db)->Serialize();
    // The unaltered bytes must be accepted, or the refusals below would prove nothing.
    ASSERT_TRUE(CategoryLinks::Deserialize(good, db, nullptr));
    // A link takes 8 bytes, the item in field 0 and the record id in field 1. Link 1, field 1 is
    // therefore at offset 12.
    auto patched = [&](size_t link, size_t field, uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + link * 8 + field * 4, &value, 4);
        return bytes;
    };
    uint32_t firstRecord = 0;
    std::memcpy(&firstRecord, good.data() + 4, 4);
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a link short", good.substr(0, good.size() - 8)},
        {"cut within a link", good.substr(0, good.size() - 4)},
        {"a record of no link", patched(0, 1, firstRecord + 0x1000)},
        {"out of order", patched(0, 0, 0x7FFFFFFF)},
        {"a record twice", patched(1, 1, firstRecord)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(CategoryLinks::Deserialize(c.bytes, db, nullptr)) << c.name;

    // In a file, such a section is left out and the links made from the records.
    std::string file = SerializeStore(data);
    const size_t at = file.find(good);
    ASSERT_NE(at, std::string::npos);
    // Flips one bit inside the first link's item id, leaving the length of the section and the
    // records alone.
    file[at + 1] ^= 0x01;
    VolumeData read;
    StoreError error;
    ASSERT_TRUE(ParseStore(file, read, error)) << "the records are whole";
    EXPECT_FALSE(read.dbs[kCategoryAssocDb].links);
    ExpectAgreement(read.dbs[kCategoryAssocDb], items, "damaged section");
}
