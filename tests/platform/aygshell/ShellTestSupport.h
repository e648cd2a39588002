#pragma once

#include <windows.h>

#include <functional>
#include <vector>

namespace tarvel::test {

// Loads a device profile for the test and goes back to the default device
// afterwards.
class ProfileScope {
public:
    explicit ProfileScope(const wchar_t* profile);
    ~ProfileScope();
    ProfileScope(const ProfileScope&) = delete;
    ProfileScope& operator=(const ProfileScope&) = delete;
};

// A window that records the messages the shell sends it.
class RecordingWindow {
public:
    // A top-level window at the device's default place, or a child of `parent`.
    explicit RecordingWindow(HWND parent = nullptr);
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow&) = delete;
    RecordingWindow& operator=(const RecordingWindow&) = delete;

    HWND Handle() const { return m_hwnd; }
    std::vector<MSG> Received(UINT message) const;
    void Clear() { m_messages.clear(); }
    // Called while a menu opened for this window is being set up.
    std::function<void(HMENU)> onInitMenuPopup;
    // Called for every message recorded, once it is recorded.
    std::function<void(const MSG&)> onRecord;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
    HWND m_hwnd = nullptr;
    std::vector<MSG> m_messages;
};

// Dispatches every message of this thread until none has come for `quietMs`.
void Pump(DWORD quietMs = 50);

// Puts the desktop's pointer on the screen corner farthest from the window,
// so that no pointer message of the real desktop reaches it.
void ParkPointerAwayFrom(HWND hwnd);

// Posts a key press and release as a keyboard would deliver them.
void PostKey(HWND hwnd, UINT vk, bool extended = false);

// A menu with a command item or a pop-up at positions 0 and 1.
HMENU MakeSoftKeyMenu(UINT leftId, const wchar_t* left, HMENU rightPopup, const wchar_t* right);

} // namespace tarvel::test
