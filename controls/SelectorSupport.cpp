/*
 * Answers what the input controls ask about fonts, pictures, keys and the kind of device from the
 * application's services. For pictures and newly made fonts, a function bound through
 * BindSelectorSupport goes first, and the caches serve when that pointer is null.
 */
#include "controls/SelectorSupport.h"

#include <devicecompat.h>

#include "core/BaseServices.h"
#include "core/CFontCache.h"
#include "core/CImageCache.h"
#include "core/CKeypadMap.h"
#include "core/DeviceTraits.h"
#include "settings/COptions.h"
#include "settings/SettingsServices.h"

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
    if (CKeypadMap* map = GetKeypadMap())
        return *map;
    // Without the process's map the controls use one that has no host: a
    // Pocket PC with every keypad option off.
    static CKeypadMap unbound;
    return unbound;
}

HIMAGELIST SelectorImage(int index)
{
    if (g_support.getImage)
        return g_support.getImage(index);
    CImageCache* images = GetImageCache();
    if (!images)
        return nullptr;
    int width = 0, height = 0, imageIndex = 0;
    return images->GetImage(index, &width, &height, &imageIndex);
}

// Goes straight to the cache, so a bound createSystemFont is not asked; the font cache must exist
// before a control calls this.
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

// Call it before handling a message, because it keeps lastKey up to date, even without options:
// SpinDigitEntry::DigitOfChar compares a character with that key so that one press does not type
// twice.
UINT SelectorFilterKey(UINT* lastKey, UINT message, WPARAM key, LPARAM data)
{
    UINT out = message;
    if (COptions* options = GetOptions())
        options->TranslateRevKey(lastKey, &out, message, key, data, true);
    else if (message == WM_KEYDOWN)
        *lastKey = static_cast<UINT>(key); // no options: App.RevKey is off
    return out;
}
