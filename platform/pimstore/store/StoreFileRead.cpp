#include "platform/pimstore/store/StoreFile.h"

#include "platform/pimstore/store/StoreFileParts.h"

namespace tarvel::pimstore {

namespace {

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
// memory) each page is touched. The pages stay locked while the buffer
// lives: unlocking them again costs half a millisecond of the open, and the
// store reads them for as long as it is open anyway.
bool ReadPiece(HANDLE file, char* at, size_t length)
{
    if (!VirtualLock(at, length)) {
        for (size_t page = 0; page < length; page += 4096)
            at[page] = 0;
    }
    DWORD read = 0;
    return length == 0 ||
           (ReadFile(file, at, static_cast<DWORD>(length), &read, nullptr) && read == length);
}

// The whole file in a buffer of its own; null when it cannot be read.
std::shared_ptr<char[]> ReadWhole(HANDLE file, size_t& length)
{
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size) || size.QuadPart >= (1LL << 31))
        return nullptr;
    length = static_cast<size_t>(size.QuadPart);
    auto buffer = ReadBuffer(length);
    if (!buffer || !ReadPiece(file, buffer.get(), length))
        return nullptr;
    return buffer;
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
    size_t length = 0;
    const std::shared_ptr<char[]> buffer = ReadWhole(file, length);
    const DWORD readError = GetLastError();
    CloseHandle(file);
    if (!buffer) {
        error.code = readError ? readError : ERROR_READ_FAULT;
        error.message = L"the store cannot be read";
        return false;
    }
    const std::string_view bytes(buffer.get(), length);
    if (!ParseStoreBuffer(buffer, bytes, data, error))
        return false;
    if (identity)
        *identity = IdentityOfHeader(bytes);
    return true;
}

} // namespace tarvel::pimstore
