/*
 * Runs the application object and frees its language module after the run. The mutex is a global,
 * so it is created and its outcome recorded before wWinMain begins.
 */
#include <windows.h>

#include "app/CApplication.h"
#include "app/StartUp.h"
#include "core/InstanceMutex.h"

namespace {

// The single-instance mutex, made while the process's globals are built and
// closed by its exit routine.
class InstanceMutex {
public:
    InstanceMutex()
    {
        m_handle = CreateMutexW(nullptr, FALSE, kInstanceMutexName);
        // CreateMutexW also succeeds when the mutex exists; only the last error tells the two
        // apart, so it is read before another call can change it.
        RecordInstanceMutex(m_handle, GetLastError());
    }
    ~InstanceMutex()
    {
        if (m_handle) {
            CloseHandle(m_handle);
            m_handle = nullptr;
        }
        RecordInstanceMutex(nullptr, 0);
    }
    InstanceMutex(const InstanceMutex&) = delete;
    InstanceMutex& operator=(const InstanceMutex&) = delete;

private:
    HANDLE m_handle = nullptr;
};

InstanceMutex g_instanceMutex;

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE previous, LPWSTR commandLine, int showCommand)
{
    CApplication* app = GetApp();
    int result = app->InitAndRun(instance, previous, commandLine, showCommand);
    HMODULE language = app->GetLanguageModule();
    // The module may be the executable itself, which was not loaded as a library and must not be
    // freed.
    if (language && language != instance)
        FreeLibrary(language);
    return result;
}
