#include "platform/pimstore/store/StoreFile.h"

#include "platform/pimstore/store/ReadHelper.h"
#include "platform/pimstore/store/StepClock.h"
#include "platform/pimstore/store/StoreFileParts.h"

#include <atomic>
#include <limits>
#include <mutex>
#include <utility>

namespace tarvel::pimstore {

namespace {

// The file is read in pieces so that the helpers can check the segments of
// one piece while the next is read. The first is small: it holds the header
// and the directory, which say where the segments lie. Under Wine, pieces of
// 256 KB gave the quickest opens: with larger ones the helper waits longer
// for each piece and still has more left when the read ends, and below
// 128 KB the calls cost more than the overlap gives.
constexpr size_t kFirstPiece = 64 * 1024;
constexpr size_t kPiece = 256 * 1024;

// The pages of the last store file read whose data the process no longer
// holds. Under Wine a read into pages the process has not touched yet costs
// ten to fifty times what a read into pages it has: most of an open of a
// large store went there. The next read of a file that fits takes them (its
// bytes are all read and checked again). One buffer is kept, the largest.
class SparePages {
public:
    static char* Take(size_t length, size_t& capacity)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Spare& spare = Kept();
        // Far larger pages than the file needs are not held for it.
        if (!spare.pages || spare.capacity < length || spare.capacity / 2 > length)
            return nullptr;
        capacity = spare.capacity;
        return std::exchange(spare.pages, nullptr);
    }

    static void Give(char* pages, size_t capacity)
    {
        std::lock_guard<std::mutex> lock(Lock());
        Spare& spare = Kept();
        if (spare.pages && spare.capacity >= capacity) {
            VirtualFree(pages, 0, MEM_RELEASE);
            return;
        }
        if (spare.pages)
            VirtualFree(spare.pages, 0, MEM_RELEASE);
        spare = {pages, capacity};
    }

private:
    struct Spare {
        char* pages = nullptr;
        size_t capacity = 0;
    };
    static std::mutex& Lock()
    {
        static std::mutex lock;
        return lock;
    }
    static Spare& Kept()
    {
        static Spare spare;
        return spare;
    }
};

// Memory for a whole store file. Not a string, whose bytes would all be
// cleared first. warm: the pages were read into before.
std::shared_ptr<char[]> ReadBuffer(size_t length, bool& warm)
{
    size_t capacity = 0;
    char* pages = SparePages::Take(length, capacity);
    warm = pages != nullptr;
    if (!pages) {
        capacity = length ? length : 1;
        pages = static_cast<char*>(
            VirtualAlloc(nullptr, capacity, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    }
    if (!pages)
        return nullptr;
    return std::shared_ptr<char[]>(pages, [capacity](char* p) { SparePages::Give(p, capacity); });
}

// Reads the next length bytes of the file into at. Under Wine a read into
// pages not yet touched costs twice what bringing them in first and then
// reading does, and locking them brings them all in with one call, cheaper
// than a fault each; where the lock is refused (the system's limit on locked
// memory) each page is touched. The pages stay locked while the buffer
// lives: unlocking them again costs half a millisecond of the open, and the
// store reads them for as long as it is open anyway.
bool ReadPiece(HANDLE file, char* at, size_t length, bool warm)
{
    if (!warm && !VirtualLock(at, length)) {
        for (size_t page = 0; page < length; page += 4096)
            at[page] = 0;
    }
    DWORD read = 0;
    return length == 0 ||
           (ReadFile(file, at, static_cast<DWORD>(length), &read, nullptr) && read == length);
}

// The checks of a file's segments, shared by the reading thread and the
// helpers: each takes the next segment not yet taken, and a helper waits
// for a segment's bytes to arrive before it checks it. Whoever checks the
// last segment of a database also takes the database's index sections, so
// that the reading thread does not pay for them once the bytes are in; a
// damaged segment anywhere refuses the whole file, indexes and all.
class SegmentChecks final : public HelperJob {
public:
    SegmentChecks(const StoreDirectory& dir, const std::shared_ptr<const char[]>& owner)
        : m_dir(dir), m_owner(owner), m_segments(dir.segments.size()), m_why(dir.segments.size()),
          m_indexes(dir.sections.size())
    {
        for (size_t s = 0; s < dir.sections.size(); ++s) {
            if (!IsIndexSection(dir, dir.sections[s]))
                continue;
            auto early = std::make_unique<EarlyIndex>();
            early->section = s;
            early->db = dir.sections[s].db;
            for (size_t i = 0; i < dir.segments.size(); ++i)
                if (dir.segments[i].db == early->db)
                    early->segments.push_back(i);
            early->left = early->segments.size();
            if (!early->segments.empty())
                m_early.push_back(std::move(early));
        }
    }

    // The file's first bytes are in the buffer.
    void Arrived(size_t bytes)
    {
        m_available.store(bytes, std::memory_order_release);
        WakeByAddressAll(&m_available);
    }

    // The rest of the file will not arrive: nothing more is checked.
    void Abandon()
    {
        m_next.store(m_segments.size());
        Arrived(kAbandoned);
    }

    void Run() override
    {
        StepClock checking(ClockedStep::HelperChecks);
        CheckWhatIsLeft();
    }

    // Checks segments until none is left to take.
    void CheckWhatIsLeft()
    {
        for (size_t i = m_next++; i < m_segments.size(); i = m_next++) {
            const StoreSegmentEntry& entry = m_dir.segments[i];
            const size_t end = static_cast<size_t>(entry.offset) + entry.length;
            size_t have = m_available.load(std::memory_order_acquire);
            while (have < end) {
                WaitOnAddress(&m_available, &have, sizeof have, INFINITE);
                have = m_available.load(std::memory_order_acquire);
            }
            if (have == kAbandoned)
                return;
            m_segments[i] = CheckStoreSegment(m_dir, entry, m_owner, m_owner.get(), m_why[i]);
            if (!m_segments[i]) {
                m_damaged.store(true, std::memory_order_relaxed);
                continue;
            }
            for (const auto& early : m_early)
                if (early->db == entry.db &&
                    early->left.fetch_sub(1, std::memory_order_acq_rel) == 1)
                    TakeIndex(*early);
        }
    }

    // The checked segments in the directory's order, or false with the
    // first one's fault, as a check in order would have found it.
    bool Take(std::vector<SegmentPtr>& segments, std::wstring& why)
    {
        for (size_t i = 0; i < m_segments.size(); ++i)
            if (!m_segments[i]) {
                why = m_why[i];
                return false;
            }
        segments = std::move(m_segments);
        return true;
    }

    // The index sections taken beside the checks.
    EarlyIndexes& Indexes() { return m_indexes; }

private:
    static constexpr size_t kAbandoned = std::numeric_limits<size_t>::max();

    struct EarlyIndex {
        size_t section = 0;            // in the directory's sections
        uint32_t db = 0;               // whose segments it indexes
        std::vector<size_t> segments;  // that database's, in the directory
        std::atomic<size_t> left{0};   // of those, not yet checked
    };

    // All of the database's segments are checked and whole: the section
    // is read against them as FinishStore would read it against the
    // database they make up. The bytes of a section that lies after them
    // may not be in yet; FinishStore takes that one.
    void TakeIndex(const EarlyIndex& early)
    {
        const StoreSectionEntry& section = m_dir.sections[early.section];
        const size_t have = m_available.load(std::memory_order_acquire);
        if (m_damaged.load(std::memory_order_relaxed) || have == kAbandoned ||
            section.offset > have || have - section.offset < section.length)
            return;
        Database db;
        for (size_t i : early.segments) {
            const SegmentPtr& segment = m_segments[i];
            db.count += static_cast<uint32_t>(segment->Slots().size());
            if (!db.segments.emplace(m_dir.segments[i].key, segment).second)
                return; // refused by FinishStore
        }
        m_indexes[early.section] = TakeIndexSection(
            section, db, m_owner, std::string_view(m_owner.get(), static_cast<size_t>(have)));
    }

    const StoreDirectory& m_dir;
    const std::shared_ptr<const char[]>& m_owner;
    std::vector<SegmentPtr> m_segments;
    std::vector<std::wstring> m_why;
    std::vector<std::unique_ptr<EarlyIndex>> m_early;
    EarlyIndexes m_indexes;
    std::atomic<bool> m_damaged{false};
    std::atomic<size_t> m_available{0};
    std::atomic<size_t> m_next{0};
};

bool Fail(StoreError& error, DWORD code, const wchar_t* message)
{
    error.code = code;
    error.message = message;
    return false;
}

// Reads the file of length bytes into buffer and parses it. Once the
// directory is in, the helpers check segments while the rest is read, and
// this thread checks what is left when the read is done. The file is closed
// as soon as its last byte is in, and on failure.
bool ReadAndParse(HANDLE file, const std::shared_ptr<char[]>& buffer, size_t length, bool warm,
                  VolumeData& data, StoreError& error)
{
    struct Closer {
        HANDLE file;
        ~Closer() { Close(); }
        void Close()
        {
            if (file != INVALID_HANDLE_VALUE)
                CloseHandle(std::exchange(file, INVALID_HANDLE_VALUE));
        }
    } closer{file};
    StepClock starting(ClockedStep::StoreFileStart);
    const std::shared_ptr<const char[]> owner = buffer;
    char* const bytes = buffer.get();
    size_t have = 0;
    auto readMore = [&](size_t piece) {
        const size_t n = std::min(piece, length - have);
        if (!ReadPiece(file, bytes + have, n, warm))
            return false;
        have += n;
        return true;
    };
    const auto unreadable = [&] {
        const DWORD code = GetLastError();
        return Fail(error, code ? code : ERROR_READ_FAULT, L"the store cannot be read");
    };

    StoreDirectory dir;
    if (!readMore(kFirstPiece))
        return unreadable();
    while (!ParseStoreDirectory(std::string_view(bytes, have), length, dir, error)) {
        if (have == length)
            return false;
        if (!readMore(kPiece))
            return unreadable();
    }

    SegmentChecks checks(dir, owner);
    checks.Arrived(have);
    const bool helped = have < length && ReadHelper::Offer(checks);
    starting.End();
    StepClock reading(ClockedStep::StoreFileRead);
    while (have < length) {
        if (!readMore(kPiece)) {
            const DWORD code = GetLastError();
            checks.Abandon();
            if (helped)
                ReadHelper::Withdraw(checks);
            SetLastError(code);
            return unreadable();
        }
        checks.Arrived(have);
        // The helper that reads the journal beside the file may be done.
        if (helped)
            ReadHelper::Join(checks);
    }
    closer.Close();
    reading.End();
    StepClock checking(ClockedStep::SegmentsLeft);
    checks.CheckWhatIsLeft();
    if (helped)
        ReadHelper::Withdraw(checks);
    checking.End();

    std::vector<SegmentPtr> segments;
    std::wstring why;
    if (!checks.Take(segments, why))
        return Fail(error, ERROR_FILE_CORRUPT, why.c_str());
    StepClock finishing(ClockedStep::StoreFinish);
    return FinishStore(dir, segments, owner, std::string_view(bytes, length), data, error,
                       &checks.Indexes());
}

} // namespace

bool ReadStoreFile(const std::wstring& path, VolumeData& data, StoreError& error,
                   StoreIdentity* identity)
{
    StepClock starting(ClockedStep::StoreFileStart);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error.code = GetLastError();
        error.message = error.code == ERROR_FILE_NOT_FOUND ? L"the store does not exist"
                                                           : L"the store cannot be opened";
        return false;
    }
    LARGE_INTEGER size{};
    std::shared_ptr<char[]> buffer;
    bool warm = false;
    if (GetFileSizeEx(file, &size) && size.QuadPart < (1LL << 31))
        buffer = ReadBuffer(static_cast<size_t>(size.QuadPart), warm);
    if (!buffer) {
        const DWORD code = GetLastError();
        CloseHandle(file);
        return Fail(error, code ? code : ERROR_READ_FAULT, L"the store cannot be read");
    }
    const size_t length = static_cast<size_t>(size.QuadPart);
    starting.End();
    if (!ReadAndParse(file, buffer, length, warm, data, error))
        return false;
    if (identity)
        *identity = IdentityOfHeader(std::string_view(buffer.get(), length));
    return true;
}

} // namespace tarvel::pimstore
