/*
 * Turns desktop key messages into those a device would send; Map returns them in the order they
 * are to be delivered. A replaced key is remembered in m_down until it is released, so its key up
 * names the same device key even if the context has changed in between.
 */
#include "DesktopKeyMap.h"

namespace {

constexpr LPARAM kExtendedKey = 1 << 24;

bool IsPlainEnter(const KeyMessage& key)
{
    return key.wParam == VK_RETURN && !(key.lParam & kExtendedKey);
}

// The device key a desktop key goes down as, or 0 when it stays itself.
WPARAM DeviceKeyFor(WPARAM vk, const KeyContext& context)
{
    if (context.symbol == L'*')
        return VK_F8;
    if (context.symbol == L'#')
        return VK_F9;
    // Digits are replaced only on a smartphone, and not where text is typed or Ctrl or Alt is
    // held.
    if (!context.smartphone || context.textTarget || context.ctrlOrAlt)
        return 0;
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        return '0' + (vk - VK_NUMPAD0);
    if (vk >= 'A' && vk <= 'Z' && !context.shift)
        return KeypadDigitOf(static_cast<wchar_t>(vk));
    return 0;
}

} // namespace

// Takes either case and gives 0 for anything but A to Z. S is in the sixth group, index 5, so it
// gives '7'.
wchar_t KeypadDigitOf(wchar_t letter)
{
    static const wchar_t* const keys[] = {L"ABC", L"DEF",  L"GHI", L"JKL",
                                          L"MNO", L"PQRS", L"TUV", L"WXYZ"};
    wchar_t upper = letter >= L'a' && letter <= L'z' ? letter - L'a' + L'A' : letter;
    for (int i = 0; i < 8; ++i)
        for (const wchar_t* c = keys[i]; *c; ++c)
            if (*c == upper)
                return static_cast<wchar_t>(L'2' + i);
    return 0;
}

std::vector<KeyMessage> DesktopKeyMap::Map(const KeyMessage& key, const KeyContext& context)
{
    if (key.message == WM_KEYDOWN) {
        // VK_F23 encloses a plain Enter: down before it, up after it.
        if (IsPlainEnter(key))
            return {{WM_KEYDOWN, VK_F23, key.lParam}, key};
        WPARAM device = DeviceKeyFor(key.wParam, context);
        if (!device)
            return {key};
        m_down[key.wParam] = device;
        if (device == VK_F8 || device == VK_F9)
            return {{WM_KEYDOWN, device, key.lParam}, {WM_CHAR, context.symbol, key.lParam}};
        return {{WM_KEYDOWN, device, key.lParam}};
    }
    if (key.message == WM_KEYUP) {
        if (IsPlainEnter(key))
            return {key, {WM_KEYUP, VK_F23, key.lParam}};
        auto down = m_down.find(key.wParam);
        if (down == m_down.end())
            return {key};
        WPARAM device = down->second;
        m_down.erase(down);
        return {{WM_KEYUP, device, key.lParam}};
    }
    return {key};
}
