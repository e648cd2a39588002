/*
 * Puts a database's records in order by turning the values they are sorted by into byte strings
 * that can be compared directly. OrderedOids first looks for a result kept in the database under
 * the same stamp; failing that, and given a specification, it feeds the records to a KeyedRecords,
 * which builds keys with SortKeyOf and sorts record numbers rather than the records. Results are
 * shared pointers, so a list that a caller holds outlives its removal from the cache. The last two
 * functions convert between the sort specification used here and the CE structure.
 */
#include "platform/pimstore/store/SortOrder.h"

#include "platform/pimstore/store/Props.h"

#include <algorithm>
#include <cstring>

namespace tarvel::pimstore {

namespace {

// Highest byte first, so that comparing bytes from the left compares the numbers: in four bytes, 1
// becomes 00 00 00 01 and 256 becomes 00 00 01 00.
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
        // With LCMAP_SORTKEY the returned length is in bytes, not characters; this first call only
        // asks for the size.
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
        // Flipping the sign bit puts negatives below positives as unsigned numbers: -1 gives
        // 7FFFFFFF, 0 gives 80000000.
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
        // The bits of positive doubles already rise with the value and only need the top bit set;
        // those of negatives rise as the value falls, so they are inverted. The keys of -2.0, -1.0
        // and 1.0 start with 3FFF, 400F and BFF0.
        bits = (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
        return BigEndian(bits, 8);
    }
    default:
        return std::string(data, size);
    }
}

KeyedRecords::KeyedRecords(const std::vector<SortKey>& keys, size_t records) : m_keys(keys)
{
    m_oids.reserve(records);
    m_spans.reserve(records * keys.size());
}

void KeyedRecords::Add(CEOID oid, std::string_view props)
{
    m_oids.push_back(oid);
    for (const SortKey& key : m_keys) {
        const auto ref = FindProp(props, key.prop);
        if (!ref) {
            // A span is added even for a missing property, since key k of record r is looked up at
            // r * m_keys.size() + k.
            m_spans.push_back({0, kMissing});
            continue;
        }
        const std::string bytes = SortKeyOf(key.prop, ref->data, ref->size, key.flags);
        m_spans.push_back(
            {static_cast<uint32_t>(m_bytes.size()), static_cast<uint32_t>(bytes.size())});
        m_bytes += bytes;
    }
}

std::vector<CEOID> KeyedRecords::Sorted() const
{
    const size_t count = m_keys.size();
    const auto key = [&](uint32_t record, size_t k) {
        const Span& span = m_spans[record * count + k];
        return std::string_view(m_bytes).substr(span.at, span.size);
    };
    std::vector<uint32_t> order(m_oids.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        for (size_t k = 0; k < count; ++k) {
            const bool aMissing = m_spans[a * count + k].size == kMissing;
            const bool bMissing = m_spans[b * count + k].size == kMissing;
            const bool unknownFirst = (m_keys[k].flags & CEDB_SORT_UNKNOWNFIRST) != 0;
            // Decided before the direction is looked at, so CEDB_SORT_DESCENDING does not move
            // records that lack the property.
            if (aMissing != bMissing)
                return aMissing == unknownFirst;
            if (aMissing)
                continue;
            // string_view compares chars as unsigned bytes, as the keys need. Missing keys do not
            // get here: their span size would take in the whole buffer.
            const int c = key(a, k).compare(key(b, k));
            if (c == 0)
                continue;
            return (m_keys[k].flags & CEDB_SORT_DESCENDING) ? c > 0 : c < 0;
        }
        return m_oids[a] < m_oids[b];
    });
    std::vector<CEOID> oids;
    oids.reserve(order.size());
    for (uint32_t i : order)
        oids.push_back(m_oids[i]);
    return oids;
}

std::shared_ptr<const std::vector<CEOID>> OrderedOids(const Database& db, const SortSpec* spec)
{
    for (const auto& cached : db.orders) {
        bool same = spec ? (!cached->natural && cached->spec == *spec) : cached->natural;
        if (same && cached->stamp == db.stamp)
            return cached->oids;
    }
    auto oids = std::make_shared<std::vector<CEOID>>();
    if (!spec) {
        oids->reserve(db.count);
        db.ForEach([&](const RecordRef& r) { oids->push_back(r.Oid()); });
    } else {
        KeyedRecords keyed(spec->keys, db.count);
        db.ForEach([&](const RecordRef& r) { keyed.Add(r.Oid(), r.Props()); });
        *oids = keyed.Sorted();
    }
    // Keep a few orders per database; the oldest makes room.
    auto entry = std::make_shared<CachedOrder>();
    entry->natural = spec == nullptr;
    if (spec)
        entry->spec = *spec;
    entry->stamp = db.stamp;
    entry->oids = oids;
    // Orders with another stamp are dropped before the count is checked, so only current ones fill
    // the four places.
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
    // A refused specification leaves out untouched.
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
    // Keys past CEDB_MAXSORTPROP are left out.
    out.wNumProps = static_cast<WORD>(std::min<size_t>(in.keys.size(), CEDB_MAXSORTPROP));
    out.wKeyFlags = in.keyFlags;
    for (WORD i = 0; i < out.wNumProps; ++i) {
        out.rgPropID[i] = in.keys[i].prop;
        out.rgdwFlags[i] = in.keys[i].flags;
    }
}

} // namespace tarvel::pimstore
