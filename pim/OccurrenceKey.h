#pragma once

#include <windows.h>

#include <pimstore.h>

#include <cstdint>
#include <cstring>

// An occurrence of an appointment as the caches compare them: its oid and
// its exact start. Starts compare as doubles do, so -0 and +0 are one key
// and a NaN start has none (it equals nothing).
struct OccurrenceKey {
    CEOID oid = 0;
    std::uint64_t startBits = 0;

    static bool Make(CEOID oid, double start, OccurrenceKey* key)
    {
        if (start != start)
            return false;
        if (start == 0)
            start = 0;
        key->oid = oid;
        std::memcpy(&key->startBits, &start, sizeof start);
        return true;
    }
    bool operator==(const OccurrenceKey& other) const
    {
        return oid == other.oid && startBits == other.startBits;
    }
};

struct OccurrenceKeyHash {
    std::size_t operator()(const OccurrenceKey& key) const
    {
        const std::uint64_t mixed = (key.startBits ^ (key.startBits >> 29)) * 0x9E3779B97F4A7C15ull;
        return static_cast<std::size_t>(mixed ^ key.oid);
    }
};
