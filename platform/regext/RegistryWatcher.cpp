/*
 * Turns registry change events into posted window messages on one background thread. Add and
 * Remove edit the registration map under the lock and signal the wake event; Run then rebuilds its
 * wait list, arms what is unarmed and sleeps until an event or a timeout. Each registration keeps
 * the last state seen, and a message goes out only when a fresh read differs from it. The same
 * loop drives the time keeper while registrations exist.
 */
#include "RegistryWatcher.h"

#include "StateTimeKeeper.h"

#include "platform/devicefiles/DeviceGuard.h"

#include <devicehooks.h>

#include <cstring>

namespace {

// The wait list holds the wake event and the clock event besides the values.
constexpr size_t kMaxRegistrations = MAXIMUM_WAIT_OBJECTS - 2;

} // namespace

RegistryWatcher::Registration::~Registration()
{
    if (key)
        RegCloseKey(key);
    if (event)
        CloseHandle(event);
}

RegistryWatcher& RegistryWatcher::Instance()
{
    // Never destroyed: its thread may still be waiting when the process ends.
    static RegistryWatcher* watcher = new RegistryWatcher();
    return *watcher;
}

// Auto-reset: a signal sent while the thread is busy stays pending, so its next wait returns at
// once and picks up the edited map.
RegistryWatcher::RegistryWatcher() : m_wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

RegistryWatcher::ValueState RegistryWatcher::Read(HKEY key, const std::wstring& valueName)
{
    ValueState state;
    DWORD size = 0;
    // Without a buffer this call only reports the size. A missing value gives the default state,
    // so creation and deletion compare as changes.
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &state.type, nullptr, &size) !=
        ERROR_SUCCESS)
        return ValueState{};
    state.data.resize(size);
    // The value may grow between the two reads; the next change notices.
    if (RegQueryValueExW(key, valueName.c_str(), nullptr, &state.type, state.data.data(), &size) !=
        ERROR_SUCCESS)
        return ValueState{};
    // The second read may deliver fewer bytes than the first announced; trimming keeps the padding
    // out of later comparisons.
    state.data.resize(size);
    state.exists = true;
    return state;
}

HRESULT RegistryWatcher::Add(HKEY root, const wchar_t* subKey, const wchar_t* valueName, HWND hwnd,
                             UINT msg, DWORD userData, HREGNOTIFY* notify)
{
    // Owns the key and event from here on, so each early return closes whatever was opened.
    auto registration = std::make_unique<Registration>();
    LONG error =
        RegCreateKeyExW(root, subKey ? subKey : L"", 0, nullptr, 0, KEY_NOTIFY | KEY_QUERY_VALUE,
                        nullptr, &registration->key, nullptr);
    if (error != ERROR_SUCCESS)
        return HRESULT_FROM_WIN32(error);
    registration->event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (!registration->event)
        return HRESULT_FROM_WIN32(GetLastError());
    registration->valueName = valueName ? valueName : L"";
    registration->hwnd = hwnd;
    registration->msg = msg;
    registration->userData = userData;
    // The baseline is taken before the thread knows the registration. A change made before the
    // first arming is still found, because Arm compares against it.
    registration->last = Read(registration->key, registration->valueName);

    std::lock_guard<std::mutex> lock(m_lock);
    if (m_registrations.size() >= kMaxRegistrations)
        return HRESULT_FROM_WIN32(ERROR_TOO_MANY_POSTS);
    // The thread starts with the first registration. If creation fails, m_thread stays null and
    // the next Add tries again.
    if (!m_thread) {
        m_thread = CreateThread(
            nullptr, 0, GuardedThreadEntryBy<ReportDeviceFault, ThreadMain, L"RegistryWatcher">,
            this, 0, nullptr);
        if (!m_thread)
            return HRESULT_FROM_WIN32(GetLastError());
    }
    // Ids start at 1, so a valid handle differs from null, and removal does not hand an id back
    // for reuse.
    UINT_PTR id = m_nextId++;
    m_registrations[id] = std::move(registration);
    *notify = reinterpret_cast<HREGNOTIFY>(id);
    SetEvent(m_wake);
    return S_OK;
}

HRESULT RegistryWatcher::Remove(HREGNOTIFY notify)
{
    // PostIfChanged runs under this same lock, so no post can be under way while the entry is
    // taken out.
    std::lock_guard<std::mutex> lock(m_lock);
    auto found = m_registrations.find(reinterpret_cast<UINT_PTR>(notify));
    if (found == m_registrations.end())
        return E_INVALIDARG;
    m_retired.push_back(std::move(found->second));
    m_registrations.erase(found);
    SetEvent(m_wake);
    return S_OK;
}

void RegistryWatcher::PostIfChanged(Registration& registration)
{
    ValueState now = Read(registration.key, registration.valueName);
    // The event fires for any value set in the key, so changes to its neighbours, or a rewrite of
    // identical data, end here.
    if (now == registration.last)
        return;
    registration.last = now;
    DWORD value = 0;
    if (now.type == REG_DWORD && now.data.size() == sizeof value)
        memcpy(&value, now.data.data(), sizeof value);
    PostMessageW(registration.hwnd, registration.msg, value, registration.userData);
}

void RegistryWatcher::Arm(std::vector<HANDLE>& handles, std::vector<UINT_PTR>& ids)
{
    for (auto& [id, registration] : m_registrations) {
        if (!registration->armed) {
            // Notification is one-shot: arm again, then look, so that no
            // change falls between the two.
            registration->armed =
                RegNotifyChangeKeyValue(registration->key, FALSE, REG_NOTIFY_CHANGE_LAST_SET,
                                        registration->event, TRUE) == ERROR_SUCCESS;
            PostIfChanged(*registration);
        }
        // Both lists grow together: ids[i] belongs to handles[i + 2], after the wake and clock
        // events.
        handles.push_back(registration->event);
        ids.push_back(id);
    }
}

DWORD WINAPI RegistryWatcher::ThreadMain(void* self)
{
    static_cast<RegistryWatcher*>(self)->Run();
    return 0;
}

void RegistryWatcher::Run()
{
    StateTimeKeeper timeKeeper;
    HANDLE clockSet = GetDeviceClockChangedEvent();
    for (;;) {
        std::vector<HANDLE> handles{m_wake, clockSet};
        std::vector<UINT_PTR> ids;
        bool active;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            // The previous wait has ended, so no retired event is in use and the handles can be
            // closed.
            m_retired.clear();
            Arm(handles, ids);
            active = !m_registrations.empty();
        }
        // With nothing registered the time is not kept, and the thread sleeps until an event is
        // signalled.
        DWORD timeout = active ? timeKeeper.MillisecondsToNextCheck() : INFINITE;
        DWORD result = WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                              FALSE, timeout);
        if (active && (result == WAIT_TIMEOUT || result == WAIT_OBJECT_0 + 1))
            timeKeeper.Check(result == WAIT_OBJECT_0 + 1);
        if (result >= WAIT_OBJECT_0 + 2 && result < WAIT_OBJECT_0 + handles.size()) {
            std::lock_guard<std::mutex> lock(m_lock);
            // A result of WAIT_OBJECT_0 + 3 selects ids[1]. The lookup can miss, since Remove may
            // have run during the wait.
            auto found = m_registrations.find(ids[result - WAIT_OBJECT_0 - 2]);
            if (found != m_registrations.end()) {
                found->second->armed = false;
                PostIfChanged(*found->second);
            }
        } else if (result == WAIT_FAILED) {
            // A failing wait returns immediately; the pause keeps the loop from spinning.
            Sleep(100);
        }
    }
}
