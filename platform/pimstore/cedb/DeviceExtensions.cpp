/*
 * Brackets a run of store writes as one bulk phase, with g_bulk holding the volume from begin to
 * end so that a second begin, or an end without a begin, gives E_UNEXPECTED, and lets callers
 * fetch the last store error's text.
 */
#include "platform/pimstore/store/DeviceFolder.h"
#include "platform/pimstore/store/StoreErrors.h"
#include "platform/pimstore/store/Volume.h"

#include "pimstoredev.h"

#include <mutex>

using namespace tarvel::pimstore;

namespace {
std::mutex g_lock;
std::shared_ptr<Volume> g_bulk;
} // namespace

extern "C" {

HRESULT WINAPI PimDevBeginBulk()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (g_bulk)
        return E_UNEXPECTED;
    StoreError error;
    g_bulk = Volume::Open(DeviceFolder(), error);
    if (!g_bulk) {
        RecordStoreError(error.message);
        return HRESULT_FROM_WIN32(error.code ? error.code : ERROR_FILE_CORRUPT);
    }
    g_bulk->BeginBulk();
    return S_OK;
}

HRESULT WINAPI PimDevEndBulk()
{
    std::lock_guard<std::mutex> lock(g_lock);
    if (!g_bulk)
        return E_UNEXPECTED;
    HRESULT hr = g_bulk->EndBulk();
    if (FAILED(hr))
        RecordStoreError(g_bulk->FilePath() + L": the store cannot be written");
    // Released even when EndBulk failed, so a new phase can begin.
    g_bulk.reset();
    return hr;
}

DWORD WINAPI PimDevLastError(LPWSTR buffer, DWORD chars)
{
    std::wstring text = LastStoreError();
    if (!buffer || chars == 0)
        return 0;
    // One place is kept for the terminator: with chars 4, "error" becomes "err" and 3 is returned.
    DWORD n = static_cast<DWORD>(std::min<size_t>(text.size(), chars - 1));
    text.copy(buffer, n);
    buffer[n] = L'\0';
    return n;
}

} // extern "C"
