/*
 * Lists, restricts and sorts the items of one kind, and hands out objects built from the record
 * the store has at the moment of the call. A folder's collection starts as a snapshot of record
 * segments, turned into entries on first need; a restricted one starts with the entries that
 * matched. For the calendar folder's own collection, Restrict asks the store and its calendar
 * index instead, which is where recurring series expand into occurrences. Entries carry ids and
 * times but no properties, so fetching, matching and sorting each read the volume. The entry list
 * and the include flag are shared under m_lock.
 */
#include "platform/pimstore/poom/PoomCollection.h"

#include "platform/pimstore/poom/PoomAppointment.h"
#include "platform/pimstore/store/CalendarIndex.h"
#include "platform/pimstore/store/ItemRecords.h"
#include "platform/pimstore/store/OleDate.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/Restriction.h"
#include "platform/pimstore/store/SortOrder.h"

#include <cmath>
#include <limits>

namespace tarvel::pimstore {

namespace {

// An end of the range that TimeBounds leaves alone stays infinite, and Restrict tells a missing
// bound by that.
constexpr double kOpen = std::numeric_limits<double>::infinity();
// An open-ended restriction with occurrences stops expanding endless
// series this many days from today.
constexpr double kOpenEndedDays = 3660;

// The record of an entry as the entry sees it, as Item hands it out: an
// occurrence has its exception's changes and its own times.
std::string EntryProps(const Database& db, const CollectionEntry& entry)
{
    // A record removed since the entry was listed gives empty properties, and Sort then keys the
    // entry like an item without any.
    RecordRef record = db.Find(entry.recid);
    if (!record)
        return {};
    std::string props(record.Props());
    if (!entry.occurrence)
        return props;
    return PoomAppointment::OccurrenceOfRecord(std::move(props), entry.originalStart, entry.start,
                                               entry.end);
}

// A property of an entry as EntryProps would answer it, read in place:
// a restriction over a range meets thousands of entries and asks each for
// one or two fields.
class EntryFields {
public:
    // Keeps a reference to the entry and a record found in db, so use it only inside the Read that
    // supplied db and while the entry stays in place.
    EntryFields(const Database& db, const CollectionEntry& entry)
        : m_entry(entry), m_record(db.Find(entry.recid))
    {
    }

    // EntryProps leaves a record without properties out, unless an
    // occurrence's times give it some.
    bool Exists() const { return m_record && (m_entry.occurrence || !m_record.Props().empty()); }

    std::optional<FieldValue> Field(CEPROPID tag)
    {
        // Outside an occurrence the stored value is the answer. For an occurrence the order is its
        // own times, then an exception's override, then the series' value.
        if (!m_entry.occurrence)
            return FieldOf(m_record.Props(), tag);
        if (tag == PIMPR_START || tag == PIMPR_END) {
            // As stored: the time goes through the record's FILETIME form.
            FieldValue v;
            // Without this round trip a time could differ from its stored form by a rounding step,
            // and a comparison for equality would miss.
            v.number =
                FileTimeToDate(DateToFileTime(tag == PIMPR_START ? m_entry.start : m_entry.end));
            return v;
        }
        // The last exception of the occurrence's day that overrides the
        // property has the last word, as when the overrides are applied in turn.
        if (!m_decoded) {
            // Decoded at most once per entry, and not at all when a restriction asks only for
            // times. The overrides found below point into m_exceptions, so the list has to outlive
            // the loop.
            m_exceptions = DecodeExceptions(GetBytes(m_record.Props(), kExceptionsProp));
            m_decoded = true;
        }
        std::optional<PropRef> last;
        for (const auto& e : m_exceptions) {
            // Exceptions are matched by the day the series first gave the occurrence, not by the
            // day it was moved to.
            if (e.deleted || DayOf(e.originalStart) != DayOf(m_entry.originalStart))
                continue;
            ForEachProp(e.overrides, [&](const PropRef& p) {
                if (p.tag == tag)
                    last = p;
            });
        }
        return last ? FieldOfProp(*last) : FieldOf(m_record.Props(), tag);
    }

private:
    const CollectionEntry& m_entry;
    RecordRef m_record;
    bool m_decoded = false;
    std::vector<OccurrenceException> m_exceptions;
};

} // namespace

// A kind without a database gives a negative db, and the collection then stays empty.
PoomCollection* PoomCollection::CreateFolderItems(const std::shared_ptr<Volume>& volume, int kind)
{
    auto* collection = new PoomCollection(volume, kind);
    collection->m_folderItems = true;
    int db = DatabaseOfKind(kind);
    if (db >= 0) {
        // Segments never change once made: holding them keeps the folder's
        // records as they are now, and the entries are listed only when
        // asked for (the calendar's own collection is mostly restricted).
        volume->Read([&](const VolumeData& data) {
            collection->m_snapshot = data.dbs[db].segments;
            collection->m_snapshotCount = data.dbs[db].count;
        });
    }
    return collection;
}

// Call with m_lock held. The snapshot is listed once and then dropped, which frees the held
// segments and makes later calls return m_entries as they stand, including the order a Sort gave
// them.
std::vector<CollectionEntry>& PoomCollection::Entries()
{
    if (!m_snapshot.empty()) {
        m_entries.reserve(m_snapshotCount);
        for (const auto& [key, segment] : m_snapshot)
            for (const RecordSlot& slot : segment->Slots()) {
                CollectionEntry e;
                e.recid = slot.oid;
                m_entries.push_back(e);
            }
    }
    m_snapshot.clear();
    m_snapshotCount = 0;
    return m_entries;
}

HRESULT PoomCollection::QueryInterface(REFIID riid, void** out)
{
    return QueryDispatchObject(this, IID_IPOutlookItemCollection, riid, out);
}

HRESULT PoomCollection::get_Count(int* count)
{
    if (!count)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    *count = static_cast<int>(Entries().size());
    return S_OK;
}

HRESULT PoomCollection::Item(int index, IDispatch** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    CollectionEntry entry;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        const std::vector<CollectionEntry>& entries = Entries();
        // Indexes count from 1: index 1 is entries[0], while 0 and size + 1 are refused.
        if (index < 1 || static_cast<size_t>(index) > entries.size())
            return E_INVALIDARG;
        // Copied so that the lock is released before the volume is read and the object is made.
        entry = entries[index - 1];
    }
    int db = DatabaseOfKind(m_kind);
    std::string props;
    bool found = m_volume->Read([&](const VolumeData& data) {
        RecordRef record = data.dbs[db].Find(entry.recid);
        if (record)
            props.assign(record.Props());
        return static_cast<bool>(record);
    });
    // The entry outlives its record: an item deleted since the listing still counts, but fetching
    // it fails here.
    if (!found)
        return E_FAIL;
    // Entries keep the bare record id; callers get it with the kind's bits added.
    CEOID oid = entry.recid | KindBits(m_kind);
    if (!entry.occurrence)
        return MakeItemObject(m_volume, m_kind, oid, std::move(props), result);

    *result = static_cast<IAppointment*>(PoomAppointment::CreateOccurrenceOf(
        m_volume, oid, std::move(props), entry.originalStart, entry.start, entry.end));
    return S_OK;
}

// Builds a new collection from the matching entries and leaves this one as it was. Only the
// folder's own calendar collection expands series; other collections filter the entries they
// already list.
HRESULT PoomCollection::Restrict(BSTR text, IPOutlookItemCollection** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    auto restriction = Restriction::Parse(TextOf(text), m_kind);
    if (!restriction)
        return E_INVALIDARG;
    int db = DatabaseOfKind(m_kind);
    if (db < 0)
        return E_INVALIDARG;

    // Filled here from the listed entries, or inside the Read below for the folder's calendar,
    // which needs the records and their index.
    std::vector<CollectionEntry> source;
    bool folderItems, include;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        folderItems = m_folderItems;
        include = m_include;
        if (!folderItems || m_kind != olAppointmentItem)
            source = Entries();
    }
    auto* restricted = new PoomCollection(m_volume, m_kind);
    // The include flag is passed on but m_folderItems is not, so restricting the result again
    // filters its occurrences and doesn't expand the series a second time.
    restricted->m_include = include;
    m_volume->Read([&](const VolumeData& data) {
        const Database& records = data.dbs[db];
        if (folderItems && m_kind == olAppointmentItem) {
            double from = -kOpen, to = kOpen;
            restriction->TimeBounds(&from, &to);
            bool bounded = std::isfinite(from) && std::isfinite(to);
            // Expansion needs two finite ends. With today at 39000, a lone lower bound of 40000
            // gives to = 43660, a lone upper bound of 39000 gives from = 35340, and no bound at
            // all gives 35340 to 42660.
            if (include && !bounded) {
                double today = std::floor(LocalNow());
                if (!std::isfinite(from))
                    from = (std::isfinite(to) ? to : today) - kOpenEndedDays;
                if (!std::isfinite(to))
                    to = std::max(from, today) + kOpenEndedDays;
            }
            std::vector<CalendarHit> hits;
            if (include || bounded) {
                // The index only narrows the candidates by time; each hit still has to pass the
                // whole restriction below.
                CalendarIndex::Of(records)->Collect(from, to, include, hits);
                for (const CalendarHit& h : hits)
                    source.push_back({h.recid, h.occurrence, h.start, h.end, h.originalStart});
            } else {
                records.ForEach([&](const RecordRef& r) {
                    source.push_back({r.Oid(), false, 0, 0, 0});
                });
            }
        }
        for (const CollectionEntry& entry : source) {
            EntryFields fields(records, entry);
            if (!fields.Exists())
                continue;
            bool match = restriction->Matches([&](CEPROPID tag) { return fields.Field(tag); });
            if (match)
                restricted->m_entries.push_back(entry);
        }
    });
    *result = restricted;
    return S_OK;
}

HRESULT PoomCollection::Sort(BSTR property, VARIANT_BOOL descending)
{
    std::wstring name = TextOf(property);
    // Both "[Subject]" and "Subject" are accepted. The size test keeps a lone bracket from being
    // cut.
    if (name.size() >= 2 && name.front() == L'[' && name.back() == L']')
        name = name.substr(1, name.size() - 2);
    CEPROPID tag = PropertyByName(name, m_kind);
    int db = DatabaseOfKind(m_kind);
    if (!tag || db < 0)
        return E_INVALIDARG;
    SortKey key{tag, static_cast<DWORD>(CEDB_SORT_CASEINSENSITIVE |
                                        (descending ? CEDB_SORT_DESCENDING : 0))};
    std::lock_guard<std::mutex> lock(m_lock);
    // Lists the snapshot first, since the code below works on m_entries directly.
    Entries();
    const std::vector<SortKey> keys{key};
    KeyedRecords keyed(keys, m_entries.size());
    // Keys come from EntryProps, so an occurrence sorts by its exception's changes and its own
    // times.
    m_volume->Read([&](const VolumeData& data) {
        // The oid is the entry's place: equal items keep their order.
        for (size_t i = 0; i < m_entries.size(); ++i)
            keyed.Add(static_cast<CEOID>(i), EntryProps(data.dbs[db], m_entries[i]));
    });
    std::vector<CollectionEntry> sorted;
    sorted.reserve(m_entries.size());
    // Each result is an index into the old order: 2, 0, 1 over A, B, C gives C, A, B.
    for (CEOID i : keyed.Sorted())
        sorted.push_back(m_entries[i]);
    m_entries.swap(sorted);
    return S_OK;
}

HRESULT PoomCollection::get_IncludeRecurrences(VARIANT_BOOL* include)
{
    if (!include)
        return E_POINTER;
    std::lock_guard<std::mutex> lock(m_lock);
    *include = ToVariantBool(m_include);
    return S_OK;
}

// Takes effect in the next Restrict; the entries already listed, and so get_Count and Item, don't
// change.
HRESULT PoomCollection::put_IncludeRecurrences(VARIANT_BOOL include)
{
    std::lock_guard<std::mutex> lock(m_lock);
    m_include = include != VARIANT_FALSE;
    return S_OK;
}

} // namespace tarvel::pimstore
