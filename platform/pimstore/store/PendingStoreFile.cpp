/*
 * Replaces a store in two steps, Write and then PutInPlace, which refuses to run unless Write
 * succeeded. The open handle, m_written and m_leave carry the state between them and tell the
 * destructor whether a temporary file is still there to delete.
 */
#include "platform/pimstore/store/PendingStoreFile.h"

#include "platform/pimstore/store/StoreFileParts.h"

#include <utility>

namespace tarvel::pimstore {

PendingStoreFile::PendingStoreFile(std::wstring path, std::wstring temp, uint64_t piece)
    : m_path(std::move(path)), m_temp(std::move(temp)), m_piece(piece)
{
}

PendingStoreFile::~PendingStoreFile()
{
    const bool open = m_file != INVALID_HANDLE_VALUE;
    if (open)
        CloseHandle(m_file);
    // m_written means complete but not yet renamed, so a failed rename is cleaned up here even
    // though the handle is closed by then.
    if (m_written || (open && !m_leave))
        DeleteFileW(m_temp.c_str());
}

bool PendingStoreFile::Fail(StoreError& error, DWORD code)
{
    error.code = code ? code : ERROR_WRITE_FAULT;
    error.message = L"the store cannot be written";
    return false;
}

bool PendingStoreFile::Write(const VolumeData& data, StoreError& error)
{
    m_file = CreateFileW(m_temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
    if (m_file == INVALID_HANDLE_VALUE)
        return Fail(error, GetLastError());
    const bool testCut = WriteCutOffSet();
    const bool ok = WriteStoreTo(m_file, data, m_identity, m_piece);
    // Taken at once, as the calls that follow may change the thread's last error.
    const DWORD code = GetLastError();
    if (SaveStopsAt(SaveStep::CheckpointTemp) || (!ok && testCut)) {
        m_leave = true;
        return Fail(error, ERROR_WRITE_FAULT);
    }
    if (!ok)
        return Fail(error, code);
    m_written = true;
    return true;
}

bool PendingStoreFile::PutInPlace(StoreError& error)
{
    if (!m_written)
        return Fail(error, ERROR_WRITE_FAULT);
    // The handle shares nothing, so the rename would fail while it is open; the exchange keeps the
    // destructor from closing it twice.
    CloseHandle(std::exchange(m_file, INVALID_HANDLE_VALUE));
    if (SaveStopsAt(SaveStep::CheckpointReplace)) {
        m_written = false; // left complete beside the store, as a crash leaves it
        return Fail(error, ERROR_WRITE_FAULT);
    }
    if (!MoveFileExW(m_temp.c_str(), m_path.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return Fail(error, GetLastError());
    m_written = false;
    return true;
}

} // namespace tarvel::pimstore
