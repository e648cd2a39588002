#include "platform/pimstore/store/PendingJournal.h"

#include "platform/pimstore/store/StepClock.h"

#include <cstring>
#include <utility>
#include <vector>

namespace tarvel::pimstore {

namespace {

// The old journal's bytes from offset from to its end (upTo 0) or to upTo.
bool ReadJournalBytes(const std::wstring& path, uint64_t from, uint64_t upTo, std::string& header,
                      std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size{};
    const bool sized = GetFileSizeEx(file, &size) &&
                       static_cast<uint64_t>(size.QuadPart) >= std::max(from, Journal::kHeaderSize);
    const uint64_t end = upTo ? upTo : static_cast<uint64_t>(size.QuadPart);
    bool read = sized && end >= from && end <= static_cast<uint64_t>(size.QuadPart);
    header.resize(Journal::kHeaderSize);
    bytes.resize(read ? static_cast<size_t>(end - from) : 0);
    DWORD got = 0;
    read = read && ReadFile(file, header.data(), Journal::kHeaderSize, &got, nullptr) &&
           got == Journal::kHeaderSize;
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(from);
    at.OffsetHigh = static_cast<DWORD>(from >> 32);
    read = read && (bytes.empty() ||
                    (ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &got, &at) &&
                     got == bytes.size()));
    CloseHandle(file);
    return read;
}

} // namespace

PendingJournal::PendingJournal(std::wstring journalPath, StoreIdentity base)
    : m_path(std::move(journalPath)), m_temp(JournalTempPath(m_path)), m_base(base)
{
}

PendingJournal::~PendingJournal()
{
    const bool open = m_file != INVALID_HANDLE_VALUE;
    if (open)
        CloseHandle(m_file);
    if (!m_placed && !m_leave && (open || m_size))
        DeleteFileW(m_temp.c_str());
}

bool PendingJournal::Fail(StoreError& error, const wchar_t* what)
{
    error.code = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
    error.message = what;
    return false;
}

bool PendingJournal::Write(const JournalContinuation& from, StoreError& error)
{
    m_journal = from.journal;
    m_copiedTo = from.end;
    m_oldSequence = from.sequence;
    m_file = CreateFileW(m_temp.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        return Fail(error, L"the store's journal cannot be written anew");
    const std::string header = JournalHeader(m_base);
    if (!WriteWithCutOff(m_file, header))
        return Fail(error, L"the store's journal cannot be written anew");
    m_size = header.size();
    return CopyUpTo(0, error);
}

// Copies the old journal's whole records from where the copy stands to end
// (0: as far as they go) and flushes them. Commits made meanwhile append to
// the old journal, so a record being written may show cut short: the copy
// ends before it, and under the lock it is whole.
bool PendingJournal::CopyUpTo(uint64_t end, StoreError& error)
{
    std::string header, bytes;
    if (!ReadJournalBytes(m_path, m_copiedTo, end, header, bytes))
        return Fail(error, L"the store's journal cannot be read");
    uint64_t headerNames = 0;
    std::memcpy(&headerNames, header.data() + 16, 8);
    const uint32_t version = JournalVersionOf(header);
    if (!version || headerNames != m_journal) {
        error.code = ERROR_FILE_CORRUPT;
        error.message = L"the store's journal was replaced during the checkpoint";
        return false;
    }
    m_numbered = version >= kJournalVersion;
    JournalCommits commits;
    size_t whole = 0;
    if (ReadJournalRecords(bytes, m_numbered, m_oldSequence, commits, whole, error) !=
        Journal::Scan::Read)
        return false;
    if (end && whole != bytes.size()) {
        error.code = ERROR_FILE_CORRUPT;
        error.message = L"the store's journal does not hold the commits the store has";
        return false;
    }
    std::string out;
    for (const JournalCommit& commit : commits)
        out += JournalRecord(commit, kJournalVersion, ++m_count);
    if (!WriteWithCutOff(m_file, out) || !FlushFileBuffers(m_file))
        return Fail(error, L"the store's journal cannot be written anew");
    m_copiedTo += whole;
    m_size += out.size();
    return true;
}

bool PendingJournal::PutInPlace(uint64_t oldEnd, StoreError& error)
{
    // A record the store does not hold, past its end, is one of a commit
    // that failed: it must not come back in the new journal.
    if (m_file == INVALID_HANDLE_VALUE || oldEnd < m_copiedTo) {
        error.code = ERROR_WRITE_FAULT;
        error.message = L"the store's journal cannot be written anew";
        return false;
    }
    StepClock copying(ClockedStep::JournalTail);
    if (oldEnd > m_copiedTo && !CopyUpTo(oldEnd, error))
        return false;
    copying.End();
    CloseHandle(std::exchange(m_file, INVALID_HANDLE_VALUE));
    if (SaveStopsAt(SaveStep::JournalReplace)) {
        m_leave = true; // left complete beside the journal, as a crash leaves it
        SetLastError(ERROR_WRITE_FAULT);
        return Fail(error, L"the save was stopped");
    }
    if (!MoveFileExW(m_temp.c_str(), m_path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(error, L"the store's journal cannot be written anew");
    m_placed = true;
    return true;
}

} // namespace tarvel::pimstore
