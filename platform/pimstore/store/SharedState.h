#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace tarvel::pimstore {

// What the processes using one store share while they run: a named mutex
// that serialises changes of the file, and a small named memory block with
// the number of the last commit (so that a process knows when to reload)
// and the logged-on sessions that want item messages.
class SharedState {
public:
    static constexpr int kFolderSlots = 3; // calendar, contacts, tasks
    static constexpr int kMaxSessions = 64;

    struct Session {
        DWORD id = 0;
        DWORD pid = 0;
        HWND hwnd = nullptr;
        DWORD masks[kFolderSlots] = {};
    };

    explicit SharedState(const std::wstring& storePath);
    ~SharedState();
    SharedState(const SharedState&) = delete;
    SharedState& operator=(const SharedState&) = delete;

    bool IsValid() const { return m_mutex && m_block; }

    // Holds the named mutex for its lifetime. A mutex left by a process that
    // died is taken over: the file it wrote is whole either way. The wait is
    // bounded: a process that holds the store longer than any commit or
    // checkpoint takes is stuck, and the caller reports that the store is
    // busy instead of hanging with it.
    class Lock {
    public:
        explicit Lock(SharedState& state);
        ~Lock();
        Lock(const Lock&) = delete;
        Lock& operator=(const Lock&) = delete;

        bool Held() const { return m_held; }
        // Its last holder died holding it, perhaps in the middle of a write.
        bool Abandoned() const { return m_abandoned; }

    private:
        SharedState& m_state;
        bool m_held = false;
        bool m_abandoned = false;
    };

    // How long a Lock waits, in milliseconds.
    static constexpr DWORD kLockWait = 20000;
    static void SetLockWaitForTesting(DWORD milliseconds);

    uint32_t CommitCount() const;
    // Under Lock: marks a commit.
    uint32_t BumpCommitCount();

    // A journal put in place whose new name may not yet be on the disk, by a
    // mark its maker chose (0: none). Each commit appended to that journal
    // makes the name last before it returns, so that a power cut cannot bring
    // back the old journal without the commit; whoever flushes the folder
    // clears the mark it saw.
    uint32_t JournalNamePending() const;
    void SetJournalNamePending(uint32_t mark);
    void ClearJournalNamePending(uint32_t mark);

    // Sessions; under Lock. A session of a window that no longer exists is
    // dropped when the sessions are read.
    DWORD AddSession(HWND hwnd);
    void RemoveSession(DWORD id);
    void SetMask(DWORD id, int folderSlot, DWORD mask);
    std::vector<Session> Sessions();

    // Folder number (9, 10, 13) to slot, -1 for others.
    static int FolderSlot(int folder);

private:
    struct Block;
    HANDLE m_mutex = nullptr;
    HANDLE m_mapping = nullptr;
    Block* m_block = nullptr;
};

// A name for the store's shared objects, the same in every process.
std::wstring SharedObjectName(const std::wstring& prefix, const std::wstring& storePath);

} // namespace tarvel::pimstore
