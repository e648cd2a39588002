/*
 * Turns a volume of databases into the bytes of one store file and back, and writes such files
 * under test hooks that can cut a write short. Writing goes from SectionsOf to HeaderAndDirectory,
 * which fixes the offsets before the bodies are written, so whoever emits the bodies must keep the
 * same order: header, directory, sections, segments. Reading runs through ParseStoreDirectory,
 * then CheckStoreSegment for each entry, then FinishStore, which puts the segments in place before
 * the indexes are read against them. The caller's data is replaced only after the last check. The
 * state shared between calls is the pair of atomics for the test hooks.
 */
#include "platform/pimstore/store/StoreFile.h"

#include "platform/pimstore/store/StoreFileParts.h"

#include "platform/pimstore/store/CalendarIndex.h"
#include "platform/pimstore/store/CategoryLinks.h"
#include "platform/pimstore/store/Crc32.h"
#include "platform/pimstore/store/PendingStoreFile.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/StepClock.h"

#include <atomic>
#include <memory>
#include <cstring>

namespace tarvel::pimstore {

namespace {

constexpr char kMagic[8] = {'T', 'V', 'P', 'I', 'M', 'V', 'O', 'L'};
// The fields add up to this size: signature 8, six 32-bit numbers 24, the file size 8 (at byte
// 32), the directory's checksum 4 (at 40) and the header's own checksum 4 (at 44).
// IdentityOfHeader reads two of them by these positions, so moving a field means changing it too.
constexpr uint32_t kHeaderSize = 48;

// Bytes that may still be written before the cut. A negative value means no bound, while 0 means
// the allowance is used up and further bytes are refused.
std::atomic<int64_t> g_writeCutOff{-1};
std::atomic<SaveStep> g_saveStop{SaveStep::None};

} // namespace

// Works on the header alone, so a file's identity is known before its body is written. A header
// shorter than 48 bytes gives the default identity with id 0.
StoreIdentity IdentityOfHeader(std::string_view header)
{
    StoreIdentity identity;
    if (header.size() < kHeaderSize)
        return identity;
    uint64_t size = 0;
    std::memcpy(&size, header.data() + 32, 8);
    uint32_t crc = 0;
    std::memcpy(&crc, header.data() + 44, 4);
    identity.size = size;
    // Size 0x1000 and checksum 0xABCD give 0x800010000000ABCD. For a file under 2 GiB the shifted
    // size leaves the top bit clear, so the last term sets it and the id cannot be the 0 that
    // stands for no file.
    identity.id = (size << 32) ^ crc ^ (uint64_t(1) << 63);
    return identity;
}

namespace {

// Little-endian writer and bounds-checked reader of the directory.
class Writer {
public:
    explicit Writer(std::string& out) : m_out(out) {}
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void U64(uint64_t v) { Raw(&v, 8); }
    void Raw(const void* p, size_t n) { m_out.append(static_cast<const char*>(p), n); }
    void Align4() { m_out.resize(Pad4(static_cast<uint32_t>(m_out.size())), '\0'); }
    // Rounds the length up, 13 to 16 for example. The padding counts from the start of the
    // directory, and as the 48 bytes of header before it are a multiple of eight, the position in
    // the file is aligned too.
    void Align8() { m_out.resize((m_out.size() + 7) & ~size_t(7), '\0'); }

private:
    std::string& m_out;
};

class Reader {
public:
    Reader(std::string_view in, size_t at) : m_in(in), m_at(at) {}
    bool U16(uint16_t& v) { return Raw(&v, 2); }
    // A template so that the DWORD fields of the Windows structures can be filled as well as
    // uint32_t ones; the assertion keeps out types of another width.
    template <class T> bool U32(T& v)
    {
        static_assert(sizeof(T) == 4);
        return Raw(&v, 4);
    }
    bool U64(uint64_t& v) { return Raw(&v, 8); }
    bool Raw(void* p, size_t n)
    {
        // When an alignment has moved m_at past the end, the subtraction wraps to a huge number
        // and the first test passes; the second test then catches it. A failed read leaves both v
        // and the position unchanged.
        if (m_in.size() - m_at < n || m_at > m_in.size())
            return false;
        std::memcpy(p, m_in.data() + m_at, n);
        m_at += n;
        return true;
    }
    void Align4() { m_at = Pad4(static_cast<uint32_t>(m_at)); }
    // Must round as the writer does, or the fields that follow are read from the wrong place. It
    // may step past the end, which the next read reports.
    void Align8() { m_at = (m_at + 7) & ~size_t(7); }
    size_t At() const { return m_at; }

private:
    std::string_view m_in;
    size_t m_at;
};

// Version 1 files carry CRC-32 checksums, later ones CRC-32C.
using Checksum = uint32_t (*)(const void*, size_t, uint32_t);
// Segments, directory and header follow the version; sections are checked with CRC-32C directly,
// since version 1 has none. Callers through the pointer must pass the third argument, because a
// function pointer carries no default arguments.
Checksum ChecksumOf(uint32_t version)
{
    return version == 1 ? Crc32 : Crc32c;
}

// Data worked out from the records of a database and kept beside them.
struct Section {
    uint32_t kind = 0;
    // The place of the database in VolumeData::dbs, not its oid.
    uint32_t db = 0;
    std::string bytes;
    uint32_t crc = 0;
};
// The kinds below are stored in files, so a number already in use must keep its meaning.
constexpr uint32_t kFirstVersionWithSections = 3;
constexpr uint32_t kFirstVersionWithLinks = 4;
constexpr uint32_t kCalendarIndexSection = 1;
constexpr uint32_t kCategoryLinksSection = 2;
constexpr uint32_t kJournalContinuationSection = 3;
constexpr uint32_t kMostSections = 64;
// Two 32-bit numbers, a 64-bit offset, a 32-bit length and a 32-bit checksum. Both tables are
// sized with it, so an entry of either kind must keep this length.
constexpr uint64_t kEntrySize = 24;       // of a segment or a section in the directory
constexpr uint64_t kSectionTableHead = 8; // the number of sections and a reserved word

// Version 1 and 2 give an empty list, version 3 at most the calendar index. The order of the list
// is the order of the bytes in the file.
std::vector<Section> SectionsOf(const VolumeData& data, uint32_t version)
{
    std::vector<Section> sections;
    auto add = [&](uint32_t kind, uint32_t db, std::string bytes) {
        // Taken before the bytes are moved into the list, after which the argument no longer holds
        // them.
        const uint32_t crc = Crc32c(bytes.data(), bytes.size());
        sections.push_back({kind, db, std::move(bytes), crc});
    };
    // The links go first: their length is a multiple of eight, so both
    // sections start on an eight-byte bound.
    if (version >= kFirstVersionWithLinks && data.dbs.size() > kCategoryAssocDb) {
        const Database& links = data.dbs[kCategoryAssocDb];
        // Called for its effect, not its result: links.links can still be null, for instance after
        // an open that found no usable links section, and the next line dereferences it.
        links.LinksOfItem(0);
        add(kCategoryLinksSection, kCategoryAssocDb, links.links->Serialize());
    }
    // The structure is stored as its raw bytes and copied back the same way by TakeSections, which
    // demands exactly this size. Changing its layout changes the file format. It also lies ahead
    // of the calendar index, whose alignment therefore depends on its length.
    if (version >= kFirstVersionWithLinks && data.continuation.journal)
        add(kJournalContinuationSection, 0,
            std::string(reinterpret_cast<const char*>(&data.continuation),
                        sizeof(JournalContinuation)));
    if (version >= kFirstVersionWithSections && data.dbs.size() > kAppointmentsDb)
        add(kCalendarIndexSection, kAppointmentsDb,
            CalendarIndex::Of(data.dbs[kAppointmentsDb])->Serialize());
    return sections;
}

// The header and directory of the data, laid out for the sections and then
// the segments (in database and key order) that follow them.
std::string HeaderAndDirectory(const VolumeData& data, uint32_t version,
                               const std::vector<Section>& sections)
{
    const auto checksum = ChecksumOf(version);
    std::string dir;
    Writer w(dir);
    uint32_t segmentCount = 0;
    for (const Database& db : data.dbs) {
        w.U32(db.oid);
        w.U32(db.type);
        // The count is in characters while the bytes that follow are twice as many: a name of 3
        // characters takes 6 bytes and then padding. ParseStoreDirectory refuses names over 255
        // characters.
        w.U32(static_cast<uint32_t>(db.name.size()));
        w.Raw(db.name.data(), db.name.size() * sizeof(wchar_t));
        w.Align4();
        w.U32(db.modified.dwLowDateTime);
        w.U32(db.modified.dwHighDateTime);
        w.U32(static_cast<uint32_t>(db.sorts.size()));
        for (const SortSpec& sort : db.sorts) {
            w.U16(static_cast<uint16_t>(sort.keys.size()));
            w.U16(sort.keyFlags);
            for (const SortKey& key : sort.keys) {
                w.U32(key.prop);
                w.U32(key.flags);
            }
        }
        segmentCount += static_cast<uint32_t>(db.segments.size());
    }
    // From version 3 the directory keeps the sections that follow it on
    // eight-byte bounds, where their numbers can be used in place.
    if (version >= kFirstVersionWithSections)
        w.Align8();
    // The tables' lengths are known from their counts, so the first body's place can be worked out
    // before the tables are written. With 112 bytes of databases, 10 segments and 2 sections it is
    // 48 + 112 + 240 = 400, then 8 + 48 more for the section table, so the first section starts at
    // 456.
    uint64_t offset = kHeaderSize + dir.size() + uint64_t(segmentCount) * kEntrySize;
    if (version >= kFirstVersionWithSections)
        offset += kSectionTableHead + sections.size() * kEntrySize;
    const uint64_t sectionsAt = offset;
    for (const Section& section : sections)
        offset += section.bytes.size();
    for (size_t d = 0; d < data.dbs.size(); ++d) {
        for (const auto& [key, seg] : data.dbs[d].segments) {
            w.U32(static_cast<uint32_t>(d));
            w.U32(key);
            w.U64(offset);
            w.U32(static_cast<uint32_t>(seg->Bytes().size()));
            // A segment carries its CRC-32C with it, so the current format needs no pass over the
            // records here; only the version 1 form computes a checksum anew.
            w.U32(checksum == Crc32c ? seg->Crc()
                                     : checksum(seg->Bytes().data(), seg->Bytes().size(), 0));
            offset += seg->Bytes().size();
        }
    }
    if (version >= kFirstVersionWithSections) {
        w.U32(static_cast<uint32_t>(sections.size()));
        w.U32(0);
        // The sections lie before the segments although their table comes after the segment table,
        // so their offsets restart from the saved position.
        uint64_t at = sectionsAt;
        for (const Section& section : sections) {
            w.U32(section.kind);
            w.U32(section.db);
            w.U64(at);
            w.U32(static_cast<uint32_t>(section.bytes.size()));
            w.U32(section.crc);
            at += section.bytes.size();
        }
    }

    std::string out;
    Writer h(out);
    h.Raw(kMagic, 8);
    h.U32(version);
    h.U32(kHeaderSize);
    h.U32(data.nextOid);
    h.U32(data.nextCategoryId);
    h.U32(static_cast<uint32_t>(data.dbs.size()));
    h.U32(segmentCount);
    // By now offset has passed the last segment, so it equals the length of the whole file, which
    // the reader compares with the real size.
    h.U64(offset);
    h.U32(checksum(dir.data(), dir.size(), 0));
    // The argument is evaluated before the append, so the checksum covers the 44 bytes written so
    // far and not itself.
    h.U32(checksum(out.data(), out.size(), 0));
    out += dir;
    return out;
}

// Returns false in every case so that a caller can report and leave in one statement.
bool Fail(StoreError& error, const std::wstring& why)
{
    error.code = ERROR_FILE_CORRUPT;
    error.message = why;
    return false;
}

} // namespace

// Must append the bodies in the order HeaderAndDirectory counted them; WriteWholeFile follows the
// same order when it writes to a handle.
std::string SerializeStore(const VolumeData& data, uint32_t version)
{
    const std::vector<Section> sections = SectionsOf(data, version);
    std::string out = HeaderAndDirectory(data, version, sections);
    for (const Section& section : sections)
        out += section.bytes;
    for (const Database& db : data.dbs)
        for (const auto& [key, seg] : db.segments)
            out += seg->Bytes();
    return out;
}

namespace {

// Sections of indexes hold only what the records already say. One that is
// damaged or does not fit the records is left out, and its data is worked
// out from the records when it is next needed, as for a file of an older
// version: nothing is lost, so the open goes on. Where the journal goes on
// is said nowhere else: a damaged one refuses the file (false).
bool TakeSections(const StoreDirectory& dir, const std::shared_ptr<const char[]>& owner,
                  std::string_view bytes, VolumeData& data, EarlyIndexes* early)
{
    for (size_t i = 0; i < dir.sections.size(); ++i) {
        const StoreSectionEntry& section = dir.sections[i];
        if (section.kind == kJournalContinuationSection) {
            // The offset is compared first so that the subtraction cannot wrap. A length other
            // than that of the structure is refused, so the copy below fills it exactly.
            if (section.length != sizeof(JournalContinuation) || section.offset > bytes.size() ||
                bytes.size() - section.offset < section.length ||
                Crc32c(bytes.data() + section.offset, section.length) != section.crc)
                return false;
            std::memcpy(&data.continuation, bytes.data() + section.offset, section.length);
            continue;
        }
        // Skipping unknown kinds here also guards the next line, which indexes the databases with
        // a number from the file.
        if (!IsIndexSection(dir, section))
            continue;
        const Database& target = data.dbs[section.db];
        // An early result is matched by the section's place in the directory. An absent list, a
        // short one or an empty slot means the section is read now.
        const bool taken = early && i < early->size() && (*early)[i];
        TakenIndex index =
            taken ? std::move(*(*early)[i]) : TakeIndexSection(section, target, owner, bytes);
        if (index.whole && section.kind == kCalendarIndexSection)
            target.calendar = std::move(index.calendar);
        if (index.whole && section.kind == kCategoryLinksSection) {
            target.links = std::move(index.links);
            // Ties the links to the state of the records they were checked against.
            target.linksStamp = target.stamp;
        }
        if (section.kind == kCalendarIndexSection ? !target.calendar : !target.links)
            OutputDebugStringW(L"pimstore: a section of the file is damaged or does not fit its "
                               L"records; its data is made again from the records\n");
    }
    return true;
}

} // namespace

bool ParseStoreDirectory(std::string_view head, uint64_t fileSize, StoreDirectory& dir,
                         StoreError& error)
{
    if (head.size() < sizeof(kMagic) || std::memcmp(head.data(), kMagic, sizeof(kMagic)) != 0)
        return Fail(error, L"not a PIM store (unknown signature)");
    Reader r(head, 8);
    uint32_t version = 0, headerSize = 0, nextOid = 0, nextCategory = 0, dbCount = 0, segCount = 0;
    uint64_t statedSize = 0;
    uint32_t dirCrc = 0, headerCrc = 0;
    if (!r.U32(version))
        return Fail(error, L"damaged: the header is cut short");
    // The version is judged before the header's checksum, because it decides which checksum to
    // compute. A file of an unsupported version thus gets its own message instead of being called
    // damaged.
    if (version < kOldestStoreFormatVersion || version > kStoreFormatVersion)
        return Fail(error, L"store format version " + std::to_wstring(version) +
                               L" is not supported (this is " +
                               std::to_wstring(kStoreFormatVersion) + L")");
    const Checksum checksum = ChecksumOf(version);
    if (!r.U32(headerSize) || !r.U32(nextOid) || !r.U32(nextCategory) || !r.U32(dbCount) ||
        !r.U32(segCount) || !r.U64(statedSize) || !r.U32(dirCrc))
        return Fail(error, L"damaged: the header is cut short");
    // This is 44, the number of bytes the header's checksum covers.
    size_t crcAt = r.At();
    if (!r.U32(headerCrc) || headerSize != kHeaderSize ||
        checksum(head.data(), crcAt, 0) != headerCrc)
        return Fail(error, L"damaged: the header's checksum does not match");
    if (statedSize != fileSize)
        return Fail(error, L"damaged: the file holds " + std::to_wstring(fileSize) +
                               L" bytes, the header says " + std::to_wstring(statedSize));
    // A coarse bound before the counts are used in loops; the exact test of the segment table
    // against head comes once the table's start is known.
    if (dbCount > 1024 || segCount > fileSize / 8)
        return Fail(error, L"damaged: impossible directory sizes");

    StoreDirectory out;
    out.version = version;
    out.fileSize = fileSize;
    out.data.nextOid = nextOid;
    out.data.nextCategoryId = nextCategory;
    // The databases have variable length, so the end of the directory, and with it the range of
    // its checksum, is known only after walking them. Until that checksum is compared, each count
    // is bounded before it sizes or drives anything.
    Reader d(head, kHeaderSize);
    for (uint32_t i = 0; i < dbCount; ++i) {
        Database db;
        uint32_t nameChars = 0, sortCount = 0;
        if (!d.U32(db.oid) || !d.U32(db.type) || !d.U32(nameChars) || nameChars > 255)
            return Fail(error, L"damaged: a database entry is not readable");
        db.name.resize(nameChars);
        if (!d.Raw(db.name.data(), nameChars * sizeof(wchar_t)))
            return Fail(error, L"damaged: a database name");
        d.Align4();
        if (!d.U32(db.modified.dwLowDateTime) || !d.U32(db.modified.dwHighDateTime) ||
            !d.U32(sortCount) || sortCount > CEDB_MAXSORTORDER)
            return Fail(error, L"damaged: a database entry is not readable");
        for (uint32_t s = 0; s < sortCount; ++s) {
            SortSpec spec;
            uint16_t keys = 0;
            // A sort order without keys is refused, as is one with more than the database API
            // allows.
            if (!d.U16(keys) || !d.U16(spec.keyFlags) || keys == 0 || keys > CEDB_MAXSORTPROP)
                return Fail(error, L"damaged: a sort order is not readable");
            for (uint16_t k = 0; k < keys; ++k) {
                SortKey key;
                if (!d.U32(key.prop) || !d.U32(key.flags))
                    return Fail(error, L"damaged: a sort order");
                spec.keys.push_back(key);
            }
            db.sorts.push_back(std::move(spec));
        }
        out.data.dbs.push_back(std::move(db));
    }
    // Other code picks databases by fixed position, as with kAppointmentsDb, so each expected name
    // must stand at its own place. Further databases after these are accepted.
    for (int kind = 0; kind < kDatabaseCount; ++kind)
        if (out.data.dbs.size() <= static_cast<size_t>(kind) ||
            out.data.dbs[kind].name != PimDatabaseName(kind))
            return Fail(error, std::wstring(L"damaged: the database \"") + PimDatabaseName(kind) +
                                   L"\" is missing");
    if (version >= kFirstVersionWithSections)
        d.Align8();
    // The reader d stays at the start of the segment table while the section table behind it is
    // measured; the entries are read only after the checksum has matched.
    const uint64_t tableEnd = d.At() + uint64_t(segCount) * kEntrySize;
    if (tableEnd > head.size())
        return Fail(error, L"damaged: the segment table is cut short");
    uint64_t dirEnd = tableEnd;
    uint32_t sectionCount = 0;
    if (version >= kFirstVersionWithSections) {
        Reader sectionTable(head, static_cast<size_t>(tableEnd));
        if (!sectionTable.U32(sectionCount) || sectionCount > kMostSections)
            return Fail(error, L"damaged: the section table is not readable");
        // The count is at most 64 here, so the table adds at most 8 + 1536 bytes.
        dirEnd = tableEnd + kSectionTableHead + sectionCount * kEntrySize;
        if (dirEnd > head.size())
            return Fail(error, L"damaged: the section table is cut short");
    }
    // Covers the databases, padding and both tables, but not bytes of head beyond them, so head
    // may be longer than the directory.
    if (checksum(head.data() + kHeaderSize, static_cast<size_t>(dirEnd) - kHeaderSize, 0) != dirCrc)
        return Fail(error, L"damaged: the directory's checksum does not match");
    // Before version 3 this position may lie past the end of head; the section count is then 0 and
    // nothing is read from it.
    Reader entries(head, static_cast<size_t>(tableEnd + kSectionTableHead));
    out.sections.resize(sectionCount);
    // Offsets and lengths of sections are not checked here but where a section is taken, because a
    // misplaced index is merely left out while a misplaced segment refuses the file.
    for (StoreSectionEntry& e : out.sections)
        if (!entries.U32(e.kind) || !entries.U32(e.db) || !entries.U64(e.offset) ||
            !entries.U32(e.length) || !entries.U32(e.crc))
            return Fail(error, L"damaged: the section table is cut short");
    out.segments.resize(segCount);
    for (StoreSegmentEntry& e : out.segments) {
        if (!d.U32(e.db) || !d.U32(e.key) || !d.U64(e.offset) || !d.U32(e.length) || !d.U32(e.crc))
            return Fail(error, L"damaged: the segment table is cut short");
        // Written as a subtraction so that offset plus length cannot overflow. In a file of 1000
        // bytes, offset 900 with length 200 fails because only 100 bytes remain.
        if (e.db >= dbCount || e.offset > fileSize || fileSize - e.offset < e.length)
            return Fail(error, L"damaged: a segment lies outside the file");
    }
    // The caller's directory is replaced only here, so a failed parse leaves it as it was.
    dir = std::move(out);
    return true;
}

// Relies on ParseStoreDirectory having checked the entry's database and range, and on file holding
// all the bytes the directory was checked against. Entries can be checked in any order, as long as
// the results are handed to FinishStore in the order of the directory.
SegmentPtr CheckStoreSegment(const StoreDirectory& dir, const StoreSegmentEntry& e,
                             const std::shared_ptr<const char[]>& owner, const char* file,
                             std::wstring& why)
{
    const std::wstring& name = dir.data.dbs[e.db].name;
    const char* p = file + e.offset;
    const Checksum checksum = ChecksumOf(dir.version);
    // Compared before parsing, so that damage to the bytes is told apart from records that are
    // intact but unreadable.
    if (checksum(p, e.length, 0) != e.crc) {
        why = L"damaged: the checksum of a block of \"" + name + L"\" does not match";
        return nullptr;
    }
    // A segment of a CRC-32 file is written back with a CRC-32C.
    const uint32_t crc = checksum == Crc32c ? e.crc : Crc32c(p, e.length);
    auto seg = Segment::Parse(owner, std::string_view(p, e.length), crc);
    if (!seg) {
        why = L"damaged: a record of \"" + name + L"\" is not readable";
        return nullptr;
    }
    // A record must lie in the segment its id maps to and have an id below the header's nextOid:
    // with nextOid 500, id 499 passes and 500 is refused.
    for (const RecordSlot& slot : seg->Slots())
        if (SegmentKey(slot.oid) != e.key || slot.oid >= dir.data.nextOid) {
            why = L"damaged: a record of \"" + name + L"\" has an impossible id";
            return nullptr;
        }
    return seg;
}

// A known kind counts only together with the database it indexes; the calendar kind naming another
// database is passed over like an unknown one.
bool IsIndexSection(const StoreDirectory& dir, const StoreSectionEntry& section)
{
    const bool known = (section.kind == kCalendarIndexSection && section.db == kAppointmentsDb) ||
                       (section.kind == kCategoryLinksSection && section.db == kCategoryAssocDb);
    return known && section.db < dir.data.dbs.size();
}

// Has three outcomes: not whole when the range or checksum is wrong, whole without an index when
// the bytes do not fit the records, and whole with one. Callers filter with IsIndexSection first,
// since any kind other than the calendar's is read as links.
TakenIndex TakeIndexSection(const StoreSectionEntry& section, const Database& db,
                            const std::shared_ptr<const char[]>& owner, std::string_view file)
{
    TakenIndex index;
    if (section.offset > file.size() || file.size() - section.offset < section.length)
        return index;
    const std::string_view body(file.data() + section.offset, section.length);
    if (Crc32c(body.data(), body.size()) != section.crc)
        return index;
    index.whole = true;
    if (section.kind == kCalendarIndexSection)
        index.calendar = CalendarIndex::Deserialize(body, db, owner);
    else
        index.links = CategoryLinks::Deserialize(body, db, owner);
    return index;
}

// Uses up dir and segments: both may be partly emptied even on failure, so neither can be used for
// a second try. The caller's data is assigned only at the end and is untouched by a failure.
bool FinishStore(StoreDirectory& dir, std::vector<SegmentPtr>& segments,
                 const std::shared_ptr<const char[]>& owner, std::string_view file,
                 VolumeData& data, StoreError& error, EarlyIndexes* early)
{
    for (size_t i = 0; i < dir.segments.size(); ++i) {
        Database& db = dir.data.dbs[dir.segments[i].db];
        // Counted before the next statement moves the segment away.
        db.count += static_cast<uint32_t>(segments[i]->Slots().size());
        // emplace refuses a key that is already present, which is how two entries for the same
        // block of one database are noticed.
        if (!db.segments.emplace(dir.segments[i].key, std::move(segments[i])).second)
            return Fail(error, L"damaged: a block of \"" + db.name + L"\" is listed twice");
    }
    // Runs after the loop because the indexes are read against the complete records, and before
    // dir.data is moved out.
    if (!TakeSections(dir, owner, file, dir.data, early))
        return Fail(error, L"damaged: the file's word on its journal does not match its checksum");
    data = std::move(dir.data);
    return true;
}

// Here the whole file serves as head, so the directory cannot be cut off by a short first read.
bool ParseStoreBuffer(const std::shared_ptr<const char[]>& owner, std::string_view bytes,
                      VolumeData& data, StoreError& error)
{
    StoreDirectory dir;
    if (!ParseStoreDirectory(bytes, bytes.size(), dir, error))
        return false;
    std::vector<SegmentPtr> segments(dir.segments.size());
    for (size_t i = 0; i < segments.size(); ++i) {
        std::wstring why;
        segments[i] = CheckStoreSegment(dir, dir.segments[i], owner, bytes.data(), why);
        if (!segments[i])
            return Fail(error, why);
    }
    return FinishStore(dir, segments, owner, bytes, data, error);
}

// The segments keep pointing into the buffer they were parsed from, so the bytes are copied into
// one they can own; the caller's view may end after the call.
bool ParseStore(std::string_view bytes, VolumeData& data, StoreError& error)
{
    std::shared_ptr<char[]> copy(new char[bytes.size()]);
    std::memcpy(copy.get(), bytes.data(), bytes.size());
    return ParseStoreBuffer(copy, std::string_view(copy.get(), bytes.size()), data, error);
}

namespace {

// Writes what the budget (no bound when negative) leaves of the bytes, and
// takes them from it; false, with a write fault, when it cut them.
bool WriteWithin(HANDLE file, std::string_view bytes, int64_t& budget)
{
    size_t n = bytes.size();
    bool cut = false;
    // With a budget of 100, a first write of 60 leaves 40; a second write of 60 puts 40 bytes in
    // the file, leaves 0 and returns false. The budget stops at 0 and never turns negative, which
    // would lift the bound.
    if (budget >= 0) {
        if (static_cast<int64_t>(n) > budget) {
            n = static_cast<size_t>(budget);
            cut = true;
        }
        budget -= static_cast<int64_t>(n);
    }
    DWORD written = 0;
    // A write of nothing skips the call, and one that stores fewer bytes than asked counts as
    // failed.
    if (n &&
        (!WriteFile(file, bytes.data(), static_cast<DWORD>(n), &written, nullptr) || written != n))
        return false;
    // The shortened write itself succeeded, so the error has to be set by hand for callers that
    // read it.
    if (cut)
        SetLastError(ERROR_WRITE_FAULT);
    return !cut;
}

} // namespace

bool WriteWithCutOff(HANDLE file, std::string_view bytes)
{
    int64_t budget = g_writeCutOff.load();
    const bool set = budget >= 0;
    const bool ok = WriteWithin(file, bytes, budget);
    // Stored only when a bound was set, so an unbounded write does not overwrite the setting. Once
    // used up it stays at 0, and later writes fail until a test sets it anew.
    if (set)
        g_writeCutOff = budget;
    return ok;
}

std::wstring TempStorePath(const std::wstring& path)
{
    return path + L".tmp";
}

bool FlushStoreFolder(const std::wstring& path)
{
    // A path of D:\pim\store\pim.vol gives D:\pim\store; a bare file name stands for the current
    // folder.
    const size_t slash = path.find_last_of(L"\\/");
    const std::wstring folder = slash == std::wstring::npos ? L"." : path.substr(0, slash);
    // Without the backup flag Windows does not open a folder at all. The wide sharing lets the
    // open succeed while others have the folder open.
    HANDLE handle = CreateFileW(folder.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return false;
    StepClock flushing(ClockedStep::FolderFlush);
    const bool flushed = FlushFileBuffers(handle) != FALSE;
    flushing.End();
    // CloseHandle may change the last error, so the code is saved before it and put back after.
    const DWORD code = GetLastError();
    CloseHandle(handle);
    SetLastError(code);
    return flushed;
}

namespace {

// Writes the header and the rest to file, flushed, honouring the test hooks;
// with a piece, flushed besides each time that many more bytes are written.
bool WriteWholeFile(HANDLE file, const std::string& header, const std::vector<Section>& sections,
                    const VolumeData& data, uint64_t piece)
{
    // A stop in the checkpoint's file cuts that file alone: the journal
    // records other threads append meanwhile are written whole.
    int64_t ownCut = SaveStopsAt(SaveStep::CheckpointTemp)
                         ? static_cast<int64_t>(IdentityOfHeader(header).size / 2)
                         : -1;
    uint64_t unflushed = 0;
    const auto flush = [&] {
        StepClock flushing(ClockedStep::StoreFileFlush);
        unflushed = 0;
        return FlushFileBuffers(file) != FALSE;
    };
    // With a piece of 1000, two writes of 600 bytes bring the count to 1200, so a flush follows
    // the second and the count starts again at 0. A single write is not split, so more than a
    // piece can pass between flushes. A piece of 0 leaves only the flush at the end.
    const auto write = [&](std::string_view bytes) {
        const bool ok =
            ownCut >= 0 ? WriteWithin(file, bytes, ownCut) : WriteWithCutOff(file, bytes);
        unflushed += bytes.size();
        return ok && (!piece || unflushed < piece || flush());
    };
    bool ok = write(header);
    for (auto it = sections.begin(); ok && it != sections.end(); ++it)
        ok = write(it->bytes);
    // This order must match the offsets in the header's directory. After a failure the outer loop
    // still runs, but ok keeps the inner one from writing more.
    for (const Database& db : data.dbs)
        for (auto it = db.segments.begin(); ok && it != db.segments.end(); ++it)
            ok = write(it->second->Bytes());
    // A failed or cut write is not flushed, and its failure is what the caller sees.
    return ok && flush();
}

} // namespace

// The directory's offsets count from the start of the file, so the handle should stand at position
// 0.
bool WriteStoreTo(HANDLE file, const VolumeData& data, StoreIdentity& identity, uint64_t piece)
{
    const std::vector<Section> sections = SectionsOf(data, kStoreFormatVersion);
    const std::string header = HeaderAndDirectory(data, kStoreFormatVersion, sections);
    // Set before any byte is written, so it is filled in even when the write fails and says
    // nothing about success.
    identity = IdentityOfHeader(header);
    return WriteWholeFile(file, header, sections, data, piece);
}

bool WriteStoreFile(const std::wstring& path, const VolumeData& data, StoreError& error,
                    StoreIdentity* identity)
{
    PendingStoreFile pending(path, TempStorePath(path));
    // The file is put in place only after the write has succeeded, and identity is filled in only
    // after both steps.
    if (!pending.Write(data, error) || !pending.PutInPlace(error))
        return false;
    if (identity)
        *identity = pending.Identity();
    return true;
}

void SetWriteCutOffForTesting(int64_t bytes)
{
    g_writeCutOff = bytes;
}

bool WriteCutOffSet()
{
    return g_writeCutOff.load() >= 0;
}

void SetSaveStopForTesting(SaveStep step)
{
    // The stop stays set until a test changes it; reaching it does not clear it.
    g_saveStop = step;
}

bool SaveStopsAt(SaveStep step)
{
    // None is also the resting value of the setting, so without the first test a question about
    // None would be answered as a stop.
    return step != SaveStep::None && g_saveStop.load() == step;
}

} // namespace tarvel::pimstore
