/*
 * Finds the contacts with a birthday or anniversary on a date by reading the bucket of its month
 * and day instead of walking the cache's list. Collect has Build refile every contact when the
 * cache's change count has moved, then merges the buckets in list order and lets each contact
 * confirm the hit. The entries are bare pointers into the cache, which is why its lock has to be
 * held throughout.
 */
#include "pim/ContactEventIndex.h"

#include "core/DateTime.h"
#include "pim/ContactItem.h"
#include "pim/ItemPtrArray.h"
#include "pim/PimItemCache.h"

namespace {

// The bucket of an event, or -1 for a date no day can show.
int EventBucket(const SYSTEMTIME& event, double eventDay)
{
    if (eventDay == kNoDate || event.wMonth < 1 || event.wMonth > 12 || event.wDay < 1 ||
        event.wDay > 31)
        return -1;
    // Must give the same number as Bucket in the class, which Collect looks up with: 29 February
    // is 2 * 32 + 29 = 93, and 31 December is 415, the last index below kBuckets.
    return event.wMonth * 32 + event.wDay;
}

} // namespace

void ContactEventIndex::Build(const PimItemCache& cache)
{
    m_changes = cache.GetChangeCount();
    std::vector<int> counts(kBuckets + 1, 0);
    std::vector<Entry> filed;
    std::vector<int> buckets;
    int order = 0;
    for (PimItem* item = cache.GetHead(); item; item = item->next, ++order) {
        auto* contact = static_cast<ContactItem*>(item);
        if (contact->IsDeleted())
            continue;
        const int birthday = EventBucket(contact->GetBirthday(), contact->GetBirthdayDay());
        const int anniversary =
            EventBucket(contact->GetAnniversary(), contact->GetAnniversaryDay());
        // Two events on one day file the contact once in that bucket.
        for (int bucket : {birthday, anniversary == birthday ? -1 : anniversary}) {
            if (bucket < 0)
                continue;
            ++counts[static_cast<size_t>(bucket)];
            filed.push_back({order, contact});
            buckets.push_back(bucket);
        }
    }
    m_first.assign(kBuckets + 1, 0);
    for (int b = 0; b < kBuckets; ++b)
        m_first[static_cast<size_t>(b + 1)] =
            m_first[static_cast<size_t>(b)] + counts[static_cast<size_t>(b)];
    m_entries.assign(filed.size(), Entry{0, nullptr});
    // Filling from each bucket's start in list order keeps its entries sorted by order, which the
    // merge in Collect relies on.
    std::vector<int> next(m_first.begin(), m_first.end() - 1);
    for (size_t i = 0; i < filed.size(); ++i)
        m_entries[static_cast<size_t>(next[static_cast<size_t>(buckets[i])]++)] = filed[i];
    m_built = true;
}

int ContactEventIndex::Collect(const PimItemCache& cache, const SYSTEMTIME& date,
                               ItemPtrArray* array)
{
    if (!m_built || m_changes != cache.GetChangeCount())
        Build(cache);
    if (date.wMonth < 1 || date.wMonth > 12 || date.wDay < 1 || date.wDay > 31)
        return 0;
    auto range = [this](int bucket, const Entry*& begin, const Entry*& end) {
        begin = m_entries.data() + m_first[static_cast<size_t>(bucket)];
        end = m_entries.data() + m_first[static_cast<size_t>(bucket + 1)];
    };
    const Entry *a = nullptr, *aEnd = nullptr, *b = nullptr, *bEnd = nullptr;
    range(Bucket(date.wMonth, date.wDay), a, aEnd);
    // Events of 29 February fall on the 28th in other years.
    if (date.wMonth == 2 && date.wDay == 28)
        range(Bucket(2, 29), b, bEnd);
    int added = 0;
    int last = -1;
    while (a != aEnd || b != bEnd) {
        const Entry* entry = (b == bEnd || (a != aEnd && a->order < b->order)) ? a++ : b++;
        // A birthday on the 28th and an anniversary on the 29th put one contact in both lists;
        // equal orders meet here one after the other.
        if (entry->order == last)
            continue;
        last = entry->order;
        // On 28 February 2024 the entries of the 29th are read too, and GetEventsOn turns them
        // away because that year has a 29th.
        if (entry->contact->IsDeleted() ||
            !entry->contact->GetEventsOn(date, nullptr, nullptr, nullptr, nullptr))
            continue;
        if (array)
            array->Add(entry->contact);
        ++added;
    }
    return added;
}
