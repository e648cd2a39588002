/*
 * Follows which keys are down through a message hook on the calling thread and turns chosen
 * releases into WM_NULL as they leave the queue. The state is thread-local, so WatchKeyPresses has
 * to run on the same thread, before the presses that SwallowReleasesOfKeysDown is to cover.
 */
#include "KeyReleases.h"

#include <windows.h>

#include <bitset>

namespace {

struct KeyState {
    HHOOK hook = nullptr;
    std::bitset<256> down;
    std::bitset<256> swallow;
};

thread_local KeyState t_keys;

void Look(MSG& msg)
{
    const size_t vk = msg.wParam & 0xFF;
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        t_keys.down.set(vk);
        // A new press calls off the pending swallow, so that its own release gets through.
        t_keys.swallow.reset(vk);
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        t_keys.down.reset(vk);
        if (t_keys.swallow.test(vk)) {
            t_keys.swallow.reset(vk);
            msg.message = WM_NULL;
        }
        break;
    default:
        break;
    }
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM removal, LPARAM lParam)
{
    // A message peeked at with PM_NOREMOVE comes by again, so only its removal counts.
    if (code == HC_ACTION && removal == PM_REMOVE)
        Look(*reinterpret_cast<MSG*>(lParam));
    return CallNextHookEx(nullptr, code, removal, lParam);
}

} // namespace

void WatchKeyPresses()
{
    if (!t_keys.hook)
        t_keys.hook =
            SetWindowsHookExW(WH_GETMESSAGE, GetMessageHook, nullptr, GetCurrentThreadId());
}

void SwallowReleasesOfKeysDown()
{
    t_keys.swallow |= t_keys.down;
    t_keys.down.reset();
}
