#pragma once

#include "platform/pimstore/store/StoreFile.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace tarvel::pimstore {

// A store file written under a temporary name beside the store and flushed,
// then put in place of the store in one step. Until then the temporary file
// stays open without sharing, so that no other process's open removes it
// as one left by a killed write. Dropped unplaced, it is deleted, unless a
// test stopped or cut the write, which leaves it as a killed process would.
class PendingStoreFile {
public:
    // With a piece, the file is flushed each time that many more bytes are
    // written (WriteStoreTo).
    PendingStoreFile(std::wstring path, std::wstring temp, uint64_t piece = 0);
    ~PendingStoreFile();
    PendingStoreFile(const PendingStoreFile&) = delete;
    PendingStoreFile& operator=(const PendingStoreFile&) = delete;

    bool Write(const VolumeData& data, StoreError& error);
    // Closes the temporary file and renames it over the store.
    bool PutInPlace(StoreError& error);

    StoreIdentity Identity() const { return m_identity; }

private:
    bool Fail(StoreError& error, DWORD code);

    std::wstring m_path;
    std::wstring m_temp;
    uint64_t m_piece = 0;
    HANDLE m_file = INVALID_HANDLE_VALUE;
    StoreIdentity m_identity;
    bool m_written = false;
    bool m_leave = false; // stopped or cut by a test: left as a crash leaves it
};

} // namespace tarvel::pimstore
