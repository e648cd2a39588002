#pragma once

#include "platform/pimstore/store/KeptMemory.h"
#include "platform/pimstore/store/ReadHelper.h"
#include "platform/pimstore/store/StoreFile.h"
#include "platform/pimstore/store/VolumeData.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <string>
#include <string_view>
#include <vector>

namespace tarvel::pimstore {

// One record of a commit: its properties as the commit left them, or its removal.
struct JournalEntry {
    JournalEntry() = default;
    explicit JournalEntry(std::pmr::memory_resource* memory) : props(memory) {}

    uint32_t db = 0;
    CEOID oid = 0;
    bool removed = false;
    FILETIME modified{}; // the database's time of change
    std::pmr::string props{KeptMemory()};
};

// What one commit changed, in absolute terms: replaying it twice, or on a
// store that already holds it, gives the same store.
struct JournalCommit {
    JournalCommit() = default;
    explicit JournalCommit(std::pmr::memory_resource* memory) : entries(memory) {}

    uint32_t nextOid = 1;
    uint32_t nextCategoryId = 1;
    std::pmr::vector<JournalEntry> entries{KeptMemory()};
};

// The commits read from a journal. An open decodes every record of a full
// journal, and their entries and properties all come from one arena, taken
// from the store's kept memory in a few large blocks that the next open
// finds touched, and given back whole: at four times the large device,
// giving back a full journal's 29,000 commits one block at a time cost the
// open 3 to 8 ms.
class JournalCommits {
public:
    JournalCommits() = default;

    bool empty() const { return size() == 0; }
    size_t size() const { return m_store ? m_store->list.size() : 0; }
    const JournalCommit* begin() const { return m_store ? m_store->list.data() : nullptr; }
    const JournalCommit* end() const { return begin() + size(); }

    // Drops the commits and gives their memory back.
    void clear() { m_store.reset(); }
    // Room for commits more, whose records take about bytes.
    void reserve(size_t commits, size_t bytes);
    // A new last commit, whose entries and properties are to take their
    // memory from the arena.
    JournalCommit& Add();
    std::pmr::memory_resource* Arena();

private:
    struct Store {
        explicit Store(size_t bytes) : arena(bytes, KeptMemory()) {}
        std::pmr::monotonic_buffer_resource arena;
        std::pmr::vector<JournalCommit> list{KeptMemory()};
    };
    std::unique_ptr<Store> m_store;
};

// The version of the journal's format this code writes.
constexpr uint32_t kJournalVersion = 2;

class JournalPreread;

std::string EncodeCommit(const JournalCommit& commit);
// Decodes into commit, whose memory the entries take; false when the
// payload is no commit (commit then holds part of it).
bool DecodeCommit(std::string_view payload, JournalCommit& commit);

// Puts the commits' records into data, each segment rebuilt once however
// many commits touch it. False, with data untouched, when a record cannot
// belong to the store (an unknown database or an id the store never gave).
bool ApplyCommits(VolumeData& data, const JournalCommits& commits, StoreError& error);

// The journal beside the store file: a header naming the store file it
// continues, with a checksum of its own, then one checksummed record per
// commit, numbered from 1. A commit appends its record and flushes it
// instead of writing the whole store; a checkpoint writes the store file
// anew and empties the journal. A record cut short by a killed writer is the
// journal's end: it is cut off and never replayed. Journals of the first
// format (no header checksum, records without numbers) are still read and
// continued in their format until the next checkpoint.
class Journal {
public:
    static constexpr uint64_t kHeaderSize = 24;

    explicit Journal(std::wstring path);
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    const std::wstring& Path() const { return m_path; }

    enum class Scan {
        Read,    // commits holds the records after from
        Stale,   // no journal continues this store file, and none holds records
        Foreign, // a journal of another store file, with records: to be set aside
        Damaged, // its header or a record before the end is not what was written
    };
    // Reads the records from offset from (0: all) of the journal that
    // continues the store file base; end is where the whole records stop.
    // A torn tail beyond end is cut off the file.
    // With continued, a journal of the file it names is read from where
    // it says on. With early, whose job has ended or was taken back, its
    // records stand for the read where they are the ones it would give.
    Scan ReadAfter(const StoreIdentity& base, uint64_t from, JournalCommits& commits, uint64_t& end,
                   StoreError& error, const JournalContinuation* continued = nullptr,
                   JournalPreread* early = nullptr);

    // The store file the header names, of the journal read or written last.
    uint64_t Named() const { return m_named; }
    // The number of its last whole record.
    uint64_t Sequence() const { return m_sequence; }

    // The journal was replaced by one that continues the store file base,
    // whose last record is numbered sequence.
    void Replaced(const StoreIdentity& base, uint64_t sequence);

    // Appends the commit's record at end (0: the journal is started anew
    // for base) and flushes it; end moves past it.
    bool Append(const StoreIdentity& base, uint64_t& end, const JournalCommit& commit,
                StoreError& error);

    // Empties the journal for a new store file; end is its header's end.
    bool Reset(const StoreIdentity& base, uint64_t& end, StoreError& error);

    // Renames a journal that does not continue the store file to a name of
    // its own beside it, so that no commit of it is written over; false when
    // it cannot be moved.
    bool SetAside(StoreError& error);

private:
    // The file is opened for each use and closed after it: a journal that
    // cannot be written at the moment refuses that commit, not every later one.
    struct CloseAtEnd {
        Journal& journal;
        ~CloseAtEnd() { journal.Close(); }
    };
    bool EnsureOpen(bool create, StoreError& error);
    bool OpenToRead(StoreError& error);
    void Close();
    bool ReadAt(uint64_t offset, size_t size, std::string& out);
    bool CutAt(uint64_t offset);
    bool CutTail(uint64_t offset, uint64_t fileSize, const wchar_t* why);
    bool Fail(StoreError& error, const wchar_t* what);
    Scan CheckHeader(const std::string& header, const StoreIdentity& base, bool hasRecords,
                     StoreError& error);
    Scan ReadRecords(std::string_view bytes, JournalCommits& commits, size_t& whole,
                     StoreError& error);
    bool TakeEarly(JournalPreread& early, const StoreIdentity& base, JournalCommits& commits,
                   uint64_t& end);

    std::wstring m_path;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    uint32_t m_version = 0;  // of the journal read or written last
    uint64_t m_sequence = 0; // the number of its last whole record
    uint64_t m_named = 0;
};

// The journal's read, with its records checked and decoded, on a helper of
// the store's reads while the store file is read beside it: which file the
// journal must continue is known only once that is in, so this takes every
// record after the header, and the journal's own read then uses them only
// where it would have read the same ones (a journal that continues the
// file from its header on, with no torn tail); in any other case it reads
// the journal itself, as without it. Nothing here writes the journal.
class JournalPreread final : public HelperJob {
public:
    explicit JournalPreread(std::wstring path) : m_path(std::move(path)) {}
    void Run() override;

private:
    friend class Journal;
    std::wstring m_path;
    bool m_read = false; // the journal was read whole and its records checked
    std::string m_header;
    uint64_t m_fileSize = 0;
    JournalCommits m_commits;
    uint64_t m_sequence = 0;
    size_t m_whole = 0;
};

// The bytes a journal for the store file base starts with, and one record
// of a journal of that version, numbered sequence.
std::string JournalHeader(const StoreIdentity& base);
std::string JournalRecord(const JournalCommit& commit, uint32_t version, uint64_t sequence);

// The version of a journal's header, 0 when it is none this code reads.
uint32_t JournalVersionOf(std::string_view header);

// Reads the whole records of bytes, each numbered after sequence if
// numbered (sequence moves past them); whole is where they stop. Damaged,
// with error, when a record before the end is not what was written.
Journal::Scan ReadJournalRecords(std::string_view bytes, bool numbered, uint64_t& sequence,
                                 JournalCommits& commits, size_t& whole, StoreError& error);

// The temporary file a journal is written under before it replaces the
// journal.
std::wstring JournalTempPath(const std::wstring& journalPath);

} // namespace tarvel::pimstore
