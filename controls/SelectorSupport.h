#pragma once

#include <windows.h>

class CKeypadMap;

// What the input controls ask of the device record, the options, the keypad
// map and the system font cache. The application binds these at start-up
// (BindSelectorSupport); tests bind answers of their own. Unbound, a control
// acts as on a Pocket PC with the input panel down and App.RevKey off, reads
// digits through a keypad map of its own, and has no fonts of its own.
struct SelectorSupport {
    bool (*isSmartphone)() = nullptr;
    bool (*isSipShown)() = nullptr;
    // The App.RevKey key filter (last key, out message, message, key code,
    // unused, filter on) -> 1 when a key-up is to be handled as a key-down.
    BOOL (*translateRevKey)
    (UINT* lastKey, UINT* outMessage, UINT message, WPARAM key, LPARAM data,
     BOOL filterOn) = nullptr;
    CKeypadMap* (*keypadMap)() = nullptr;
    // A font of the system font cache, owned by the cache.
    HFONT (*getSystemFont)(int points, int style) = nullptr;
    // A new font in the system face with App.Cleartype, owned by the caller.
    HFONT (*createSystemFont)(int points, int style) = nullptr;
};

void BindSelectorSupport(const SelectorSupport& support);
const SelectorSupport& GetSelectorSupport();

bool SelectorIsSmartphone();
bool SelectorIsSipShown();
CKeypadMap& SelectorKeypadMap();
HFONT SelectorSystemFont(int points, int style);
HFONT SelectorCreateSystemFont(int points, int style);

// Passes a message through the key filter: a key-down is remembered as the
// last key, and with App.RevKey on a key-up of another key comes back as a
// key-down. Returns the message to handle.
UINT SelectorFilterKey(UINT* lastKey, UINT message, WPARAM key, LPARAM data);
