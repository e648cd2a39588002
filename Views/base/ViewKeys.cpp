/*
 * Recognises star and pound by their function key first, asking the keypad map only about other
 * keys.
 */
#include "Views/base/ViewKeys.h"

#include "core/BaseServices.h"
#include "core/CKeypadMap.h"

namespace {

bool IsKeypadKey(UINT key, wchar_t wanted)
{
    // Without a map, only F8 and F9 count.
    CKeypadMap* map = GetKeypadMap();
    return map && KeyMatchesChar(*map, static_cast<wchar_t>(key), wanted);
}

} // namespace

bool IsStarKey(UINT virtualKey)
{
    return virtualKey == VK_F8 || IsKeypadKey(virtualKey, L'*');
}

bool IsPoundKey(UINT virtualKey)
{
    return virtualKey == VK_F9 || IsKeypadKey(virtualKey, L'#');
}
