/*
 * Joins three sets in memory: the category names by id, the links from items to categories, and
 * the items of the list. Both databases are walked once by ForEachRecord through one shared
 * buffer. The links are then sorted by item oid, so that each item finds its own by binary search
 * instead of another pass over the store.
 */
#include "pim/StoreCategories.h"

#include <algorithm>
#include <unordered_map>
#include <utility>
#include <vector>

#include "pim/CCedbDatabase.h"
#include "pim/PimItem.h"

namespace {

constexpr CEPROPID kPropCategoryId = 0x00010066;
constexpr CEPROPID kPropCategoryName = 0x0002001F;
constexpr CEPROPID kPropAssocCategoryId = 0x00020003;
constexpr CEPROPID kPropAssocItemOid = 0x00010013;
constexpr DWORD kBufferBytes = 2048;
constexpr int kNameChars = 64;

struct CategoryName {
    wchar_t text[kNameChars];
};

// Walks every record of the database, handing each record's properties on.
template <class Visit> void ForEachRecord(int kind, BYTE* buffer, Visit visit)
{
    CCedbDatabase db;
    // A database that does not open has its visit skipped, which leaves the caller's result empty.
    if (OpenPimDatabase(&db, kind, false, 0, 0, nullptr, 0) == INVALID_HANDLE_VALUE)
        return;
    CEDBASEINFOEX info{};
    const int records = db.GetInfo(&info, true) ? static_cast<int>(info.dwNumRecords) : 0;
    db.SeekFirst();
    for (int i = 0; i < records; ++i) {
        // The properties and their strings live in this buffer and are wiped for the next record,
        // so a visitor must copy what it wants to keep.
        ZeroMemory(buffer, kBufferBytes);
        LPBYTE target = buffer;
        DWORD size = kBufferBytes;
        WORD count = 0;
        // No property list is given, so the whole record is read. The buffer may not grow: a
        // record above 2048 bytes fails the read and is passed over.
        if (CeReadRecordPropsEx(db.GetHandle(), 0, &count, nullptr, &target, &size, nullptr))
            visit(reinterpret_cast<const CEPROPVAL*>(buffer), count);
        db.SeekNext();
    }
}

} // namespace

void AttachStoreCategories(PimItem* head)
{
    BYTE* buffer = static_cast<BYTE*>(LocalAlloc(LPTR, kBufferBytes));
    if (!buffer)
        return;
    std::unordered_map<long, CategoryName> names;
    ForEachRecord(kDbCategoryMain, buffer, [&](const CEPROPVAL* props, WORD count) {
        bool hasId = false, hasName = false;
        long id = 0;
        CategoryName name{};
        for (WORD p = 0; p < count; ++p) {
            if (props[p].wFlags & CEDB_PROPNOTFOUND)
                continue;
            if (props[p].propid == kPropCategoryId) {
                hasId = true;
                // Converted to long, the type in which the links hold their category id, so that
                // the lookup by id matches.
                id = static_cast<long>(props[p].val.ulVal);
            } else if (props[p].propid == kPropCategoryName && props[p].val.lpwstr &&
                       props[p].val.lpwstr[0]) {
                hasName = true;
                // Copies at most 63 characters; the zeroed struct supplies the terminator for a
                // longer name.
                wcsncpy(name.text, props[p].val.lpwstr, kNameChars - 1);
            }
        }
        // A record counts only with both parts. If an id occurs twice, emplace keeps the first
        // name.
        if (hasId && hasName)
            names.emplace(id, name);
    });
    // Without names no link could be resolved, so the second database is not opened.
    if (names.empty()) {
        LocalFree(buffer);
        return;
    }
    // Only the links of the list's own items are kept, in one block: the
    // store links items of every kind, and a node per link would stay in
    // the heap's free lists after the load.
    std::vector<CEOID> oids;
    for (PimItem* item = head; item; item = item->next)
        oids.push_back(item->GetOid());
    // The binary search on each link below needs this order.
    std::sort(oids.begin(), oids.end());
    std::vector<std::pair<CEOID, long>> uses;
    ForEachRecord(kDbCategoryAssoc, buffer, [&](const CEPROPVAL* props, WORD count) {
        bool hasId = false, hasOid = false;
        long id = 0;
        CEOID oid = 0;
        for (WORD p = 0; p < count; ++p) {
            if (props[p].wFlags & CEDB_PROPNOTFOUND)
                continue;
            if (props[p].propid == kPropAssocCategoryId) {
                hasId = true;
                id = props[p].val.lVal;
            } else if (props[p].propid == kPropAssocItemOid) {
                hasOid = true;
                oid = props[p].val.ulVal;
            }
        }
        if (hasId && hasOid && std::binary_search(oids.begin(), oids.end(), oid))
            uses.emplace_back(oid, id);
    });
    // The links are held by value, so the buffer is no longer needed for the join.
    LocalFree(buffer);
    // Stable: each item's uses stay in the order the store recorded them.
    std::stable_sort(uses.begin(), uses.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (PimItem* item = head; item; item = item->next) {
        // Finds the item's first link; the loop then runs to the next oid. With links (5,2),
        // (5,1), (9,3), item 5 gets category 2, then 1.
        auto first = std::lower_bound(
            uses.begin(), uses.end(), item->GetOid(),
            [](const std::pair<CEOID, long>& use, CEOID oid) { return use.first < oid; });
        for (auto use = first; use != uses.end() && use->first == item->GetOid(); ++use) {
            auto name = names.find(use->second);
            // A link to a category without a name is skipped.
            if (name != names.end())
                item->Categories().Add(name->second.text, false);
        }
    }
}
