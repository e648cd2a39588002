#include "platform/pimstore/store/ReplacedFileName.h"

#include "platform/pimstore/store/StepClock.h"

#include <windows.h>

namespace tarvel::pimstore {

namespace {

// Deletes the file so that its blocks are freed by this thread rather than
// by Wine's server: the server unlinks a file deleted on close when its
// last handle goes, and a process closes its own descriptor of a handle
// only after the server has closed the handle. Unlinked while that
// descriptor is open, the file loses only its name in the server; the
// descriptor's close here frees it.
void DeleteHere(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | DELETE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        DeleteFileW(path.c_str());
        return;
    }
    // Asking the size brings the file's descriptor into this process.
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    CloseHandle(file);
}

} // namespace

std::wstring ReplacedFileNamePath(const std::wstring& path)
{
    return path + L".replaced.tmp";
}

ReplacedFileName::ReplacedFileName(const std::wstring& path) : m_name(ReplacedFileNamePath(path))
{
    StepClock linking(ClockedStep::CheckpointLink);
    DeleteFileW(m_name.c_str());
    m_made = CreateHardLinkW(m_name.c_str(), path.c_str(), nullptr) != FALSE;
}

ReplacedFileName::~ReplacedFileName()
{
    if (!m_made)
        return;
    StepClock deleting(ClockedStep::ReplacedDelete);
    DeleteHere(m_name);
}

} // namespace tarvel::pimstore
