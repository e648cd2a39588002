#pragma once

#include <windows.h>

class CKeypadMap;

// What the input controls ask of the device record, the options and the
// keypad map. The application binds these at start-up (BindSelectorSupport);
// tests bind answers of their own. Unbound, a control acts with App.RevKey
// off, reads digits through a keypad map of its own, and takes its fonts from
// the system font cache. The edition (Pocket PC or Smartphone) comes from the
// device traits.
struct SelectorSupport {
    // The App.RevKey key filter (last key, out message, message, key code,
    // unused, filter on) -> 1 when a key-up is to be handled as a key-down.
    BOOL(*translateRevKey)
    (UINT* lastKey, UINT* outMessage, UINT message, WPARAM key, LPARAM data,
     BOOL filterOn) = nullptr;
    CKeypadMap* (*keypadMap)() = nullptr;
    // In place of the system font cache's new fonts in the system face
    // (tests watch the fonts a control makes and frees).
    HFONT (*createSystemFont)(int points, int style) = nullptr;
};

void BindSelectorSupport(const SelectorSupport& support);
const SelectorSupport& GetSelectorSupport();

bool SelectorIsSmartphone();
CKeypadMap& SelectorKeypadMap();
// A font of the system font cache, owned by the cache.
HFONT SelectorSystemFont(int points, int style);
// A new font in the system face with the cache's ClearType (App.Cleartype),
// owned by the caller.
HFONT SelectorCreateSystemFont(int points, int style);

// Passes a message through the key filter: a key-down is remembered as the
// last key, and with App.RevKey on a key-up of another key comes back as a
// key-down. Returns the message to handle.
UINT SelectorFilterKey(UINT* lastKey, UINT message, WPARAM key, LPARAM data);
