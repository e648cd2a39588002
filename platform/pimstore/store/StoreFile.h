#pragma once

#include "platform/pimstore/store/VolumeData.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace tarvel::pimstore {

// Why a store file could not be read or written.
struct StoreError {
    DWORD code = ERROR_SUCCESS;
    std::wstring message;
};

// The file "pim.vol": a header with a signature, the format version and
// checksums, a directory of the databases and their segments, then the
// segments' bytes, each with its own checksum. Every byte is covered by a
// checksum, so a damaged file is recognised and refused as a whole.
// Version 2 checksums with CRC-32C, which the processor computes; version 1
// files (CRC-32) are still read. Version 3 adds sections of data derived
// from the records (the appointments' calendar index), each with its own
// checksum, so that an open need not work them out again; version 4 adds
// the category links by item. Older files are written as the current
// version at the next checkpoint.
constexpr uint32_t kStoreFormatVersion = 4;
constexpr uint32_t kOldestStoreFormatVersion = 1;

// Parses a whole file; false with ERROR_FILE_CORRUPT and a message naming
// the fault when the bytes are not a store of a version this code reads.
bool ParseStore(std::string_view bytes, VolumeData& data, StoreError& error);

// What tells one written store file from another: its size and its
// header's checksum. A journal names the file it continues by it.
struct StoreIdentity {
    uint64_t id = 0; // 0: no file
    uint64_t size = 0;
};

// Reads the file; a missing file gives ERROR_FILE_NOT_FOUND.
bool ReadStoreFile(const std::wstring& path, VolumeData& data, StoreError& error,
                   StoreIdentity* identity = nullptr);

// Writes the whole store to a temporary file beside path, flushes it to the
// disk and puts it in place of path in one step, so that the file is always
// either the old store or the new one. On failure path is untouched.
bool WriteStoreFile(const std::wstring& path, const VolumeData& data, StoreError& error,
                    StoreIdentity* identity = nullptr);

// Flushes the folder of the store file path, so that a rename in it reaches
// the disk before whatever comes next; false with the last error set.
// MOVEFILE_WRITE_THROUGH alone does not do it: under Wine it is a plain
// rename. A folder's handle opened for writing with backup semantics takes a
// flush on Windows, and under Wine it syncs the folder.
bool FlushStoreFolder(const std::wstring& path);

// The temporary file WriteStoreFile writes beside path; one left by a
// process killed in the middle of a write is removed by the next open.
std::wstring TempStorePath(const std::wstring& path);

// The bytes WriteStoreFile writes, for tests and the dump; tests may ask for
// an older version's form.
std::string SerializeStore(const VolumeData& data, uint32_t version = kStoreFormatVersion);

// Makes the next writes stop after this many bytes as if the process had
// been killed there (negative: no cut). For tests of the atomic write.
void SetWriteCutOffForTesting(int64_t bytes);
bool WriteCutOffSet();

// Writes bytes at the file's position, honouring the cut-off above; false
// with the last error set when the write fails or is cut.
bool WriteWithCutOff(HANDLE file, std::string_view bytes);

// The steps of a save at which a test may stop it as if the process had
// been killed there: the save then reports failure and leaves the files as
// they are at that moment.
enum class SaveStep {
    None,
    JournalAppend,     // half of the journal record written
    JournalFlush,      // the record written, not yet flushed
    CheckpointTemp,    // half of the checkpoint's temporary file written
    CheckpointReplace, // the temporary file complete, not yet put in place
    CheckpointFolder,  // the new store file renamed into place, the folder not yet flushed
    JournalReset,      // the new store file in place, the journal not yet written anew
    JournalReplace,    // the journal written anew beside the old one, not yet put in place
    JournalFolder,     // the new journal in place, the folder not yet flushed
};
void SetSaveStopForTesting(SaveStep step);
bool SaveStopsAt(SaveStep step);

} // namespace tarvel::pimstore
