#pragma once

#include "platform/pimstore/store/VolumeData.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::pimstore {

struct CachedOrder {
    bool natural = true;
    SortSpec spec;
    uint64_t stamp = 0;
    std::shared_ptr<const std::vector<CEOID>> oids;
};

// The oids of a database's records in the order of spec (their own order
// when spec is null). The result is kept with the database until it changes.
std::shared_ptr<const std::vector<CEOID>> OrderedOids(const Database& db, const SortSpec* spec);

// Bytes that compare (as unsigned bytes) in the order a sort key asks for
// the value; texts go through the user's locale.
std::string SortKeyOf(CEPROPID tag, const char* data, uint32_t size, DWORD flags);

// Records to be ordered by one or more sort keys: records without a key's
// property go last (first with CEDB_SORT_UNKNOWNFIRST), and equal records
// keep oid order. Every record's keys are kept in one buffer: a list of
// keys for each record left three small blocks a record on the device
// heap's free lists after each sort (half a megabyte for 5,000 contacts),
// which only later blocks of their sizes ever took again.
class KeyedRecords {
public:
    // keys must outlive the object.
    KeyedRecords(const std::vector<SortKey>& keys, size_t records);

    // The next record: its oid and its properties, whose values give its keys.
    void Add(CEOID oid, std::string_view props);
    // The oids of the records added, in order.
    std::vector<CEOID> Sorted() const;

private:
    static constexpr uint32_t kMissing = 0xFFFFFFFF;
    // Where a key's bytes lie in m_bytes; size kMissing when the record
    // lacks the property.
    struct Span {
        uint32_t at;
        uint32_t size;
    };

    const std::vector<SortKey>& m_keys;
    std::vector<CEOID> m_oids;
    std::vector<Span> m_spans; // m_keys.size() a record
    std::string m_bytes;
};

bool SpecFromCe(const SORTORDERSPECEX& in, SortSpec& out);
void SpecToCe(const SortSpec& in, SORTORDERSPECEX& out);

} // namespace tarvel::pimstore
