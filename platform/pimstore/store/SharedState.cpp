/*
 * Gives the processes that use one store path a common mutex and a small block of memory, both
 * found by a name made from the path. The constructor creates or opens the two objects; the
 * counter and session methods then work straight on the mapped block, and give 0, an empty list or
 * no effect when it could not be mapped. The counters are read and changed with interlocked calls,
 * while the session slots are plain memory, so callers hold a Lock around the session methods.
 */
#include "platform/pimstore/store/SharedState.h"

#include <atomic>
#include <cwchar>

namespace tarvel::pimstore {

namespace {
std::atomic<DWORD> g_lockWait{SharedState::kLockWait};
} // namespace

// Laid out alike in 32-bit and 64-bit processes, hence UINT64 for the window handle: 16 bytes of
// counters, then 32 bytes a slot (4 + 4 + 8 + 3 * 4 + 4). Moving a field changes what other
// processes sharing the block read.
struct SharedState::Block {
    volatile LONG commits;
    volatile LONG nextSessionId;
    volatile LONG journalNamePending;
    LONG reserved;
    struct Slot {
        DWORD id; // 0: free
        DWORD pid;
        UINT64 hwnd;
        DWORD masks[kFolderSlots];
        DWORD reserved;
    } slots[kMaxSessions];
};

std::wstring SharedObjectName(const std::wstring& prefix, const std::wstring& storePath)
{
    // Names cannot hold backslashes and are case-sensitive while paths are
    // not: the name carries a hash of the upper-cased path.
    std::wstring upper = storePath;
    CharUpperBuffW(upper.data(), static_cast<DWORD>(upper.size()));
    uint64_t hash = 14695981039346656037ull;
    for (wchar_t c : upper) {
        hash ^= static_cast<uint16_t>(c);
        hash *= 1099511628211ull;
    }
    wchar_t text[32];
    swprintf(text, 32, L"%016llx", static_cast<unsigned long long>(hash));
    return prefix + text;
}

SharedState::SharedState(const std::wstring& storePath)
{
    m_mutex =
        CreateMutexW(nullptr, FALSE, SharedObjectName(L"TarvelPimStoreLock-", storePath).c_str());
    // Backed by the paging file, so a new block starts as zeros: counters at 0 and slots free,
    // with no set-up step that a second process could repeat.
    m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Block),
                                   SharedObjectName(L"TarvelPimStoreState-", storePath).c_str());
    if (m_mapping)
        m_block =
            static_cast<Block*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(Block)));
}

SharedState::~SharedState()
{
    if (m_block)
        UnmapViewOfFile(m_block);
    if (m_mapping)
        CloseHandle(m_mapping);
    if (m_mutex)
        CloseHandle(m_mutex);
}

SharedState::Lock::Lock(SharedState& state) : m_state(state)
{
    if (!state.m_mutex)
        return;
    DWORD r = WaitForSingleObject(state.m_mutex, g_lockWait.load());
    // An abandoned wait also gives this thread the mutex, so it counts as held and the destructor
    // must release it.
    m_held = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    m_abandoned = r == WAIT_ABANDONED;
}

void SharedState::SetLockWaitForTesting(DWORD milliseconds)
{
    g_lockWait = milliseconds;
}

SharedState::Lock::~Lock()
{
    if (m_held)
        ReleaseMutex(m_state.m_mutex);
}

uint32_t SharedState::CommitCount() const
{
    // Swapping 0 for 0 changes nothing and returns the current value: an atomic read.
    return m_block ? static_cast<uint32_t>(InterlockedCompareExchange(&m_block->commits, 0, 0)) : 0;
}

uint32_t SharedState::BumpCommitCount()
{
    return m_block ? static_cast<uint32_t>(InterlockedIncrement(&m_block->commits)) : 0;
}

uint32_t SharedState::JournalNamePending() const
{
    return m_block ? static_cast<uint32_t>(
                         InterlockedCompareExchange(&m_block->journalNamePending, 0, 0))
                   : 0;
}

void SharedState::SetJournalNamePending(uint32_t mark)
{
    if (m_block)
        InterlockedExchange(&m_block->journalNamePending, static_cast<LONG>(mark));
}

void SharedState::ClearJournalNamePending(uint32_t mark)
{
    // A later journal's mark stays: its name is not on the disk yet.
    if (m_block)
        InterlockedCompareExchange(&m_block->journalNamePending, 0, static_cast<LONG>(mark));
}

int SharedState::FolderSlot(int folder)
{
    switch (folder) {
    case 9:
        return 0;
    case 10:
        return 1;
    case 13:
        return 2;
    default:
        return -1;
    }
}

DWORD SharedState::AddSession(HWND hwnd)
{
    if (!m_block)
        return 0;
    for (auto& slot : m_block->slots) {
        // A slot whose window is gone is taken over as if it were free.
        if (slot.id != 0 && IsWindow(reinterpret_cast<HWND>(slot.hwnd)))
            continue;
        DWORD id = static_cast<DWORD>(InterlockedIncrement(&m_block->nextSessionId));
        // 0 marks a free slot, so it is skipped when the counter wraps around.
        if (id == 0)
            id = static_cast<DWORD>(InterlockedIncrement(&m_block->nextSessionId));
        slot.id = id;
        slot.pid = GetCurrentProcessId();
        slot.hwnd = reinterpret_cast<UINT64>(hwnd);
        for (DWORD& m : slot.masks)
            m = 0;
        return id;
    }
    // The slots all belong to existing windows: 0 is no session id, and RemoveSession and SetMask
    // ignore it.
    return 0;
}

void SharedState::RemoveSession(DWORD id)
{
    if (!m_block || id == 0)
        return;
    for (auto& slot : m_block->slots)
        if (slot.id == id)
            slot.id = 0;
}

void SharedState::SetMask(DWORD id, int folderSlot, DWORD mask)
{
    if (!m_block || id == 0 || folderSlot < 0 || folderSlot >= kFolderSlots)
        return;
    for (auto& slot : m_block->slots)
        if (slot.id == id)
            slot.masks[folderSlot] = mask;
}

std::vector<SharedState::Session> SharedState::Sessions()
{
    std::vector<Session> out;
    if (!m_block)
        return out;
    for (auto& slot : m_block->slots) {
        if (slot.id == 0)
            continue;
        HWND hwnd = reinterpret_cast<HWND>(slot.hwnd);
        if (!IsWindow(hwnd)) {
            slot.id = 0;
            continue;
        }
        Session s;
        s.id = slot.id;
        s.pid = slot.pid;
        s.hwnd = hwnd;
        for (int i = 0; i < kFolderSlots; ++i)
            s.masks[i] = slot.masks[i];
        out.push_back(s);
    }
    return out;
}

} // namespace tarvel::pimstore
