#include "platform/pimstore/store/Journal.h"

#include "platform/pimstore/store/Crc32.h"
#include "platform/pimstore/store/Props.h"
#include "platform/pimstore/store/Volume.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <type_traits>

namespace tarvel::pimstore {

namespace {

constexpr char kJournalMagic[8] = {'T', 'V', 'P', 'I', 'M', 'J', 'N', 'L'};
constexpr uint32_t kJournalVersion = 1;
constexpr uint32_t kRecordMagic = 0x524A5654; // "TVJR"
constexpr uint32_t kRecordHeader = 12;        // magic, payload size, payload checksum
constexpr uint32_t kMaxPayload = 64u << 20;

void Put32(std::string& out, uint32_t v)
{
    out.append(reinterpret_cast<const char*>(&v), 4);
}

std::string Header(const StoreIdentity& base)
{
    std::string out(kJournalMagic, sizeof(kJournalMagic));
    Put32(out, kJournalVersion);
    Put32(out, 0);
    out.append(reinterpret_cast<const char*>(&base.id), 8);
    return out;
}

std::string Record(const JournalCommit& commit)
{
    std::string payload = EncodeCommit(commit);
    std::string out;
    out.reserve(kRecordHeader + payload.size());
    Put32(out, kRecordMagic);
    Put32(out, static_cast<uint32_t>(payload.size()));
    Put32(out, Crc32(payload.data(), payload.size()));
    out += payload;
    return out;
}

} // namespace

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
        Put32(out, static_cast<uint32_t>(e.props.size()));
        out += e.props;
        out.resize(Pad4(static_cast<uint32_t>(out.size())), '\0');
    }
    return out;
}

bool DecodeCommit(std::string_view payload, JournalCommit& commit)
{
    size_t at = 0;
    auto u32 = [&](auto& v) {
        static_assert(sizeof(v) == 4);
        if (payload.size() - at < 4)
            return false;
        v = static_cast<std::remove_reference_t<decltype(v)>>(ReadU32(payload.data() + at));
        at += 4;
        return true;
    };
    uint32_t count = 0;
    JournalCommit out;
    if (!u32(out.nextOid) || !u32(out.nextCategoryId) || !u32(count) || count > payload.size() / 24)
        return false;
    out.entries.resize(count);
    for (JournalEntry& e : out.entries) {
        uint32_t flags = 0, size = 0;
        if (!u32(e.db) || !u32(e.oid) || !u32(flags) || !u32(e.modified.dwLowDateTime) ||
            !u32(e.modified.dwHighDateTime) || !u32(size) || flags > 1)
            return false;
        e.removed = flags == 1;
        if (Pad4(size) < size || payload.size() - at < Pad4(size))
            return false;
        e.props.assign(payload.data() + at, size);
        at += Pad4(size);
        if (e.removed ? size != 0 : !IsWellFormed(e.props))
            return false;
    }
    if (at != payload.size())
        return false;
    commit = std::move(out);
    return true;
}

bool ApplyCommits(VolumeData& data, const std::vector<JournalCommit>& commits, StoreError& error)
{
    if (commits.empty())
        return true;
    // The last state of each record, by database and segment.
    std::map<std::pair<uint32_t, uint32_t>, std::map<CEOID, const JournalEntry*>> changes;
    for (const JournalCommit& commit : commits) {
        for (const JournalEntry& e : commit.entries) {
            if (e.db >= data.dbs.size() || e.oid == 0 || e.oid >= commit.nextOid) {
                error.code = ERROR_FILE_CORRUPT;
                error.message = L"damaged: a record of the journal has an impossible id";
                return false;
            }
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
        }
        if (merged.empty()) {
            if (it != db.segments.end())
                db.segments.erase(it);
        } else {
            std::vector<std::pair<CEOID, std::string_view>> records(merged.begin(), merged.end());
            db.segments[where.second] = Segment::Make(records);
        }
        touched.insert(where.first);
    }
    for (uint32_t db : touched)
        data.dbs[db].stamp = NextStamp();
    data.nextOid = std::max(data.nextOid, commits.back().nextOid);
    data.nextCategoryId = std::max(data.nextCategoryId, commits.back().nextCategoryId);
    return true;
}

Journal::Journal(std::wstring path) : m_path(std::move(path)) {}

Journal::~Journal()
{
    Close();
}

void Journal::Close()
{
    if (m_file != INVALID_HANDLE_VALUE)
        CloseHandle(m_file);
    m_file = INVALID_HANDLE_VALUE;
}

bool Journal::EnsureOpen(bool create, StoreError& error)
{
    if (m_file != INVALID_HANDLE_VALUE)
        return true;
    m_file = CreateFileW(m_path.c_str(), GENERIC_READ | GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         create ? OPEN_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    return m_file != INVALID_HANDLE_VALUE || Fail(error, L"the store's journal cannot be opened");
}

bool Journal::Fail(StoreError& error, const wchar_t* what)
{
    error.code = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    error.message = what;
    return false;
}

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

bool Journal::CutAt(uint64_t offset)
{
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    return SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN) && SetEndOfFile(m_file);
}

Journal::Scan Journal::ReadAfter(const StoreIdentity& base, uint64_t from,
                                 std::vector<JournalCommit>& commits, uint64_t& end,
                                 StoreError& error)
{
    commits.clear();
    end = 0;
    CloseAtEnd closer{*this};
    if (!EnsureOpen(false, error)) {
        if (GetLastError() == ERROR_FILE_NOT_FOUND)
            return Scan::Stale;
        // A journal that may not be written is still read; its torn tail is
        // cut by the next commit that may write it.
        m_file = CreateFileW(m_path.c_str(), GENERIC_READ,
                             FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (m_file == INVALID_HANDLE_VALUE) {
            Fail(error, L"the store's journal cannot be opened");
            return Scan::Damaged;
        }
    }
    LARGE_INTEGER size{};
    std::string header;
    if (!GetFileSizeEx(m_file, &size) || static_cast<uint64_t>(size.QuadPart) < kHeaderSize)
        return Scan::Stale; // none yet, or its creation was cut short
    const uint64_t fileSize = static_cast<uint64_t>(size.QuadPart);
    if (!ReadAt(0, kHeaderSize, header)) {
        Fail(error, L"the store's journal cannot be read");
        return Scan::Damaged;
    }
    uint32_t version = ReadU32(header.data() + 8);
    if (std::memcmp(header.data(), kJournalMagic, 8) != 0)
        return Scan::Stale; // a header whose write was cut short
    if (version != kJournalVersion) {
        error.code = ERROR_FILE_CORRUPT;
        error.message = L"damaged: the store's journal is not readable";
        return Scan::Damaged;
    }
    if (header != Header(base))
        return Scan::Stale; // left from before the store file was written anew
    from = std::max(from, kHeaderSize);
    if (from > fileSize)
        return Scan::Stale;
    std::string bytes;
    if (!ReadAt(from, static_cast<size_t>(fileSize - from), bytes)) {
        Fail(error, L"the store's journal cannot be read");
        return Scan::Damaged;
    }
    size_t at = 0;
    while (at < bytes.size()) {
        size_t left = bytes.size() - at;
        uint32_t magic = left >= kRecordHeader ? ReadU32(bytes.data() + at) : 0;
        uint32_t length = left >= kRecordHeader ? ReadU32(bytes.data() + at + 4) : 0;
        if (left < kRecordHeader || length > left - kRecordHeader)
            break; // cut short by a killed writer
        std::string_view payload(bytes.data() + at + kRecordHeader, length);
        JournalCommit commit;
        bool whole = magic == kRecordMagic && length <= kMaxPayload &&
                     Crc32(payload.data(), payload.size()) == ReadU32(bytes.data() + at + 8);
        if (!whole) {
            bool restZero = std::all_of(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                        bytes.end(), [](char c) { return c == 0; });
            if (length == left - kRecordHeader || restZero)
                break; // the last record, not all of it reached the disk
            error.code = ERROR_FILE_CORRUPT;
            error.message = L"damaged: a record of the store's journal does not match its checksum";
            return Scan::Damaged;
        }
        if (!DecodeCommit(payload, commit)) {
            error.code = ERROR_FILE_CORRUPT;
            error.message = L"damaged: a record of the store's journal is not readable";
            return Scan::Damaged;
        }
        commits.push_back(std::move(commit));
        at += kRecordHeader + length;
    }
    end = from + at;
    if (end < fileSize)
        CutAt(end);
    return Scan::Read;
}

bool Journal::Append(const StoreIdentity& base, uint64_t& end, const JournalCommit& commit,
                     StoreError& error)
{
    CloseAtEnd closer{*this};
    if (!EnsureOpen(true, error))
        return false;
    std::string bytes = end < kHeaderSize ? Header(base) + Record(commit) : Record(commit);
    const uint64_t at = end < kHeaderSize ? 0 : end;
    // Whatever lies past the known end is a torn record of an earlier,
    // failed append: the new record takes its place.
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(m_file, &size))
        return Fail(error, L"the store's journal cannot be written");
    if (static_cast<uint64_t>(size.QuadPart) != at && !CutAt(at))
        return Fail(error, L"the store's journal cannot be written");
    LARGE_INTEGER position;
    position.QuadPart = static_cast<LONGLONG>(at);
    if (!SetFilePointerEx(m_file, position, nullptr, FILE_BEGIN))
        return Fail(error, L"the store's journal cannot be written");
    if (SaveStopsAt(SaveStep::JournalAppend))
        bytes.resize(bytes.size() / 2);
    if (!WriteWithCutOff(m_file, bytes) || SaveStopsAt(SaveStep::JournalAppend) ||
        SaveStopsAt(SaveStep::JournalFlush) || !FlushFileBuffers(m_file)) {
        if (SaveStopsAt(SaveStep::JournalAppend) || SaveStopsAt(SaveStep::JournalFlush))
            SetLastError(ERROR_WRITE_FAULT);
        return Fail(error, L"the store's journal cannot be written");
    }
    end = at + bytes.size();
    return true;
}

bool Journal::Reset(const StoreIdentity& base, uint64_t& end, StoreError& error)
{
    end = 0;
    CloseAtEnd closer{*this};
    if (!EnsureOpen(true, error) || !CutAt(0))
        return Fail(error, L"the store's journal cannot be emptied");
    DWORD written = 0;
    std::string header = Header(base);
    if (!WriteFile(m_file, header.data(), static_cast<DWORD>(header.size()), &written, nullptr) ||
        written != header.size() || !FlushFileBuffers(m_file))
        return Fail(error, L"the store's journal cannot be emptied");
    end = kHeaderSize;
    return true;
}

} // namespace tarvel::pimstore
