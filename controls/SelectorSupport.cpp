#include "controls/SelectorSupport.h"

#include <devicecompat.h>

#include "core/CApplication.h"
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
    return GetApp()->GetKeypadMap();
}

HIMAGELIST SelectorImage(int index)
{
    if (g_support.getImage)
        return g_support.getImage(index);
    int width = 0, height = 0, imageIndex = 0;
    return GetApp()->GetImages().GetImage(index, &width, &height, &imageIndex);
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
    UINT out = message;
    GetOptions()->TranslateRevKey(lastKey, &out, message, key, data, true);
    return out;
}
