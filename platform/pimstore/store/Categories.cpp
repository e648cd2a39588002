/*
 * Turns an item's category names into records of two databases: one gives a name its id, the other
 * links items to ids. SplitCategories makes the list from text, SyncItemCategories finds or
 * creates the ids and then removes and adds links until they match, and RemoveItemCategories drops
 * an item's links. Nothing here removes a category record, so JoinStoreCategories can list names
 * that no item uses.
 */
#include "platform/pimstore/store/Categories.h"

#include "platform/pimstore/store/Props.h"

#include <algorithm>

namespace tarvel::pimstore {

namespace {

std::wstring_view Trim(std::wstring_view text)
{
    while (!text.empty() && (text.front() == L' ' || text.front() == L'\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == L' ' || text.back() == L'\t'))
        text.remove_suffix(1);
    return text;
}

} // namespace

bool EqualNoCase(std::wstring_view a, std::wstring_view b)
{
    // The lengths are passed because a view need not end in a null. A failed compare returns 0,
    // which is not CSTR_EQUAL, so it counts as different.
    return CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.data(), static_cast<int>(a.size()),
                          b.data(), static_cast<int>(b.size())) == CSTR_EQUAL;
}

// Cuts off one part per turn, and the first spelling of a name wins: " Work ,, home,WORK" gives
// "Work" and "home".
std::vector<std::wstring> SplitCategories(std::wstring_view text)
{
    std::vector<std::wstring> names;
    while (!text.empty()) {
        size_t comma = text.find(L',');
        std::wstring_view part = Trim(text.substr(0, comma));
        // npos + 1 would wrap to 0 and hand back the same text, so the last part needs its own
        // case for the loop to end.
        text = comma == std::wstring_view::npos ? std::wstring_view() : text.substr(comma + 1);
        if (part.empty())
            continue;
        bool seen = std::any_of(names.begin(), names.end(),
                                [&](const std::wstring& n) { return EqualNoCase(n, part); });
        if (!seen)
            names.emplace_back(part);
    }
    return names;
}

// newItem may be set only for an item without link records: existing links are then not looked at,
// so they would stay and the wanted ones be put beside them.
void SyncItemCategories(Transaction& t, CEOID itemOid, const std::vector<std::wstring>& names,
                        bool newItem)
{
    std::vector<uint32_t> wanted;
    for (const std::wstring& name : names) {
        uint32_t id = 0;
        // Id 0 means not found yet; testing it first makes the first record with a matching name
        // win.
        t.Db(kCategoryMainDb).ForEach([&](const RecordRef& r) {
            if (id == 0 && EqualNoCase(GetText(r.Props(), kCategoryNameProp), name))
                id = GetU32(r.Props(), kCategoryIdProp);
        });
        if (id == 0) {
            id = t.NewCategoryId();
            std::string props;
            SetU32(props, kCategoryIdProp, id);
            SetText(props, kCategoryNameProp, name);
            SetU32(props, kCategoryFlagsProp, 0);
            t.Put(kCategoryMainDb, t.NewOid(), props);
        }
        if (std::find(wanted.begin(), wanted.end(), id) == wanted.end())
            wanted.push_back(id);
    }

    std::vector<std::pair<CEOID, uint32_t>> present; // assoc record, category id
    // A new item has no records yet; not looking spares a large store a walk
    // of the whole database for each new item.
    if (!newItem)
        for (CEOID record : t.Db(kCategoryAssocDb).LinksOfItem(itemOid))
            present.emplace_back(
                record, GetU32(t.Db(kCategoryAssocDb).Find(record).Props(), kAssocCategoryProp));
    std::vector<uint32_t> kept;
    // With wanted 3 and 5 and present records a to 3, b to 3 and c to 4, a is kept, b goes as a
    // repeat, c goes as unwanted, and the loop below adds a record for 5.
    for (const auto& [record, id] : present) {
        bool keep = std::find(wanted.begin(), wanted.end(), id) != wanted.end() &&
                    std::find(kept.begin(), kept.end(), id) == kept.end();
        if (keep)
            kept.push_back(id);
        else
            t.Remove(kCategoryAssocDb, record);
    }
    for (uint32_t id : wanted) {
        if (std::find(kept.begin(), kept.end(), id) != kept.end())
            continue;
        std::string props;
        SetU32(props, kAssocItemProp, itemOid);
        SetU32(props, kAssocCategoryProp, id);
        t.Put(kCategoryAssocDb, t.NewOid(), props);
    }
}

void RemoveItemCategories(Transaction& t, CEOID itemOid)
{
    for (CEOID record : t.Db(kCategoryAssocDb).LinksOfItem(itemOid))
        t.Remove(kCategoryAssocDb, record);
}

std::wstring JoinStoreCategories(const VolumeData& data)
{
    std::wstring joined;
    data.dbs[kCategoryMainDb].ForEach([&](const RecordRef& r) {
        std::wstring name = GetText(r.Props(), kCategoryNameProp);
        if (name.empty())
            return;
        if (!joined.empty())
            joined += L", ";
        joined += name;
    });
    return joined;
}

} // namespace tarvel::pimstore
