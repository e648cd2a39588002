#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/SortOrder.h"

#include "pimstore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace tarvel::pimstore;

// Records ordered by one and by two keys: a record without a key's
// property goes last, or first when the key says so; a descending key turns
// only the values round; equal records keep oid order; the second key
// orders what the first leaves equal, each key read from its own place.
TEST(SortOrder, KeyedRecordsOrderByEachKeyInTurnThenByOid)
{
    struct Record {
        CEOID oid;
        const wchar_t* name; // null: no such property
        int number;          // negative: none
    };
    const Record records[] = {
        {5, L"b", 2}, {3, L"a", 2}, {4, nullptr, 1}, {1, L"b", 1}, {2, L"a", -1},
    };
    constexpr DWORD kNoCase = CEDB_SORT_CASEINSENSITIVE;
    struct Case {
        const char* name;
        std::vector<SortKey> keys;
        std::vector<CEOID> order;
    };
    const Case cases[] = {
        {"by name", {{PIMPR_FILEAS, kNoCase}}, {2, 3, 1, 5, 4}},
        {"unknown first", {{PIMPR_FILEAS, kNoCase | CEDB_SORT_UNKNOWNFIRST}}, {4, 2, 3, 1, 5}},
        {"descending", {{PIMPR_FILEAS, kNoCase | CEDB_SORT_DESCENDING}}, {1, 5, 2, 3, 4}},
        {"name, then number", {{PIMPR_FILEAS, kNoCase}, {PIMPR_BUSY_STATUS, 0}}, {3, 2, 1, 5, 4}},
        {"number descending, then name",
         {{PIMPR_BUSY_STATUS, CEDB_SORT_DESCENDING}, {PIMPR_FILEAS, kNoCase}},
         {3, 5, 1, 4, 2}},
    };
    for (const Case& c : cases) {
        KeyedRecords keyed(c.keys, 2);
        for (const Record& r : records) {
            std::string props;
            if (r.name)
                SetText(props, PIMPR_FILEAS, r.name);
            if (r.number >= 0)
                SetU32(props, PIMPR_BUSY_STATUS, r.number);
            keyed.Add(r.oid, props);
        }
        EXPECT_EQ(keyed.Sorted(), c.order) << c.name;
    }
}
