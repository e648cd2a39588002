#include "pim/StoreCategories.h"

#include <unordered_map>
#include <vector>

#include "core/LocalMemory.h"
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
    if (OpenPimDatabase(&db, kind, false, 0, 0, nullptr, 0) == INVALID_HANDLE_VALUE)
        return;
    CEDBASEINFOEX info{};
    const int records = db.GetInfo(&info, true) ? static_cast<int>(info.dwNumRecords) : 0;
    db.SeekFirst();
    for (int i = 0; i < records; ++i) {
        ZeroMemory(buffer, kBufferBytes);
        LPBYTE target = buffer;
        DWORD size = kBufferBytes;
        WORD count = 0;
        if (CeReadRecordPropsEx(db.GetHandle(), 0, &count, nullptr, &target, &size, nullptr))
            visit(reinterpret_cast<const CEPROPVAL*>(buffer), count);
        db.SeekNext();
    }
}

}  // namespace

void AttachStoreCategories(PimItem* head)
{
    LocalMemory block(LPTR, kBufferBytes);
    BYTE* buffer = block.As<BYTE>();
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
                id = static_cast<long>(props[p].val.ulVal);
            } else if (props[p].propid == kPropCategoryName && props[p].val.lpwstr &&
                       props[p].val.lpwstr[0]) {
                hasName = true;
                wcsncpy(name.text, props[p].val.lpwstr, kNameChars - 1);
            }
        }
        if (hasId && hasName)
            names.emplace(id, name);
    });
    if (names.empty())
        return;
    std::unordered_map<CEOID, std::vector<long>> uses;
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
        if (hasId && hasOid)
            uses[oid].push_back(id);
    });
    block.Reset();
    for (PimItem* item = head; item; item = item->next) {
        auto found = uses.find(item->GetOid());
        if (found == uses.end())
            continue;
        // In the order the store recorded the uses.
        const std::vector<long>& ids = found->second;
        for (long id : ids) {
            auto name = names.find(id);
            if (name != names.end())
                item->Categories().Add(name->second.text, false);
        }
    }
}
