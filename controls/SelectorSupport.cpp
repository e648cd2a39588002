#include "controls/SelectorSupport.h"

#include "core/CFontCache.h"
#include "core/CKeypadMap.h"
#include "core/DeviceTraits.h"

namespace {

SelectorSupport g_support;

} // namespace

void BindSelectorSupport(const SelectorSupport& support)
{
    g_support = support;
}

const SelectorSupport& GetSelectorSupport()
{
    return g_support;
}

bool SelectorIsSmartphone()
{
    return !GetDeviceTraits().touchScreen;
}

CKeypadMap& SelectorKeypadMap()
{
    if (g_support.keypadMap) {
        if (CKeypadMap* map = g_support.keypadMap())
            return *map;
    }
    // Without the application's map the registry's map still serves, and
    // with none there every digit key stands for its digit.
    static CKeypadMap own;
    return own;
}

HFONT SelectorSystemFont(int points, int style)
{
    return GetSystemFontCache()->GetFont(points, style);
}

HFONT SelectorCreateSystemFont(int points, int style)
{
    if (g_support.createSystemFont)
        return g_support.createSystemFont(points, style);
    CFontCache* cache = GetSystemFontCache();
    return cache->CreateUncachedFont(points, style, cache->GetClearType());
}

UINT SelectorFilterKey(UINT* lastKey, UINT message, WPARAM key, LPARAM data)
{
    if (g_support.translateRevKey) {
        UINT out = message;
        g_support.translateRevKey(lastKey, &out, message, key, data, TRUE);
        return out;
    }
    if (message == WM_KEYDOWN)
        *lastKey = static_cast<UINT>(key);
    return message;
}
