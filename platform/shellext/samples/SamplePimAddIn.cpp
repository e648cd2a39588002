// A PIM add-in for trying the add-in host: it does nothing but write down
// each call (program window, kind, items) in the device folder.
#include "platform/devicefiles/RecordFile.h"
#include "platform/shellext/SampleRecords.h"

#include <pimext.h>

#include <algorithm>

namespace {

std::wstring OwnFileName()
{
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                           GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&OwnFileName), &self);
    wchar_t path[MAX_PATH] = L"";
    DWORD n = GetModuleFileNameW(self, path, MAX_PATH);
    std::wstring full(path, n);
    size_t slash = full.find_last_of(L"\\/");
    return slash == std::wstring::npos ? full : full.substr(slash + 1);
}

// More oids than any menu passes are not read: the count comes from the caller.
constexpr int kMostOidsRead = 64;

} // namespace

extern "C" HRESULT WINAPI CePimCommand(HWND hwnd, int kind, int cItems, const DWORD* rgOids,
                                       void* pReserved)
{
    tarvel::shellext::AddInCall call;
    call.time = tarvel::devfiles::UtcNow();
    call.dll = OwnFileName();
    call.window = reinterpret_cast<UINT_PTR>(hwnd);
    call.kind = kind;
    call.count = cItems;
    if (rgOids && cItems > 0)
        call.oids.assign(rgOids, rgOids + std::min(cItems, kMostOidsRead));
    call.reservedNull = pReserved == nullptr;
    return tarvel::shellext::RecordAddInCall(call) ? S_OK : E_FAIL;
}
