/*
 * Sends store messages to the debugger's output and keeps the latest error, but not repair notes,
 * in one string guarded by a mutex.
 */
#include "platform/pimstore/store/StoreErrors.h"

#include <windows.h>

#include <mutex>

namespace tarvel::pimstore {

namespace {
std::mutex g_lock;
std::wstring g_last;
} // namespace

void RecordStoreError(const std::wstring& message)
{
    OutputDebugStringW((L"pimstore: " + message + L"\n").c_str());
    std::lock_guard<std::mutex> lock(g_lock);
    g_last = message;
}

void NoteStoreRepair(const std::wstring& message)
{
    OutputDebugStringW((L"pimstore: " + message + L"\n").c_str());
}

// Returns a copy made under the lock; empty until an error is recorded.
std::wstring LastStoreError()
{
    std::lock_guard<std::mutex> lock(g_lock);
    return g_last;
}

} // namespace tarvel::pimstore
