#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

namespace tarvel::pimstore {

// The steps of a commit, of a checkpoint and of an open whose times a
// benchmark may keep, to tell which of them a slow commit or open waited in.
enum class ClockedStep : uint8_t {
    Commit,           // a whole commit, from asking for the process's lock
    CommitLock,       // waiting for the process's lock
    CommitSharedLock, // waiting for the lock the processes share
    JournalOpen,
    JournalWrite, // the record handed to the system, with the end checked
    JournalFlush,
    JournalClose,
    CheckpointSnapshot,
    CheckpointWrite, // the new store file written and flushed, outside the locks
    StoreFileFlush,  // the flush of a whole store file
    CheckpointLink,  // a second name for the file a rename replaces
    CheckpointLock,  // waiting for both locks to put a file in place
    CheckpointRename,
    FolderFlush,
    JournalCopy,    // the new journal written and flushed, outside the locks
    JournalPlace,   // under the locks: the last records, the rename, the folder's flush
    JournalTail,    // of which the last records, copied and flushed
    ReplacedDelete, // the replaced file's blocks freed
    JournalNamed,   // a commit's wait for the new journal's name to be on the disk
    StoreOpen,      // the files of an open read and their commits applied
    StoreFileStart, // the store file opened, its directory read and the helpers started
    StoreFileRead,  // the store file's bytes read, from its directory on
    SegmentsLeft,   // the reading thread's checks once the bytes are in, and its wait for the helpers'
    HelperChecks,   // a helper's share of the segment checks
    StoreFinish,    // the checked segments put in their databases, the sections taken
    JournalReplay,  // the journal's records read (or taken from its helper) and applied
    JournalWait,    // the wait for the helper that reads the journal beside the file
};

// One step's span on a thread, in QueryPerformanceCounter ticks.
struct ClockedTime {
    ClockedStep step;
    DWORD thread;
    int64_t start;
    int64_t end;
};

// Keeps the steps' times from now on, up to a bound, dropping those kept
// before; false stops keeping them. Off, a step costs one load.
void KeepClockedSteps(bool keep);
// What was kept; read once the steps have ended.
std::vector<ClockedTime> ClockedSteps();

// Times a step from its making to End or its end, when times are kept.
class StepClock {
public:
    explicit StepClock(ClockedStep step);
    ~StepClock() { End(); }
    StepClock(const StepClock&) = delete;
    StepClock& operator=(const StepClock&) = delete;

    void End();

private:
    ClockedStep m_step;
    int64_t m_start = 0; // 0: not timed, or ended
};

} // namespace tarvel::pimstore
