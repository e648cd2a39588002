#pragma once

#include "regext.h"

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

// One thread per process watches every registered value and posts the
// registered message when one changes; it also runs the device's time keeper
// while anything is registered.
class RegistryWatcher {
public:
    static RegistryWatcher& Instance();

    HRESULT Add(HKEY root, const wchar_t* subKey, const wchar_t* valueName, HWND hwnd, UINT msg,
                DWORD userData, HREGNOTIFY* notify);
    HRESULT Remove(HREGNOTIFY notify);

private:
    struct ValueState {
        bool exists = false;
        DWORD type = REG_NONE;
        std::vector<BYTE> data;
        bool operator==(const ValueState&) const = default;
    };
    struct Registration {
        HKEY key = nullptr;
        std::wstring valueName;
        HWND hwnd = nullptr;
        UINT msg = 0;
        DWORD userData = 0;
        HANDLE event = nullptr;
        bool armed = false;
        ValueState last;
        ~Registration();
    };

    RegistryWatcher();
    static ValueState Read(HKEY key, const std::wstring& valueName);
    static DWORD WINAPI ThreadMain(void* self);
    void Run();
    // Re-arms the registrations that fired; builds the wait list. Under the lock.
    void Arm(std::vector<HANDLE>& handles, std::vector<UINT_PTR>& ids);
    void PostIfChanged(Registration& registration);

    std::mutex m_lock;
    std::map<UINT_PTR, std::unique_ptr<Registration>> m_registrations;
    // Closed registrations whose event the thread may still be waiting on;
    // the thread frees them when it next wakes.
    std::vector<std::unique_ptr<Registration>> m_retired;
    UINT_PTR m_nextId = 1;
    HANDLE m_wake = nullptr;
    HANDLE m_thread = nullptr;
};
