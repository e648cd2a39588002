/*
 * Builds, parses and searches the immutable record segments and keeps a database's derived indexes
 * in step with them. A lookup goes from the list of databases through a map keyed by the oid's
 * upper bits to a binary search in one segment. An edit writes a whole new segment, with its bytes
 * and checksum in file form. The stamps tie the link index to the records: it answers only while
 * both numbers agree and is otherwise built again on the next question. The starting layout of an
 * empty store is set here too.
 */
#include "platform/pimstore/store/VolumeData.h"

#include "platform/pimstore/store/CategoryLinks.h"
#include "platform/pimstore/store/Crc32.h"
#include "platform/pimstore/store/KeptMemory.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/Volume.h"

#include "pimstore.h"

#include <algorithm>
#include <cstring>

namespace tarvel::pimstore {

namespace {

// Props must not point into bytes, since the resize may move that buffer. The resize also zeroes
// the padding, so equal records give equal bytes and checksums. Five bytes of properties take 16:
// an 8-byte header, 5 of data and 3 of padding; the slot's offset skips the header.
void AppendRecord(std::string& bytes, std::pmr::vector<RecordSlot>& slots, CEOID oid,
                  std::string_view props)
{
    uint32_t size = static_cast<uint32_t>(props.size());
    size_t at = bytes.size();
    bytes.resize(at + 8 + Pad4(size), '\0');
    std::memcpy(bytes.data() + at, &oid, 4);
    std::memcpy(bytes.data() + at + 4, &size, 4);
    std::memcpy(bytes.data() + at + 8, props.data(), size);
    slots.push_back({oid, static_cast<uint32_t>(at + 8), size});
}

} // namespace

std::shared_ptr<Segment> Segment::New()
{
    std::pmr::memory_resource* memory = KeptMemory();
    // The resource is passed twice: the allocator places the segment itself, the constructor
    // argument places its slots.
    return std::allocate_shared<Segment>(std::pmr::polymorphic_allocator<Segment>(memory), memory);
}

std::shared_ptr<const Segment> Segment::Parse(std::shared_ptr<const char[]> owner,
                                              std::string_view bytes, uint32_t crc)
{
    auto seg = New();
    // The records counted first: the slots then take one allocation of
    // their exact size.
    size_t records = 0;
    for (size_t walk = 0; walk <= bytes.size() && bytes.size() - walk >= 8; ++records)
        walk += 8 + Pad4(ReadU32(bytes.data() + walk + 4));
    seg->m_slots.reserve(records);
    size_t at = 0;
    CEOID previous = 0;
    while (at < bytes.size()) {
        if (bytes.size() - at < 8)
            return nullptr;
        CEOID oid = ReadU32(bytes.data() + at);
        uint32_t size = ReadU32(bytes.data() + at + 4);
        // Find's binary search needs strictly ascending oids, so a duplicate is refused as well as
        // a step back.
        if (oid == 0 || oid <= previous)
            return nullptr;
        // A size close to 2^32 wraps to a small number when padded, which the first test catches.
        // The second wants the padding present too: 5 bytes of properties need 8 after the header.
        if (Pad4(size) < size || bytes.size() - at - 8 < Pad4(size))
            return nullptr;
        std::string_view props(bytes.data() + at + 8, size);
        if (!IsWellFormed(props))
            return nullptr;
        seg->m_slots.push_back({oid, static_cast<uint32_t>(at + 8), size});
        previous = oid;
        at += 8 + Pad4(size);
    }
    // An empty segment has no valid file form; Without likewise returns null instead of making
    // one.
    if (seg->m_slots.empty())
        return nullptr;
    seg->m_crc = crc;
    // The view points into the owner's buffer, so the segment must hold the owner for as long as
    // it lives. m_bytes stays empty here, which is why other methods read records through the
    // view.
    seg->m_owner = std::move(owner);
    seg->m_view = bytes;
    return seg;
}

// Nothing is sorted here: the caller must pass distinct oids in ascending order, or Find misses
// records and Parse refuses the bytes.
std::shared_ptr<const Segment>
Segment::Make(const std::vector<std::pair<CEOID, std::string_view>>& records)
{
    auto seg = New();
    for (const auto& [oid, props] : records)
        AppendRecord(seg->m_bytes, seg->m_slots, oid, props);
    // Set only after the last append, because growing m_bytes can move the characters the view
    // points to.
    seg->m_view = seg->m_bytes;
    seg->m_crc = Crc32c(seg->m_bytes.data(), seg->m_bytes.size());
    return seg;
}

// Merges the record into the sorted slots in one pass. With slots 0x101 and 0x105, adding 0x103
// writes it just before 0x105 is copied; putting 0x105 writes the new properties and skips the old
// slot.
std::shared_ptr<const Segment> Segment::With(CEOID oid, std::string_view props) const
{
    auto seg = New();
    seg->m_bytes.reserve(m_bytes.size() + props.size() + 8);
    seg->m_slots.reserve(m_slots.size() + 1);
    bool placed = false;
    for (const RecordSlot& slot : m_slots) {
        if (!placed && slot.oid >= oid) {
            AppendRecord(seg->m_bytes, seg->m_slots, oid, props);
            placed = true;
            if (slot.oid == oid)
                continue;
        }
        AppendRecord(seg->m_bytes, seg->m_slots, slot.oid, Props(slot));
    }
    // Reached when the oid is above every slot's, so the record goes last.
    if (!placed)
        AppendRecord(seg->m_bytes, seg->m_slots, oid, props);
    seg->m_view = seg->m_bytes;
    seg->m_crc = Crc32c(seg->m_bytes.data(), seg->m_bytes.size());
    return seg;
}

// An oid that is not in the segment yields an equal copy, not null.
std::shared_ptr<const Segment> Segment::Without(CEOID oid) const
{
    if (m_slots.size() == 1 && m_slots[0].oid == oid)
        return nullptr;
    auto seg = New();
    seg->m_bytes.reserve(m_bytes.size());
    for (const RecordSlot& slot : m_slots)
        if (slot.oid != oid)
            AppendRecord(seg->m_bytes, seg->m_slots, slot.oid, Props(slot));
    seg->m_view = seg->m_bytes;
    seg->m_crc = Crc32c(seg->m_bytes.data(), seg->m_bytes.size());
    return seg;
}

const RecordSlot* Segment::Find(CEOID oid) const
{
    auto it = std::lower_bound(m_slots.begin(), m_slots.end(), oid,
                               [](const RecordSlot& s, CEOID o) { return s.oid < o; });
    return it != m_slots.end() && it->oid == oid ? &*it : nullptr;
}

// Oid 0x1234 is looked for in the segment with key 0x12. The result shares ownership of that
// segment, so its slot pointer outlives a later replacement in the map.
RecordRef Database::Find(CEOID oid) const
{
    auto it = segments.find(SegmentKey(oid));
    if (it == segments.end())
        return {};
    const RecordSlot* slot = it->second->Find(oid);
    if (!slot)
        return {};
    return RecordRef{it->second, slot};
}

void Database::NoteChanged(CEOID oid) const
{
    if (!calendar)
        return;
    // Bounds the list: the change after the 4096th entry drops the index, and further changes are
    // then ignored until there is an index again.
    if (calendarChanges.size() < 4096)
        calendarChanges.push_back(oid);
    else
        calendar.reset();
}

// Call this after the record and the stamp have changed: Find must see the new state, or nothing
// for a deleted record. An index that was already behind is skipped, since stamping it now would
// hide the changes it missed.
void Database::NoteLinkChanged(CEOID record, uint64_t previousStamp) const
{
    if (!links || linksStamp != previousStamp)
        return;
    const RecordRef r = Find(record);
    NoteLink(record, static_cast<bool>(r), r.Props());
    linksStamp = stamp;
}

void Database::NoteLink(CEOID record, bool present, std::string_view props) const
{
    // Copies of the database may share the index, so it is cloned before the first change. The
    // caller must make sure that links is not null.
    if (links.use_count() > 1)
        links = std::make_shared<CategoryLinks>(*links);
    links->Note(record, present ? GetU32(props, kAssocItemProp) : 0);
}

void Database::Restamp()
{
    // Has to be read before the stamp moves, as afterwards the two numbers would no longer match.
    const bool linksInStep = links && linksStamp == stamp;
    stamp = NextStamp();
    if (linksInStep)
        linksStamp = stamp;
}

std::vector<CEOID> Database::LinksOfItem(CEOID item) const
{
    // Both stamps start at 0, so the null test is needed besides the comparison. Though const,
    // this may replace links and linksStamp, so threads must not call it on one Database at the
    // same time.
    if (!links || linksStamp != stamp) {
        links = CategoryLinks::Build(*this);
        linksStamp = stamp;
    }
    return links->Of(item);
}

// The length test comes first because the comparison reads name.size() characters from both
// strings.
int VolumeData::FindDatabase(std::wstring_view name) const
{
    for (size_t i = 0; i < dbs.size(); ++i) {
        if (dbs[i].name.size() == name.size() &&
            CompareStringOrdinal(dbs[i].name.data(), static_cast<int>(name.size()), name.data(),
                                 static_cast<int>(name.size()), TRUE) == CSTR_EQUAL)
            return static_cast<int>(i);
    }
    return -1;
}

int VolumeData::FindDatabaseByOid(CEOID oid) const
{
    for (size_t i = 0; i < dbs.size(); ++i)
        if (dbs[i].oid == oid)
            return static_cast<int>(i);
    return -1;
}

int VolumeData::FindDatabaseOfRecord(CEOID oid) const
{
    for (size_t i = 0; i < dbs.size(); ++i)
        if (dbs[i].Find(oid))
            return static_cast<int>(i);
    return -1;
}

// A kind out of range gives an empty string, never null. The order of the names must follow the
// PimDatabase numbering.
const wchar_t* PimDatabaseName(int kind)
{
    static const wchar_t* const names[kDatabaseCount] = {L"Appointments Database",
                                                         L"Tasks Database",
                                                         L"Contacts Database",
                                                         L"\\SimEntries",
                                                         L"CategoryMainDB",
                                                         L"CategoryAssocDB",
                                                         L"clog.db",
                                                         L"PIMNamedPropVals",
                                                         L"PIMNamedPropTags",
                                                         L"PIMNamedPropValsIndexed",
                                                         L"speed.db"};
    return kind >= 0 && kind < kDatabaseCount ? names[kind] : L"";
}

VolumeData VolumeData::CreateDefault()
{
    auto one = [](CEPROPID prop, DWORD flags) { return SortSpec{0, {SortKey{prop, flags}}}; };
    VolumeData data;
    for (int kind = 0; kind < kDatabaseCount; ++kind) {
        Database db;
        // Databases take their oids from the store's common counter: here 1 to 11, leaving nextOid
        // at 12. They are appended in order of kind, so a kind is also its index in dbs.
        db.oid = data.nextOid++;
        db.name = PimDatabaseName(kind);
        switch (kind) {
        case kAppointmentsDb:
            db.sorts = {one(PIMPR_START, 0)};
            break;
        case kTasksDb:
            db.sorts = {one(PIMPR_DUE_DATE, CEDB_SORT_UNKNOWNFIRST),
                        one(PIMPR_SUBJECT, CEDB_SORT_CASEINSENSITIVE)};
            break;
        case kContactsDb:
            // Two separate orders: one by file-as name, the other a single order with last name
            // first and first name second. Opening a database with a sort order needs exactly
            // matching keys, so changing these affects the programs that ask for them.
            db.sorts = {one(PIMPR_FILEAS, CEDB_SORT_CASEINSENSITIVE),
                        SortSpec{0,
                                 {SortKey{PIMPR_LAST_NAME, CEDB_SORT_CASEINSENSITIVE},
                                  SortKey{PIMPR_FIRST_NAME, CEDB_SORT_CASEINSENSITIVE}}}};
            break;
        case kCategoryMainDb:
            db.sorts = {one(kCategoryNameProp, CEDB_SORT_CASEINSENSITIVE)};
            break;
        case kCategoryAssocDb:
            db.sorts = {one(kAssocItemProp, 0)};
            break;
        default:
            break;
        }
        GetSystemTimeAsFileTime(&db.modified);
        data.dbs.push_back(std::move(db));
    }
    return data;
}

} // namespace tarvel::pimstore
