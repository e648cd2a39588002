#pragma once

#include "platform/pimstore/store/VolumeData.h"

#include <memory>
#include <string>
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

// Orders records by one or more keys; records without a key's property go
// last (first with CEDB_SORT_UNKNOWNFIRST); equal records keep oid order.
struct KeyedRecord {
    CEOID oid = 0;
    std::vector<std::string> keys;
    std::vector<bool> missing;
};
void SortKeyed(std::vector<KeyedRecord>& records, const std::vector<SortKey>& keys);

bool SpecFromCe(const SORTORDERSPECEX& in, SortSpec& out);
void SpecToCe(const SortSpec& in, SORTORDERSPECEX& out);

} // namespace tarvel::pimstore
