#pragma once

#include "windbase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <memory_resource>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::pimstore {

struct SortKey {
    CEPROPID prop = 0;
    DWORD flags = 0;
    bool operator==(const SortKey&) const = default;
};

struct SortSpec {
    WORD keyFlags = 0;
    std::vector<SortKey> keys;
    bool operator==(const SortSpec&) const = default;
};

struct RecordSlot {
    CEOID oid = 0;
    uint32_t offset = 0; // of the properties within the segment's bytes
    uint32_t size = 0;
};

// Up to 256 records of one database whose oids share all but the low 8 bits,
// in the bytes that the file holds: for each record its oid, the size of its
// properties and the properties (Props.h), padded to 4. A segment never
// changes once made: a change makes a new one, so readers keep a consistent
// snapshot and a failed commit simply puts the old segment back.
class Segment {
public:
    static constexpr unsigned kKeyShift = 8;

    explicit Segment(std::pmr::memory_resource* memory) : m_slots(memory) {}
    // A made segment's view points into its own bytes.
    Segment(const Segment&) = delete;
    Segment& operator=(const Segment&) = delete;

    // Parses the file form whose checksum the caller has already checked;
    // null when the bytes are not well formed. The segment keeps its bytes
    // where they are, in the buffer of the file that was read (owner), so
    // that opening a store copies nothing.
    static std::shared_ptr<const Segment> Parse(std::shared_ptr<const char[]> owner,
                                                std::string_view bytes, uint32_t crc);
    static std::shared_ptr<const Segment>
    Make(const std::vector<std::pair<CEOID, std::string_view>>& records);

    // A copy with the record added or replaced, or removed (null when that
    // leaves the segment empty).
    std::shared_ptr<const Segment> With(CEOID oid, std::string_view props) const;
    std::shared_ptr<const Segment> Without(CEOID oid) const;

    const RecordSlot* Find(CEOID oid) const;
    std::string_view Props(const RecordSlot& slot) const
    {
        return {m_view.data() + slot.offset, slot.size};
    }
    std::span<const RecordSlot> Slots() const { return m_slots; }
    std::string_view Bytes() const { return m_view; }
    uint32_t Crc() const { return m_crc; }

private:
    static std::shared_ptr<Segment> New();

    // Made segments own their bytes; parsed ones share the file's buffer.
    std::string m_bytes;
    std::shared_ptr<const char[]> m_owner;
    std::string_view m_view;
    std::pmr::vector<RecordSlot> m_slots;
    uint32_t m_crc = 0;
};

using SegmentPtr = std::shared_ptr<const Segment>;

inline uint32_t SegmentKey(CEOID oid)
{
    return oid >> Segment::kKeyShift;
}

// A record as it was when it was looked up; it stays valid while held.
struct RecordRef {
    SegmentPtr segment;
    const RecordSlot* slot = nullptr;

    explicit operator bool() const { return slot != nullptr; }
    CEOID Oid() const { return slot ? slot->oid : 0; }
    std::string_view Props() const { return slot ? segment->Props(*slot) : std::string_view(); }
};

struct CachedOrder;
class CalendarIndex;
class CategoryLinks;

struct Database {
    CEOID oid = 0;
    std::wstring name;
    DWORD type = 0;
    std::vector<SortSpec> sorts;
    FILETIME modified{};
    std::map<uint32_t, SegmentPtr> segments;
    uint32_t count = 0;
    // Changes with every change of the database while the process holds it.
    uint64_t stamp = 0;
    // Record orders worked out for sort orders, valid while stamp is theirs.
    mutable std::vector<std::shared_ptr<CachedOrder>> orders;
    // The appointments' time index, brought up to date from the records
    // changed since it was made.
    mutable std::shared_ptr<const CalendarIndex> calendar;
    mutable uint64_t calendarStamp = 0;
    mutable std::vector<CEOID> calendarChanges;
    // "CategoryAssocDB": the link records by item, valid while linksStamp
    // is stamp. Copies of the database share it until one of them changes.
    mutable std::shared_ptr<CategoryLinks> links;
    mutable uint64_t linksStamp = 0;

    void NoteChanged(CEOID oid) const;
    // Moves the stamp on; a link index in step with the records before
    // stays so (the caller has noted every changed link record).
    void Restamp();
    // Keeps the link index in step with a change of record that moved the
    // stamp on from previousStamp; an index already out of step is left to
    // be made again when it is next asked.
    void NoteLinkChanged(CEOID record, uint64_t previousStamp) const;
    // Tells the link index that the record now has these properties, or
    // is gone, whatever the stamps say.
    void NoteLink(CEOID record, bool present, std::string_view props) const;
    // The link records of the item, sorted.
    std::vector<CEOID> LinksOfItem(CEOID item) const;

    RecordRef Find(CEOID oid) const;
    // Every record in the database's own order (by oid, the order of creation).
    template <class F> void ForEach(F&& f) const
    {
        for (const auto& [key, seg] : segments)
            for (const RecordSlot& slot : seg->Slots())
                f(RecordRef{seg, &slot});
    }
};

// A store file written from a snapshot while commits went on is followed by
// the journal that holds them: the journal of the file named by journal,
// from offset end on, whose records are numbered on from sequence. Once that
// journal is written anew for the new file, it is not looked at again.
struct JournalContinuation {
    uint64_t journal = 0; // 0: none
    uint64_t end = 0;
    uint64_t sequence = 0;
};

// Everything the store file holds.
struct VolumeData {
    uint32_t nextOid = 1;
    uint32_t nextCategoryId = 1;
    JournalContinuation continuation;
    std::vector<Database> dbs;

    // -1 when there is none; names are compared without regard to case.
    int FindDatabase(std::wstring_view name) const;
    int FindDatabaseByOid(CEOID oid) const;
    int FindDatabaseOfRecord(CEOID oid) const;

    // A new store: the device's databases, all empty.
    static VolumeData CreateDefault();
};

// The databases of the device, in the numbering the PIM layer uses.
enum PimDatabase {
    kAppointmentsDb = 0,
    kTasksDb = 1,
    kContactsDb = 2,
    kSimEntriesDb = 3,
    kCategoryMainDb = 4,
    kCategoryAssocDb = 5,
    kDatabaseCount = 11,
};
const wchar_t* PimDatabaseName(int kind);

// Properties of the category databases.
constexpr CEPROPID kCategoryIdProp = 0x00010066;    // CategoryMainDB: the category id
constexpr CEPROPID kCategoryNameProp = 0x0002001F;  // CategoryMainDB: the name
constexpr CEPROPID kCategoryFlagsProp = 0x00030003; // CategoryMainDB: 1 when a program added it
constexpr CEPROPID kAssocItemProp = 0x00010013;     // CategoryAssocDB: the item's oid
constexpr CEPROPID kAssocCategoryProp = 0x00020003; // CategoryAssocDB: the category id

} // namespace tarvel::pimstore
