#include "platform/pimstore/store/Volume.h"

#include "platform/pimstore/store/DeviceFolder.h"
#include "platform/pimstore/store/PendingJournal.h"
#include "platform/pimstore/store/ReplacedFileName.h"
#include "platform/pimstore/store/StepClock.h"
#include "platform/pimstore/store/StoreErrors.h"

#include "pimstore.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <system_error>
#include <utility>

namespace tarvel::pimstore {

namespace {

std::atomic<uint64_t> g_stamp{0};

std::mutex g_registryLock;
std::map<std::wstring, std::weak_ptr<Volume>>& Registry()
{
    static std::map<std::wstring, std::weak_ptr<Volume>> registry;
    return registry;
}

std::wstring Upper(std::wstring text)
{
    CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
    return text;
}

bool GetFileTime(const std::wstring& path, FILETIME& time)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) {
        time = FILETIME{};
        return false;
    }
    time = data.ftLastWriteTime;
    return true;
}

void Restamp(VolumeData& data)
{
    for (Database& db : data.dbs)
        db.Restamp();
}

std::wstring Busy(const std::wstring& path)
{
    return path + L": another process has held the store for more than " +
           std::to_wstring(SharedState::kLockWait / 1000) + L" seconds";
}

// A checkpoint's temporary file left by a process killed in the middle of
// it; only called under the store's lock, when no checkpoint is under way.
// A checkpoint on its own thread holds its file open until it is put in
// place, so that this leaves it alone.
void RemoveLeftTemp(const std::wstring& path)
{
    for (const std::wstring& temp :
         {TempStorePath(path), CheckpointTempPath(path), JournalTempPath(JournalPath(path)),
          ReplacedFileNamePath(path), ReplacedFileNamePath(JournalPath(path))})
        if (DeleteFileW(temp.c_str()))
            NoteStoreRepair(temp + L": left by a write that did not end; removed");
}

// Flushes the store's folder, so that the names its files were given last
// are on the disk; a failure is logged, and the caller says what stays safe.
bool FlushFolder(const std::wstring& path)
{
    if (FlushStoreFolder(path))
        return true;
    RecordStoreError(path + L": the store's folder cannot be flushed (error " +
                     std::to_wstring(GetLastError()) + L")");
    return false;
}

std::atomic<CheckpointHold> g_holdCheckpoints{CheckpointHold::None};

// Lets a test make saves while a checkpoint is at a step.
void WaitWhileHeld(CheckpointHold step)
{
    for (CheckpointHold held; (held = g_holdCheckpoints.load()) == step;)
        WaitOnAddress(&g_holdCheckpoints, &held, sizeof held, INFINITE);
}

} // namespace

uint64_t NextStamp()
{
    return ++g_stamp;
}

int FolderOfDatabase(int db)
{
    switch (db) {
    case kAppointmentsDb:
        return olFolderCalendar;
    case kContactsDb:
        return olFolderContacts;
    case kTasksDb:
        return olFolderTasks;
    default:
        return 0;
    }
}

CEOID KindBitsOfDatabase(int db)
{
    switch (db) {
    case kAppointmentsDb:
        return PIM_OID_APPOINTMENT;
    case kContactsDb:
        return PIM_OID_CONTACT;
    case kTasksDb:
        return PIM_OID_TASK;
    default:
        return 0;
    }
}

// Transaction

CEOID Transaction::NewOid()
{
    if (!m_counters) {
        m_counters = true;
        m_nextOid = m_data.nextOid;
        m_nextCategory = m_data.nextCategoryId;
    }
    // An item's oid is its record id with the kind bits above it: an id that
    // reaches those bits would make an oid of another kind.
    if (m_data.nextOid == 0 || m_data.nextOid > kLastRecordId) {
        m_outOfIds = true;
        return 0;
    }
    return m_data.nextOid++;
}

uint32_t Transaction::NewCategoryId()
{
    if (!m_counters) {
        m_counters = true;
        m_nextOid = m_data.nextOid;
        m_nextCategory = m_data.nextCategoryId;
    }
    return m_data.nextCategoryId++;
}

void Transaction::Remember(int db, uint32_t key)
{
    Database& d = m_data.dbs[db];
    auto it = d.segments.find(key);
    m_undo.push_back({db, key, it == d.segments.end() ? nullptr : it->second, d.count, d.modified});
}

void Transaction::Put(int db, CEOID oid, std::string_view props)
{
    Database& d = m_data.dbs[db];
    uint32_t key = SegmentKey(oid);
    Remember(db, key);
    auto it = d.segments.find(key);
    if (it == d.segments.end()) {
        d.segments.emplace(key, Segment::Make({{oid, props}}));
        ++d.count;
    } else {
        if (!it->second->Find(oid))
            ++d.count;
        it->second = it->second->With(oid, props);
    }
    GetSystemTimeAsFileTime(&d.modified);
    const uint64_t previousStamp = d.stamp;
    d.stamp = NextStamp();
    d.NoteChanged(oid);
    if (db == kCategoryAssocDb)
        d.NoteLinkChanged(oid, previousStamp);
    m_touched.emplace_back(db, oid);
}

bool Transaction::Remove(int db, CEOID oid)
{
    Database& d = m_data.dbs[db];
    uint32_t key = SegmentKey(oid);
    auto it = d.segments.find(key);
    if (it == d.segments.end() || !it->second->Find(oid))
        return false;
    Remember(db, key);
    SegmentPtr rest = it->second->Without(oid);
    if (rest)
        it->second = std::move(rest);
    else
        d.segments.erase(it);
    --d.count;
    GetSystemTimeAsFileTime(&d.modified);
    const uint64_t previousStamp = d.stamp;
    d.stamp = NextStamp();
    d.NoteChanged(oid);
    if (db == kCategoryAssocDb)
        d.NoteLinkChanged(oid, previousStamp);
    m_touched.emplace_back(db, oid);
    return true;
}

void Transaction::Note(ChangeKind kind, CEOID oid, int folder)
{
    m_changes.push_back({kind, oid, folder});
}

void Transaction::Rollback()
{
    for (auto it = m_undo.rbegin(); it != m_undo.rend(); ++it) {
        Database& d = m_data.dbs[it->db];
        if (it->old)
            d.segments[it->key] = it->old;
        else
            d.segments.erase(it->key);
        d.count = it->count;
        d.modified = it->modified;
        d.stamp = NextStamp();
    }
    // An index brought up to date within the transaction has seen the
    // records that are now put back.
    for (const auto& [db, oid] : m_touched)
        m_data.dbs[db].NoteChanged(oid);
    m_undo.clear();
    if (m_counters) {
        m_data.nextOid = m_nextOid;
        m_data.nextCategoryId = m_nextCategory;
        m_counters = false;
    }
    m_changes.clear();
    m_touched.clear();
}

JournalCommit Transaction::MakeCommit() const
{
    JournalCommit commit;
    commit.nextOid = m_data.nextOid;
    commit.nextCategoryId = m_data.nextCategoryId;
    std::set<std::pair<int, CEOID>> seen;
    for (const auto& [db, oid] : m_touched) {
        if (!seen.insert({db, oid}).second)
            continue;
        const Database& d = m_data.dbs[db];
        JournalEntry entry;
        entry.db = static_cast<uint32_t>(db);
        entry.oid = oid;
        entry.modified = d.modified;
        if (RecordRef record = d.Find(oid))
            entry.props = record.Props();
        else
            entry.removed = true;
        commit.entries.push_back(std::move(entry));
    }
    return commit;
}

// Volume

std::wstring JournalPath(const std::wstring& storePath)
{
    return storePath + L".journal";
}

Volume::Volume(std::wstring path, VolumeData data)
    : m_path(std::move(path)), m_data(std::move(data)), m_shared(m_path),
      m_journal(JournalPath(m_path))
{
    Restamp(m_data);
}

Volume::~Volume()
{
    WaitForCheckpointForTesting();
}

std::wstring CheckpointTempPath(const std::wstring& storePath)
{
    return storePath + L".checkpoint.tmp";
}

std::shared_ptr<Volume> Volume::Open(const std::wstring& deviceFolder, StoreError& error)
{
    DWORD attributes = GetFileAttributesW(deviceFolder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY)) {
        error.code = ERROR_PATH_NOT_FOUND;
        error.message = L"the device folder \"" + deviceFolder + L"\" does not exist";
        return nullptr;
    }
    std::wstring path = StorePath(deviceFolder);
    std::lock_guard<std::mutex> registryLock(g_registryLock);
    std::wstring key = Upper(path);
    if (auto existing = Registry()[key].lock()) {
        // Someone may have put another file in place while nobody wrote
        // through a store: look at the file once per open.
        std::lock_guard<std::recursive_mutex> lock(existing->m_lock);
        SharedState::Lock shared(existing->m_shared);
        if (shared.Held() && existing->FileTimeChanged()) {
            StoreError reloadError;
            if (!existing->Reload(reloadError)) {
                error = reloadError;
                error.message = path + L": " + reloadError.message;
                return nullptr;
            }
        }
        existing->Refresh();
        if (existing->m_damaged) {
            error.code = ERROR_FILE_CORRUPT;
            error.message = path + L": damaged";
            return nullptr;
        }
        return existing;
    }

    std::shared_ptr<Volume> volume(new Volume(path, VolumeData{}));
    if (!volume->m_shared.IsValid()) {
        error.code = GetLastError() ? GetLastError() : ERROR_NOT_ENOUGH_MEMORY;
        error.message = path + L": the store's shared objects cannot be made";
        return nullptr;
    }
    {
        SharedState::Lock lock(volume->m_shared);
        if (!lock.Held()) {
            error.code = ERROR_TIMEOUT;
            error.message = Busy(path);
            RecordStoreError(error.message);
            return nullptr;
        }
        volume->m_seenCommits = volume->m_shared.CommitCount();
        StoreError readError;
        if (!volume->LoadFiles(volume->m_data, readError)) {
            error = readError;
            error.message = path + L": " + readError.message;
            OutputDebugStringW((L"pimstore: " + error.message + L"\n").c_str());
            return nullptr;
        }
    }
    Registry()[key] = volume;
    return volume;
}

bool Volume::FileTimeChanged()
{
    FILETIME now{};
    GetFileTime(m_path, now);
    return CompareFileTime(&now, &m_fileTime) != 0;
}

bool Volume::LoadFiles(VolumeData& data, StoreError& error)
{
    // The journal is read and its records checked and decoded on a helper
    // while the store file is read: the two do not depend on each other
    // until the replay. At four times the large device a full journal
    // (6 MB) took as long again as the file when read after it. Neither
    // is used until both are in and found whole.
    StepClock opening(ClockedStep::StoreOpen);
    JournalPreread early(m_journal.Path());
    const bool preread = ReadHelper::Offer(early, true);
    VolumeData loaded;
    StoreIdentity base;
    const bool fileRead = ReadStoreFile(m_path, loaded, error, &base);
    StepClock waiting(ClockedStep::JournalWait);
    if (preread)
        ReadHelper::Withdraw(early);
    waiting.End();
    if (!fileRead) {
        if (error.code != ERROR_FILE_NOT_FOUND)
            return false;
        loaded = VolumeData::CreateDefault();
        base = StoreIdentity{};
    }
    RemoveLeftTemp(m_path);
    // Without a store file, any journal there is of another one.
    uint64_t end = 0;
    JournalCommits commits;
    StepClock replaying(ClockedStep::JournalReplay);
    const JournalContinuation continued = std::exchange(loaded.continuation, {});
    const Journal::Scan scan = m_journal.ReadAfter(
        base, 0, commits, end, error, continued.journal ? &continued : nullptr, &early);
    if (scan == Journal::Scan::Damaged ||
        (scan == Journal::Scan::Foreign && !m_journal.SetAside(error)) ||
        !ApplyCommits(loaded, commits, error))
        return false;
    replaying.End();
    data = std::move(loaded);
    Restamp(data);
    m_base = base;
    m_journalBase = base;
    if (scan == Journal::Scan::Read)
        m_journalBase.id = m_journal.Named();
    m_journalEnd = end;
    GetFileTime(m_path, m_fileTime);
    return true;
}

bool Volume::Reload(StoreError& error)
{
    if (LoadFiles(m_data, error)) {
        m_damaged = false;
        return true;
    }
    // The memory keeps the last good store; nothing is written over the
    // damaged file.
    m_damaged = true;
    OutputDebugStringW((L"pimstore: " + m_path + L": " + error.message + L"\n").c_str());
    return false;
}

bool Volume::CatchUp()
{
    if (m_damaged || !m_base.id || FileTimeChanged())
        return false;
    JournalCommits commits;
    uint64_t end = 0;
    StoreError error;
    if (m_journal.ReadAfter(m_journalBase, m_journalEnd, commits, end, error) !=
            Journal::Scan::Read ||
        !ApplyCommits(m_data, commits, error))
        return false;
    m_journalEnd = end;
    return true;
}

void Volume::Refresh()
{
    if (m_bulk)
        return;
    if (m_shared.CommitCount() == m_seenCommits)
        return;
    SharedState::Lock lock(m_shared);
    uint32_t commits = m_shared.CommitCount();
    // A store held too long by another process is read as it was last seen.
    if (!lock.Held() || commits == m_seenCommits)
        return;
    // Only the other processes' journal records are new, unless one of them
    // wrote the whole file anew.
    if (!CatchUp()) {
        StoreError error;
        Reload(error);
    }
    m_seenCommits = commits;
}

// A commit is in the file once its journal record is; past the journal's
// bound the file is written anew on another thread, so that no commit waits
// for the whole store to be written.
bool Volume::CommitFile(const JournalCommit* commit, StoreError& error)
{
    if (!commit || !m_base.id)
        return Checkpoint(error);
    if (m_journalEnd < Journal::kHeaderSize)
        m_journalBase = m_base;
    if (!m_journal.Append(m_journalBase, m_journalEnd, *commit, error))
        return false;
    WaitForJournalName();
    if (m_journalEnd >= std::max(kJournalBound, m_base.size / 4))
        StartCheckpoint();
    return true;
}

void Volume::HoldCheckpointsForTesting(CheckpointHold hold)
{
    g_holdCheckpoints = hold;
    WakeByAddressAll(&g_holdCheckpoints);
}

void Volume::WaitForCheckpointForTesting()
{
    ReadHelper::WaitFor(m_checkpointJob);
    if (m_checkpointer.joinable())
        m_checkpointer.join();
}

// Under both locks: the snapshot shares the records' segments, which never
// change, and each index until one side changes it.
void Volume::StartCheckpoint()
{
    if (m_checkpointing.exchange(true))
        return;
    // The last one has ended: only its last steps were left.
    WaitForCheckpointForTesting();
    StepClock snapshotting(ClockedStep::CheckpointSnapshot);
    auto snapshot = std::make_shared<VolumeData>(m_data);
    snapshot->continuation = {m_journalBase.id, m_journalEnd, m_journal.Sequence()};
    m_checkpointJob.volume = this;
    m_checkpointJob.snapshot = snapshot;
    m_checkpointJob.base = m_base;
    if (ReadHelper::Offer(m_checkpointJob, true))
        return;
    try {
        m_checkpointer =
            std::thread([this, snapshot, base = m_base] { RunCheckpoint(*snapshot, base); });
    } catch (const std::system_error&) {
        m_checkpointing = false; // the next commit tries again
    }
}

// Each step leaves files that open with every commit: the new file goes on
// with the old journal from the snapshot's end until the journal is written
// anew for it. Only the two renames hold the store: everything written is
// flushed before.
void Volume::RunCheckpoint(const VolumeData& snapshot, StoreIdentity base)
{
    StoreIdentity placed;
    if (PlaceCheckpoint(snapshot, base, placed))
        MoveJournalOn(placed, snapshot.continuation);
    m_checkpointing = false;
}

bool Volume::PlaceCheckpoint(const VolumeData& snapshot, StoreIdentity base, StoreIdentity& placed)
{
    PendingStoreFile pending(m_path, CheckpointTempPath(m_path), kCheckpointPiece);
    StoreError error;
    StepClock writing(ClockedStep::CheckpointWrite);
    if (!pending.Write(snapshot, error)) {
        RecordStoreError(m_path + L": " + error.message + L" (error " +
                         std::to_wstring(error.code) + L")");
        return false;
    }
    writing.End();
    WaitWhileHeld(CheckpointHold::BeforeFile);
    const ReplacedFileName old(m_path);
    StepClock lockWait(ClockedStep::CheckpointLock);
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    SharedState::Lock shared(m_shared);
    lockWait.End();
    if (!shared.Held())
        return false;
    Refresh();
    // Another process may have written the file anew meanwhile.
    if (m_damaged || m_base.id != base.id || FileTimeChanged())
        return false;
    StepClock renaming(ClockedStep::CheckpointRename);
    if (!pending.PutInPlace(error))
        return false;
    renaming.End();
    m_base = placed = pending.Identity();
    GetFileTime(m_path, m_fileTime);
    m_seenCommits = m_shared.BumpCommitCount();
    return !SaveStopsAt(SaveStep::CheckpointFolder);
}

void Volume::MoveJournalOn(StoreIdentity placed, const JournalContinuation& continuation)
{
    // The journal is written anew only once the new file's name is on the
    // disk: a file system that wrote them in the other order could otherwise
    // bring back the old file with a journal that does not go on from it.
    if (!FlushFolder(m_path) || SaveStopsAt(SaveStep::JournalReset))
        return;
    // Should any step fail, the old journal goes on, as the new file says.
    PendingJournal next(JournalPath(m_path), placed);
    StoreError error;
    StepClock copying(ClockedStep::JournalCopy);
    if (!next.Write(continuation, error))
        return;
    copying.End();
    const ReplacedFileName old(JournalPath(m_path));
    WaitWhileHeld(CheckpointHold::BeforeJournal);
    uint32_t mark = 0;
    {
        StepClock lockWait(ClockedStep::CheckpointLock);
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        SharedState::Lock shared(m_shared);
        lockWait.End();
        if (!shared.Held())
            return;
        Refresh();
        if (m_damaged || m_base.id != placed.id || m_journalBase.id != continuation.journal ||
            FileTimeChanged())
            return;
        StepClock placing(ClockedStep::JournalPlace);
        if (!next.PutInPlace(m_journalEnd, error))
            return;
        placing.End();
        m_journal.Replaced(placed, next.Sequence());
        m_journalBase = placed;
        m_journalEnd = next.End();
        // Other processes append at their journal's end: they must read it anew.
        m_seenCommits = m_shared.BumpCommitCount();
        mark = std::max(m_seenCommits, 1u);
        m_namingJournal = mark;
        m_shared.SetJournalNamePending(mark);
    }
    NameJournal(mark);
}

// The new journal's name is flushed to the disk after the locks: under them
// it held every commit for a flush of the folder besides the flush of the
// journal's last records (5-6 ms of the 7-8 the commits waited at 4x, on a
// busy machine). The commits that come meanwhile wait for it only once their
// own record is flushed (WaitForJournalName).
void Volume::NameJournal(uint32_t mark)
{
    if (!SaveStopsAt(SaveStep::JournalFolder) && FlushFolder(m_path))
        m_shared.ClearJournalNamePending(mark);
    m_namingJournal = 0;
    WakeByAddressAll(&m_namingJournal);
}

// A commit appended to a journal whose new name may not be on the disk yet
// makes the name last before it returns: the old journal coming back after a
// power cut would lack the commit. The flush of this process's checkpoint
// runs beside the commit's own; a commit of another process, or one after a
// checkpoint whose flush failed or stopped, flushes the folder itself.
void Volume::WaitForJournalName()
{
    const uint32_t mark = m_shared.JournalNamePending();
    if (!mark)
        return;
    StepClock waiting(ClockedStep::JournalNamed);
    for (uint32_t naming; (naming = m_namingJournal.load()) == mark;)
        WaitOnAddress(&m_namingJournal, &naming, sizeof naming, INFINITE);
    if (m_shared.JournalNamePending() == mark && FlushFolder(m_path))
        m_shared.ClearJournalNamePending(mark);
}

bool Volume::Checkpoint(StoreError& error)
{
    StoreIdentity base;
    if (!WriteStoreFile(m_path, m_data, error, &base))
        return false;
    m_base = base;
    GetFileTime(m_path, m_fileTime);
    if (SaveStopsAt(SaveStep::CheckpointFolder)) {
        error.code = ERROR_WRITE_FAULT;
        error.message = L"the save was stopped";
        return false;
    }
    // The journal is emptied only once the new file's name is on the disk:
    // a file system that wrote them in the other order could otherwise
    // bring back the old file with an empty journal after a power cut. If
    // the folder cannot be flushed the journal stays as it is, naming the old
    // file, and the next commit starts it anew.
    if (!FlushFolder(m_path)) {
        m_journalEnd = 0;
        return true;
    }
    if (SaveStopsAt(SaveStep::JournalReset)) {
        error.code = ERROR_WRITE_FAULT;
        error.message = L"the save was stopped";
        return false;
    }
    // A journal that cannot be emptied still names the old file, so it is
    // never replayed over the new one; the next commit starts it anew.
    StoreError resetError;
    if (m_journal.Reset(base, m_journalEnd, resetError))
        m_journalBase = base;
    return true;
}

HRESULT Volume::Write(const std::function<HRESULT(Transaction&)>& change)
{
    std::vector<ItemChange> changes;
    std::vector<SharedState::Session> sessions;
    HRESULT hr;
    StepClock whole(ClockedStep::Commit);
    {
        StepClock lockWait(ClockedStep::CommitLock);
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        lockWait.End();
        if (m_bulk) {
            Transaction t(m_data);
            hr = change(t);
            if (SUCCEEDED(hr) && t.OutOfIds())
                hr = HRESULT_FROM_WIN32(ERROR_DATABASE_FULL);
            if (FAILED(hr))
                t.Rollback();
            else
                m_bulkChanges.insert(m_bulkChanges.end(), t.Changes().begin(), t.Changes().end());
            return hr;
        }
        StepClock sharedWait(ClockedStep::CommitSharedLock);
        SharedState::Lock shared(m_shared);
        sharedWait.End();
        if (!shared.Held()) {
            RecordStoreError(Busy(m_path));
            return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
        }
        if (shared.Abandoned())
            RemoveLeftTemp(m_path);
        Refresh();
        if (m_damaged)
            return HRESULT_FROM_WIN32(ERROR_FILE_CORRUPT);
        Transaction t(m_data);
        hr = change(t);
        if (SUCCEEDED(hr) && t.OutOfIds()) {
            RecordStoreError(m_path + L": no record id is left for a new record");
            hr = HRESULT_FROM_WIN32(ERROR_DATABASE_FULL);
        }
        if (FAILED(hr)) {
            t.Rollback();
            return hr;
        }
        if (!t.Changed())
            return hr;
        StoreError error;
        const JournalCommit commit = t.MakeCommit();
        if (!CommitFile(&commit, error)) {
            t.Rollback();
            return HRESULT_FROM_WIN32(error.code);
        }
        m_seenCommits = m_shared.BumpCommitCount();
        changes = t.Changes();
        if (!changes.empty())
            sessions = m_shared.Sessions();
    }
    PostChanges(changes, sessions);
    return hr;
}

void Volume::BeginBulk()
{
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    if (m_bulk++ == 0) {
        SharedState::Lock shared(m_shared);
        uint32_t commits = m_shared.CommitCount();
        if (shared.Held() && commits != m_seenCommits) {
            StoreError error;
            Reload(error);
            m_seenCommits = commits;
        }
    }
}

HRESULT Volume::EndBulk()
{
    std::vector<ItemChange> changes;
    std::vector<SharedState::Session> sessions;
    {
        std::lock_guard<std::recursive_mutex> lock(m_lock);
        if (m_bulk == 0 || --m_bulk > 0)
            return S_OK;
        SharedState::Lock shared(m_shared);
        if (!shared.Held()) {
            RecordStoreError(Busy(m_path));
            return HRESULT_FROM_WIN32(ERROR_TIMEOUT);
        }
        StoreError error;
        if (!CommitFile(nullptr, error))
            return HRESULT_FROM_WIN32(error.code);
        m_seenCommits = m_shared.BumpCommitCount();
        changes.swap(m_bulkChanges);
        if (!changes.empty())
            sessions = m_shared.Sessions();
    }
    PostChanges(changes, sessions);
    return S_OK;
}

DWORD Volume::AddSession(HWND hwnd)
{
    SharedState::Lock shared(m_shared);
    return shared.Held() ? m_shared.AddSession(hwnd) : 0;
}

void Volume::RemoveSession(DWORD id)
{
    // A session left behind is dropped once its window is gone.
    SharedState::Lock shared(m_shared);
    if (shared.Held())
        m_shared.RemoveSession(id);
}

void Volume::SetSessionMask(DWORD id, int folder, DWORD mask)
{
    SharedState::Lock shared(m_shared);
    if (shared.Held())
        m_shared.SetMask(id, SharedState::FolderSlot(folder), mask);
}

void Volume::PostChanges(const std::vector<ItemChange>& changes,
                         const std::vector<SharedState::Session>& sessions)
{
    DWORD self = GetCurrentProcessId();
    for (const ItemChange& change : changes) {
        int slot = SharedState::FolderSlot(change.folder);
        if (slot < 0)
            continue;
        UINT offset = change.kind == ChangeKind::Created   ? 0
                      : change.kind == ChangeKind::Deleted ? 1
                                                           : 2;
        // A window logged on in several sessions still gets one message.
        std::set<HWND> posted;
        for (const auto& session : sessions) {
            bool local = session.pid == self;
            DWORD wanted = local ? PIMFOLDERNOTIFICATION_LOCAL : PIMFOLDERNOTIFICATION_REMOTE;
            if (!(session.masks[slot] & wanted) || !posted.insert(session.hwnd).second)
                continue;
            UINT message = (local ? PIM_ITEM_CREATED_LOCAL : PIM_ITEM_CREATED_REMOTE) + offset;
            PostMessageW(session.hwnd, message, static_cast<WPARAM>(change.oid),
                         static_cast<LPARAM>(change.folder));
        }
    }
}

} // namespace tarvel::pimstore
