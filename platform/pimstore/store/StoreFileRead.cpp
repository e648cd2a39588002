#include "platform/pimstore/store/StoreFile.h"

#include "platform/pimstore/store/StoreFileParts.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>

namespace tarvel::pimstore {

namespace {

// A large file is read in pieces of this size, and its segments are
// checked on a second thread while later pieces are still being read.
// Under Wine bringing in the buffer's pages and reading into them is most of
// an open and does not go faster on more threads; the checks can go beside it.
constexpr size_t kPiece = 512 * 1024;
// Below this a thread costs more than it saves.
constexpr size_t kOneThreadBelow = 2 * kPiece;

// Memory for a whole store file. Not a string, whose bytes would all be
// cleared first.
std::shared_ptr<char[]> ReadBuffer(size_t length)
{
    auto* pages = static_cast<char*>(
        VirtualAlloc(nullptr, length ? length : 1, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    if (!pages)
        return nullptr;
    return std::shared_ptr<char[]>(pages, [](char* p) { VirtualFree(p, 0, MEM_RELEASE); });
}

// Reads the next length bytes of the file into at. Under Wine a read into
// pages not yet touched costs twice what bringing them in first and then
// reading does, and locking them brings them all in with one call, cheaper
// than a fault each; where the lock is refused (the system's limit on locked
// memory) each page is touched.
bool ReadPiece(HANDLE file, char* at, size_t length)
{
    if (VirtualLock(at, length)) {
        VirtualUnlock(at, length);
    } else {
        for (size_t page = 0; page < length; page += 4096)
            at[page] = 0;
    }
    DWORD read = 0;
    return length == 0 ||
           (ReadFile(file, at, static_cast<DWORD>(length), &read, nullptr) && read == length);
}

// The segments of a file being read, checked by every thread that runs
// Run: each takes the next segment not yet taken and waits for its bytes.
class SegmentChecks {
public:
    SegmentChecks(const StoreDirectory& dir, const std::shared_ptr<const char[]>& owner)
        : m_dir(dir), m_owner(owner), m_segments(dir.segments.size()), m_why(dir.segments.size())
    {
    }

    // The file's bytes up to here have arrived.
    void Arrived(size_t bytes)
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_arrived = bytes;
        }
        m_arrival.notify_all();
    }
    // No more bytes will arrive.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stopped = true;
        }
        m_arrival.notify_all();
    }

    void Run()
    {
        for (size_t i = m_next++; i < m_segments.size(); i = m_next++) {
            const StoreSegmentEntry& e = m_dir.segments[i];
            if (!WaitFor(e.offset + e.length))
                return;
            m_segments[i] = CheckStoreSegment(m_dir, e, m_owner, m_owner.get(), m_why[i]);
        }
    }

    // Once every thread is done: the segments, or the first fault in the
    // directory's order.
    bool Result(std::vector<SegmentPtr>& segments, std::wstring& why)
    {
        for (size_t i = 0; i < m_segments.size(); ++i)
            if (!m_segments[i]) {
                why = m_why[i];
                return false;
            }
        segments = std::move(m_segments);
        return true;
    }

private:
    bool WaitFor(uint64_t end)
    {
        std::unique_lock<std::mutex> lock(m_lock);
        m_arrival.wait(lock, [&] { return m_arrived >= end || m_stopped; });
        return m_arrived >= end;
    }

    const StoreDirectory& m_dir;
    const std::shared_ptr<const char[]>& m_owner;
    std::vector<SegmentPtr> m_segments;
    std::vector<std::wstring> m_why;
    std::atomic<size_t> m_next{0};
    std::mutex m_lock;
    std::condition_variable m_arrival;
    uint64_t m_arrived = 0;
    bool m_stopped = false;
};

// A second thread that runs the checks, joined when it goes out of scope:
// no path out of the read leaves it running over the buffer.
class CheckThread {
public:
    explicit CheckThread(SegmentChecks& checks) : m_checks(checks)
    {
        try {
            m_thread = std::thread([this] {
                try {
                    m_checks.Run();
                } catch (...) {
                    m_failure = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // Without a second thread the reading thread checks them all.
        }
    }
    ~CheckThread()
    {
        if (m_thread.joinable()) {
            m_checks.Stop();
            m_thread.join();
        }
    }
    CheckThread(const CheckThread&) = delete;
    CheckThread& operator=(const CheckThread&) = delete;

    // Waits for the thread; its exception, if it had one, comes out here.
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
        if (m_failure)
            std::rethrow_exception(m_failure);
    }

private:
    SegmentChecks& m_checks;
    std::thread m_thread;
    std::exception_ptr m_failure;
};

// Reads the rest of the file after its first piece and checks its
// segments beside the reading. False with readFailed when the read failed.
bool ReadAndCheck(HANDLE file, const std::shared_ptr<char[]>& buffer, size_t length, size_t head,
                  StoreDirectory& dir, VolumeData& data, StoreError& error, bool& readFailed)
{
    const std::shared_ptr<const char[]> owner = buffer;
    SegmentChecks checks(dir, owner);
    checks.Arrived(head);
    CheckThread helper(checks);
    for (size_t at = head; at < length; at += kPiece) {
        const size_t piece = std::min(kPiece, length - at);
        if (!ReadPiece(file, buffer.get() + at, piece)) {
            readFailed = true;
            return false;
        }
        checks.Arrived(at + piece);
    }
    checks.Run();
    helper.Join();
    std::vector<SegmentPtr> segments;
    std::wstring why;
    if (!checks.Result(segments, why)) {
        error.code = ERROR_FILE_CORRUPT;
        error.message = why;
        return false;
    }
    return FinishStore(dir, segments, owner, std::string_view(buffer.get(), length), data, error);
}

bool ReadOpenFile(HANDLE file, VolumeData& data, StoreError& error, StoreIdentity* identity,
                  bool& readFailed)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart >= (1LL << 31)) {
        readFailed = true;
        return false;
    }
    const auto length = static_cast<size_t>(size.QuadPart);
    auto buffer = ReadBuffer(length);
    if (!buffer) {
        readFailed = true;
        return false;
    }
    const std::string_view bytes(buffer.get(), length);
    const size_t head = length < kOneThreadBelow ? length : kPiece;
    if (!ReadPiece(file, buffer.get(), head)) {
        readFailed = true;
        return false;
    }
    StoreDirectory dir;
    StoreError dirError;
    if (head < length && ParseStoreDirectory(bytes.substr(0, head), length, dir, dirError)) {
        if (!ReadAndCheck(file, buffer, length, head, dir, data, error, readFailed))
            return false;
    } else {
        // A small file, or one whose directory goes past the first piece
        // (or is damaged): the whole file read, then checked in one go.
        if (!ReadPiece(file, buffer.get() + head, length - head)) {
            readFailed = true;
            return false;
        }
        if (!ParseStoreBuffer(buffer, bytes, data, error))
            return false;
    }
    if (identity)
        *identity = IdentityOfHeader(bytes);
    return true;
}

} // namespace

bool ReadStoreFile(const std::wstring& path, VolumeData& data, StoreError& error,
                   StoreIdentity* identity)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error.code = GetLastError();
        error.message = error.code == ERROR_FILE_NOT_FOUND ? L"the store does not exist"
                                                           : L"the store cannot be opened";
        return false;
    }
    bool readFailed = false;
    bool ok = false;
    try {
        ok = ReadOpenFile(file, data, error, identity, readFailed);
    } catch (...) {
        CloseHandle(file);
        throw;
    }
    const DWORD readError = GetLastError();
    CloseHandle(file);
    if (readFailed) {
        error.code = readError ? readError : ERROR_READ_FAULT;
        error.message = L"the store cannot be read";
    }
    return ok;
}

} // namespace tarvel::pimstore
