#pragma once

#include <windows.h>
#include <commctrl.h>

class CKeypadMap;

// What the input controls ask of the application: its options' App.RevKey
// key filter, its keypad map and the system font cache, unless something is
// bound in their place (BindSelectorSupport) - tests watch the fonts a control
// makes, and the picture the letter selector tiles comes from the image
// cache once that is bound. The edition (Pocket PC or Smartphone) comes from
// the device traits.
struct SelectorSupport {
    // A picture of the application's image cache (the letter selector tiles
    // picture 0 behind its letter); null when there is none.
    HIMAGELIST (*getImage)(int index) = nullptr;
    // In place of the system font cache's new fonts in the system face
    // (tests watch the fonts a control makes and frees).
    HFONT (*createSystemFont)(int points, int style) = nullptr;
};

void BindSelectorSupport(const SelectorSupport& support);
const SelectorSupport& GetSelectorSupport();

bool SelectorIsSmartphone();
CKeypadMap& SelectorKeypadMap();
HIMAGELIST SelectorImage(int index);
// A font of the system font cache, owned by the cache.
HFONT SelectorSystemFont(int points, int style);
// A new font in the system face with the cache's ClearType (App.Cleartype),
// owned by the caller.
HFONT SelectorCreateSystemFont(int points, int style);

// Passes a message through the key filter: a key-down is remembered as the
// last key, and with App.RevKey on a key-up of another key comes back as a
// key-down. Returns the message to handle.
UINT SelectorFilterKey(UINT* lastKey, UINT message, WPARAM key, LPARAM data);
