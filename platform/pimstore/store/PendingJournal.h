#pragma once

#include "platform/pimstore/store/Journal.h"
#include "platform/pimstore/store/StoreFile.h"
#include "platform/pimstore/store/VolumeData.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace tarvel::pimstore {

// The journal written anew for a checkpoint's new store file: the records
// the old journal holds past where the new file leaves off, numbered from 1,
// under a temporary name beside the journal. The copy and its flush are
// made without the store's lock, while commits go on into the old journal;
// under the lock only the commits made meanwhile are copied and the rename
// is left. Until then the temporary file stays open without sharing, so
// that no other process's open removes it as one left by a killed write.
// Dropped unplaced, it is deleted, unless a test stopped it, which leaves it
// as a killed process would.
class PendingJournal {
public:
    PendingJournal(std::wstring journalPath, StoreIdentity base);
    ~PendingJournal();
    PendingJournal(const PendingJournal&) = delete;
    PendingJournal& operator=(const PendingJournal&) = delete;

    // Copies the old journal's whole records from where the new file says
    // it goes on, and flushes them.
    bool Write(const JournalContinuation& from, StoreError& error);

    // Under the store's lock, with oldEnd the end of the old journal's
    // records that the store holds: copies those that came after Write,
    // flushes them and replaces the journal. Its new name is made to last by
    // the caller, after the lock.
    bool PutInPlace(uint64_t oldEnd, StoreError& error);

    // The new journal's end and the number of its last record.
    uint64_t End() const { return m_size; }
    uint64_t Sequence() const { return m_count; }

private:
    bool CopyUpTo(uint64_t end, StoreError& error);
    bool Fail(StoreError& error, const wchar_t* what);

    std::wstring m_path;
    std::wstring m_temp;
    StoreIdentity m_base;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    uint64_t m_journal = 0;     // the old journal, by the store file its header names
    bool m_numbered = false;    // its records carry numbers
    uint64_t m_copiedTo = 0;    // the old journal's offset up to which it is copied
    uint64_t m_oldSequence = 0; // the old number of the last record copied
    uint64_t m_count = 0;       // records copied
    uint64_t m_size = 0;
    bool m_placed = false;
    bool m_leave = false;
};

} // namespace tarvel::pimstore
