/*
 * Answers which link records belong to an item without reading the database. An index comes from
 * Build or Deserialize as a sorted base list; Note then lays changes over it in a map, whose
 * entries override the base links of the same record. Of consults both, and Merged folds them into
 * one list for Serialize and for the new base that Note makes when the map grows too large.
 */
#include "platform/pimstore/store/CategoryLinks.h"

#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/VolumeData.h"

#include <algorithm>
#include <cstring>

namespace tarvel::pimstore {

namespace {

// Past this many changed records the index is made whole again: a look-up
// walks the changed ones, and the merge costs one pass over the links.
constexpr size_t kMostChanged = 1024;

// A sum of the records' ids, to tell a file's links of other records from
// the database's own without a look-up per link.
uint64_t RecordSum(const Database& db)
{
    // A sum does not depend on order, which matters because the links are sorted by item while the
    // slots are walked by segment.
    uint64_t sum = 0;
    for (const auto& [key, seg] : db.segments)
        for (const RecordSlot& slot : seg->Slots())
            sum += slot.oid;
    return sum;
}

} // namespace

std::shared_ptr<CategoryLinks> CategoryLinks::Build(const Database& db)
{
    std::vector<Link> links;
    links.reserve(db.count);
    db.ForEach([&](const RecordRef& r) {
        links.push_back({GetU32(r.Props(), kAssocItemProp), r.Oid()});
    });
    std::sort(links.begin(), links.end());
    auto index = std::make_shared<CategoryLinks>();
    index->SetBase(std::move(links));
    return index;
}

void CategoryLinks::SetBase(std::vector<Link> links)
{
    // The span is pointed at the new list before m_keep lets go of the old one. Moving the shared
    // pointer leaves the vector where it is, so the span stays valid.
    auto own = std::make_shared<const std::vector<Link>>(std::move(links));
    m_base = *own;
    m_keep = std::move(own);
    m_changed.clear();
}

// With base (item 10, record 1), (10, 2), (20, 3) and changes 2 to item 20 and 3 to 0, the result
// is (10, 1), (20, 2): records 2 and 3 lose their base links, and 3 gets no new one.
std::vector<CategoryLinks::Link> CategoryLinks::Merged() const
{
    std::vector<Link> changed;
    for (const auto& [record, item] : m_changed)
        if (item)
            changed.push_back({item, record});
    std::sort(changed.begin(), changed.end());
    std::vector<Link> merged;
    merged.reserve(m_base.size() + changed.size());
    auto kept = [&](const Link& link) { return !m_changed.contains(link.record); };
    auto base = m_base.begin();
    for (const Link& link : changed) {
        for (; base != m_base.end() && *base < link; ++base)
            if (kept(*base))
                merged.push_back(*base);
        merged.push_back(link);
    }
    for (; base != m_base.end(); ++base)
        if (kept(*base))
            merged.push_back(*base);
    return merged;
}

std::string CategoryLinks::Serialize() const
{
    const std::vector<Link> links = Merged();
    return std::string(reinterpret_cast<const char*>(links.data()), links.size() * sizeof(Link));
}

std::shared_ptr<CategoryLinks> CategoryLinks::Deserialize(std::string_view bytes,
                                                          const Database& db,
                                                          std::shared_ptr<const void> file)
{
    // The bytes are used in place as Link values, so they must be aligned for Link as well as hold
    // one link per record.
    if (bytes.size() % sizeof(Link) != 0 || bytes.size() / sizeof(Link) != db.count ||
        reinterpret_cast<uintptr_t>(bytes.data()) % alignof(Link) != 0)
        return nullptr;
    const std::span<const Link> links(reinterpret_cast<const Link*>(bytes.data()),
                                      bytes.size() / sizeof(Link));
    uint64_t sum = 0;
    for (size_t i = 0; i < links.size(); ++i) {
        // Strictly rising order is what the binary search in Of relies on, and it also rules out
        // the same link twice.
        if (links[i].record == 0 || (i > 0 && !(links[i - 1] < links[i])))
            return nullptr;
        sum += links[i].record;
    }
    if (sum != RecordSum(db))
        return nullptr;
    auto index = std::make_shared<CategoryLinks>();
    // The links are not copied, so file must own the memory that bytes points into; m_keep holds
    // it as long as the index needs it.
    index->m_base = links;
    index->m_keep = std::move(file);
    return index;
}

void CategoryLinks::Note(CEOID record, CEOID item)
{
    // An item of 0 is stored and not erased, since the entry is what hides the record's base link.
    // The 1025th distinct record sets off the merge.
    m_changed[record] = item;
    if (m_changed.size() > kMostChanged)
        SetBase(Merged());
}

std::vector<CEOID> CategoryLinks::Of(CEOID item) const
{
    std::vector<CEOID> records;
    // Record 0 sorts before the item's real links, so the search lands on the first of them. item
    // itself must not be 0, which marks gone records in m_changed.
    auto first = std::lower_bound(m_base.begin(), m_base.end(), Link{item, 0});
    for (auto it = first; it != m_base.end() && it->item == item; ++it)
        if (!m_changed.contains(it->record))
            records.push_back(it->record);
    for (const auto& [record, now] : m_changed)
        if (now == item)
            records.push_back(record);
    // Base and changed records come from two separate walks, so their ids can interleave: 1 from
    // the base and 3 and 2 from changes must come out as 1, 2, 3.
    std::sort(records.begin(), records.end());
    return records;
}

} // namespace tarvel::pimstore
