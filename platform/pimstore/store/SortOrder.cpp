#include "platform/pimstore/store/SortOrder.h"

#include "platform/pimstore/store/Props.h"

#include <algorithm>
#include <cstring>

namespace tarvel::pimstore {

namespace {

std::string BigEndian(uint64_t v, int bytes)
{
    std::string out(bytes, '\0');
    for (int i = bytes - 1; i >= 0; --i) {
        out[i] = static_cast<char>(v & 0xFF);
        v >>= 8;
    }
    return out;
}

} // namespace

std::string SortKeyOf(CEPROPID tag, const char* data, uint32_t size, DWORD flags)
{
    WORD type = TypeFromPropID(tag);
    switch (type) {
    case CEVT_LPWSTR: {
        int chars = static_cast<int>(size / sizeof(wchar_t));
        if (chars == 0)
            return std::string();
        std::wstring text(chars, L'\0');
        std::memcpy(text.data(), data, chars * sizeof(wchar_t));
        DWORD mapFlags =
            LCMAP_SORTKEY | ((flags & CEDB_SORT_CASEINSENSITIVE) ? NORM_IGNORECASE : 0);
        int n = LCMapStringW(LOCALE_USER_DEFAULT, mapFlags, text.c_str(), chars, nullptr, 0);
        std::string key(n > 0 ? n : 0, '\0');
        if (n > 0)
            LCMapStringW(LOCALE_USER_DEFAULT, mapFlags, text.c_str(), chars,
                         reinterpret_cast<LPWSTR>(key.data()), n);
        while (!key.empty() && key.back() == '\0')
            key.pop_back();
        return key;
    }
    case CEVT_I2:
    case CEVT_I4: {
        int32_t v = static_cast<int32_t>(ReadU32(data));
        return BigEndian(static_cast<uint32_t>(v) ^ 0x80000000u, 4);
    }
    case CEVT_UI2:
    case CEVT_UI4:
    case CEVT_BOOL:
    case CEVT_RECID:
        return BigEndian(ReadU32(data), 4);
    case CEVT_FILETIME: {
        uint64_t v;
        std::memcpy(&v, data, 8);
        // FILETIMEs hold the low half first.
        uint64_t low = v & 0xFFFFFFFFu, high = v >> 32;
        return BigEndian((high << 32) | low, 8);
    }
    case CEVT_R8: {
        uint64_t bits;
        std::memcpy(&bits, data, 8);
        bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
        return BigEndian(bits, 8);
    }
    default:
        return std::string(data, size);
    }
}

void SortKeyed(std::vector<KeyedRecord>& records, const std::vector<SortKey>& keys)
{
    std::stable_sort(records.begin(), records.end(),
                     [&](const KeyedRecord& a, const KeyedRecord& b) {
                         for (size_t k = 0; k < keys.size(); ++k) {
                             bool unknownFirst = (keys[k].flags & CEDB_SORT_UNKNOWNFIRST) != 0;
                             if (a.missing[k] != b.missing[k])
                                 return a.missing[k] == unknownFirst;
                             if (a.missing[k])
                                 continue;
                             int c = a.keys[k].compare(b.keys[k]);
                             if (c == 0)
                                 continue;
                             return (keys[k].flags & CEDB_SORT_DESCENDING) ? c > 0 : c < 0;
                         }
                         return a.oid < b.oid;
                     });
}

std::shared_ptr<const std::vector<CEOID>> OrderedOids(const Database& db, const SortSpec* spec)
{
    for (const auto& cached : db.orders) {
        bool same = spec ? (!cached->natural && cached->spec == *spec) : cached->natural;
        if (same && cached->stamp == db.stamp)
            return cached->oids;
    }
    auto oids = std::make_shared<std::vector<CEOID>>();
    oids->reserve(db.count);
    if (!spec) {
        db.ForEach([&](const RecordRef& r) { oids->push_back(r.Oid()); });
    } else {
        std::vector<KeyedRecord> keyed;
        keyed.reserve(db.count);
        db.ForEach([&](const RecordRef& r) {
            KeyedRecord k;
            k.oid = r.Oid();
            for (const SortKey& key : spec->keys) {
                auto ref = FindProp(r.Props(), key.prop);
                k.missing.push_back(!ref.has_value());
                k.keys.push_back(ref ? SortKeyOf(key.prop, ref->data, ref->size, key.flags)
                                     : std::string());
            }
            keyed.push_back(std::move(k));
        });
        SortKeyed(keyed, spec->keys);
        for (const KeyedRecord& k : keyed)
            oids->push_back(k.oid);
    }
    // Keep a few orders per database; the oldest makes room.
    auto entry = std::make_shared<CachedOrder>();
    entry->natural = spec == nullptr;
    if (spec)
        entry->spec = *spec;
    entry->stamp = db.stamp;
    entry->oids = oids;
    db.orders.erase(
        std::remove_if(db.orders.begin(), db.orders.end(),
                       [&](const std::shared_ptr<CachedOrder>& c) { return c->stamp != db.stamp; }),
        db.orders.end());
    if (db.orders.size() >= 4)
        db.orders.erase(db.orders.begin());
    db.orders.push_back(entry);
    return oids;
}

bool SpecFromCe(const SORTORDERSPECEX& in, SortSpec& out)
{
    if (in.wNumProps == 0 || in.wNumProps > CEDB_MAXSORTPROP)
        return false;
    out.keyFlags = in.wKeyFlags;
    out.keys.clear();
    for (WORD i = 0; i < in.wNumProps; ++i)
        out.keys.push_back(SortKey{in.rgPropID[i], in.rgdwFlags[i]});
    return true;
}

void SpecToCe(const SortSpec& in, SORTORDERSPECEX& out)
{
    std::memset(&out, 0, sizeof(out));
    out.wVersion = 2;
    out.wNumProps = static_cast<WORD>(std::min<size_t>(in.keys.size(), CEDB_MAXSORTPROP));
    out.wKeyFlags = in.keyFlags;
    for (WORD i = 0; i < out.wNumProps; ++i) {
        out.rgPropID[i] = in.keys[i].prop;
        out.rgdwFlags[i] = in.keys[i].flags;
    }
}

} // namespace tarvel::pimstore
