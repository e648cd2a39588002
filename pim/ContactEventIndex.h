#pragma once

#include <windows.h>

#include <vector>

class ContactItem;
class ItemPtrArray;
class PimItemCache;

// The contacts of a cache filed by the month and day of their birthdays and
// anniversaries, in the cache's order, so that a day's events read one or
// two short lists instead of every contact. It is built from the cache on
// the first query after a change, which the cache's change count tells; the
// cache's lock is held across a query.
class ContactEventIndex {
public:
    ContactEventIndex() = default;
    ContactEventIndex(const ContactEventIndex&) = delete;
    ContactEventIndex& operator=(const ContactEventIndex&) = delete;

    // The contacts with an event on the date, in the cache's order, added to
    // the array; the number added.
    int Collect(const PimItemCache& cache, const SYSTEMTIME& date, ItemPtrArray* array);

private:
    struct Entry {
        int order;
        ContactItem* contact;
    };
    static int Bucket(int month, int day) { return month * 32 + day; }
    static constexpr int kBuckets = 13 * 32;

    void Build(const PimItemCache& cache);

    bool m_built = false;
    LONG m_changes = 0;
    // Bucket b holds m_entries[m_first[b]] up to m_entries[m_first[b + 1]].
    std::vector<int> m_first;
    std::vector<Entry> m_entries;
};
