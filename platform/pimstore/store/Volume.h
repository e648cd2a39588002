#pragma once

#include "platform/pimstore/store/Journal.h"
#include "platform/pimstore/store/PendingStoreFile.h"
#include "platform/pimstore/store/ReadHelper.h"
#include "platform/pimstore/store/SharedState.h"
#include "platform/pimstore/store/StoreFile.h"
#include "platform/pimstore/store/VolumeData.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tarvel::pimstore {

enum class ChangeKind { Created, Changed, Deleted };

// Where a test may hold a checkpoint: its new file written, not yet in
// place; or in place, with the journal written anew beside the old one.
enum class CheckpointHold { None, BeforeFile, BeforeJournal };

// One item change of a commit, for the item messages.
struct ItemChange {
    ChangeKind kind = ChangeKind::Changed;
    CEOID oid = 0;
    int folder = 0;
};

// The changes of one write, with what to put back when it fails.
class Transaction {
public:
    explicit Transaction(VolumeData& data) : m_data(data) {}

    const VolumeData& Data() const { return m_data; }
    const Database& Db(int index) const { return m_data.dbs[index]; }

    // The next record id; 0 when every id below the item kind bits is used,
    // which makes the whole write fail.
    CEOID NewOid();
    bool OutOfIds() const { return m_outOfIds; }
    uint32_t NewCategoryId();
    // Adds or replaces a record.
    void Put(int db, CEOID oid, std::string_view props);
    bool Remove(int db, CEOID oid);
    void Note(ChangeKind kind, CEOID oid, int folder);

    bool Changed() const { return !m_undo.empty() || m_counters; }
    const std::vector<ItemChange>& Changes() const { return m_changes; }
    void Rollback();

    // The records the transaction changed, as they now are, for the journal.
    JournalCommit MakeCommit() const;

private:
    struct Undo {
        int db;
        uint32_t key;
        SegmentPtr old;
        uint32_t count;
        FILETIME modified;
    };
    void Remember(int db, uint32_t key);

    VolumeData& m_data;
    std::vector<Undo> m_undo;
    std::vector<std::pair<int, CEOID>> m_touched;
    std::vector<ItemChange> m_changes;
    bool m_counters = false;
    bool m_outOfIds = false;
    uint32_t m_nextOid = 0;
    uint32_t m_nextCategory = 0;
};

// The store of one device folder as this process holds it. Every process
// keeps the whole store in memory; a commit appends its records to the
// journal beside the file, and the whole file is written anew (a checkpoint)
// when the journal has grown past a bound. A commit of another process is
// noticed by the shared commit count and its journal records replayed
// before the next access (the whole file read again after a checkpoint).
class Volume {
public:
    // The store of the device folder, shared by everything in the process
    // that uses it. Null, with the reason, when the folder does not exist or
    // the file is damaged or foreign (the file is then left as it is).
    static std::shared_ptr<Volume> Open(const std::wstring& deviceFolder, StoreError& error);

    ~Volume();
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;

    const std::wstring& FilePath() const { return m_path; }

    // Runs f on the current data under the process's lock. f must not call
    // back into the volume's writers.
    template <class F> auto Read(F&& f)
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        Refresh();
        return f(static_cast<const VolumeData&>(m_data));
    }

    // Runs change in a transaction on the current data and commits it to the
    // file when it succeeds; a failure of change or of the write leaves data
    // and file as they were. After the commit each item change becomes one
    // message to every logged-on window whose folder mask asks for it.
    HRESULT Write(const std::function<HRESULT(Transaction&)>& change);

    // Between these, writes change only the memory; the end writes the file
    // once (for generating large stores).
    void BeginBulk();
    HRESULT EndBulk();

    // A checkpoint writes the new store file on a thread of its own from a
    // snapshot, while commits go on into the journal; tests may hold it at
    // a step and wait for it.
    static void HoldCheckpointsForTesting(CheckpointHold hold);
    void WaitForCheckpointForTesting();
    bool CheckpointRunningForTesting() const { return m_checkpointing; }

    // Logged-on windows.
    DWORD AddSession(HWND hwnd);
    void RemoveSession(DWORD id);
    void SetSessionMask(DWORD id, int folder, DWORD mask);

private:
    Volume(std::wstring path, VolumeData data);
    void Refresh();
    bool Reload(StoreError& error);
    bool LoadFiles(VolumeData& data, StoreError& error);
    bool CatchUp();
    bool CommitFile(const JournalCommit* commit, StoreError& error);
    bool Checkpoint(StoreError& error);
    void StartCheckpoint();
    void RunCheckpoint(const VolumeData& snapshot, StoreIdentity base);
    bool PlaceCheckpoint(const VolumeData& snapshot, StoreIdentity base, StoreIdentity& placed);
    void MoveJournalOn(StoreIdentity placed, const JournalContinuation& continuation);
    void NameJournal(uint32_t mark);
    void WaitForJournalName();
    bool FileTimeChanged();
    void PostChanges(const std::vector<ItemChange>& changes,
                     const std::vector<SharedState::Session>& sessions);

    std::wstring m_path;
    std::recursive_mutex m_lock;
    VolumeData m_data;
    SharedState m_shared;
    Journal m_journal;
    StoreIdentity m_base;        // the store file the data continues
    StoreIdentity m_journalBase; // the store file the journal's header names
    uint64_t m_journalEnd = 0;   // the journal's records up to here are in m_data
    uint32_t m_seenCommits = 0;
    FILETIME m_fileTime{};
    bool m_damaged = false;
    int m_bulk = 0;
    std::vector<ItemChange> m_bulkChanges;
    std::atomic<bool> m_checkpointing{false};
    // The mark of the journal whose name this process's checkpoint is
    // flushing to the disk, 0 when none.
    std::atomic<uint32_t> m_namingJournal{0};
    // A checkpoint runs on a helper of the store's reads where one is idle:
    // under Wine, making a thread for it cost the save that started it 1-14
    // ms. It has a thread of its own otherwise.
    struct CheckpointJob final : HelperJob {
        Volume* volume = nullptr;
        std::shared_ptr<const VolumeData> snapshot;
        StoreIdentity base;
        void Run() override
        {
            volume->RunCheckpoint(*snapshot, base);
            snapshot.reset();
        }
    };
    CheckpointJob m_checkpointJob;
    std::thread m_checkpointer;
};

// The journal is emptied into a new store file once it holds more than
// this, or a quarter of the store file if that is more.
constexpr uint64_t kJournalBound = 256 * 1024;

// A checkpoint flushes its new store file each time it has written this much
// more. A commit's flush of the journal waits for the blocks of every file
// then being written out, on a file system that writes a file's data before
// the metadata that names it (ext4's default): flushed once, at its end, the
// fourfold device's 25 MB file held the commits beside it 22 ms. In pieces,
// a commit waits for one piece at most. A piece's flush took 1.7 ms for a
// megabyte, 3.7 for two and 6.4 for four (medians on a busy machine), and
// the whole checkpoint took no longer for the smaller pieces.
constexpr uint64_t kCheckpointPiece = 1024 * 1024;

// The temporary file a checkpoint on its own thread writes beside the store.
std::wstring CheckpointTempPath(const std::wstring& storePath);

// The journal of a store file.
std::wstring JournalPath(const std::wstring& storePath);

// The highest record id: the bits above it carry an item oid's kind.
constexpr uint32_t kLastRecordId = 0x3FFFFFFF;

// A number that no change of any database in the process has had before.
uint64_t NextStamp();

// The item messages' folder of a database, 0 for databases that hold no items.
int FolderOfDatabase(int db);
// The kind bits of the items of a database, 0 for others.
CEOID KindBitsOfDatabase(int db);

} // namespace tarvel::pimstore
