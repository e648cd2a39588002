/*
 * Sends WM_HIBERNATE to each top-level window of one process, the caller's own for id 0, and
 * counts the windows that handled it in time.
 */
#include "deviceapi.h"
#include "devicehooks.h"

namespace {

struct HibernateRun {
    DWORD processId;
    int count;
};

BOOL CALLBACK SendToWindow(HWND hwnd, LPARAM param)
{
    auto* run = reinterpret_cast<HibernateRun*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(hwnd, &owner);
    if (owner == run->processId) {
        DWORD_PTR result;
        // A hung window is given up, uncounted.
        if (SendMessageTimeoutW(hwnd, WM_HIBERNATE, 0, 0, SMTO_ABORTIFHUNG, 5000, &result))
            ++run->count;
    }
    return TRUE;
}

} // namespace

int SendHibernate(DWORD processId)
{
    HibernateRun run{processId ? processId : GetCurrentProcessId(), 0};
    EnumWindows(SendToWindow, reinterpret_cast<LPARAM>(&run));
    return run.count;
}
