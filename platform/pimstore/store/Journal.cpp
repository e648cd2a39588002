/*
 * Encodes commits as checksummed records in a log beside the store file, reads them back and
 * merges them into the store's data in memory. Append turns a commit into a record, writes it at
 * the known end and flushes it. ReadAfter takes the opposite path: it checks the header, splits
 * the bytes into records, decodes them into JournalCommits and cuts off a torn tail, and
 * ApplyCommits then rebuilds the segments they touch. Appending to an existing journal continues
 * its format and numbering from m_version and m_sequence, so a read, Reset, Replaced or an earlier
 * Append must have set them first. JournalPreread does the reading part ahead of time through its
 * own handle, and ReadAfter takes over its result only where it matches.
 */
#include "platform/pimstore/store/Journal.h"

#include "platform/pimstore/store/Crc32.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/StepClock.h"
#include "platform/pimstore/store/StoreErrors.h"
#include "platform/pimstore/store/Volume.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <type_traits>

namespace tarvel::pimstore {

namespace {

constexpr char kJournalMagic[8] = {'T', 'V', 'P', 'I', 'M', 'J', 'N', 'L'};
// Version 1 headers carry no checksum (the word at 12 is zero) and its
// records no number; version 2 checksums the header with CRC-32C there and
// numbers each record.
constexpr uint32_t kFirstJournalVersion = 1;
// The low byte comes first in the file, so the bytes there read T, V, J, R in order.
constexpr uint32_t kRecordMagic = 0x524A5654; // "TVJR"
constexpr uint32_t kRecordHeader = 12;        // magic, payload size, payload checksum
constexpr uint32_t kSequenceSize = 8;         // a numbered record's payload begins with it
// A reader refuses a larger size as damage even in the last record. The limit covers the record
// number too, since that is part of the payload.
constexpr uint32_t kMaxPayload = 64u << 20;

void Put32(std::string& out, uint32_t v)
{
    out.append(reinterpret_cast<const char*>(&v), 4);
}

// Copies rather than casts, because p may lie at any alignment inside a buffer. The caller must
// have checked that eight bytes are there.
uint64_t ReadU64(const char* p)
{
    uint64_t v = 0;
    std::memcpy(&v, p, 8);
    return v;
}

// The checksum of a header: every byte but the checksum's own.
uint32_t HeaderChecksum(std::string_view header)
{
    // The second sum continues from the first, so bytes 0 to 11 and 16 to 23 count as one run and
    // the checksum at 12 to 15 is left out. The header must be complete before this is called.
    return Crc32c(header.data() + 16, 8, Crc32c(header.data(), 12));
}

} // namespace

// The layout is the magic at 0, version at 8, checksum at 12 and store id at 16, 24 bytes in all.
std::string JournalHeader(const StoreIdentity& base)
{
    std::string out(kJournalMagic, sizeof(kJournalMagic));
    Put32(out, kJournalVersion);
    // Holds the checksum's place so that the id lands at 16; the real value is copied over it
    // below.
    Put32(out, 0);
    out.append(reinterpret_cast<const char*>(&base.id), 8);
    const uint32_t crc = HeaderChecksum(out);
    std::memcpy(out.data() + 12, &crc, 4);
    return out;
}

// The number sits inside the payload, so the size and the checksum cover it. An empty commit
// encodes to 12 bytes, which makes a version 2 payload of 20 and a record of 32. Each part is a
// multiple of four bytes long, which the search in WholeRecordFollows relies on.
std::string JournalRecord(const JournalCommit& commit, uint32_t version, uint64_t sequence)
{
    std::string payload;
    if (version >= kJournalVersion)
        payload.append(reinterpret_cast<const char*>(&sequence), kSequenceSize);
    payload += EncodeCommit(commit);
    std::string out;
    out.reserve(kRecordHeader + payload.size());
    Put32(out, kRecordMagic);
    Put32(out, static_cast<uint32_t>(payload.size()));
    Put32(out, Crc32(payload.data(), payload.size()));
    out += payload;
    return out;
}

namespace {

// Whether bytes hold a whole record, as written, at a four-byte bound from
// at on: a size that runs past the end with such a record after it is no
// write cut short, since a write that was cut short is the journal's last.
bool WholeRecordFollows(std::string_view bytes, size_t at)
{
    // Begins one step past the suspect record, so that its own magic is not taken for a later one.
    for (at += 4; at + kRecordHeader <= bytes.size(); at += 4) {
        if (ReadU32(bytes.data() + at) != kRecordMagic)
            continue;
        // The size is compared with what is left rather than added to at, so a huge value cannot
        // wrap. The checksum must match as well, because property bytes may happen to contain the
        // magic.
        const uint32_t length = ReadU32(bytes.data() + at + 4);
        if (length <= bytes.size() - at - kRecordHeader &&
            Crc32(bytes.data() + at + kRecordHeader, length) == ReadU32(bytes.data() + at + 8))
            return true;
    }
    return false;
}

// A buffer for the journal's bytes whose pages the process has touched
// before: under Wine a read into fresh pages costs many times the read (as
// for the store file), and an open with a full journal reads a quarter of
// the store's size. Taken for one read and then kept for the next.
struct SpareBytes {
    // Arrives with the length and bytes of its last use. Resize it and fill it before reading
    // anything from it.
    std::string text;

    SpareBytes()
    {
        std::lock_guard<std::mutex> lock(Lock());
        // Swapping leaves the kept buffer empty, so a second reader at the same time gets an empty
        // string and allocates its own instead of sharing this one.
        text.swap(Kept());
    }
    ~SpareBytes()
    {
        std::lock_guard<std::mutex> lock(Lock());
        // The larger of the two buffers is kept and the other is freed with this object, so a
        // small read does not displace a buffer grown by a large one.
        if (text.capacity() > Kept().capacity())
            text.swap(Kept());
    }
    SpareBytes(const SpareBytes&) = delete;
    SpareBytes& operator=(const SpareBytes&) = delete;

    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    // Touch the result only while holding Lock(), since helper threads and the journal's own read
    // share it.
    static std::string& Kept()
    {
        static std::string kept;
        return kept;
    }
};

// For damage found in the bytes themselves. No system call has failed there, so the code is fixed
// instead of taken from GetLastError as in Fail.
Journal::Scan Refuse(StoreError& error, const wchar_t* why)
{
    error.code = ERROR_FILE_CORRUPT;
    error.message = why;
    return Journal::Scan::Damaged;
}

// Pads to 16 digits, so 0x1a gives 000000000000001a; with the terminator that is 17 of the 20
// characters.
std::wstring Hex(uint64_t v)
{
    wchar_t text[20];
    swprintf(text, 20, L"%016llx", static_cast<unsigned long long>(v));
    return text;
}

} // namespace

// Writes two counters and the entry count, 12 bytes, then for each entry 24 fixed bytes and its
// padded properties. A removed entry must have empty properties, because DecodeCommit refuses a
// removal that carries any.
std::string EncodeCommit(const JournalCommit& commit)
{
    std::string out;
    Put32(out, commit.nextOid);
    Put32(out, commit.nextCategoryId);
    Put32(out, static_cast<uint32_t>(commit.entries.size()));
    for (const JournalEntry& e : commit.entries) {
        Put32(out, e.db);
        Put32(out, e.oid);
        Put32(out, e.removed ? 1 : 0);
        Put32(out, e.modified.dwLowDateTime);
        Put32(out, e.modified.dwHighDateTime);
        // The size is the one before padding, so the decoder can tell property bytes from filler:
        // 5 bytes are recorded as 5 and take up 8.
        Put32(out, static_cast<uint32_t>(e.props.size()));
        out += e.props;
        out.resize(Pad4(static_cast<uint32_t>(out.size())), '\0');
    }
    return out;
}

// Accepts only what EncodeCommit could have laid out. One entry with 5 bytes of properties must
// come to exactly 12 + 24 + 8 = 44 bytes.
bool DecodeCommit(std::string_view payload, JournalCommit& commit)
{
    size_t at = 0;
    auto u32 = [&](auto& v) {
        static_assert(sizeof(v) == 4);
        // at never passes the payload's end, so this subtraction cannot wrap.
        if (payload.size() - at < 4)
            return false;
        v = static_cast<std::remove_reference_t<decltype(v)>>(ReadU32(payload.data() + at));
        at += 4;
        return true;
    };
    uint32_t count = 0;
    // An entry takes at least 24 bytes, so the count is bounded by the payload before any memory
    // is reserved for it: 44 bytes allow one entry at most. Without this a wrong count could ask
    // for gigabytes.
    if (!u32(commit.nextOid) || !u32(commit.nextCategoryId) || !u32(count) ||
        count > payload.size() / 24)
        return false;
    std::pmr::memory_resource* const memory = commit.entries.get_allocator().resource();
    commit.entries.clear();
    commit.entries.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        // The resource is passed by hand because JournalEntry declares no allocator type, so the
        // vector does not hand its own down. Without it the properties would come from
        // KeptMemory() and not from the arena.
        JournalEntry& e = commit.entries.emplace_back(memory);
        uint32_t flags = 0, size = 0;
        if (!u32(e.db) || !u32(e.oid) || !u32(flags) || !u32(e.modified.dwLowDateTime) ||
            !u32(e.modified.dwHighDateTime) || !u32(size) || flags > 1)
            return false;
        e.removed = flags == 1;
        // Rounding a size close to 2^32 up to four wraps to a small number, which the first test
        // catches before the second could let it through.
        if (Pad4(size) < size || payload.size() - at < Pad4(size))
            return false;
        e.props.assign(payload.data() + at, size);
        at += Pad4(size);
        if (e.removed ? size != 0 : !IsWellFormed(e.props))
            return false;
    }
    // Bytes left over after the last entry make the payload invalid.
    return at == payload.size();
}

// Only the first call after construction or clear() sizes the arena; later ones just make room in
// the list. The list itself stays outside the arena, which would not reuse the blocks a growing
// vector leaves behind.
void JournalCommits::reserve(size_t commits, size_t bytes)
{
    // Each entry's properties are a copy of its bytes in the record, and
    // most records hold one entry.
    if (!m_store)
        m_store = std::make_unique<Store>(bytes + commits * sizeof(JournalEntry) + 4096);
    m_store->list.reserve(m_store->list.size() + commits);
}

std::pmr::memory_resource* JournalCommits::Arena()
{
    if (!m_store)
        reserve(0, 0);
    return &m_store->arena;
}

// The reference holds until the list grows past its reserved room, so fill the commit before
// adding the next.
JournalCommit& JournalCommits::Add()
{
    // Arena() has to come first: it creates m_store when there is none yet.
    std::pmr::memory_resource* const arena = Arena();
    return m_store->list.emplace_back(arena);
}

// Runs in two passes. The first checks each entry and keeps only the newest state per record, and
// the second changes data, so a refusal leaves nothing half applied. The map holds pointers into
// commits, which must not change meanwhile.
bool ApplyCommits(VolumeData& data, const JournalCommits& commits, StoreError& error)
{
    if (commits.empty())
        return true;
    // The last state of each record, by database and segment.
    std::map<std::pair<uint32_t, uint32_t>, std::map<CEOID, const JournalEntry*>> changes;
    for (const JournalCommit& commit : commits) {
        for (const JournalEntry& e : commit.entries) {
            // Ids are judged by the counter of their own commit: with nextOid at 10, ids 1 to 9
            // pass, and 0 and 10 do not.
            if (e.db >= data.dbs.size() || e.oid == 0 || e.oid >= commit.nextOid) {
                error.code = ERROR_FILE_CORRUPT;
                error.message = L"damaged: a record of the journal has an impossible id";
                return false;
            }
            // Commits come oldest first, so a later entry for the same id replaces the earlier
            // one.
            changes[{e.db, SegmentKey(e.oid)}][e.oid] = &e;
        }
    }
    std::set<uint32_t> touched;
    for (const auto& [where, latest] : changes) {
        Database& db = data.dbs[where.first];
        auto it = db.segments.find(where.second);
        std::map<CEOID, std::string_view> merged;
        if (it != db.segments.end())
            for (const RecordSlot& slot : it->second->Slots())
                merged.emplace(slot.oid, it->second->Props(slot));
        for (const auto& [oid, e] : latest) {
            // Asked before merged changes, because the count moves only when a record appears or
            // vanishes. A new id adds one, a replaced one adds nothing, and removing an absent id
            // subtracts nothing, which is what makes a second replay harmless.
            bool had = merged.count(oid) != 0;
            if (e->removed) {
                merged.erase(oid);
                db.count -= had ? 1 : 0;
            } else {
                merged[oid] = e->props;
                db.count += had ? 0 : 1;
            }
            db.modified = e->modified;
            db.NoteChanged(oid);
            // The links are kept up to date only if they belong to the database's present stamp.
            if (db.links && db.linksStamp == db.stamp)
                db.NoteLink(oid, !e->removed, e->props);
        }
        if (merged.empty()) {
            if (it != db.segments.end())
                db.segments.erase(it);
        } else {
            // The views in merged point into the old segment and into the commits, so the old
            // segment must live until Make returns. The assignment replaces it only after that.
            std::vector<std::pair<CEOID, std::string_view>> records(merged.begin(), merged.end());
            db.segments[where.second] = Segment::Make(records);
        }
        touched.insert(where.first);
    }
    // Restamping waits until all segments are done, so that the comparison of linksStamp above
    // sees the same stamp throughout a database. The set gives each database one new stamp however
    // many of its segments changed.
    for (uint32_t db : touched)
        data.dbs[db].Restamp();
    // A counter never goes back, whatever order the records came in.
    for (const JournalCommit& commit : commits) {
        data.nextOid = std::max(data.nextOid, commit.nextOid);
        data.nextCategoryId = std::max(data.nextCategoryId, commit.nextCategoryId);
    }
    return true;
}

Journal::Journal(std::wstring path) : m_path(std::move(path)) {}

Journal::~Journal()
{
    Close();
}

// May be called with nothing open.
void Journal::Close()
{
    StepClock closing(ClockedStep::JournalClose);
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
    // EnsureOpen takes any other value for an open file, so a closed handle must not stay here.
    m_file = INVALID_HANDLE_VALUE;
}

// Reuses a handle that is already open. Sharing includes deletion, so this handle does not stop
// the journal from being renamed or replaced.
bool Journal::EnsureOpen(bool create, StoreError& error)
{
    if (m_file != INVALID_HANDLE_VALUE)
        return true;
    m_file = CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_file != INVALID_HANDLE_VALUE || Fail(error, L"the store's journal cannot be opened");
}

// Call it directly after the failing call, before anything else can change the thread's last
// error. When that is zero a write fault is reported, so a failure never carries the code for
// success. The false it returns lets callers fail in one statement.
bool Journal::Fail(StoreError& error, const wchar_t* what)
{
    error.code = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    error.message = what;
    return false;
}

// A read that comes up short counts as a failure, and a size of zero succeeds without reading.
bool Journal::ReadAt(uint64_t offset, size_t size, std::string& out)
{
    out.resize(size);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    DWORD read = 0;
    return SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN) &&
           (size == 0 || ReadFile(m_file, out.data(), static_cast<DWORD>(size), &read, nullptr)) &&
           read == size;
}

// Leaves the file pointer at offset, which Reset relies on to write its header at 0.
bool Journal::CutAt(uint64_t offset)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN) && SetEndOfFile(m_file);
}

bool Journal::OpenToRead(StoreError& error)
{
    if (EnsureOpen(false, error))
        return true;
    // Still the error of the open in EnsureOpen. ReadAfter asks for it once more to tell a journal
    // that does not exist from one that cannot be opened, so nothing that alters it may come in
    // between.
    if (GetLastError() == ERROR_FILE_NOT_FOUND)
        return false;
    // A journal that may not be written is still read; its torn tail is
    // cut by the next commit that may write it.
    m_file = CreateFileW(m_path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_file != INVALID_HANDLE_VALUE || Fail(error, L"the store's journal cannot be opened");
}

// Expects the full 24 bytes. An all-zero header is Stale only with nothing behind it; with records
// after it, it falls through to the magic test and is Damaged.
Journal::Scan Journal::CheckHeader(const std::string& header, const StoreIdentity& base,
                                   bool hasRecords, StoreError& error)
{
    const uint32_t version = ReadU32(header.data() + 8);
    const uint32_t crc = ReadU32(header.data() + 12);
    if (std::all_of(header.begin(), header.end(), [](char c) { return c == 0; }) && !hasRecords)
        return Scan::Stale; // a header whose write was cut short
    if (std::memcmp(header.data(), kJournalMagic, 8) != 0 ||
        (version == kJournalVersion && crc != HeaderChecksum(header)) ||
        (version == kFirstJournalVersion && crc != 0))
        return Refuse(error, L"damaged: the header of the store's journal does not match its "
                             L"checksum");
    if (version != kJournalVersion && version != kFirstJournalVersion)
        return Refuse(error, L"damaged: the store's journal is not readable");
    // Set before the id is compared, because ReadAfter may go on with a journal that names another
    // store file and then needs its version.
    m_version = version;
    m_named = ReadU64(header.data() + 16);
    if (m_named != base.id)
        return hasRecords ? Scan::Foreign : Scan::Stale;
    return Scan::Read;
}

// Tells a torn end from damage by position. A record that fails its checks with nothing valid
// after it was being written when the writer stopped, and reading ends before it; with more behind
// it, it had once been complete and the journal is refused. A size over the limit, a wrong number
// or an undecodable payload is refused wherever it stands. After a refusal commits may hold part
// of the records.
Journal::Scan ReadJournalRecords(std::string_view bytes, bool numbered, uint64_t& sequence,
                                 JournalCommits& commits, size_t& whole, StoreError& error)
{
    // The records counted first: a vector grown by doubling would take
    // twice its memory, all of it fresh.
    size_t records = 0;
    // Follows the sizes alone and checks nothing, so the result serves only to reserve memory.
    for (size_t walk = 0; bytes.size() - walk >= kRecordHeader; ++records) {
        const uint32_t length = ReadU32(bytes.data() + walk + 4);
        if (length > bytes.size() - walk - kRecordHeader)
            break;
        walk += kRecordHeader + length;
    }
    commits.reserve(records, bytes.size());
    size_t at = 0;
    while (at < bytes.size()) {
        const size_t left = bytes.size() - at;
        if (left < kRecordHeader)
            break; // cut short by a killed writer
        const uint32_t magic = ReadU32(bytes.data() + at);
        const uint32_t length = ReadU32(bytes.data() + at + 4);
        // Cheap for a good record, since the scan stops at the first byte of its magic.
        const bool restZero = std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                          bytes.end(), [](char c) { return c == 0; });
        if (restZero)
            break; // the last record, not all of it reached the disk
        // With 100 bytes left and a size of 200, the journal is refused if a valid record turns up
        // further on, and otherwise simply ends here.
        if (length > kMaxPayload ||
            (length > left - kRecordHeader && WholeRecordFollows(bytes, at)))
            return Refuse(error, L"damaged: a record of the store's journal has an impossible "
                                 L"size");
        if (length > left - kRecordHeader)
            break;
        std::string_view payload(bytes.data() + at + kRecordHeader, length);
        if (magic != kRecordMagic ||
            Crc32(payload.data(), payload.size()) != ReadU32(bytes.data() + at + 8)) {
            // The record reaches exactly to the end of the bytes, so its size arrived but some of
            // its contents may not have: a torn write, not damage.
            if (length == left - kRecordHeader)
                break;
            return Refuse(error, L"damaged: a record of the store's journal does not match its "
                                 L"checksum");
        }
        // Numbers must follow without a gap: after 7 only 8 is accepted, so a lost or repeated
        // record is noticed even when its checksum is right.
        if (numbered && (payload.size() < kSequenceSize || ReadU64(payload.data()) != sequence + 1))
            return Refuse(error, L"damaged: a record of the store's journal is out of order");
        if (!DecodeCommit(payload.substr(numbered ? kSequenceSize : 0), commits.Add()))
            return Refuse(error, L"damaged: a record of the store's journal is not readable");
        sequence += numbered ? 1 : 0;
        at += kRecordHeader + length;
    }
    // Counted from the start of bytes, not of the file; callers add the offset they read from.
    whole = at;
    return Journal::Scan::Read;
}

// Works from m_version and m_sequence, so the header must have been checked, now or by an earlier
// read, and the sequence set to the record before the first one here.
Journal::Scan Journal::ReadRecords(std::string_view bytes, JournalCommits& commits, size_t& whole,
                                   StoreError& error)
{
    return ReadJournalRecords(bytes, m_version >= kJournalVersion, m_sequence, commits, whole,
                              error);
}

// Works on its own handle and members and leaves the Journal alone. A failure just leaves m_read
// false and its error is dropped, since ReadAfter then reads the journal and reports for itself.
void JournalPreread::Run()
{
    HANDLE file = CreateFileW(m_path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return;
    LARGE_INTEGER size{};
    SpareBytes bytes;
    DWORD read = 0;
    // A journal with only a header has nothing worth preparing. The upper bound keeps the size
    // within the 32 bits ReadFile takes.
    bool whole = GetFileSizeEx(file, &size) &&
                 static_cast<uint64_t>(size.QuadPart) > Journal::kHeaderSize &&
                 size.QuadPart < (1LL << 31);
    if (whole) {
        bytes.text.resize(static_cast<size_t>(size.QuadPart));
        whole = ReadFile(file, bytes.text.data(), static_cast<DWORD>(bytes.text.size()), &read,
                         nullptr) &&
                read == bytes.text.size();
    }
    CloseHandle(file);
    // whole has to be tested first: after a failure the spare buffer may still hold the bytes of
    // an earlier read.
    const uint32_t version = whole ? JournalVersionOf(bytes.text) : 0;
    if (!version)
        return;
    m_fileSize = bytes.text.size();
    // Copied out because the buffer goes back when this returns, while the checksum and the store
    // id are checked only in TakeEarly.
    m_header = bytes.text.substr(0, Journal::kHeaderSize);
    StoreError error;
    m_read = ReadJournalRecords(std::string_view(bytes.text).substr(Journal::kHeaderSize),
                                version >= kJournalVersion, m_sequence, m_commits, m_whole,
                                error) == Journal::Scan::Read;
}

// Requires the whole records to reach the end of the file, since a torn tail has to be cut by the
// ordinary read. CheckHeader also sets m_version and m_named here, as that read would. The commits
// are moved out, so a preread serves one read.
bool Journal::TakeEarly(JournalPreread& early, const StoreIdentity& base, JournalCommits& commits,
                        uint64_t& end)
{
    StoreError error;
    if (!early.m_read || kHeaderSize + early.m_whole != early.m_fileSize ||
        CheckHeader(early.m_header, base, true, error) != Scan::Read)
        return false;
    m_sequence = early.m_sequence;
    commits = std::move(early.m_commits);
    end = early.m_fileSize;
    return true;
}

Journal::Scan Journal::ReadAfter(const StoreIdentity& base, uint64_t from, JournalCommits& commits,
                                 uint64_t& end, StoreError& error,
                                 const JournalContinuation* continued, JournalPreread* early)
{
    commits.clear();
    end = 0;
    if (early && from <= kHeaderSize && TakeEarly(*early, base, commits, end))
        return Scan::Read;
    CloseAtEnd closer{*this};
    if (!OpenToRead(error))
        return GetLastError() == ERROR_FILE_NOT_FOUND ? Scan::Stale : Scan::Damaged;
    LARGE_INTEGER size{};
    std::string header;
    if (!GetFileSizeEx(m_file, &size) || static_cast<uint64_t>(size.QuadPart) < kHeaderSize)
        return Scan::Stale; // none yet, or its creation was cut short
    const uint64_t fileSize = static_cast<uint64_t>(size.QuadPart);
    if (!ReadAt(0, kHeaderSize, header)) {
        Fail(error, L"the store's journal cannot be read");
        return Scan::Damaged;
    }
    if (from <= kHeaderSize) {
        const Scan scan = CheckHeader(header, base, fileSize > kHeaderSize, error);
        // A journal naming another store file is still good when continued names that same one:
        // its records up to continued->end are skipped. With an end of 500 and a sequence of 12,
        // reading starts at byte 500 and expects record 13.
        const bool goesOn = (scan == Scan::Foreign || scan == Scan::Stale) && continued &&
                            continued->journal == ReadU64(header.data() + 16);
        if (scan != Scan::Read && !goesOn)
            return scan;
        m_sequence = goesOn ? continued->sequence : 0;
        from = goesOn ? continued->end : from;
    } else if (header.compare(16, 8, reinterpret_cast<const char*>(&base.id), 8) != 0) {
        return Scan::Stale; // written anew for another store file since it was last read
    }
    // An offset of 0 becomes 24, the first byte after the header.
    from = std::max(from, kHeaderSize);
    // The journal is shorter than when it was last read; the test also keeps the subtraction below
    // from wrapping.
    if (from > fileSize)
        return Scan::Stale;
    SpareBytes bytes;
    if (!ReadAt(from, static_cast<size_t>(fileSize - from), bytes.text)) {
        Fail(error, L"the store's journal cannot be read");
        return Scan::Damaged;
    }
    size_t whole = 0;
    const Scan scan = ReadRecords(bytes.text, commits, whole, error);
    if (scan != Scan::Read) {
        // Records before the damaged one may already be decoded, and callers must not apply them.
        commits.clear();
        return scan;
    }
    end = from + whole;
    // Failing to cut is no error: end already excludes the tail, and Append cuts there again.
    if (end < fileSize)
        CutTail(end, fileSize, L"a record cut short");
    return Scan::Read;
}

// Leaves a repair note whether or not the cut works. Cutting a file of 1000 bytes at 960 notes 40
// bytes.
bool Journal::CutTail(uint64_t offset, uint64_t fileSize, const wchar_t* why)
{
    const bool cut = CutAt(offset);
    NoteStoreRepair(m_path + L": " + why + L" at offset " + std::to_wstring(offset) + L" (" +
                    std::to_wstring(fileSize - offset) + L" bytes) " +
                    (cut ? L"was cut off" : L"is left for a commit to cut off"));
    return cut;
}

bool Journal::SetAside(StoreError& error)
{
    const std::wstring stem = m_path + L".";
    std::string header;
    uint64_t base = 0;
    {
        // The block closes the handle before the rename. If the header cannot be read, base stays
        // 0 and the name is built from that.
        CloseAtEnd closer{*this};
        if (OpenToRead(error) && ReadAt(0, kHeaderSize, header))
            base = ReadU64(header.data() + 16);
    }
    for (int n = 1; n < 100; ++n) {
        std::wstring aside =
            stem + Hex(base) + (n > 1 ? L"-" + std::to_wstring(n) : L"") + L".aside";
        // Without a flag to replace, the move fails on a name already taken, so an earlier journal
        // set aside is not overwritten. The names tried next end in -2, -3 and so on up to -99;
        // any other error ends the attempts.
        if (MoveFileExW(m_path.c_str(), aside.c_str(), MOVEFILE_WRITE_THROUGH)) {
            NoteStoreRepair(m_path +
                            L": it does not continue the store file and was set aside "
                            L"as \"" +
                            aside + L"\"");
            return true;
        }
        if (GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_FILE_EXISTS)
            break;
    }
    return Fail(error, L"the store's journal does not continue the store file and cannot be "
                       L"set aside");
}

// end and the members change only after the flush succeeds. A failed append thus leaves the old
// end in force, and the next one writes over whatever reached the disk.
bool Journal::Append(const StoreIdentity& base, uint64_t& end, const JournalCommit& commit,
                     StoreError& error)
{
    CloseAtEnd closer{*this};
    StepClock opening(ClockedStep::JournalOpen);
    if (!EnsureOpen(true, error))
        return false;
    opening.End();
    StepClock writing(ClockedStep::JournalWrite);
    const bool fresh = end < kHeaderSize;
    // An existing journal goes on in the format it was begun in, because its header states one
    // version for all its records.
    const uint32_t version = fresh ? kJournalVersion : m_version;
    const uint64_t sequence = fresh ? 1 : m_sequence + 1;
    std::string bytes = fresh ? JournalHeader(base) + JournalRecord(commit, version, sequence)
                              : JournalRecord(commit, version, sequence);
    const uint64_t at = fresh ? 0 : end;
    // Whatever lies past the known end is a torn record of an earlier,
    // failed append: the new record takes its place.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_file, &size))
        return Fail(error, L"the store's journal cannot be written");
    const uint64_t had = static_cast<uint64_t>(size.QuadPart);
    // Cutting comes before writing: an 80-byte record over a 200-byte torn one would otherwise
    // leave 120 old bytes behind it. A fresh journal is cut without a repair note, as its old
    // contents are dropped on purpose.
    const bool cut =
        had == at ||
        (had > at && !fresh ? CutTail(at, had, L"a record of a failed commit") : CutAt(at));
    if (!cut)
        return Fail(error, L"the store's journal cannot be written");
    // Needed even when nothing was cut, since a newly opened handle points at the start of the
    // file.
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(at);
    if (!SetFilePointerEx(m_file, position, nullptr, FILE_BEGIN))
        return Fail(error, L"the store's journal cannot be written");
    // If SaveStopsAt names this step, half the bytes are written and the append then fails, which
    // leaves a torn record on disk.
    if (SaveStopsAt(SaveStep::JournalAppend))
        bytes.resize(bytes.size() / 2);
    const bool written = WriteWithCutOff(m_file, bytes) && !SaveStopsAt(SaveStep::JournalAppend);
    writing.End();
    StepClock flushing(ClockedStep::JournalFlush);
    if (!written || SaveStopsAt(SaveStep::JournalFlush) || !FlushFileBuffers(m_file)) {
        // No system call failed in these cases, so an error is set for Fail to pick up.
        if (SaveStopsAt(SaveStep::JournalAppend) || SaveStopsAt(SaveStep::JournalFlush))
            SetLastError(ERROR_WRITE_FAULT);
        return Fail(error, L"the store's journal cannot be written");
    }
    end = at + bytes.size();
    m_version = version;
    m_sequence = sequence;
    if (fresh)
        m_named = base.id;
    return true;
}

bool Journal::Reset(const StoreIdentity& base, uint64_t& end, StoreError& error)
{
    // Zeroed first, so that after a failure the next Append starts the journal anew instead of
    // writing behind a header that may be incomplete.
    end = 0;
    CloseAtEnd closer{*this};
    if (!EnsureOpen(true, error) || !CutAt(0))
        return Fail(error, L"the store's journal cannot be emptied");
    DWORD written = 0;
    std::string header = JournalHeader(base);
    if (!WriteFile(m_file, header.data(), static_cast<DWORD>(header.size()), &written, nullptr) ||
        written != header.size() || !FlushFileBuffers(m_file))
        return Fail(error, L"the store's journal cannot be emptied");
    end = kHeaderSize;
    m_version = kJournalVersion;
    // The next record appended is number 1, as a reader starting at the header expects.
    m_sequence = 0;
    m_named = base.id;
    return true;
}

std::wstring JournalTempPath(const std::wstring& journalPath)
{
    return journalPath + L".tmp";
}

// Only brings the members in line with the new file. Closing drops any handle still open on the
// replaced one, which would otherwise take the next writes.
void Journal::Replaced(const StoreIdentity& base, uint64_t sequence)
{
    Close();
    m_version = kJournalVersion;
    m_sequence = sequence;
    m_named = base.id;
}

// Looks at the length, magic and version only; the checksum and the store id are left to
// CheckHeader.
uint32_t JournalVersionOf(std::string_view header)
{
    if (header.size() < Journal::kHeaderSize ||
        std::memcmp(header.data(), kJournalMagic, sizeof(kJournalMagic)) != 0)
        return 0;
    const uint32_t version = ReadU32(header.data() + 8);
    return version == kJournalVersion || version == kFirstJournalVersion ? version : 0;
}

} // namespace tarvel::pimstore
