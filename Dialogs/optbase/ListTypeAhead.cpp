/*
 * Provides the steps from a key to the row it selects: filter the message, find the key's letters,
 * test names against them and choose among the matches. Nothing is kept between calls; the last
 * key and the list of matches belong to the caller.
 */
#include "Dialogs/optbase/ListTypeAhead.h"

#include <devicecompat.h>

#include <cwctype>

#include "controls/SelectorSupport.h"
#include "core/BaseServices.h"
#include "core/CKeypadMap.h"
#include "core/DeviceTraits.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

bool TranslateRevKey(UINT* lastKey, UINT* message, UINT incoming, WPARAM key)
{
    *message = incoming;
    if (incoming != WM_KEYDOWN && incoming != WM_KEYUP)
        return false;
    if (MapVirtualKeyW(static_cast<UINT>(key), MAPVK_VK_TO_CHAR) == 0)
        return false;
    return GetOptions()->TranslateRevKey(lastKey, message, incoming, key, 0, true);
}

int TypeAheadLetters(UINT key, wchar_t* letters, int size)
{
    if (!letters || size <= 1)
        return 0;
    letters[0] = L'\0';
    CKeypadMap& map = SelectorKeypadMap();
    if (!GetDeviceTraits().touchScreen && map.IsLandscapeScreen()) {
        if (key == VK_F8)
            key = L'*';
        else if (key == VK_F9)
            key = L'#';
    }
    // The key code is used as a character further down, so these keys must leave here. VK_LEFT,
    // for example, has the code of the percent sign and would be looked up as one.
    switch (key) {
    case VK_BACK:
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_CAPITAL:
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        return 0;
    default:
        break;
    }
    const wchar_t ch = static_cast<wchar_t>(towupper(static_cast<wint_t>(key)));
    return KeyLetters(map, ch, letters, size);
}

bool NameMatchesLetters(const wchar_t* name, const wchar_t* letters)
{
    if (!name || !name[0] || !letters)
        return false;
    const wchar_t first = static_cast<wchar_t>(towupper(FoldLetter(name[0])));
    for (const wchar_t* p = letters; *p; ++p) {
        if (static_cast<wchar_t>(towupper(*p)) == first)
            return true;
    }
    return false;
}

int NextTypeAheadRow(const int* matchRows, int count, int selectedRow)
{
    if (!matchRows || count <= 0)
        return -1;
    // With matches 2, 5 and 9, a selected 5 gives 9. A selected 9 is the last match and wraps to
    // 2, and a selected 4 is no match and also gives 2.
    for (int i = 0; i + 1 < count; ++i) {
        if (matchRows[i] == selectedRow)
            return matchRows[i + 1];
    }
    return matchRows[0];
}
